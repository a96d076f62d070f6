#include "battle/hud/CBFI_HUD.h"

#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_TurnData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CBFI_HUD);

void CBFI_HUD::Start() {
  if (m_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
    manager->AddBattleFIComponent(this);
    m_registered = true;
  }
}

void CBFI_HUD::OnDestroy() {
  if (!m_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->RemoveBattleFIComponent(this);
  m_registered = false;
}

void CBFI_HUD::SetUp(CB_UnitView* view) { m_view = view; }

void CBFI_HUD::UpdateHud(const std::shared_ptr<CB_UnitObject>& unit) { (void)unit; }

void CBFI_HUD::_InnerSelect(int32_t selectionMode) { (void)selectionMode; }

void CBFI_HUD::PlayVoice(const std::shared_ptr<engine::AudioClip>& clip) { (void)clip; }

void CBFI_HUD::UpdateMoveCount(const std::shared_ptr<CB_UnitObject>& unit, int32_t extraSp) {
  (void)unit;
  (void)extraSp;
}

void CBFI_HUD::ShowLocator(bool show) { m_locator = show; }

void CBFI_HUD::Show(bool show) { m_shown = show; }

engine::IEnumerator CBFI_HUD::OnSelfTurnStarted(std::shared_ptr<CB_TurnData> turn) {
  (void)turn;
  co_return;
}

engine::IEnumerator CBFI_HUD::OnSelfTurnEnded(std::shared_ptr<CB_TurnData> turn) {
  (void)turn;
  co_return;
}

engine::IEnumerator CBFI_HUD::OnBeforeAnyUnitAction(std::shared_ptr<CB_UnitObject> unit,
                                                   std::shared_ptr<CB_ActionNode> node) {
  (void)unit;
  (void)node;
  co_return;
}

engine::IEnumerator CBFI_HUD::OnAfterAnyUnitAction(std::shared_ptr<CB_UnitObject> unit,
                                                  std::shared_ptr<CB_ActionNode> node) {
  (void)unit;
  (void)node;
  co_return;
}

engine::IEnumerator CBFI_HUD::OnTick() { co_return; }
