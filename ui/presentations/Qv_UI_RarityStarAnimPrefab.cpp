/*
 * Swaps a dim star image for a bright one: Awake sets the dim look, and Play starts a coroutine
 * that waits, makes the swap and runs the glow.
 */
#include "ui/presentations/Qv_UI_RarityStarAnimPrefab.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(Qv_UI_RarityStarAnimPrefab);

void Qv_UI_RarityStarAnimPrefab::Awake() {
  if (darkenStarImage) darkenStarImage->gameObject()->SetActive(true);
  if (starImage) starImage->gameObject()->SetActive(false);
}

void Qv_UI_RarityStarAnimPrefab::Play(float delay, bool shouldPlaySFX) {
  // The glow object is switched on before the wait, but its animation is not played until the star
  // lights.
  if (QvUGUI_RectItemVfxPrefab* vfx = rectItemmVFXPrefab.Get()) {
    vfx->gameObject()->SetActive(true);
    vfx->SetUp(false, true);
  }
  StartCoroutine(LightAfter(delay, shouldPlaySFX));
}

engine::IEnumerator Qv_UI_RarityStarAnimPrefab::LightAfter(float delay, bool shouldPlaySFX) {
  co_yield engine::WaitForSeconds(delay);
  if (darkenStarImage) darkenStarImage->gameObject()->SetActive(false);
  if (engine::Image* star = starImage.Get()) {
    star->gameObject()->SetActive(true);
    // The half size gives the tween a start to grow from, 0.5 to 1.0 in 0.2 seconds; OutBack
    // overshoots before settling, which makes the pop.
    star->transform()->localScale({0.5f, 0.5f, 0.5f});
    engine::DOScale(star->transform(), 1.0f, 0.2f)->SetEase(engine::Ease::OutBack, 30.0f);
  }
  if (QvUGUI_RectItemVfxPrefab* vfx = rectItemmVFXPrefab.Get()) {
    vfx->SetUp(false, true);
    vfx->PlayAnim();
  }
  if (shouldPlaySFX) QvAnnouncementSteps::PlaySfx(starShowSFX);
}
