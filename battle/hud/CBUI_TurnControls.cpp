/*
 * Runs the player's turn controls on the battle HUD: the SP meter, the end-turn button, the skill
 * panel with its full-charge effect, and the error line. The panel is opened by a UI state and
 * filled from a unit; charge and lock are then worked out in one place, which moves the skill card
 * and starts or stops the effect. The meter stores a target at once and lets its frame update ease
 * the drawn value toward it. A press, by click or input action, passes the button's listeners
 * before it reaches the action selection. Handles to running tweens and coroutines are kept so
 * that a new show or hide can cancel the old one first.
 */
#include "battle/hud/CBUI_TurnControls.h"

#include <algorithm>
#include <cmath>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_CardController.h"
#include "battle/input/CBUI_InputController.h"
#include "battle/units/CB_Skill.h"
#include "data/CB_UnitAsset.h"
#include "battle/units/CB_UnitAssetResources.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/assets/Asset.h"
#include "battle/views/CB_UnitView.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "ui/views/CB_WeaponView.h"
#include "assets/CAssetResolver.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "services/audio/CAudioManager.h"

namespace {
// The panel's sounds go through the audio manager's effect source; a missing clip sounds nothing.
void PlayTurnSound(const engine::AssetRef<engine::AudioClip>& clip) {
  if (clip.empty() || !CGlobalManager::IsInstanceExist()) return;
  if (CAudioManager* audio = CGlobalManager::AudioManager())
    if (auto sound = CAssetResolver::Get(clip)) audio->PlaySFX(sound);
}
}  // namespace

CLIENT_REGISTER_COMPONENT(CBUI_CostMeter);
CLIENT_REGISTER_COMPONENT(CBUI_EndTurnButton);
CLIENT_REGISTER_COMPONENT(CBUI_PlayerTurnPanel);
CLIENT_REGISTER_COMPONENT(CBUI_ErrorMessage);
CLIENT_REGISTER_COMPONENT(CBUI_PlayerTurnPanel_SkillBarMax_Vfx);

namespace {
// SP that fill one bar. Anything above this goes on the second, overlaid bar.
constexpr float kSpPerBar = 12.0f;
// The tolerance is relative to the larger value, about one part in a million. Against a target of
// 0 it shrinks along with the value, so only an exact 0 counts as near and the meter keeps easing
// down instead of stopping short.
bool Near(float a, float b) { return std::abs(a - b) <= 1e-6f * std::max(std::abs(a), std::abs(b)); }
constexpr float kCardOffHeight = -150.0f;
const engine::Color kSkillReadyHighlight{0.91f, 0.73f, 0.0f, 1.0f};

// The unit as the true world holds it, so a previewed copy reads its real counterpart.
std::shared_ptr<CB_UnitObject> TrueCounterpart(const std::shared_ptr<CB_UnitObject>& unit) {
  // Null in gives null out. With no manager, no true world, or an id that world doesn't know, the
  // unit passed in is used as it is.
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData_True* world = manager ? manager->TrueWorldData() : nullptr;
  if (!unit || !world) return unit;
  auto real = world->GetUnitObject(unit->m_id);
  return real ? real : unit;
}

// The null check must come first because gameObject() is called on the part.
void SetPartActive(engine::Component* part, bool on) {
  if (part) CBUI_Utility::SetActive(part->gameObject(), on);
}
}  // namespace

// Without a preview the meter targets the unit's own SP. With one, _turnSp keeps the real amount
// and _currentSp the previewed one, and their difference is what DrawValues shows as being spent:
// SP 7 with preview 4 puts the "using" bar at 7/12 while the main bar eases to 4/12. A missing
// unit leaves the last values on display.
void CBUI_CostMeter::SetSP(const std::shared_ptr<CB_TurnData>& turnData, std::optional<int32_t> preview) {
  auto unit = TrueCounterpart(turnData ? turnData->m_currentUnit() : nullptr);
  if (!unit) return;
  _turnSp = unit->GetStatusInt("SP", 0);
  _maxSP = unit->GetStatusInt("MaxSP", 12);
  // Reservations are kept for whoever asks for them; the meter draws the SP as it is.
  _currentSp = preview.value_or(_turnSp);
  DrawValues();
}

// Same as above for a caller that holds a unit and not turn data; here the preview is required.
// The unit may be a previewed copy, since its SP is read from the true counterpart.
void CBUI_CostMeter::SetSP(const std::shared_ptr<CB_UnitObject>& previewed, int32_t preview) {
  auto unit = TrueCounterpart(previewed);
  if (!unit) return;
  _turnSp = unit->GetStatusInt("SP", 0);
  _maxSP = unit->GetStatusInt("MaxSP", 12);
  _currentSp = preview;
  DrawValues();
}

// Looks the parts up once. The flag is set before the lookups, so a part that isn't found stays
// null and isn't searched for again; the drawing code therefore checks each part before using it.
void CBUI_CostMeter::Bind() {
  if (_bound) return;
  _bound = true;
  SPBar = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "SPBar"));
  SPBarOver = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "SPBarOver"));
  SPBarUsing = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "SPBarUsing"));
  SPBarUsingOver = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "SPBarUsingOver"));
  SPNumber = engine::Ref<engine::Text>(CBUI_Utility::Part<engine::Text>(this, "SPNumber"));
  Pointer = engine::Ref<engine::Transform>(CBUI_Utility::Part<engine::Transform>(this, "Pointer"));
  NotEnough = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "NotEnough"));
  DrawBar(SpBuff);
}

