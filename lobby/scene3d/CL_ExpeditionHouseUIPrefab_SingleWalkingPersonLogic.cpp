/*
 * Moves a walker in batches of small hops with pauses between them, all in one endless coroutine
 * started by Start. The coroutine and the direction switch share isFacingLeft, which LateUpdate
 * turns into a mirrored scale.
 */
#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Ease.h"

CLIENT_REGISTER_COMPONENT(CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic);

namespace {
constexpr float kEdge = 300.0f;
}

// Looks the transform up once and keeps it; null when the object has no RectTransform, which ends
// Walk.
engine::RectTransform* CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic::Rect() {
  if (!thisRectTransform)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) thisRectTransform = engine::Ref<engine::RectTransform>(rect);
  return thisRectTransform.Get();
}

void CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic::SwitchDirectionRandom() {
  engine::RectTransform* rect = Rect();
  const float x = rect ? rect->anchoredPosition().x : 0.0f;
  if (x < -kEdge)
    isFacingLeft = false;
  else if (x > kEdge)
    isFacingLeft = true;
  else if (engine::Random::value() > 0.5f)
    isFacingLeft = !isFacingLeft;
}

void CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic::Start() { StartCoroutine(Walk()); }

void CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic::LateUpdate() {
  // Scale 1 faces left and -1 mirrors the walker to the right. The whole scale is rewritten each
  // frame, so a size set elsewhere does not last.
  transform()->localScale(isFacingLeft ? engine::Vector3(1, 1, 1) : engine::Vector3(-1, 1, 1));
}

engine::IEnumerator CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic::Walk() {
  engine::RectTransform* rect = Rect();
  if (!rect) co_return;
  // The start may lie beyond the edge limit, for example at 340; the switch right after it then
  // turns the walker left.
  rect->anchoredPosition({engine::Random::Range(-350.0f, 350.0f), 0.0f});
  SwitchDirectionRandom();
  while (true) {
    // Direction and step length hold for the whole batch and the edge is checked only afterwards:
    // from 0, 17 hops of 20 end at 340, and the next switch turns the walker back.
    const float distance = engine::Random::Range(10.0f, 20.0f) * (isFacingLeft ? -1.0f : 1.0f);
    const float d = engine::Random::Range(0.25f, 0.375f);
    const int32_t hops = engine::Random::Range(6, 18);
    for (int32_t hop = 0; hop < hops; ++hop) {
      const float h = engine::Random::Range(10.0f, 20.0f);
      const engine::Vector2 from = rect->anchoredPosition();
      // The hop moves x linearly over d while y rises over the first half and falls over the second.
      for (float t = 0.0f; t < d;) {
        co_yield nullptr;
        // The transform is fetched again after each wait, since it may have gone in the meantime.
        if (!(rect = Rect())) co_return;
        // Capping t at d makes the last step land exactly on the end of the curve.
        t = std::min(t + engine::Time::deltaTime(), d);
        const float half = d / 2.0f;
        const float y = t < half ? h * engine::Evaluate(engine::Ease::OutQuad, t / half)
                                 : h * (1.0f - engine::Evaluate(engine::Ease::InQuad, (t - half) / half));
        rect->anchoredPosition({from.x + distance * (t / d), from.y + y});
      }
      // Restores the exact ground height, so rounding in the curve cannot build up from hop to
      // hop.
      rect->anchoredPosition({from.x + distance, from.y});
    }
    SwitchDirectionRandom();
    co_yield engine::WaitForSeconds(engine::Random::Range(0.5f, 1.0f));
    // A second draw during the pause can undo the first, so a walker may look round and then carry
    // on the same way.
    SwitchDirectionRandom();
    co_yield engine::WaitForSeconds(engine::Random::Range(0.5f, 1.0f));
  }
}
