/*
 * Shakes the rock around its resting place in a coroutine, with a strength set by the latest
 * tension level. ShackOnce allows one shake at a time, and shaking_ marks that rest_ holds a
 * position still to be restored.
 */
#include "lobby/lottery/scene/QvWeaponLottery_RockOnCarController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLottery_RockOnCarController);

void QvWeaponLottery_RockOnCarController::Awake() {
  if (!rock) rock = engine::Ref<engine::Transform>(transform()->Find("Rock"));
}

void QvWeaponLottery_RockOnCarController::Instance_OnTensionLevelChange(int32_t level) {
  // Levels 0, 1 and 2 give 1, 4 and 7, so a strike shakes the rock even at level 0.
  currentTensionMultiplier = 3.0f * static_cast<float>(level) + 1.0f;
}

void QvWeaponLottery_RockOnCarController::ShackOnce() {
  if (shake_) {
    StopCoroutine(shake_);
    // A stopped shake leaves the rock off its place; without this the next one would record that
    // offset as its rest.
    if (engine::Transform* r = rock.Get(); r && shaking_) r->localPosition(rest_);
  }
  shaking_ = false;
  shake_ = StartCoroutine(ShackCoroutine());
}

engine::IEnumerator QvWeaponLottery_RockOnCarController::ShackCoroutine() {
  engine::Transform* r = rock.Get();
  if (!r) co_return;
  rest_ = r->localPosition();
  shaking_ = true;
  // The strength is the one of the moment the strike lands; the shake fades over a second.
  const float strength = shackIntensity * currentTensionMultiplier;
  for (float a = 1.0f; a > 0.0f; a -= engine::Time::deltaTime()) {
    // The rock may have gone while the coroutine was waiting, so it is fetched again on each pass.
    if (!(r = rock.Get())) co_return;
    const engine::Vector3 jolt(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                               engine::Random::Range(-1.0f, 1.0f));
    r->localPosition(rest_ + jolt * (a * strength));
    co_yield nullptr;
  }
  if ((r = rock.Get())) r->localPosition(rest_);
  shaking_ = false;
}