// Changes what must react at once: the number and the "using" bars. The main bar isn't touched
// here, because Update moves it toward _currentSp over the following frames.
void CBUI_CostMeter::DrawValues() {
  Bind();
  const bool previewing = _turnSp != _currentSp;
  if (engine::Text* number = SPNumber.Get()) {
    number->text(std::to_string(_currentSp));
    // The number jumps to 2.5 times its size as a pulse, and Update shrinks it back to 1.
    if (previewing) number->transform()->localScale(engine::Vector3(2.5f, 2.5f, 1.0f));
  }
  if (engine::Image* using_ = SPBarUsing.Get()) {
    CBUI_Utility::SetActive(using_->gameObject(), previewing);
    if (previewing) using_->fillAmount(static_cast<float>(_turnSp) / kSpPerBar);
  }
  // The second bar matters only to units whose maximum exceeds one bar. With 15 SP it fills to (15
  // - 12) / 12 = 0.25.
  if (engine::Image* over = SPBarUsingOver.Get(); over && _maxSP > 12) {
    CBUI_Utility::SetActive(over->gameObject(), previewing);
    if (previewing) over->fillAmount((static_cast<float>(_turnSp) - kSpPerBar) / kSpPerBar);
  }
}

// Draws the eased value, which is usually fractional while the meter is moving. A value of 15
// gives the first bar 1.25 and the second 0.25; a value of 9 turns the needle to (12 - 9) * 90 =
// 270 degrees.
void CBUI_CostMeter::DrawBar(float value) {
  if (engine::Image* bar = SPBar.Get()) bar->fillAmount(value / kSpPerBar);
  if (engine::Image* over = SPBarOver.Get()) {
    CBUI_Utility::SetActive(over->gameObject(), _maxSP > 12);
    over->fillAmount((value - kSpPerBar) / kSpPerBar);
  }
  // 90 degrees a SP, upright at a full bar of 12.
  if (engine::Transform* needle = Pointer.Get())
    needle->localEulerAngles(engine::Vector3(0.0f, 0.0f, (kSpPerBar - value) * 1080.0f / kSpPerBar));
  // Ticks when the whole part changes, not on each redraw. A frame that crosses several whole SP
  // still gives a single tick.
  const int32_t whole = static_cast<int32_t>(value);
  if (whole != lastcost) {
    lastcost = whole;
    ++tickCount;
    PlayTurnSound(ticksfx);
  }
}

// The count goes up even if the mark is missing. An earlier fade is killed before the colour is
// set, otherwise it would go on lowering the alpha of the mark just shown again. The mark stays
// solid for 0.2 seconds and then fades over 0.6.
void CBUI_CostMeter::ShowError() {
  ++errorCount;
  Bind();
  engine::Image* mark = NotEnough.Get();
  if (!mark) return;
  if (errorTween) errorTween->Kill();
  CBUI_Utility::SetActive(mark->gameObject(), true);
  mark->color(engine::Color(1.0f, 0.2f, 0.2f, 0.9f));
  errorTween = engine::DOFade(mark, 0.0f, 0.6f);
  errorTween->SetDelay(0.2f).SetUpdate(true);
}

