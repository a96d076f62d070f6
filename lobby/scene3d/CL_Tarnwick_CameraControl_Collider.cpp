/*
 * Passes each mouse event to the function set for it, checking first because calling an empty
 * std::function throws std::bad_function_call.
 */
#include "lobby/scene3d/CL_Tarnwick_CameraControl_Collider.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_Tarnwick_CameraControl_Collider);

void CL_Tarnwick_CameraControl_Collider::OnMouseDown() {
  if (onMouseDown) onMouseDown();
}
void CL_Tarnwick_CameraControl_Collider::OnMouseDrag() {
  if (onMouseDrag) onMouseDrag();
}
void CL_Tarnwick_CameraControl_Collider::OnMouseUp() {
  if (onMouseUp) onMouseUp();
}
