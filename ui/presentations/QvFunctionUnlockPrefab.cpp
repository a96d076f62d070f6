/*
 * Fills the function-unlock announcement and runs it over the darkened frame. PlayNow passes a
 * set-up coroutine and an animation coroutine to the shared announcement steps; the two share the
 * cached record and the canvas group. A play ends through a tap or through Close, and both hand
 * over the finish handlers before the common fade-out.
 */
#include "ui/presentations/QvFunctionUnlockPrefab.h"

#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(QvFunctionUnlockPrefab);

using Steps = QvAnnouncementSteps;

// Members are copied by hand: OnAllFinished and forwarder_ are left out and start at their
// defaults. A new field must be added to this list too, or copies made from a template lose it.
QvFunctionUnlockPrefab::QvFunctionUnlockPrefab(const QvFunctionUnlockPrefab& other)
    : Cloneable(other),
      _DataCache(other._DataCache),
      newFunctionNameText(other.newFunctionNameText),
      newFunctionUnlockedText(other.newFunctionUnlockedText),
      iconImage(other.iconImage),
      canvasGroup(other.canvasGroup),
      abstractBase(other.abstractBase),
      anticipationAnimator(other.anticipationAnimator),
      sfxAudioClip(other.sfxAudioClip) {}

void QvFunctionUnlockPrefab::PlayNow(const Data& data) {
  Steps::PlayNow(
      this, abstractBase.Get(), Steps::Tint255(19, 11, 5, 0.85f),
      [this, data] {
        // The record is cached when its own set-up starts, so one waiting in the queue leaves the
        // current play's data alone.
        _DataCache = data;
        return InitAndLoadDataAndOnPreFadein();
      },
      [this] { return RealAnimation(); }, OnAllFinished, forwarder_);
}

engine::IEnumerator QvFunctionUnlockPrefab::InitAndLoadDataAndOnPreFadein() {
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);
  if (canvasGroup) canvasGroup->alpha(0.0f);
  if (newFunctionNameText) newFunctionNameText->text(_DataCache.newFunctionNameString);
  if (newFunctionUnlockedText) newFunctionUnlockedText->text(_DataCache.newFunctionMessageString);
  if (engine::Image* icon = iconImage.Get()) {
    // A null sprite is assigned as well, which clears the previous icon; the size then stays as it
    // was.
    icon->sprite(_DataCache.newFunctionIconSprite);
    // The icon stands at the sprite's own size.
    if (const auto& sprite = _DataCache.newFunctionIconSprite)
      if (engine::RectTransform* rt = icon->rectTransform()) rt->sizeDelta({sprite->rect.width, sprite->rect.height});
  }
  co_return;
}

engine::IEnumerator QvFunctionUnlockPrefab::RealAnimation() {
  Steps::StartAnticipation(anticipationAnimator.Get(), sfxAudioClip);
  co_yield engine::WaitForSeconds(1.0f);
  // The content appears at full alpha after the 1 second anticipation, without a fade-in.
  if (canvasGroup) canvasGroup->alpha(1.0f);
  co_yield engine::WaitForSeconds(2.0f);
  co_yield Steps::WaitForTap(abstractBase);
  Steps::HandOverAndFadeout(this, abstractBase.Get(), OnAllFinished, forwarder_);
  FadeOut();
}

void QvFunctionUnlockPrefab::Close() {
  // Handing the handlers over first keeps the caller's finish: without it a closed play would
  // never report its end.
  Steps::HandOverAndFadeout(this, abstractBase.Get(), OnAllFinished, forwarder_);
  FadeOut();
}

void QvFunctionUnlockPrefab::FadeOut() {
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);
  if (canvasGroup) engine::DOFade(canvasGroup.Get(), 0.0f, 0.5f);
}