// Acts as a switch around 0.5: above it the number turns red, below it white. Exactly 0.5 leaves
// the colour as it was.
void CBUI_CostMeter::SetCostNumberColor(float r) {
  Bind();
  engine::Text* number = SPNumber.Get();
  if (!number) return;
  if (r > 0.5f) number->color(engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
  else if (r < 0.5f) number->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void CBUI_CostMeter::Update() {
  Bind();
  // Share of the remaining distance covered this frame, on unscaled time. At 60 frames a second it
  // is about 0.17; a frame of 0.1 seconds or longer reaches 1 and lands on the target. Without the
  // clamp a long frame would overshoot.
  const float t = std::clamp(engine::Time::unscaledDeltaTime() * 10.0f, 0.0f, 1.0f);
  const float target = static_cast<float>(_currentSp);
  if (!Near(SpBuff, target)) {
    SpBuff += (target - SpBuff) * t;
    DrawBar(SpBuff);
  }
  // Swings between -0.1 and 0.9, roughly 1.6 times a second, and serves as the alpha of the
  // "using" bars while they are active.
  const float blink = std::sin(engine::Time::realtimeSinceStartup() * 10.0f) * 0.5f + 0.4f;
  for (engine::Image* using_ : {SPBarUsing.Get(), SPBarUsingOver.Get()})
    if (using_ && using_->gameObject()->activeSelf()) using_->color(engine::Color(1.0f, 1.0f, 1.0f, blink));
  if (engine::Text* number = SPNumber.Get()) {
    engine::Vector3 scale = number->transform()->localScale();
    // Only x is tested. That is enough because DrawValues sets x and y to the same size and both
    // shrink by the same share here.
    if (!Near(scale.x, 1.0f)) {
      scale.x += (1.0f - scale.x) * t;
      scale.y += (1.0f - scale.y) * t;
      number->transform()->localScale(scale);
    }
  }
}

// Reserves SP under a fresh id, which the caller must keep to release it. The counter isn't reset
// when all reservations are cleared, so an old id can't release a newer one. Reserving doesn't
// redraw the meter.
int32_t CBUI_CostMeter::Subscribe(int32_t extraSp) {
  keyExtraSP.emplace_back(++subscribeNum, extraSp);
  return subscribeNum;
}

// An id that is unknown or already released removes nothing.
void CBUI_CostMeter::Unsubscribe(int32_t id) {
  std::erase_if(keyExtraSP, [id](const auto& e) { return e.first == id; });
}

int32_t CBUI_CostMeter::ExtraSPUsing() const {
  int32_t sum = 0;
  for (const auto& [id, sp] : keyExtraSP) sum += sp;
  return sum;
}

// Also drops any preview: the target returns to the turn's real SP and Update eases the bar back
// to it.
void CBUI_CostMeter::UnsubscribeAllExtraSPUsing() {
  keyExtraSP.clear();
  _currentSp = _turnSp;
}

// The returned id is the one stored with the listener, since the counter moves on afterwards. A
// listener answers true to let the press go on and false to stop it.
int32_t CBUI_EndTurnButton::AddPressListener(DUICallback listener) {
  _listeners.emplace_back(_nextId, std::move(listener));
  return _nextId++;
}

void CBUI_EndTurnButton::RemovePressListener(int32_t id) {
  std::erase_if(_listeners, [id](const auto& e) { return e.first == id; });
}

// An Animator that was assigned beforehand is kept; otherwise one is looked for on this object.
// With none at all the button still takes presses, but it plays no states and hears no clip
// events.
void CBUI_EndTurnButton::Awake() {
  CSingleton<CBUI_EndTurnButton>::Awake();
  if (!Animator) Animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
  engine::Animator* animator = Animator.Get();
  if (!animator) return;
  // The wait-to-end-turn clip carries the event that plays its sound.
  engine::Ref<CBUI_EndTurnButton> self(this);
  // The handler holds a Ref and resolves it at each event, so an event that comes when the button
  // can no longer be resolved is ignored. It filters by function name because other events of the
  // same animator arrive here too.
  m_animEventId = animator->onAnimationEvent.Add([self](const engine::AnimationEvent& e) {
    if (CBUI_EndTurnButton* button = self.Get(); button && e.functionName == "_Anim_WaitToEndTurnSFX")
      button->_Anim_WaitToEndTurnSFX();
  });
  // Remembers which animator was subscribed to, so that OnDestroy takes the handler off that one
  // even if the Animator field has changed since.
  m_listened = Animator;
}

// The input action goes through the same OnPress as a click, so listeners, sound and outcome are
// the same for both.
void CBUI_EndTurnButton::Update() {
  CInputManager* input = CGlobalManager::IsInstanceExist() ? CGlobalManager::InputManager() : nullptr;
  if (input && input->IsActionPerformedThisFrame(CBUI_InputController::ActionEndTurn)) OnPress();
}

void CBUI_EndTurnButton::OnDestroy() {
  if (engine::Animator* animator = m_listened.Get()) animator->onAnimationEvent.Remove(m_animEventId);
  m_listened = {};
  CSingleton<CBUI_EndTurnButton>::OnDestroy();
}

// Start time 0 on layer 0 makes the state run from its beginning, even if it is already playing.
void CBUI_EndTurnButton::PlayState(const char* state) {
  if (engine::Animator* animator = Animator.Get())
    animator->Play(engine::Animator::StringToHash(state), 0, 0.0f);
}

// The animation depends on the mode being left, so _mode is overwritten only after the choice.
// Going from WAIT to END plays "WaitToEndTurn", while END set again plays "EndTurn". If _mode were
// assigned first, the transition would never play. Modes other than END share the "Wait" state and
// differ by the parts switched on below.
void CBUI_EndTurnButton::Mode(EMode mode) {
  if (mode == EMode::END) PlayState(_mode == EMode::END ? "EndTurn" : "WaitToEndTurn");
  else PlayState("Wait");
  _mode = mode;
  // The faces stand in for the button's animation states.
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "WaitParts"), mode == EMode::WAIT);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "ConfirmMoveParts"), mode == EMode::MOVE_CONFIRM);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "EndTurnParts"), mode == EMode::END);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "EndTurnFocus"), false);
}

// Shows the hint when nothing can be done and collapses it when something can. The tween is killed
// before the scale goes to zero, so it can't grow the hint again.
void CBUI_EndTurnButton::AnythingCanDoNow(bool can) {
  _anythingCanDo = can;
  engine::GameObject* hint = CBUI_Utility::Part<engine::GameObject>(this, "NothingCanDoNow");
  if (can) {
    if (tween) tween->Kill();
    tween.reset();
    if (hint) hint->transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
    return;
  }
  // Repeated calls with false while the hint is waiting or growing leave it alone; restarting
  // would set it back to zero each time.
  if (tween && tween->IsActive()) return;
  if (!hint) return;
  hint->SetActive(true);
  hint->transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
  tween = engine::DOScale(hint->transform(), 1.7f, 1.0f);
  tween->SetEase(engine::Ease::OutBack).SetDelay(0.3f).SetUpdate(true);
}

