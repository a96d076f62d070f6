/*
 * Moves a copy of a light object round an ellipse with a chain of very short tweens.
 * SetPointsFromGameObjectBoundXY fills the table of points that the Circle coroutine, begun by
 * StartNow, keeps reading.
 */
#include "tutorial/QvTutorial2DRingHintParticleController.h"

#include <cmath>
#include <numbers>

#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(QvTutorial2DRingHintParticleController);

void QvTutorial2DRingHintParticleController::SetPointsFromGameObjectBoundXY(const QvTutorialBounds& area) {
  boundCache = area;
  const float z = transform()->position().z;
  for (int i = 0; i < kPointCount; ++i) {
    // Point 0 lies at the right edge's midpoint and point 25, a quarter turn on, at the top
    // edge's; point 99 stops one step short of the full turn, where the index wraps to 0.
    const float a = static_cast<float>(i) / static_cast<float>(kPointCount) * 2.0f * std::numbers::pi_v<float>;
    allPosInCircle[i] = {area.center.x + area.extents.x * std::cos(a), area.center.y + area.extents.y * std::sin(a), z};
  }
}

void QvTutorial2DRingHintParticleController::StartNow() { StartCoroutine(Circle()); }

engine::IEnumerator QvTutorial2DRingHintParticleController::Circle() {
  co_yield nullptr;
  co_yield nullptr;
  engine::GameObject* source = followerVisualGO.Get();
  if (!source) co_return;
  engine::GameObject* light = engine::Object::Instantiate(source, transform());
  follower_ = engine::Ref<engine::GameObject>(light);
  // The ring's root stands at the layer's centre: local places are the layer's coordinates.
  light->transform()->localPosition(allPosInCircle[0]);
  light->SetActive(true);
  int k = 0;
  while (true) {
    // The light is looked up afresh each round, so destroying it ends the loop.
    engine::GameObject* live = follower_.Get();
    if (!live) co_return;
    auto move = engine::DOLocalMove(live->transform(), allPosInCircle[k], 0.01f);
    move->SetEase(engine::Ease::Linear);
    while (move->IsActive() && !move->IsComplete()) co_yield nullptr;
    k = (k + 1) % kPointCount;
  }
}
