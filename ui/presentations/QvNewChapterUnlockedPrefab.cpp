/*
 * Fills the chapter announcement and plays it in two coroutines that PlayNow passes to
 * QvAnnouncementSteps. The setup writes texts and pictures from _DataCache while the content is
 * hidden; the animation reveals them, waits for a tap and fades them out. Both tolerate unassigned
 * parts by skipping them.
 */
#include "ui/presentations/QvNewChapterUnlockedPrefab.h"

#include "engine/loop/YieldInstruction.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/presentations/QvAnnouncementSteps.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvNewChapterUnlockedPrefab);

using Steps = QvAnnouncementSteps;

void QvNewChapterUnlockedPrefab::PlayNow(const Data& data) {
  Steps::PlayNow(
      this, abstractBase.Get(), Steps::Tint255(27, 25, 17, 0.85f),
      [this, data] {
        _DataCache = data;
        return InitAndLoadDataAndOnPreFadein();
      },
      [this] { return RealAnimation(); }, OnAllFinished, forwarder_);
}

engine::IEnumerator QvNewChapterUnlockedPrefab::InitAndLoadDataAndOnPreFadein() {
  const Data& d = _DataCache;
  if (canvasGroup) canvasGroup->alpha(0.0f);
  Steps::SetAnimatorOn(mainAnimator.Get(), false);
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);
  if (locationNameText) locationNameText->text(d.locationFullName);
  if (locationIndexText) locationIndexText->text(d.locationIndexName);
  // Each picture is switched both ways, so a later play does not inherit the earlier party.
  if (tamselImage) tamselImage->enabled(d.shouldShowTamsel);
  // The man's pose depends on Tamsel alone: he runs when she is shown and sits otherwise.
  if (maleRunImage) maleRunImage->enabled(d.shouldShowTamsel);
  if (maleSitImage) maleSitImage->enabled(!d.shouldShowTamsel);
  if (carWithCorvaleImage) carWithCorvaleImage->enabled(d.shouldShowCorvale);
  if (carWithoutCorvaleImage) carWithoutCorvaleImage->enabled(!d.shouldShowCorvale);
  // There is nothing to wait for, but co_return is what makes this function a coroutine.
  co_return;
}

// The lead-in takes 1.0 s with the content still at alpha 0, then 2.5 s pass before a tap is
// awaited, so the earliest close is at 3.5 s.
engine::IEnumerator QvNewChapterUnlockedPrefab::RealAnimation() {
  Steps::StartAnticipation(anticipationAnimator.Get(), sfxAudioClip);
  co_yield engine::WaitForSeconds(1.0f);

  if (canvasGroup) canvasGroup->alpha(1.0f);
  Steps::SetAnimatorOn(mainAnimator.Get(), true);
  co_yield engine::WaitForSeconds(2.5f);

  co_yield Steps::WaitForTap(abstractBase);

  Steps::HandOverAndFadeout(this, abstractBase.Get(), OnAllFinished, forwarder_);
  Steps::SetAnimatorOn(mainAnimator.Get(), false);
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);
  if (canvasGroup) engine::DOFade(canvasGroup.Get(), 0.0f, 0.5f);
}
