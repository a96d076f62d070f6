#include "battle/hud/CBUI_TurnControls.h"

#include <algorithm>

#include "battle/core/CB_TurnData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CBUI_CostMeter);
CLIENT_REGISTER_COMPONENT(CBUI_EndTurnButton);
CLIENT_REGISTER_COMPONENT(CBUI_PlayerTurnPanel);
CLIENT_REGISTER_COMPONENT(CBUI_ErrorMessage);

void CBUI_CostMeter::SetSP(const std::shared_ptr<CB_TurnData>& turnData, std::optional<int32_t> preview) {
  auto unit = turnData ? turnData->m_currentUnit() : nullptr;
  if (!unit) return;
  _turnSp = unit->GetStatusInt("SP", 0);
  _maxSP = unit->GetStatusInt("MaxSP", 12);
  int32_t reserved = 0;
  for (const auto& [id, sp] : keyExtraSP) reserved += sp;
  _currentSp = preview.value_or(_turnSp - reserved);
}

void CBUI_CostMeter::SetSP(const std::shared_ptr<CB_UnitObject>& unit, int32_t preview) {
  if (!unit) return;
  _turnSp = unit->GetStatusInt("SP", 0);
  _maxSP = unit->GetStatusInt("MaxSP", 12);
  _currentSp = preview;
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
  (void)anim;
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
  ResetSkill(true);
}

void CBUI_PlayerTurnPanel::ResetSkill(bool resetcon) {
  (void)resetcon;
  _skillReady = _Unit && !_Unit->m_skill.empty() && _Unit->m_skill.front() && _Unit->m_skill.front()->ChargeComplete();
}

void CBUI_ErrorMessage::Show(const std::string& text) {
  _text = text;
  _shown = true;
}
