/*
 * Runs two timed screens: a prompt with a continue and a no-continue button, and a preparation
 * banner that leaves by itself or on a press. Show resets the state, activates the object and
 * starts the animation and coroutine. The waits use real time, so stopped game time does not hold
 * them.
 */
#include "battle/hud/CBUI_PreparationScreens.h"

#include "battle/hud/CBUI_BattleScreens.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "core/app/CGlobalManager.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CB_TargetCompleteScreen);
CLIENT_REGISTER_COMPONENT(CB_PreparationScreen);

namespace {
// Adds the button component when the part has none, so null means that the part itself is missing.
CUI_UGUIButton* ButtonAt(const engine::Component* owner, const char* path) {
  engine::GameObject* part = CBUI_Utility::Part<engine::GameObject>(owner, path);
  if (!part) return nullptr;
  CUI_UGUIButton* button = part->GetComponent<CUI_UGUIButton>();
  return button ? button : part->AddComponent<CUI_UGUIButton>();
}

void PlayState(const engine::Component* owner, const char* state) {
  if (engine::Animator* anim = owner->gameObject()->GetComponent<engine::Animator>()) anim->Play(state);
}
}  // namespace

// ---- target complete

void CB_TargetCompleteScreen::Start() {
  // Show calls Start directly and the engine may call it too; without the flag each button would
  // get a second handler.
  if (m_wired) return;
  m_wired = true;
  if (CUI_UGUIButton* yes = ButtonAt(this, "Continue")) yes->OnPressed.Add([this](IUI_Button*) { OnContinue(); });
  if (CUI_UGUIButton* no = ButtonAt(this, "NoContinue")) no->OnPressed.Add([this](IUI_Button*) { OnNoContinue(); });
}

void CB_TargetCompleteScreen::Show(std::function<void()> continueCallback, std::function<void()> noContinueCallback) {
  _timer = 0.0f;
  _canPress = false;
  _pressed = false;
  _continueCallback = std::move(continueCallback);
  _noContinueCallback = std::move(noContinueCallback);
  gameObject()->SetActive(true);
  Start();
  PlayState(this, "TargetComplete");
  // Drops a sound still waiting from an earlier Show, so that only the latest one plays.
  StopAllCoroutines();
  StartCoroutine(DelayedSfx());
}

engine::IEnumerator CB_TargetCompleteScreen::DelayedSfx() {
  co_yield engine::WaitForSecondsRealtime(timeDelaySfx);
  CBUI_EndScreenSound::Play(AudioSource, sfx);
}

void CB_TargetCompleteScreen::Update() {
  _timer += engine::Time::unscaledDeltaTime();
  // Counted from Show in unscaled time. With a limit of 0.5 and frames of 0.2 seconds, presses
  // count from the third frame, at 0.6.
  if (_timer > TimeBeforeCanControl) _canPress = true;
}

void CB_TargetCompleteScreen::OnContinue() {
  // Early presses are ignored, and _pressed is shared with OnNoContinue, so one Show takes one
  // answer.
  if (!_canPress || _pressed) return;
  _pressed = true;
  if (_continueCallback) _continueCallback();
  Hide();
}

void CB_TargetCompleteScreen::OnNoContinue() {
  if (!_canPress || _pressed) return;
  _pressed = true;
  // Unlike OnContinue, this leaves the screen up after the callback.
  if (_noContinueCallback) _noContinueCallback();
}

void CB_TargetCompleteScreen::Hide() {
  PlayState(this, "TargetCompleteOff");
  // Without an animation to end it, the out state ends at once.
  _Animator_Hide();
}

void CB_TargetCompleteScreen::_Animator_Hide() { gameObject()->SetActive(false); }

// ---- preparation banner

void CB_PreparationScreen::Awake() {
  if (m_wired) return;
  m_wired = true;
  if (CUI_UGUIButton* button = ButtonAt(this, "Button")) button->OnPressed.Add([this](IUI_Button*) { OnSkip(); });
}

// Prefers the global manager, so that the play does not depend on the banner's own object staying
// active; the banner runs it only when that manager is missing or disabled.
engine::MonoBehaviour* CB_PreparationScreen::Runner() {
  if (CGlobalManager::IsInstanceExist())
    if (CGlobalManager* global = CGlobalManager::Instance(); global && global->isActiveAndEnabled()) return global;
  return this;
}

void CB_PreparationScreen::Show(std::function<void()> callback) {
  _callback = std::move(callback);
  pressed = false;
  // Active before the play starts: a banner that runs its own play needs to be awake for it.
  gameObject()->SetActive(true);
  engine::MonoBehaviour* runner = Runner();
  // A play still running is stopped first, or it would call the new callback at the old play's
  // time. The replaced callback is not called.
  if (m_play) runner->StopCoroutine(m_play);
  m_play = runner->StartCoroutine(PlayTask());
}

engine::IEnumerator CB_PreparationScreen::PlayTask() {
  // The runner may outlive the banner, so self is tested after the wait before any member is
  // touched.
  engine::Ref<CB_PreparationScreen> self(this);
  gameObject()->SetActive(true);
  PlayState(this, "Preparation");
  co_yield engine::WaitForSecondsRealtime(1.5f);
  if (!self) co_return;
  BeginEnd();
  // Uninterrupted, the banner is up for 2.5 seconds: 1.5 before the callback and 1.0 for the way
  // out.
  for (engine::IEnumerator out = OutTask(); out.MoveNext();) co_yield out.Current();
}

void CB_PreparationScreen::BeginEnd() {
  if (_callback) _callback();
  PlayState(this, "PreparationOut");
}

engine::IEnumerator CB_PreparationScreen::OutTask() {
  engine::Ref<CB_PreparationScreen> self(this);
  co_yield engine::WaitForSecondsRealtime(1.0f);
  if (self) gameObject()->SetActive(false);
}

void CB_PreparationScreen::OnSkip() {
  if (pressed) return;
  pressed = true;
  engine::MonoBehaviour* runner = Runner();
  // A press at 0.4 seconds stops the play before its own BeginEnd, so the banner is gone at 1.4
  // instead of 2.5.
  if (m_play) runner->StopCoroutine(m_play);
  // The end comes at once: the callback now, the banner a second later.
  BeginEnd();
  m_play = runner->StartCoroutine(OutTask());
}

void CB_PreparationScreen::SFX(int32_t) {
  // Counts calls, whether or not a sound is heard; the argument is unused.
  ++m_sfxPlays;
  CBUI_EndScreenSound::PlaySfx(Sfx);
}
