/*
 * Forwards a scene object's press, drag and release to the lobby camera singleton, looked up anew
 * on each event, so an event that finds no camera is dropped.
 */
#include "lobby/scene3d/CL_Tarnwick_CameraControlCaller.h"

#include "engine/assets/ComponentRegistry.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"

CLIENT_REGISTER_COMPONENT(CL_Tarnwick_CameraControlCaller);

void CL_Tarnwick_CameraControlCaller::OnMouseDown() {
  if (auto* camera = CL_Tarnwick_CameraControl::Instance()) camera->OnPress();
}
void CL_Tarnwick_CameraControlCaller::OnMouseDrag() {
  if (auto* camera = CL_Tarnwick_CameraControl::Instance()) camera->OnDrag();
}
void CL_Tarnwick_CameraControlCaller::OnMouseUp() {
  if (auto* camera = CL_Tarnwick_CameraControl::Instance()) camera->OnRelease();
}
