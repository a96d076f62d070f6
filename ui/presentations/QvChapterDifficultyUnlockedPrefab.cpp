/*
 * Fills and runs the announcement of a newly opened chapter difficulty. PlayNow hands two
 * coroutines to the shared sequencer: the first loads the record into the widgets while the
 * content is transparent, the second reveals it, waits for a tap and fades it out. Both work on
 * the cached record and the same widgets, so the first must undo what an earlier play left behind.
 */
#include "ui/presentations/QvChapterDifficultyUnlockedPrefab.h"

#include "engine/loop/YieldInstruction.h"
#include "engine/tween/TweenShortcuts.h"
#include "data/CLocalizationManager.h"
#include "ui/presentations/QvAnnouncementSteps.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvChapterDifficultyUnlockedPrefab);

using Steps = QvAnnouncementSteps;

void QvChapterDifficultyUnlockedPrefab::PlayNow(const Data& data) {
  Steps::PlayNow(
      this, abstractBase.Get(), Steps::Tint255(27, 25, 17, 0.85f),
      [this, data] {
        // The record is captured by value and cached when this step runs, so a queued play does
        // not overwrite the one on screen.
        _DataCache = data;
        return InitAndLoadDataAndOnPreFadein();
      },
      [this] { return RealAnimation(); }, OnAllFinished, forwarder_);
}

void QvChapterDifficultyUnlockedPrefab::ShowSmoke(bool show) {
  if (smokePS) smokePS->gameObject()->SetActive(show);
}

engine::IEnumerator QvChapterDifficultyUnlockedPrefab::InitAndLoadDataAndOnPreFadein() {
  // Both lists go dark first, since the component is reused and the last play may have shown the
  // other difficulty.
  for (const auto& image : HardOnlyImages)
    if (image) image->enabled(false);
  for (const auto& image : NightMareOnlyImages)
    if (image) image->enabled(false);
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);
  if (canvasGroup) canvasGroup->alpha(0.0f);
  if (chapterSlotText) chapterSlotText->text(_DataCache.ChapterSlotText);
  Steps::SetAnimatorOn(animator.Get(), false);

  ShowSmoke(true);
  const bool nightmare = _DataCache.difficulty == Data::Difficulty::Nightmare;
  for (const auto& image : nightmare ? NightMareOnlyImages : HardOnlyImages)
    if (image) image->enabled(true);
  // The second colour of each pair is the lower end of the gradient. Hard smoke is drawn at 0.75
  // in x and y, Nightmare smoke at full size.
  if (engine::ParticleSystem* smoke = smokePS.Get()) {
    smoke->startColor(nightmare ? engine::ParticleSystem::MinMaxGradient(nightmareSmokePSColor2, nightmareSmokePSColor)
                                : engine::ParticleSystem::MinMaxGradient(hardSmokePSColor2, hardSmokePSColor));
    smoke->transform()->localScale(nightmare ? engine::Vector3(1.0f, 1.0f, 1.0f) : engine::Vector3(0.75f, 0.75f, 1.0f));
  }
  if (SmokeImage) SmokeImage->color(nightmare ? nightmareSmokeImageColor : hardSmokeImageColor);
  // Nightmare takes its text from the key "Lunatic", so the enum name cannot be used for the
  // lookup.
  if (difficuliltyText)
    difficuliltyText->text(CLocalizationManager::GetString({"Lobby", "StageSelect", nightmare ? "Lunatic" : "Hard"}));
  ShowSmoke(false);
  // Nothing here waits; this statement is what makes the function a coroutine.
  co_return;
}

engine::IEnumerator QvChapterDifficultyUnlockedPrefab::RealAnimation() {
  Steps::StartAnticipation(anticipationAnimator.Get(), sfxAudioClip);
  co_yield engine::WaitForSeconds(1.0f);

  ShowSmoke(true);
  Steps::SetAnimatorOn(animator.Get(), true);
  if (canvasGroup) canvasGroup->alpha(1.0f);
  co_yield engine::WaitForSeconds(2.0f);

  // Taps count from 1.0 + 2.0 = 3.0 s after the animation starts.
  co_yield Steps::WaitForTap(abstractBase);

  Steps::HandOverAndFadeout(this, abstractBase.Get(), OnAllFinished, forwarder_);
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);
  if (canvasGroup) engine::DOFade(canvasGroup.Get(), 0.0f, 0.5f);
  ShowSmoke(false);
}