void CBUI_EndTurnButton::OnPointerClick(engine::PointerEventData& eventData) {
  (void)eventData;
  OnPress();
}

// Returns true only if the press was handed to the action selection. The first listener to answer
// false ends it: later listeners aren't asked and no sound plays.
bool CBUI_EndTurnButton::OnPress() {
  // Works on a copy, so a listener may add or remove listeners, itself included, without breaking
  // the loop. Such changes count from the next press.
  const auto listeners = _listeners;
  for (const auto& [id, listener] : listeners)
    if (listener && !listener(_mode)) return false;
  // Waiting and ending sound before the action selection answers (it may ignore the press).
  if (_mode != EMode::MOVE_CONFIRM) PlayTurnSound(EndTurnSFX);
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  // Comes after the sound, so without an action selection a wait or end press is still heard but
  // reports false.
  if (!selection) return false;
  if (_mode == EMode::MOVE_CONFIRM) selection->UIEvent_MoveConfirm();
  else selection->UIEvent_TurnEnded();
  return true;
}

void CBUI_EndTurnButton::_Anim_WaitToEndTurnSFX() { PlayTurnSound(ToEndTurnSFX); }

// ---- the full-charge effect

void CBUI_PlayerTurnPanel_SkillBarMax_Vfx::Awake() {
  isShow = false;
  if (engine::Image* full = fullImage.Get()) full->enabled(false);
  HideSteps();
}

// isShow latches the effect: while the skill stays full, further calls return here and don't
// replay the burst. OnNonMax releases the latch.
void CBUI_PlayerTurnPanel_SkillBarMax_Vfx::OnMax() {
  if (isShow) return;
  if (engine::Image* full = fullImage.Get()) full->enabled(true);
  Show(true);
  isShow = true;
}

// Has no check of its own, so it can be called on each refresh; it just hides what is already
// hidden and releases the latch.
void CBUI_PlayerTurnPanel_SkillBarMax_Vfx::OnNonMax() {
  isShow = false;
  if (engine::Image* full = fullImage.Get()) full->enabled(false);
  Show(false);
}

// Stops the scale tweens on the four parts, so that a hide and a show following each other don't
// pull at the same scale.
void CBUI_PlayerTurnPanel_SkillBarMax_Vfx::KillTweens() {
  for (engine::GameObject* part : {Shining.Get(), burstFlareVFX.Get(), burstCircleVFX.Get(), burstCenterVFX.Get()})
    if (part) engine::TweenManager::Kill(part->transform());
}

// Cancels both the running tweens and a start that is still waiting before doing either thing.
// Without that, a show followed by a hide within half a second would still burst afterwards.
void CBUI_PlayerTurnPanel_SkillBarMax_Vfx::Show(bool show) {
  KillTweens();
  if (waitTask_) StopCoroutine(waitTask_);
  waitTask_ = {};
  if (!show) {
    HideSteps();
    return;
  }
  if (gameObject() && gameObject()->activeInHierarchy()) waitTask_ = StartCoroutine(PlayAfterWait());
}

engine::IEnumerator CBUI_PlayerTurnPanel_SkillBarMax_Vfx::PlayAfterWait() {
  co_yield engine::WaitForSeconds(0.5f);
  // The handle is cleared before the steps play, so a later Show doesn't try to stop a wait that
  // is already over.
  waitTask_ = {};
  PlaySteps();
}

// The shine shrinks and fades over half a second, while the three bursts vanish at once.
void CBUI_PlayerTurnPanel_SkillBarMax_Vfx::HideSteps() {
  if (engine::GameObject* shine = Shining.Get()) engine::DOScale(shine->transform(), 0.0f, 0.5f);
  if (engine::Image* color = shiningVFXColor.Get()) engine::DOColor(color, engine::Color(0, 0, 0, 0), 0.5f);
  for (engine::GameObject* burst : {burstFlareVFX.Get(), burstCircleVFX.Get(), burstCenterVFX.Get()})
    if (burst) burst->transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
  for (engine::Image* color : {burstFlareVFXColor.Get(), burstCircleVFXColor.Get(), burstCenterVFXColor.Get()})
    if (color) color->enabled(false);
}

