/*
 * Runs the three screens that end a battle and hands control back to the caller once through a
 * callback. Each screen waits a moment before it accepts a click and goes on by itself if none
 * comes, all in real time, so a slowed or paused game does not hold it. Defeat and times-up give
 * their callback an action that hides the screen; that plays the out animation, whose end event
 * switches the object off. Victory passes no such action and leaves its object active.
 */
#include "battle/hud/CBUI_BattleScreens.h"

#include <string>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/core/targets/IStageTarget.h"
#include "assets/CAssetResolver.h"
#include "core/app/CGlobalManager.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "services/audio/CAudioManager.h"
#include "services/audio/CB_BGMControl.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CBUI_Victory);
CLIENT_REGISTER_COMPONENT(CB_GameOverScreen);
CLIENT_REGISTER_COMPONENT(CB_TimesUpScreen);

// ---- sounds and states

void CBUI_EndScreenSound::PlaySfx(const engine::AssetRef<engine::AudioClip>& clip) {
  if (clip.empty() || !CGlobalManager::IsInstanceExist()) return;
  if (CAudioManager* audio = CGlobalManager::AudioManager())
    if (auto sound = CAssetResolver::Get(clip)) audio->PlaySFX(sound);
}

// A clip that resolves replaces the one in the source; with an empty or unresolved reference the
// source plays the clip it already has, and without either it stays silent.
void CBUI_EndScreenSound::Play(engine::AudioSource& source, const engine::AssetRef<engine::AudioClip>& clip) {
  if (!clip.empty())
    if (auto sound = CAssetResolver::Get(clip)) source.clip(sound);
  if (source.clip()) source.Play();
}

namespace {
void PlayScreenState(engine::Component* screen, const char* state) {
  // Starts at time 0, so a screen shown a second time plays its animation from the beginning even
  // if it is already in that state.
  if (auto* animator = screen->GetComponent<engine::Animator>()) animator->Play(engine::Animator::StringToHash(state), 0, 0.0f);
}

// Listens for the out animation's end event on the screen's animator.
template <class Screen>
void ListenForHide(Screen* screen, engine::Ref<engine::Animator>& listened, int32_t& eventId) {
  auto* animator = screen->template GetComponent<engine::Animator>();
  if (!animator) return;
  // The handler holds a reference and not the bare pointer, so an event that arrives after the
  // screen is gone does nothing.
  engine::Ref<Screen> self(screen);
  eventId = animator->onAnimationEvent.Add([self](const engine::AnimationEvent& e) {
    if (Screen* s = self.Get(); s && e.functionName == "_Animator_Hide") s->_Animator_Hide();
  });
  listened = engine::Ref<engine::Animator>(animator);
}

void StopListening(engine::Ref<engine::Animator>& listened, int32_t& eventId) {
  // The animator may have been destroyed before the screen; there is then nothing left to remove
  // the handler from.
  if (engine::Animator* animator = listened.Get()) animator->onAnimationEvent.Remove(eventId);
  listened = {};
  eventId = -1;
}
}  // namespace

// ---- victory

void CBUI_Victory::Play(std::function<void()> callback) {
  _callback = std::move(callback);
  canOut = false;
  gameObject()->SetActive(true);
  // One crown per extra stage target, lit when the target is met.
  std::vector<bool> finished;
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager->StageTarget)
    for (const auto& target : manager->StageTarget->ExtraTargets)
      finished.push_back(target && target->Finished());
  // The crowns have to be numbered without gaps, because the search ends at the first number that
  // has neither crown nor light. Crowns beyond the number of targets are switched off: with two
  // targets, the first one met, and three crowns, just crown 0 is lit.
  for (size_t i = 0;; ++i) {
    engine::Transform* crown = transform()->Find("Crowns/Crown" + std::to_string(i));
    engine::Transform* light = transform()->Find("CrownLights/Light" + std::to_string(i));
    if (!crown && !light) break;
    const bool lit = i < finished.size() && finished[i];
    if (crown) crown->gameObject()->SetActive(lit);
    if (light) light->gameObject()->SetActive(lit);
  }
  // Ends the sequence of an earlier Play, which could otherwise open the way out too soon or call
  // the new callback early.
  StopAllCoroutines();
  StartCoroutine(OutWait());
}

// The hit sounds at 0.8 s, the fanfare at 1.6 s, from when a click is accepted, and at 4.6 s the
// screen goes on by itself.
engine::IEnumerator CBUI_Victory::OutWait() {
  co_yield engine::WaitForSecondsRealtime(0.8f);
  // The battle's music stops on the hit; the fanfare follows.
  if (CB_BGMControl* music = CB_BGMControl::Instance()) music->Stop();
  CBUI_EndScreenSound::PlaySfx(hitsfx);
  co_yield engine::WaitForSecondsRealtime(0.8f);
  CBUI_EndScreenSound::Play(audio, fanfare);
  canOut = true;
  co_yield engine::WaitForSecondsRealtime(3.0f);
  Continue();
}

