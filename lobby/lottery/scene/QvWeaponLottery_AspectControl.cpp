/*
 * Refits the scene's groups, background and camera to the screen's shape on each frame. Start
 * fills in the references and records the authored positions, scale and camera size. Update
 * computes from those records, so running it every frame does not add up the offsets.
 */
#include "lobby/lottery/scene/QvWeaponLottery_AspectControl.h"

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLottery_AspectControl);

namespace {
void PlaceGroup(const engine::Ref<engine::Transform>& group, const engine::Vector3& at) {
  if (engine::Transform* t = group.Get()) t->localPosition(at);
}
}  // namespace

void QvWeaponLottery_AspectControl::Start() {
  engine::Transform* root = transform();
  auto bind = [root](engine::Ref<engine::Transform>& ref, const char* path) {
    // A reference that is already set wins; the child is looked up by path only for an empty one.
    if (!ref) ref = engine::Ref<engine::Transform>(root->Find(path));
  };
  bind(topLeftGroup, "TopLeft");
  bind(topRightGroup, "TopRight");
  bind(bottomLeftGroup, "BottomLeft");
  bind(bottomRightGroup, "BottomRight");
  bind(background, "Background");
  // The show's camera is the one of its own scene.
  if (!cam)
    for (engine::GameObject* go : gameObject()->scene().GetRootGameObjects())
      if (go->name() == "Main Camera")
        if (auto* c = go->GetComponent<engine::Camera>()) cam = engine::Ref<engine::Camera>(c);
  if (cam) originalOrthographicSizeCamSize = cam->orthographicSize();
  if (topLeftGroup) topLeftStart = topLeftGroup->localPosition();
  if (topRightGroup) topRightStart = topRightGroup->localPosition();
  if (bottomLeftGroup) bottomLeftStart = bottomLeftGroup->localPosition();
  if (bottomRightGroup) bottomRightStart = bottomRightGroup->localPosition();
  if (background) backgroundOriginalScale = background->localScale();
}

void QvWeaponLottery_AspectControl::Update() {
  const int32_t h = engine::Screen::height();
  // Without a positive height there is no ratio to compute, so the layout stays as it is.
  if (h <= 0) return;
  // A 2:1 screen gives 0.125 and a 4:3 screen gives -0.25.
  const float d = AspectDiff(static_cast<float>(engine::Screen::width()) / static_cast<float>(h));
  if (d > 0.0f) {
    const float x = d * horizontalOffsetMultipler;
    PlaceGroup(topLeftGroup, topLeftStart + engine::Vector3(x, 0.0f, 0.0f));
    PlaceGroup(bottomLeftGroup, bottomLeftStart + engine::Vector3(x, 0.0f, 0.0f));
    PlaceGroup(topRightGroup, topRightStart - engine::Vector3(x, 0.0f, 0.0f));
    PlaceGroup(bottomRightGroup, bottomRightStart - engine::Vector3(x, 0.0f, 0.0f));
    if (background) background->localScale(backgroundOriginalScale * (1.0f + d));
  } else if (d < 0.0f) {
    // y is negative here (d is below 0 and the multiplier normally positive), so adding it lowers
    // the top groups and subtracting it raises the bottom ones.
    const float y = d * verticalOffsetMultipler;
    PlaceGroup(topLeftGroup, topLeftStart + engine::Vector3(0.0f, y, 0.0f));
    PlaceGroup(topRightGroup, topRightStart + engine::Vector3(0.0f, y, 0.0f));
    PlaceGroup(bottomLeftGroup, bottomLeftStart - engine::Vector3(0.0f, y, 0.0f));
    PlaceGroup(bottomRightGroup, bottomRightStart - engine::Vector3(0.0f, y, 0.0f));
    // At 4:3 the divisor is 0.75, so the camera's size and the background both grow by a third and
    // stay matched.
    if (cam) cam->orthographicSize(originalOrthographicSizeCamSize / (1.0f + d));
    if (background) background->localScale(backgroundOriginalScale / (1.0f + d));
  }
}
