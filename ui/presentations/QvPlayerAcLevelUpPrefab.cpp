/*
 * Plays the level-up announcement as a timed change from the old level to the new one. PlayNow
 * passes two coroutines to QvAnnouncementSteps: the setup fills the labels from _DataCache and
 * resets whatever an earlier play left visible, and the animation brings in particles, burst, new
 * number and unlocked things in turn. The large number is copied from the level labels, so these
 * must be filled first. Particles are faded through their material colour, apart from the canvas
 * group's alpha.
 */
#include "ui/presentations/QvPlayerAcLevelUpPrefab.h"

#include "engine/loop/YieldInstruction.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(QvPlayerAcLevelUpPrefab);

using Steps = QvAnnouncementSteps;

// A new field must be added to this list by hand or copies will lack it. _DataCache, OnAllFinished
// and forwarder_ are left out, so a copy starts with an empty record.
QvPlayerAcLevelUpPrefab::QvPlayerAcLevelUpPrefab(const QvPlayerAcLevelUpPrefab& other)
    : Cloneable(other),
      messageTex(other.messageTex),
      acLevelFromTex(other.acLevelFromTex),
      acLevelToTex(other.acLevelToTex),
      secondLineGORoot(other.secondLineGORoot),
      extraDataNameTex(other.extraDataNameTex),
      extraDataFromTex(other.extraDataFromTex),
      extraDataToTex(other.extraDataToTex),
      canvasGroup(other.canvasGroup),
      mainAnimator(other.mainAnimator),
      anticipationAnimator(other.anticipationAnimator),
      sfxAudioClip(other.sfxAudioClip),
      abstractBase(other.abstractBase),
      tamselImage(other.tamselImage),
      corvaleImage(other.corvaleImage),
      allFadeinoutPS(other.allFadeinoutPS),
      acLevelSpecialFontRenderer(other.acLevelSpecialFontRenderer),
      acLevelSpecialFontBurstFlare(other.acLevelSpecialFontBurstFlare),
      unlockThingsRootCanvasGroup(other.unlockThingsRootCanvasGroup) {}

void QvPlayerAcLevelUpPrefab::PlayNow(const Data& data) {
  Steps::PlayNow(
      this, abstractBase.Get(), Steps::Tint255(7, 19, 25, 0.85f),
      [this, data] {
        _DataCache = data;
        return InitAndLoadDataAndOnPreFadein();
      },
      [this] { return RealAnimation(); }, OnAllFinished, forwarder_);
}

// Fades each assigned particle system from its present material colour, so the same call serves
// both to show and to hide them. It returns at once while the tweens run on.
void QvPlayerAcLevelUpPrefab::TweenParticles(engine::Color to, float duration) {
  for (const auto& ref : allFadeinoutPS) {
    engine::ParticleSystem* ps = ref.Get();
    if (ps == nullptr) continue;
    // The tween may outlive the particle system, so its getter and setter hold a checked reference
    // instead of the raw pointer.
    engine::Ref<engine::ParticleSystem> weak = ps;
    engine::TweenManager::To<engine::Color>(
        [weak] { return weak ? weak->materialColor() : engine::Color::clear(); },
        [weak](const engine::Color& c) {
          if (weak) weak->materialColor(c);
        },
        to, duration)
        ->SetTarget(ps);
  }
}

// Takes the text from a label, not from the record, so the large number matches what the label
// shows. Without a label it becomes empty.
void QvPlayerAcLevelUpPrefab::SetBigNumber(const engine::Ref<engine::Text>& from) {
  if (CUI_UGUITextView* view = acLevelSpecialFontRenderer.Get()) view->m_text(from ? from->text() : std::string());
}

