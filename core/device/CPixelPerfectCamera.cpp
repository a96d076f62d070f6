/*
 * Fits the camera's view height once at start: 1280 design pixels give an orthographic size of
 * 640.
 */
#include "engine/assets/ComponentRegistry.h"
#include "core/device/CPixelPerfectCamera.h"

#include "engine/render/Camera.h"
#include "engine/object/GameObject.h"

void CPixelPerfectCamera::Start() {
  if (auto* camera = GetComponent<engine::Camera>()) camera->orthographicSize(m_screenHeight * 0.5f);
  engine::Object::Destroy(this);
}

CLIENT_REGISTER_COMPONENT(CPixelPerfectCamera);