// The shine grows for 0.25 seconds and then loses its colour over one second. The bursts start at
// the same moment as the shine.
void CBUI_PlayerTurnPanel_SkillBarMax_Vfx::PlaySteps() {
  ++plays_;
  if (engine::GameObject* shine = Shining.Get()) engine::DOScale(shine->transform(), 1.0f, 0.25f)->SetUpdate(true);
  if (engine::Image* color = shiningVFXColor.Get()) {
    color->color(engine::Color::white());
    engine::DOColor(color, engine::Color(0, 0, 0, 0), 1.0f)->SetDelay(0.25f).SetUpdate(true);
  }
  // One burst: the scale it grows to, the seconds that takes, and the wait before its half-second
  // fade. The centre grows for 0.75 seconds and fades from 0.25 to 0.75, so growth and fade end
  // together; the other two do both within 0.5.
  struct Burst {
    engine::GameObject* part;
    engine::Image* color;
    float scale, time, fadeDelay;
  };
  const Burst bursts[] = {{burstFlareVFX.Get(), burstFlareVFXColor.Get(), 0.7f, 0.5f, 0.0f},
                          {burstCircleVFX.Get(), burstCircleVFXColor.Get(), 0.5f, 0.5f, 0.0f},
                          {burstCenterVFX.Get(), burstCenterVFXColor.Get(), 0.5f, 0.75f, 0.25f}};
  for (const Burst& burst : bursts) {
    if (burst.part) {
      // An older tween has to go before the scale is set to zero, or it could write its own scale
      // over the reset.
      engine::TweenManager::Kill(burst.part->transform(), true);
      burst.part->transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
      engine::DOScale(burst.part->transform(), burst.scale, burst.time)->SetUpdate(true);
    }
    if (engine::Image* color = burst.color) {
      color->enabled(true);
      color->color(engine::Color::white());
      // The callback outlives this call, so it keeps a Ref and checks it. Once faded, the image is
      // switched off until the next play enables it.
      engine::Ref<engine::Image> fading(color);
      auto fade = engine::DOFade(color, 0.0f, 0.5f);
      fade->SetEase(engine::Ease::Linear).SetDelay(burst.fadeDelay).SetUpdate(true);
      fade->OnComplete([fading] {
        if (engine::Image* image = fading.Get()) image->enabled(false);
      });
    }
  }
  PlayTurnSound(sfx);
}

// ---- the panel

void CBUI_PlayerTurnPanel::Start() {
  CSingleton<CBUI_PlayerTurnPanel>::Start();
  // Once registered, a repeated Start stops here and doesn't add the handlers below a second time.
  if (_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
    manager->AddBattleUIComponent(this);
    _registered = true;
  }
  UpdateUISize();
  if (CUI_UGUIButton* button = ResetCameraBtn.Get()) button->OnPressed.Add([this](IUI_Button*) { ResetCamera(); });
  // CardRegion must be non-null by now. Its bounds are filled in before the card is given the
  // region.
  CardRegion->RegionY = RegionY;
  CardRegion->RegionX1 = RegionX1;
  CardRegion->RegionX2 = RegionX2;
  if (CBUI_Card* card = SkillCard.Get()) {
    card->SetCardRegion(CardRegion);
    // The hover handlers carry a Ref to the glow and check it on each call, so they do nothing if
    // it is gone.
    engine::Ref<engine::GameObject> effect = SkillReadyEffect;
    card->OnMouseExitEvent.Add([effect](CBUI_Card*) {
      if (engine::GameObject* go = effect.Get()) go->SetActive(false);
      return true;
    });
    card->OnMouseEnterEvent.Add([effect](CBUI_Card*) {
      if (engine::GameObject* go = effect.Get()) go->SetActive(true);
      return true;
    });
  }
  // The preview works by holding: pressing brings the card up, releasing sends it back.
  if (CUI_UGUIButton* preview = SkillPreviewBtn.Get()) {
    preview->OnDown.Add([this](IUI_Button*) { SkillPreviewDown(); });
    preview->OnUp.Add([this](IUI_Button*) { SkillPreviewUp(); });
  }
}

// Only the change from hidden to shown parks the card and starts the delayed reveal; another
// Show(true) just refreshes size and fade. _show is written last because the test needs its
// previous value.
void CBUI_PlayerTurnPanel::Show(bool show, bool anim) {
  CBUI_Utility::SetActive(Block.Get(), show);
  if (show) {
    if (!_show) {
      if (WaitAnimationCor) StopCoroutine(WaitAnimationCor);
      SetCardState(false);
      WaitAnimationCor = StartCoroutine(WaitAnimation());
    }
    UpdateUISize();
  } else {
    // A pending reveal must be stopped, or it would bring the card up on a hidden panel. OnNonMax
    // also releases the effect's latch, so a later OnMax can play it again.
    if (WaitAnimationCor) StopCoroutine(WaitAnimationCor);
    WaitAnimationCor = {};
    if (CBUI_PlayerTurnPanel_SkillBarMax_Vfx* vfx = SkillCoolDownOver.Get()) vfx->OnNonMax();
  }
  CBUI_Utility::FadeGroup(this, show, anim);
  _show = show;
}

// Lets the panel appear before the card moves. The card is put at its low position first, so a
// ready skill slides up from there. ResetSkill(false) leaves a card in use alone and doesn't start
// the full-charge effect.
engine::IEnumerator CBUI_PlayerTurnPanel::WaitAnimation() {
  co_yield engine::WaitForSeconds(0.25f);
  WaitAnimationCor = {};
  if (CBUI_Card* card = SkillCard.Get()) card->transform()->localPosition(engine::Vector3(0.0f, kCardOffHeight, 0.0f));
  ResetSkill(false);
}