engine::IEnumerator QvPlayerAcLevelUpPrefab::InitAndLoadDataAndOnPreFadein() {
  const Data& d = _DataCache;
  if (canvasGroup) canvasGroup->alpha(0.0f);
  Steps::SetAnimatorOn(mainAnimator.Get(), false);
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);
  if (messageTex) messageTex->text(d.optionalMessageString);
  if (acLevelFromTex) acLevelFromTex->text(std::to_string(d.acLevelIntBefore));
  if (acLevelToTex) acLevelToTex->text(std::to_string(d.acLevelIntAfter));
  if (extraDataNameTex) extraDataNameTex->text(d.secondLineStringText);
  if (extraDataFromTex) extraDataFromTex->text(std::to_string(d.secondLineIntBefore));
  if (extraDataToTex) extraDataToTex->text(std::to_string(d.secondLineIntAfter));
  // The text alone decides whether the second line shows: with a text, values of 0 and 0 still
  // appear; without one, the numbers are written but stay hidden.
  if (secondLineGORoot) secondLineGORoot->SetActive(!d.secondLineStringText.empty());
  if (tamselImage) tamselImage->enabled(d.shouldShowTamsel);
  if (corvaleImage) corvaleImage->enabled(d.shouldShowCorvale);
  for (const auto& ps : allFadeinoutPS)
    if (ps) ps->materialColor(engine::Color::clear());
  // Must follow the filling of acLevelFromTex above. Going from level 9 to 10, the large number
  // starts as 9 and turns to 10 during the animation.
  SetBigNumber(acLevelFromTex);
  if (unlockThingsRootCanvasGroup) unlockThingsRootCanvasGroup->alpha(0.0f);
  if (acLevelSpecialFontBurstFlare) acLevelSpecialFontBurstFlare->color(engine::Color::clear());
  co_return;
}

// The waits add up to 1.0 + 1.5 + 0.95 + 0.05 = 3.5 s before a tap is awaited.
engine::IEnumerator QvPlayerAcLevelUpPrefab::RealAnimation() {
  Steps::StartAnticipation(anticipationAnimator.Get(), sfxAudioClip);
  co_yield engine::WaitForSeconds(1.0f);

  if (canvasGroup) canvasGroup->alpha(1.0f);
  Steps::SetAnimatorOn(mainAnimator.Get(), true);
  co_yield engine::WaitForSeconds(1.5f);

  // The particles need 1.0 s to reach white, which is the sum of the next two waits, so they are
  // fully in when the number changes.
  TweenParticles(engine::Color::white(), 1.0f);
  co_yield engine::WaitForSeconds(0.95f);

  if (engine::Image* burst = acLevelSpecialFontBurstFlare.Get()) {
    engine::Transform* t = burst->transform();
    // An earlier play leaves the burst stretched to 5 in x and clear, so scale and colour are both
    // reset before it starts.
    t->localScale({1.0f, 1.0f, 1.0f});
    burst->color(engine::Color::white());
    engine::Ref<engine::Transform> weak = t;
    // Only x grows, from 1 to 5 in 0.5 s; y and z are read back on each update and kept. The
    // colour takes 0.8 s to clear, so the burst fades on for 0.3 s at full width.
    engine::TweenManager::To<float>(
        [weak] { return weak ? weak->localScale().x : 0.0f; },
        [weak](const float& x) {
          if (!weak) return;
          engine::Vector3 s = weak->localScale();
          weak->localScale({x, s.y, s.z});
        },
        5.0f, 0.5f)
        ->SetTarget(burst->gameObject());
    engine::DOColor(burst, engine::Color::clear(), 0.8f);
  }
  co_yield engine::WaitForSeconds(0.05f);

  // The number changes 0.05 s after the burst starts, while the flash is still close to white.
  SetBigNumber(acLevelToTex);
  if (unlockThingsRootCanvasGroup) engine::DOFade(unlockThingsRootCanvasGroup.Get(), 1.0f, 0.5f);

  co_yield Steps::WaitForTap(abstractBase);

  Steps::HandOverAndFadeout(this, abstractBase.Get(), OnAllFinished, forwarder_);
  Steps::SetAnimatorOn(mainAnimator.Get(), false);
  Steps::SetAnimatorOn(anticipationAnimator.Get(), false);
  // Uses the same 0.5 s as the canvas group below, so particles and content vanish together.
  TweenParticles(engine::Color::clear(), 0.5f);
  if (canvasGroup) engine::DOFade(canvasGroup.Get(), 0.0f, 0.5f);
}
