#include "battle/input/CBUI_InputController.h"

#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_MenuBar.h"
#include "battle/hud/CBUI_RubbishBin.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "ui/popups/CUI_OverlayManager.h"

CLIENT_REGISTER_COMPONENT(CBUI_InputController);

const std::vector<std::string>& CBUI_InputController::BattleInputMaps() {
  static const std::vector<std::string> maps{ActionMapBattleControl};
  return maps;
}

std::string CBUI_InputController::GetCardActionName(int32_t index) {
  if (index < 1) return ActionUltimate;
  return "Card" + std::to_string(index);
}

namespace {
// A back key that a popup took this frame is that popup's.
bool OverlayTookKeyThisFrame() {
  if (!CGlobalManager::IsInstanceExist()) return false;
  const CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
  return overlay && overlay->HasOverlayItemThisFrame();
}
}  // namespace

bool CBUI_InputController::CanMoveThisFrame() const {
  if (const CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance(); selection && selection->IsMoving())
    return false;
  const CBUI_Manager* ui = CBUI_Manager::Instance();
  const CBUI_CardBar* bar = CBUI_CardBar::Instance();
  if (bar && bar->SelectedCard) return false;
  if (ui && ui->HasOverlayUI()) return false;
  if (_wasMovingThisFrame || _wasSelectingCardThisFrame || _wasDiscardingThisFrame) return false;
  return !(ui && ui->LastFrameNumberWithOverlayUI == engine::Time::frameCount());
}

void CBUI_InputController::DisableAllInput() {
  if (CInputManager* input = CGlobalManager::InputManager()) input->MaskActionMap(BattleInputMaps());
}

void CBUI_InputController::EnableAllInput() {
  if (CInputManager* input = CGlobalManager::InputManager()) input->UnmaskActionMap(BattleInputMaps());
}

void CBUI_InputController::Start() {
  _logger->Debug(std::string("Registering action map: ") + ActionMapBattleControl);
  if (CInputManager* input = CGlobalManager::InputManager()) {
    input->RegisterActionMap(ActionMapBattleControl);
    _registered = true;
  }
}

void CBUI_InputController::OnDestroy() {
  CSingleton<CBUI_InputController>::OnDestroy();
  if (!_registered) return;
  if (CInputManager* input = CGlobalManager::InputManager()) {
    _logger->Debug(std::string("Unregistering action map: ") + ActionMapBattleControl);
    input->UnregisterActionMap(ActionMapBattleControl);
  }
}

void CBUI_InputController::Update() {
  CInputManager* input = CGlobalManager::InputManager();
  if (!input) return;
  CB_Manager* manager = CB_Manager::Instance();
  CBUI_Manager* ui = CBUI_Manager::Instance();
  // The menu belongs to the shown bar: where the bar is put away (the set-up, the lobby's defence
  // field) or offers no menu, or the key closed a popup this frame, the key opens nothing.
  if (input->IsActionPerformedThisFrame(ActionMenu) && ui)
    if (CBUI_MenuBar* menu = ui->gameObject()->GetComponentInChildren<CBUI_MenuBar>(true);
        menu && (menu->IsMenuShowing() || (menu->IsShowing() && menu->IsMenuEnable() && !OverlayTookKeyThisFrame())))
      menu->ShowMenu(!menu->IsMenuShowing(), true);
  if (input->IsActionPerformedThisFrame(ActionShowUnitDetail) && ui) {
    // The key toggles the full information of the unit whose turn it is; closing needs no unit.
    if (ui->IsUnitInfoShowing())
      ui->ShowUnitInfo(false, nullptr);
    else if (auto unit = manager ? manager->m_currentUnit() : nullptr)
      ui->ShowUnitInfo(true, unit);
  }
  if (input->IsActionPerformedThisFrame(ActionResetCamera)) {
    CB_Camera* camera = CB_Camera::Instance();
    if (camera && manager)
      if (auto unit = manager->m_currentUnit()) camera->FocusCenterPoint(unit->m_position.ToVector3(), 6.0f, 0.1f);
  }
  _wasMovingThisFrame = false;
  _wasDiscardingThisFrame = false;
  _wasSelectingCardThisFrame = false;
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  if (input->IsActionPerformedThisFrame(ActionCancel) && !_skipCancelThisFrame && selection &&
      selection->InActionSelection()) {
    // What the cancel interrupts is read before anything is cancelled, so that the same click
    // cannot also start a move this frame.
    CBUI_CardBar* bar = CBUI_CardBar::Instance();
    CBUI_RubbishBin* bin = ui ? ui->Reference.RubbishBin.Get() : nullptr;
    _wasSelectingCardThisFrame = bar && bar->SelectedCard;
    _wasDiscardingThisFrame = bin && bin->EnteredCard();
    _wasMovingThisFrame = selection->IsMoving();
    selection->UIClearCard();
    selection->UIEvent_MoveCancel();
    if (bar) bar->ReFresh(true);
    if (bin) bin->Cancel();
  }
  _skipCancelThisFrame = false;
}
