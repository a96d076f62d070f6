/*
 * Sets the orthographic size to half the screen height, then removes itself.
 */
#include "core/CPixelPerfectCamera.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"

void CPixelPerfectCamera::Start() {
  if (auto* camera = GetComponent<engine::Camera>()) camera->orthographicSize(m_screenHeight * 0.5f);
  engine::Object::Destroy(this);
}