void CBUI_PlayerTurnPanel::OnUIState(IB_BattleUI::EUIState state, bool anim) {
  using S = IB_BattleUI::EUIState;
  // None changes nothing, not even the portrait flag.
  if (state == S::None) return;
  // The panel stays up while a card is being controlled, but the portrait belongs to PlayerTurn
  // alone.
  const bool panel = state == S::PlayerTurn || state == S::PlayerTurn_CardControl;
  _charIcon = state == S::PlayerTurn;
  // The portrait comes before the panel when a turn opens, after it otherwise.
  if (state == S::PlayerTurn) CBUI_Utility::SetActive(CharIconTransition ? CharIconTransition->gameObject() : nullptr, true);
  Show(panel, anim);
  if (state != S::PlayerTurn) CBUI_Utility::SetActive(CharIconTransition ? CharIconTransition->gameObject() : nullptr, false);
}

// Accepts null: the name, portrait and class icon are then emptied and ResetSkill hides the skill
// parts.
void CBUI_PlayerTurnPanel::SetChar(const std::shared_ptr<CB_UnitObject>& unit) {
  _Unit = unit;
  // The unit's name in the player's language; a unit whose row names none shows its label.
  if (engine::Text* name = CBUI_Utility::Part<engine::Text>(this, "CharIcon/Name")) {
    std::string shown = unit && unit->unitData ? unit->unitData->m_name() : std::string();
    if (shown.empty() && unit) shown = CBUI_Utility::UnitLabel(*unit);
    name->text(shown);
  }
  if (CUI_UGUIAtlasSpriteAssigner* portrait = CharIcon.Get()) {
    // The large thumbnail comes with the battle's unit resources; a unit without one shows none.
    std::shared_ptr<CB_UnitAsset> asset = unit ? unit->UnitAsset() : nullptr;
    // Second source for the portrait: the asset reached through the unit's data when the unit
    // itself gives none.
    if (!asset && unit && unit->unitData) asset = unit->unitData->UnitAsset();
    std::shared_ptr<engine::SpriteAsset> thumb = asset ? unitasset::LargeThumb(*asset) : nullptr;
    const bool shown = thumb && thumb->sprite();
    // The image's own tint is saved once, before SetColor below first changes it. Read later, it
    // could be the clear colour left by a unit without a thumbnail, and following portraits would
    // stay invisible.
    if (!portraitTint_)
      if (engine::Image* image = portrait->Target()) portraitTint_ = image->color();
    portrait->SetSprite(shown ? thumb->sprite() : nullptr);
    portrait->SetColor(shown ? portraitTint_.value_or(engine::Color::white()) : engine::Color::clear());
  }
  if (CClassIcon* icon = ClassIcon.Get())
    icon->SetClassIcon(unit && unit->unitData ? unit->unitData->DefaultClass() : std::string());
  ResetSkill(true);
}

// No unit means not locked. The level's rule is passed on as an empty optional when there is no
// manager or level parameter, and CB_Skill::Locked decides from there.
bool CBUI_PlayerTurnPanel::Locked() const {
  if (!_Unit) return false;
  std::optional<std::string> lockedBy;
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager->LevelParam())
    lockedBy = manager->LevelParam()->GetString("PlayerSkillLockedBy", "OWNER");
  return CB_Skill::Locked(_Unit->GetStatusBool("SkillLocked", false), _Unit->Ownership, _Unit->IsOwnerGuildMember, lockedBy);
}

// Brings all skill parts in line with the unit's first skill. With resetcon true, as for a new
// unit, the card is rebuilt even if it is in use and a full charge may start its effect. With
// false, a card in use keeps its setup and the effect isn't started. The card is set up before
// SetCardState places it.
void CBUI_PlayerTurnPanel::ResetSkill(bool resetcon) {
  engine::Image* bar = SkillBar.Get();
  engine::Text* text = SkillCoolDownText.Get();
  CBUI_Card* card = SkillCard.Get();
  CBUI_PlayerTurnPanel_SkillBarMax_Vfx* vfx = SkillCoolDownOver.Get();
  // Both an empty list and a null first entry count as having no skill; the code below relies on
  // this when it dereferences the entry.
  const bool hasSkill = _Unit && !_Unit->m_skill.empty() && _Unit->m_skill.front();
  if (!hasSkill) {
    CBUI_Utility::SetActive(SkillBarGameObject.Get(), false);
    if (bar) bar->fillAmount(0.0f);
    SetPartActive(text, false);
    SetPartActive(card, false);
    SetPartActive(SkillPreviewBtn.Get(), false);
    skillMaxed = false;
    _skillReady = false;
    return;
  }
  const auto& skill = _Unit->m_skill.front();
  const bool locked = Locked();
  const bool complete = skill->ChargeComplete();
  // A locked skill shows an empty bar and no count, whatever its real charge.
  if (locked) {
    if (bar) bar->fillAmount(0.0f);
    SetPartActive(text, false);
    if (vfx) vfx->OnNonMax();
    skillMaxed = false;
  } else {
    // Charge 2 of 5 fills 0.4 of the bar and reads "2 / 5"; the casts keep the division from
    // rounding down to 0. A cooldown below 1 shows a full bar and avoids dividing by zero.
    if (bar)
      bar->fillAmount(skill->FullCoolDown >= 1 ? static_cast<float>(skill->Charge()) / static_cast<float>(skill->FullCoolDown)
                                               : 1.0f);
    if (text) {
      text->text(std::to_string(skill->Charge()) + " / " + std::to_string(skill->FullCoolDown));
      SetPartActive(text, true);
    }
    // Stricter than ready. A skill that is complete at charge 3 but has MaxCharge 6 can be used,
    // yet counts as maxed only at 6.
    skillMaxed = complete && skill->Charge() == skill->MaxCharge;
  }
  CBUI_Utility::SetActive(SkillNotAvaGameObject.Get(), locked);
  CBUI_Utility::SetActive(SkillBarGameObject.Get(), true);
  SetPartActive(SkillPreviewBtn.Get(), true);
  SetPartActive(card, true);
  if (card && !(card->m_Mode() == CBUI_Card::EMode::USING && !resetcon)) {
    auto container = CB_ActionContainer::Build(skill->Actionid, EWeaponQuality::NORMAL, false);
    if (container) {
      // The team is set before ReSetUp receives the container. If Build returns nothing, the card
      // keeps its earlier content.
      container->m_ownerTeam = _Unit->m_team;
      card->ReSetUp(_Unit, container, resetcon);
    }
    if (CB_WeaponView* view = card->WeaponView.Get()) {
      view->SetDamageLocation(CB_WeaponView::EDamageLocation::Cover);
      // The skill's card carries its name whatever its icon.
      if (engine::Text* name = view->WeaponNameText.Get(); name && container && container->m_actionData) {
        name->text(container->m_actionData->m_name());
        name->gameObject()->SetActive(true);
      }
    }
  }
  _skillReady = complete && !locked;
  SetCardState(_skillReady);
  // Losing full charge ends the effect on any refresh. A skill still maxed with resetcon false
  // falls through both branches, and the effect stays as it is.
  if (!skillMaxed) {
    if (vfx) vfx->OnNonMax();
  } else if (resetcon && vfx) {
    vfx->OnMax();
  }
}