void CBUI_Victory::OnPointerClick(engine::PointerEventData& eventData) {
  (void)eventData;
  Continue();
}

// Reached by a click and by the end of OutWait; whichever comes second finds no callback and does
// nothing. The members are cleared before the call, so the callback may start the screen again
// without its new callback being wiped.
void CBUI_Victory::Continue() {
  if (!canOut || !_callback) return;
  auto callback = std::move(_callback);
  _callback = nullptr;
  canOut = false;
  callback();
}

// ---- defeat

void CB_GameOverScreen::Awake() { ListenForHide(this, listened_, eventId_); }
void CB_GameOverScreen::OnDestroy() { StopListening(listened_, eventId_); }

void CB_GameOverScreen::Show(std::function<void(HideAction)> callback) {
  timer = 0.0f;
  pressed = false;
  _callback = std::move(callback);
  gameObject()->SetActive(true);
  PlayScreenState(this, "GameOver");
  CBUI_EndScreenSound::Play(AudioSource, sfx);
}

void CB_GameOverScreen::Hide() {
  // Without an animator, or on an inactive object, the out animation would not run and its end
  // event would not come, so the object is switched off directly.
  if (!GetComponent<engine::Animator>() || !gameObject()->activeInHierarchy()) {
    _Animator_Hide();
    return;
  }
  PlayScreenState(this, "GameOverOut");
}

void CB_GameOverScreen::_Animator_Hide() { gameObject()->SetActive(false); }

void CB_GameOverScreen::Update() {
  timer += engine::Time::unscaledDeltaTime();
  // A click during the first moments is not lost: pressed stays set and takes effect as soon as
  // the waiting time is over. Without a click the screen waits for AutoContinueTime.
  if (!_callback || timer <= TimeBeforeCanControl) return;
  if (!pressed && timer <= AutoContinueTime) return;
  auto callback = std::move(_callback);
  _callback = nullptr;
  // The caller may keep the hide action longer than the screen lives; the reference turns a late
  // call into nothing.
  engine::Ref<CB_GameOverScreen> self(this);
  callback([self] {
    if (self) self->Hide();
  });
}

void CB_GameOverScreen::OnPointerClick(engine::PointerEventData& eventData) {
  (void)eventData;
  pressed = true;
}

// ---- times up

void CB_TimesUpScreen::Awake() { ListenForHide(this, listened_, eventId_); }
void CB_TimesUpScreen::OnDestroy() { StopListening(listened_, eventId_); }

void CB_TimesUpScreen::Show(std::function<void(HideAction)> callback) {
  timer = 0.0f;
  pressed = false;
  hided = false;
  _callback = std::move(callback);
  gameObject()->SetActive(true);
  PlayScreenState(this, "TimesUp");
  // Coroutines left from an earlier showing would play the sound or hand over at the wrong time.
  StopAllCoroutines();
  StartCoroutine(DelayedSfx());
  StartCoroutine(AutoHandOver());
}

engine::IEnumerator CB_TimesUpScreen::DelayedSfx() {
  co_yield engine::WaitForSecondsRealtime(timeDelaySfx);
  CBUI_EndScreenSound::Play(AudioSource, sfx);
}

// Not cancelled by a click; if the click was first, HandOver finds the callback already taken.
engine::IEnumerator CB_TimesUpScreen::AutoHandOver() {
  co_yield engine::WaitForSecondsRealtime(5.0f);
  HandOver();
}

void CB_TimesUpScreen::HandOver() {
  if (!_callback) return;
  auto callback = std::move(_callback);
  _callback = nullptr;
  engine::Ref<CB_TimesUpScreen> self(this);
  callback([self] {
    if (self) self->Hide();
  });
}

void CB_TimesUpScreen::Hide() {
  // A second call would start the out animation over again; Show clears the flag for the next
  // showing.
  if (hided) return;
  hided = true;
  if (!GetComponent<engine::Animator>() || !gameObject()->activeInHierarchy()) {
    _Animator_Hide();
    return;
  }
  PlayScreenState(this, "TimesUpOut");
}

void CB_TimesUpScreen::_Animator_Hide() { gameObject()->SetActive(false); }

void CB_TimesUpScreen::Update() {
  timer += engine::Time::unscaledDeltaTime();
  // Checked each frame and not in the click handler, so a click made too early still counts once
  // the time has passed. Later frames call HandOver again without effect.
  if (pressed && timer > TimeBeforeCanControl) HandOver();
}

void CB_TimesUpScreen::OnPointerClick(engine::PointerEventData& eventData) {
  (void)eventData;
  pressed = true;
}
