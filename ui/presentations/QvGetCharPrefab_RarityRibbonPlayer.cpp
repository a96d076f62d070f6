/*
 * Drives the rarity ribbon by switching its objects on and off around two animator states.
 * PlayAnim stores the rarity and callback that Stamp later reads when a clip calls in, so the
 * stamp depends on the latest PlayAnim. Each path starts from or returns to the all-hidden state
 * of disableEverything.
 */
#include "ui/presentations/QvGetCharPrefab_RarityRibbonPlayer.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"

CLIENT_REGISTER_COMPONENT(QvGetCharPrefab_RarityRibbonPlayer);

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void QvGetCharPrefab_RarityRibbonPlayer::disableEverything() {
  if (animator) animator->enabled(false);
  for (const auto* ribbon : {&R3_Ribbon, &R4_Ribbon, &R5_Ribbon}) SetActive(*ribbon, false);
  for (const StarDisplay& d : StarDisplays) {
    SetActive(d.Star, false);
    SetActive(d.Light, false);
    SetActive(d.StarEmpty, false);
  }
  SetActive(newUnitNoticeGO, false);
  SetActive(onStampVFX, false);
}

engine::IEnumerator QvGetCharPrefab_RarityRibbonPlayer::PlayAnim(int32_t rarity_, int32_t starCount_, bool isNewUnit,
                                                                 std::function<void()> callOnStamp_) {
  rarity = rarity_;
  starCount = starCount_;
  callOnStamp = std::move(callOnStamp_);
  // This also hides the stamp effect of an earlier play, which nothing below switches off.
  disableEverything();
  SetActive(R3_Ribbon, rarity == 3);
  SetActive(R4_Ribbon, rarity == 4);
  SetActive(R5_Ribbon, rarity == 5);
  for (size_t i = 0; i < StarDisplays.size(); ++i) {
    // The first starCount displays are lit: with 2 stars, indexes 0 and 1 are lit and the rest
    // show the empty star. A count above the number of displays lights them all.
    const bool lit = static_cast<int32_t>(i) < starCount;
    SetActive(StarDisplays[i].Star, lit);
    SetActive(StarDisplays[i].Light, lit);
    SetActive(StarDisplays[i].StarEmpty, !lit);
  }
  SetActive(newUnitNoticeGO, isNewUnit);
  if (engine::Animator* a = animator.Get()) {
    // The animator was disabled by the clearing above, so it must be enabled before the state is
    // played.
    a->enabled(true);
    a->Play(engine::Animator::StringToHash(kPopOutState), 0, 0.0f);
  }
  // The clamp keeps the wait within 0.5 to 1.5 seconds: a rarity below 3 waits as 3 does, one
  // above 5 as 5 does.
  co_yield engine::WaitForSeconds(0.5f + 0.5f * static_cast<float>(std::min(std::max(rarity - 3, 0), 2)));
}

engine::IEnumerator QvGetCharPrefab_RarityRibbonPlayer::PlayFadeoutAnim() {
  if (engine::Animator* a = animator.Get()) a->Play(engine::Animator::StringToHash(kFadeOutState), 0, 0.0f);
  co_yield engine::WaitForSeconds(0.2f);
  disableEverything();
  transform()->localScale({1.0f, 1.0f, 1.0f});
}

void QvGetCharPrefab_RarityRibbonPlayer::ResetAnim() {
  // A ribbon not yet shown has no clip running to reset: its animator wakes with the object.
  if (engine::Animator* a = animator.Get(); a && a->gameObject()->activeInHierarchy())
    a->Play(engine::Animator::StringToHash(kFadeOutState), 0, 1.0f);
  disableEverything();
}

void QvGetCharPrefab_RarityRibbonPlayer::Stamp(int32_t forRarity, float scale) {
  if (rarity != forRarity) return;
  if (engine::GameObject* vfx = onStampVFX.Get()) {
    vfx->transform()->localScale({scale, scale, scale});
    vfx->SetActive(true);
  }
  // The callback runs even when there is no effect object.
  if (callOnStamp) callOnStamp();
}