void CBUI_PlayerTurnPanel::KillCardTweens() {
  if (CBUI_Card* card = SkillCard.Get()) engine::TweenManager::Kill(card->transform());
}

// Moves the card between its two holders and switches what goes with each place. Running tweens
// are killed first, so an earlier slide can't keep moving the card. Turning on is a 0.3 second
// slide; turning off is immediate.
void CBUI_PlayerTurnPanel::SetCardState(bool on) {
  CBUI_Card* card = SkillCard.Get();
  if (!card) return;
  KillCardTweens();
  CB_WeaponView* view = card->WeaponView.Get();
  if (on) {
    if (engine::Transform* holder = SkillCardOnTrs.Get()) card->transform()->SetParent(holder, true);
    // The animation is enabled only when the slide has finished, so the two don't overlap. It is
    // held through a Ref because the callback runs later.
    engine::Ref<CUI_InPhaseAnimation> animation = CardOnAnimation;
    engine::DOLocalMove(card->transform(), engine::Vector3(0.0f, 0.0f, 0.0f), 0.3f)
        ->SetEase(engine::Ease::OutCubic)
        .OnComplete([animation] {
          if (CUI_InPhaseAnimation* a = animation.Get()) a->enabled(true);
        });
    if (view) view->SetActiveMode(true);
    // A card the player is using keeps its mode and location; only its holder and looks are
    // refreshed.
    if (card->m_Mode() != CBUI_Card::EMode::USING) {
      card->SetMode(CBUI_Card::EMode::ON);
      if (CBUI_CardController* controller = card->Controller.Get()) controller->ResetLocation();
    }
    card->ShowWeaponCost(true);
    SetPartActive(SkillPreviewBtn.Get(), false);
    CBUI_Utility::SetActive(SkillReadyEffect.Get(), true);
    if (view && view->HighLight) {
      view->HighLight->ShouldRender(true);
      view->HighLight->Color(kSkillReadyHighlight);
    }
    return;
  }
  if (engine::Transform* holder = SkillCardOffTrs.Get()) card->transform()->SetParent(holder, true);
  card->transform()->localPosition(engine::Vector3(0.0f, kCardOffHeight, 0.0f));
  if (view) view->SetActiveMode(false);
  card->ShowWeaponCost(false);
  card->SetMode(CBUI_Card::EMode::OFF);
  // The preview button takes over when the card is down, and the branch above hides it when the
  // card is up.
  if (_Unit && !_Unit->m_skill.empty()) SetPartActive(SkillPreviewBtn.Get(), true);
  CBUI_Utility::SetActive(SkillReadyEffect.Get(), false);
  if (CUI_InPhaseAnimation* animation = CardOnAnimation.Get()) animation->enabled(false);
  if (view && view->HighLight) view->HighLight->ShouldRender(false);
}

