#include "battle/hud/CBUI_TurnControls.h"

#include <algorithm>
#include <cmath>

#include "battle/core/CB_TurnData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"

CLIENT_REGISTER_COMPONENT(CBUI_CostMeter);
CLIENT_REGISTER_COMPONENT(CBUI_EndTurnButton);
CLIENT_REGISTER_COMPONENT(CBUI_PlayerTurnPanel);
CLIENT_REGISTER_COMPONENT(CBUI_ErrorMessage);

namespace {
constexpr float kSpPerBar = 12.0f;
bool Near(float a, float b) { return std::abs(a - b) <= 1e-6f * std::max(std::abs(a), std::abs(b)); }
}  // namespace

void CBUI_CostMeter::SetSP(const std::shared_ptr<CB_TurnData>& turnData, std::optional<int32_t> preview) {
  auto unit = turnData ? turnData->m_currentUnit() : nullptr;
  if (!unit) return;
  _turnSp = unit->GetStatusInt("SP", 0);
  _maxSP = unit->GetStatusInt("MaxSP", 12);
  int32_t reserved = 0;
  for (const auto& [id, sp] : keyExtraSP) reserved += sp;
  _currentSp = preview.value_or(_turnSp - reserved);
  DrawValues();
}

void CBUI_CostMeter::SetSP(const std::shared_ptr<CB_UnitObject>& unit, int32_t preview) {
  if (!unit) return;
  _turnSp = unit->GetStatusInt("SP", 0);
  _maxSP = unit->GetStatusInt("MaxSP", 12);
  _currentSp = preview;
  DrawValues();
}

void CBUI_CostMeter::Bind() {
  if (_bound) return;
  _bound = true;
  SPBar = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "SPBar"));
  SPBarOver = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "SPBarOver"));
  SPBarUsing = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "SPBarUsing"));
  SPBarUsingOver = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "SPBarUsingOver"));
  SPNumber = engine::Ref<engine::Text>(CBUI_Utility::Part<engine::Text>(this, "SPNumber"));
  DrawBar(SpBuff);
}

void CBUI_CostMeter::DrawValues() {
  Bind();
  const bool previewing = _turnSp != _currentSp;
  if (engine::Text* number = SPNumber.Get()) {
    number->text(std::to_string(_currentSp));
    if (previewing) number->transform()->localScale(engine::Vector3(2.5f, 2.5f, 1.0f));
  }
  if (engine::Image* using_ = SPBarUsing.Get()) {
    CBUI_Utility::SetActive(using_->gameObject(), previewing);
    if (previewing) using_->fillAmount(static_cast<float>(_turnSp) / kSpPerBar);
  }
  if (engine::Image* over = SPBarUsingOver.Get(); over && _maxSP > 12) {
    CBUI_Utility::SetActive(over->gameObject(), previewing);
    if (previewing) over->fillAmount((static_cast<float>(_turnSp) - kSpPerBar) / kSpPerBar);
  }
}

void CBUI_CostMeter::DrawBar(float value) {
  if (engine::Image* bar = SPBar.Get()) bar->fillAmount(value / kSpPerBar);
  if (engine::Image* over = SPBarOver.Get()) {
    CBUI_Utility::SetActive(over->gameObject(), _maxSP > 12);
    over->fillAmount((value - kSpPerBar) / kSpPerBar);
  }
}

void CBUI_CostMeter::Update() {
  Bind();
  const float t = std::clamp(engine::Time::unscaledDeltaTime() * 10.0f, 0.0f, 1.0f);
  const float target = static_cast<float>(_currentSp);
  if (!Near(SpBuff, target)) {
    SpBuff += (target - SpBuff) * t;
    DrawBar(SpBuff);
  }
  const float blink = std::sin(engine::Time::realtimeSinceStartup() * 10.0f) * 0.5f + 0.4f;
  for (engine::Image* using_ : {SPBarUsing.Get(), SPBarUsingOver.Get()})
    if (using_ && using_->gameObject()->activeSelf()) using_->color(engine::Color(1.0f, 1.0f, 1.0f, blink));
  if (engine::Text* number = SPNumber.Get()) {
    engine::Vector3 scale = number->transform()->localScale();
    if (!Near(scale.x, 1.0f)) {
      scale.x += (1.0f - scale.x) * t;
      scale.y += (1.0f - scale.y) * t;
      number->transform()->localScale(scale);
    }
  }
}

int32_t CBUI_CostMeter::Subscribe(int32_t extraSp) {
  keyExtraSP.emplace_back(++subscribeNum, extraSp);
  return subscribeNum;
}

void CBUI_CostMeter::Unsubscribe(int32_t id) {
  std::erase_if(keyExtraSP, [id](const auto& e) { return e.first == id; });
}

void CBUI_CostMeter::UnsubscribeAllExtraSPUsing() {
  keyExtraSP.clear();
  _currentSp = _turnSp;
}

int32_t CBUI_EndTurnButton::AddPressListener(DUICallback listener) {
  _listeners.emplace_back(_nextId, std::move(listener));
  return _nextId++;
}

