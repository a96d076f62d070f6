/*
 * Passes each request of the battle logic on to the HUD part that answers it. Turn, state, level
 * and auto-mode calls, the time panel, the placement and the end screens go through the manager
 * held in m_manager; the unit queue, card bar and drops are looked up by their own Instance() on
 * each call and need no manager here. A missing target turns a plain request into a no-op, while a
 * request that carries a callback still runs it, so the battle is not left waiting.
 */
#include "battle/hud/CBUI_BattleUI.h"

#include "battle/hud/CBUI_DropsManager.h"

#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBUI_BattlePanels.h"
#include "battle/hud/CBUI_Formation.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_UnitQueue.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CB_LevelData.h"

CBUI_BattleUI::CBUI_BattleUI(CBUI_Manager* manager) : m_manager(manager) {}

void CBUI_BattleUI::SetTurn(CB_WorldData* world) {
  if (CBUI_Manager* m = Manager()) m->SetTurn(world);
}

// Hands the bar's own coroutine to the caller to run. Without a bar the result is a null
// enumerator, which the caller has to accept as nothing to wait for.
engine::IEnumerator CBUI_BattleUI::SetWorldQueue(CB_WorldData* world) {
  if (CBUI_UnitQueue* bar = CBUI_UnitQueue::Instance()) return bar->SetWorldQueue(world);
  return nullptr;
}

void CBUI_BattleUI::SetTurnQueue(const std::shared_ptr<CB_TurnData>& turn) {
  if (CBUI_UnitQueue* bar = CBUI_UnitQueue::Instance()) bar->SetTurnQueue(turn);
}

void CBUI_BattleUI::SetSPUsing(const std::shared_ptr<CB_TurnData>& turn, const std::shared_ptr<CB_UnitObject>& unit, int32_t sp,
                               int32_t spUsing) {
  // Without both a turn and a unit the request is dropped; sp and spUsing are passed on unchecked.
  if (!turn || !unit) return;
  if (CBUI_UnitQueue* bar = CBUI_UnitQueue::Instance()) bar->SetSPUsing(turn, unit, sp, spUsing);
}

void CBUI_BattleUI::SetCardUI(const std::shared_ptr<CB_UnitObject>& unit, const Cards& cards, bool moveCards) {
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->SetCardUI(unit, cards, moveCards);
}

void CBUI_BattleUI::SetUIState(EUIState state, bool anim) {
  if (CBUI_Manager* m = Manager()) m->SetUIState(state, anim, 0.0f);
}

void CBUI_BattleUI::SetLevelUI(const std::shared_ptr<CB_LevelData>& level) {
  if (CBUI_Manager* m = Manager()) m->SetLevelUI(level);
}

void CBUI_BattleUI::GameAutoMode(EAutoMode mode) {
  if (CBUI_Manager* m = Manager()) m->SetGameAutoMode(mode);
}

void CBUI_BattleUI::AddDrops(const std::shared_ptr<CB_UnitObject>& unit,
                             const std::vector<CB_Manager_DropBox::DropsItem>& drops) {
  if (CBUI_DropsManager* dropsManager = CBUI_DropsManager::Instance()) dropsManager->AddDrops(unit, drops);
}

namespace {
// Accepts a null manager, so the three calls below can pass Manager() straight in and test only
// the result.
CBUI_TimeMovingPanel* Clock(CBUI_Manager* m) { return m ? m->timeMovingPanel.Get() : nullptr; }
}  // namespace

void CBUI_BattleUI::ShowTimePanel() {
  if (CBUI_TimeMovingPanel* clock = Clock(Manager())) clock->Show();
}
void CBUI_BattleUI::SetTimePanelTick(int32_t from, int32_t to) {
  if (CBUI_TimeMovingPanel* clock = Clock(Manager())) clock->SetTick(from, to);
}
void CBUI_BattleUI::HideTimePanel() {
  if (CBUI_TimeMovingPanel* clock = Clock(Manager())) clock->Hide();
}

// The callback may run inside this call, with an empty list, when there is no panel, so the caller
// must have its own state ready first. mode is cast to EMode unchecked and must be one of its
// values.
void CBUI_BattleUI::StartFormationSetting(int32_t mode, std::function<void(std::vector<CGridVector>)> callback) {
  CBUI_Manager* m = Manager();
  CBUI_Formation* panel = m ? m->Reference.Formation.Get() : nullptr;
  if (!panel) {
    // Without a placement panel the units keep the places they were spawned at.
    if (callback) callback({});
    return;
  }
  // The player may look around the field while placing; the camera is the battle's again once the
  // placement is confirmed.
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StartViewControl();
  auto setting = std::make_shared<CBUI_Formation::CFormationParamSetting>();
  setting->Mode = static_cast<CBUI_Formation::EMode>(mode);
  // The view control is looked up again on confirmation instead of being captured, since it may
  // have gone by then. It is stopped before the battle's callback, so anything the callback does
  // with the camera comes after the player's control has ended.
  setting->Callback = [callback = std::move(callback)](std::vector<CGridVector> positions) {
    if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StopViewControl();
    if (callback) callback(std::move(positions));
  };
  panel->StartFormationSetting(std::move(setting));
}

// The battle's end on its screens (victory, defeat, times up), each queued behind the tick's steps
// and handing over by a press or by itself; without the manager the end answers at once.
void CBUI_BattleUI::ShowTimesUp(std::function<void(HideAction)> callback) {
  if (CBUI_Manager* m = Manager()) {
    m->ShowTimesUp(std::move(callback));
    // The callback has been moved into the manager's call; going on would test a moved-from
    // function.
    return;
  }
  // The null hide action means there is no screen to take away. The receiver must test it first,
  // as calling an empty std::function throws.
  if (callback) callback(nullptr);
}

// Unlike the other two endings, this callback receives no hide action.
void CBUI_BattleUI::ShowWin(std::function<void()> callback) {
  if (CBUI_Manager* m = Manager()) {
    m->ShowWin(std::move(callback));
    return;
  }
  if (callback) callback();
}

void CBUI_BattleUI::ShowLose(std::function<void(HideAction)> callback) {
  if (CBUI_Manager* m = Manager()) {
    m->ShowLose(std::move(callback));
    return;
  }
  if (callback) callback(nullptr);
}
