#include "graphics/postprocess/QvCameraScissorRectMask.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

CLIENT_REGISTER_COMPONENT(QvCameraScissorRectMask);

void QvCameraScissorRectMask::UpdateScissorRect() {
  engine::Camera* camera = GetComponent<engine::Camera>();
  if (!camera) return;
  const float x = std::clamp(scissorRect.x, 0.0f, 1.0f);
  const float y = std::clamp(scissorRect.y, 0.0f, 1.0f);
  camera->rect({x, y, std::clamp(scissorRect.width, 0.0f, 1.0f - x), std::clamp(scissorRect.height, 0.0f, 1.0f - y)});
}