void CBUI_EndTurnButton::RemovePressListener(int32_t id) {
  std::erase_if(_listeners, [id](const auto& e) { return e.first == id; });
}

void CBUI_EndTurnButton::Mode(EMode mode) {
  _mode = mode;
  // The faces stand in for the button's animation states.
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "WaitParts"), mode == EMode::WAIT);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "ConfirmMoveParts"), mode == EMode::MOVE_CONFIRM);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "EndTurnParts"), mode == EMode::END);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "EndTurnFocus"), false);
}

void CBUI_EndTurnButton::AnythingCanDoNow(bool can) {
  _anythingCanDo = can;
  engine::GameObject* hint = CBUI_Utility::Part<engine::GameObject>(this, "NothingCanDoNow");
  if (can) {
    if (tween) tween->Kill();
    tween.reset();
    if (hint) hint->transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
    return;
  }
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

bool CBUI_EndTurnButton::OnPress() {
  const auto listeners = _listeners;
  for (const auto& [id, listener] : listeners)
    if (listener && !listener(_mode)) return false;
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  if (!selection) return false;
  if (_mode == EMode::MOVE_CONFIRM) selection->UIEvent_MoveConfirm();
  else selection->UIEvent_TurnEnded();
  return true;
}

void CBUI_PlayerTurnPanel::Start() {
  CSingleton<CBUI_PlayerTurnPanel>::Start();
  if (_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
    manager->AddBattleUIComponent(this);
    _registered = true;
  }
}

void CBUI_PlayerTurnPanel::Show(bool show, bool anim) {
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Block"), show);
  CBUI_Utility::FadeGroup(this, show, anim);
  _show = show;
}

void CBUI_PlayerTurnPanel::OnUIState(IB_BattleUI::EUIState state, bool anim) {
  using S = IB_BattleUI::EUIState;
  if (state == S::None) return;
  Show(state == S::PlayerTurn || state == S::PlayerTurn_CardControl, anim);
  _charIcon = state == S::PlayerTurn;
}

void CBUI_PlayerTurnPanel::SetChar(const std::shared_ptr<CB_UnitObject>& unit) {
  _Unit = unit;
  if (engine::Text* name = CBUI_Utility::Part<engine::Text>(this, "CharIcon/Name"))
    name->text(unit ? CBUI_Utility::UnitLabel(*unit) : std::string());
  ResetSkill(true);
}

void CBUI_PlayerTurnPanel::ResetSkill(bool resetcon) {
  (void)resetcon;
  _skillReady = _Unit && !_Unit->m_skill.empty() && _Unit->m_skill.front() && _Unit->m_skill.front()->ChargeComplete();
  DrawSkill();
}

void CBUI_PlayerTurnPanel::DrawSkill() {
  engine::GameObject* group = CBUI_Utility::Part<engine::GameObject>(this, "SkillBarGameObject");
  engine::Image* bar = CBUI_Utility::Part<engine::Image>(this, "SkillBarGameObject/SkillBar");
  engine::Text* text = CBUI_Utility::Part<engine::Text>(this, "SkillBarGameObject/SkillCoolDownText");
  const bool hasSkill = _Unit && !_Unit->m_skill.empty() && _Unit->m_skill.front();
  CBUI_Utility::SetActive(group, hasSkill);
  if (!hasSkill) {
    if (bar) bar->fillAmount(0.0f);
    return;
  }
  const auto& skill = _Unit->m_skill.front();
  if (bar)
    bar->fillAmount(skill->FullCoolDown >= 1 ? static_cast<float>(skill->Charge()) / static_cast<float>(skill->FullCoolDown)
                                             : 1.0f);
  if (text) {
    text->text(std::to_string(skill->Charge()) + " / " + std::to_string(skill->FullCoolDown));
  }
}

void CBUI_ErrorMessage::Show(const std::string& text) {
  _text = text;
  _shown = true;
  _shownAt = engine::Time::realtimeSinceStartup();
  if (engine::CanvasGroup* group = CBUI_Utility::Part<engine::CanvasGroup>(this, "ErrorLine")) group->alpha(1.0f);
  if (engine::Text* line = CBUI_Utility::Part<engine::Text>(this, "ErrorLine/Text")) line->text(text);
}

void CBUI_ErrorMessage::Hide() {
  _shownAt = -1.0e9f;
}

void CBUI_ErrorMessage::Update() {
  // The text goes 0.8 s after the last line; its background fades after it.
  if (engine::Time::realtimeSinceStartup() - _shownAt <= 0.8f) return;
  if (_shown) {
    _shown = false;
    _text.clear();
    if (engine::Text* line = CBUI_Utility::Part<engine::Text>(this, "ErrorLine/Text")) line->text("");
  }
  if (engine::CanvasGroup* group = CBUI_Utility::Part<engine::CanvasGroup>(this, "ErrorLine"); group && group->alpha() > 0.0f)
    group->alpha(group->alpha() * (1.0f - std::clamp(engine::Time::unscaledDeltaTime() * 5.0f, 0.0f, 1.0f)));
}
