/*
 * Resizes the target camera each frame from the size it had on first use, so the scaling never
 * compounds from one frame to the next.
 */
#include "lobby/presentations/Qv_DailyLoginCameraAspectReactor.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(Qv_DailyLoginCameraAspectReactor);

void Qv_DailyLoginCameraAspectReactor::Update() {
  if (!targetCamera)
    if (auto* own = gameObject()->GetComponent<engine::Camera>()) targetCamera = engine::Ref<engine::Camera>(own);
  engine::Camera* cam = targetCamera.Get();
  const int32_t width = engine::Screen::width();
  const int32_t height = engine::Screen::height();
  if (!cam || width <= 0 || height <= 0) return;
  if (!originalSize) originalSize = cam->orthographicSize();
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // At 4:3 the factor is 1.778 / 1.333 = 1.33, so size 5 becomes 6.67.
  cam->orthographicSize(*originalSize * std::max((16.0f / 9.0f) / aspect, 1.0f));
}