// A locked skill can still be looked at: the press reports an error, whose code depends on who
// owns the unit, and the card rises in its inactive look.
void CBUI_PlayerTurnPanel::SkillPreviewDown() {
  if (!_Unit || _Unit->m_skill.empty() || !_Unit->m_skill.front()) return;
  CBUI_Card* card = SkillCard.Get();
  CB_WeaponView* view = card ? card->WeaponView.Get() : nullptr;
  if (Locked()) {
    const char* code = _Unit->Ownership == CPlayerInfo::EOwnership::STRANGER ? "CannotUseStrangerSkill" : "CannotUseSkill";
    CBUI_ActionSelection::ShowError(code);
    if (view) view->SetActiveMode(false);
  } else if (view) {
    view->SetActiveMode(true);
  }
  if (card) {
    KillCardTweens();
    if (engine::Transform* holder = SkillCardOnTrs.Get()) card->transform()->SetParent(holder, true);
    engine::DOLocalMove(card->transform(), engine::Vector3(0.0f, 0.0f, 0.0f), 0.2f);
    card->ShowWeaponCost(true);
  }
  // Built afresh from the skill for the info window, so it opens even when the panel has no card.
  auto container = CB_ActionContainer::Build(_Unit->m_skill.front()->Actionid, EWeaponQuality::NORMAL, false);
  if (CBUI_Manager* ui = CBUI_Manager::Instance(); ui && container)
    ui->ShowWeaponInfo(true, container->m_actionData, EWeaponQuality::NORMAL);
}

// Undoes the press with the same checks. Killing the tweens first matters on a quick tap, when the
// upward slide may still be running.
void CBUI_PlayerTurnPanel::SkillPreviewUp() {
  if (!_Unit || _Unit->m_skill.empty() || !_Unit->m_skill.front()) return;
  if (CBUI_Card* card = SkillCard.Get()) {
    KillCardTweens();
    if (engine::Transform* holder = SkillCardOffTrs.Get()) card->transform()->SetParent(holder, true);
    engine::DOLocalMove(card->transform(), engine::Vector3(0.0f, kCardOffHeight, 0.0f), 0.2f);
    if (CB_WeaponView* view = card->WeaponView.Get()) view->SetActiveMode(false);
    card->ShowWeaponCost(false);
  }
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->ShowWeaponInfo(false, nullptr, EWeaponQuality::NONE);
}

// Ignored unless an action is being selected and the current unit belongs to Player1, so the
// button doesn't move the view on another team's turn.
void CBUI_PlayerTurnPanel::ResetCamera() {
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  CB_Manager* manager = CB_Manager::Instance();
  if (!selection || !selection->InActionSelection() || !manager) return;
  auto unit = manager->m_currentUnit();
  if (!unit || unit->m_team != EB_Team::Player1) return;
  CB_UnitView* view = CB_UnitView::OfUnit(unit->m_id);
  CB_Camera* camera = CB_Camera::Instance();
  if (view && camera) camera->FocusCenterPoint(view->transform()->position(), 6.0f, 0.1f);
}

// Does nothing until the setting differs from the size last applied. Start and Show(true) both
// call it, so a change made in between appears when the panel is next shown. With the reduced UI
// the portrait group is enlarged to 1.25.
void CBUI_PlayerTurnPanel::UpdateUISize() {
  const bool reduce = CPlayerSetting_GameSetting::ReduceUIScale();
  if (reduce == smallUI) return;
  smallUI = reduce;
  if (engine::Transform* group = CharIconTransition.Get())
    group->localScale(reduce ? engine::Vector3(1.25f, 1.25f, 1.0f) : engine::Vector3(1.0f, 1.0f, 1.0f));
}

void CBUI_ErrorMessage::Show(const std::string& text) {
  // A new reason sounds once; the same line asked for again only stays up longer.
  if (text != _text && CGlobalManager::IsInstanceExist())
    if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlaySFX(audio->DefaultSound.GetRandomClipById("Error"));
  // Stored after the comparison above, which needs the previous line. Update clears it when the
  // line expires, so the same error sounds again if it comes back later.
  _text = text;
  _shown = true;
  _shownAt = engine::Time::realtimeSinceStartup();
  if (engine::CanvasGroup* group = CBUI_Utility::Part<engine::CanvasGroup>(this, "ErrorLine")) group->alpha(1.0f);
  if (engine::Text* line = CBUI_Utility::Part<engine::Text>(this, "ErrorLine/Text")) line->text(text);
}

// Makes the line look long expired instead of clearing it here; the next Update then removes the
// text and fades the background as it does after a normal timeout.
void CBUI_ErrorMessage::Hide() {
  _shownAt = -1.0e9f;
}

void CBUI_ErrorMessage::Update() {
  // The text goes SHOW_TIME after the last line; its background fades after it.
  if (engine::Time::realtimeSinceStartup() - _shownAt <= SHOW_TIME) return;
  // The flag limits the clearing to the first frame after expiry, while the fade below goes on for
  // many frames.
  if (_shown) {
    _shown = false;
    _text.clear();
    if (engine::Text* line = CBUI_Utility::Part<engine::Text>(this, "ErrorLine/Text")) line->text("");
  }
  // Each frame removes a share of the alpha that is left, about 8 percent at 60 frames a second,
  // so the fade is quick at first and then slows. A frame of 0.2 seconds or more takes it straight
  // to 0.
  if (engine::CanvasGroup* group = CBUI_Utility::Part<engine::CanvasGroup>(this, "ErrorLine"); group && group->alpha() > 0.0f)
    group->alpha(group->alpha() * (1.0f - std::clamp(engine::Time::unscaledDeltaTime() * 5.0f, 0.0f, 1.0f)));
}
