/*
 * Runs a player-controlled unit's turn as a coroutine and passes HUD input to it. ActionSelection
 * loops: each cycle builds a fresh State_Selection, waits until it has gathered a chain of
 * actions, then hands that chain to PerformChain, which plays it through the unit's view and
 * reports whether the turn is over. The UI entry points act on the state of the current cycle,
 * most of them only while a selection runs and auto mode is off. Between elements the cost meter,
 * hand, skill and end-turn button are brought up to date from the unit's statuses.
 */
#include "battle/input/CBUI_ActionSelection.h"

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/core/IB_UnitView.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/base/Debug.h"
#include "data/CLocalizationManager.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CBUI_ActionSelection);

// Runs a nested routine inside the calling coroutine, yielding its steps one by one, so the caller
// goes on only once the routine has finished. It expands to a single for statement and can
// therefore stand as the body of an if without braces.
#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {
// Actions and moves count alike: one move and no action gives 1. The result decides between WAIT
// and END on the button, and whether ending the turn needs a skip action. A null unit counts as 0.
int32_t Acted(const std::shared_ptr<CB_UnitObject>& unit) {
  return unit ? unit->GetStatusInt("ActionCount", 0) + unit->GetStatusInt("MoveCount", 0) : 0;
}

void SetEndTurnMode(CBUI_EndTurnButton::EMode mode) {
  if (CBUI_EndTurnButton* button = CBUI_EndTurnButton::Instance()) button->Mode(mode);
}

// Previews of extra SP use are dropped before the meter takes the turn's real SP, so a cancelled
// or finished choice leaves no preview behind.
void ResetCostMeter(const std::shared_ptr<CB_TurnData>& turn) {
  if (CBUI_CostMeter* meter = CBUI_CostMeter::Instance()) {
    meter->UnsubscribeAllExtraSPUsing();
    meter->SetSP(turn);
  }
}

// The unit must not be null. lockedBy stays unset without a manager or level parameters; with
// them, a missing "PlayerSkillLockedBy" reads as "OWNER".
bool SkillLocked(const std::shared_ptr<CB_UnitObject>& unit) {
  std::optional<std::string> lockedBy;
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager->LevelParam())
    lockedBy = manager->LevelParam()->GetString("PlayerSkillLockedBy", "OWNER");
  return CB_Skill::Locked(unit->GetStatusBool("SkillLocked", false), unit->Ownership, unit->IsOwnerGuildMember, lockedBy);
}
}  // namespace

std::string CBUI_ActionSelection::ErrorText(const std::string& code) {
  return CLocalizationManager::GetString({"Battle", "Error", code});
}

void CBUI_ActionSelection::ShowError(const std::string& code) {
  if (CBUI_ErrorMessage* line = CBUI_ErrorMessage::Instance()) line->Show(ErrorText(code));
}

// Returns an empty string when the settings, the "ActionId" object or the key is missing, so
// callers need to cope with an id that finds no action.
std::string CBUI_ActionSelection::ConstantActionId(const std::string& key) {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return {};
  auto ids = setting->GameConstant->GetObject("ActionId");
  return ids ? ids->GetString(key, "") : std::string();
}

void CBUI_ActionSelection::Start() {
  m_inActionSelection = false;
  m_isWaitingNextAction = false;
}

void CBUI_ActionSelection::LateUpdate() {
  // The last state is kept after the turn ends, so the flag is what stops it from being updated
  // between turns.
  if (m_inActionSelection && state_selection) state_selection->OnUpdate();
}

engine::IEnumerator CBUI_ActionSelection::ActionSelection(std::shared_ptr<CB_TurnData> turn) {
  turnData = turn;
  m_inActionSelection = true;
  m_isWaitingNextAction = false;
  auto unit = turn ? turn->m_currentUnit() : nullptr;
  if (!unit) {
    m_inActionSelection = false;
    co_return;
  }
  SetEndTurnMode(Acted(unit) < 1 ? CBUI_EndTurnButton::EMode::WAIT : CBUI_EndTurnButton::EMode::END);
  UpdateAnythingCanDo();
  if (CBUI_PlayerTurnPanel* panel = CBUI_PlayerTurnPanel::Instance()) panel->SetChar(unit);
  ResetCostMeter(turn);
  CBUI_Manager* ui = CBUI_Manager::Instance();
  if (ui) ui->SetUIState(CBUI_Manager::EState::PlayerTurn, true, 0.0f);
  if (ui) ui->UpdateAllUnitHud(true);

  bool firstCycle = true;
  while (true) {
    // The unit is read anew in each cycle, since the chain just performed may have changed it or
    // made it inactive.
    unit = turnData->m_currentUnit();
    if (!unit || unit->GetStatusString("Active", "") == "Inactive") break;
    state_selection = std::make_shared<State_Selection>(this);
    CB_Manager* manager = CB_Manager::Instance();
    // The first cycle saves the game and gives up a frame in either mode. Later cycles do so only
    // while the auto mode setting is not 1, so auto play goes from one action to the next without
    // saving.
    if (firstCycle || CPlayerSetting_GameSetting::GameAutoMode() != 1) {
      if (manager) manager->SaveGameState(false);
      co_yield nullptr;
    }
    firstCycle = false;
    m_isWaitingNextAction = true;
    {
      // This copy keeps the state alive for as long as its own coroutine runs, even if the member
      // is replaced meanwhile.
      auto selection = state_selection;
      CB_INLINE(selection->UserSelect());
    }
    // Fetched again because the wait may have lasted many frames and the battle may have gone in
    // that time.
    manager = CB_Manager::Instance();
    if (!manager) break;
    manager->WorldMode(CB_Manager::EWorldMode::TRUE);
    // The chain is copied before OnRemove, so whatever the state clears there cannot empty what is
    // about to be performed.
    Chain chain = state_selection->Actions;
    state_selection->OnRemove();
    m_isWaitingNextAction = false;
    bool endTurn = false;
    CB_INLINE(PerformChain(std::move(chain), &endTurn));
    if (endTurn) break;
  }
  m_inActionSelection = false;
}

// Performs the elements in order. The chain is taken by value so that it lives in the coroutine;
// endTurn must outlive the coroutine and is only ever set to true, so the caller initialises it.
// Returning with it unset sends ActionSelection into another cycle.
engine::IEnumerator CBUI_ActionSelection::PerformChain(Chain chain, bool* endTurn) {
  for (size_t i = 0; i < chain.size(); ++i) {
    CB_Manager* manager = CB_Manager::Instance();
    if (!manager) {
      *endTurn = true;
      co_return;
    }
    auto& element = *chain[i];
    auto unit = turnData->m_currentUnit();
    // A unit that ends its turn without having acted or moved performs the skip action instead.
    // After at least one action or move, no skip is built and the element just ends the turn.
    if (element.ActionType == UIActionType::END && Acted(unit) == 0) {
      const std::string skip = ConstantActionId("Skip");
      if (auto data = CDatabase::Action().GetData(skip))
        element.ActionNode = CB_ActionNode::Build(data, unit.get(), EWeaponQuality::NORMAL, false);
      else
        engine::Debug::LogError("No skip action in the game constants: " + skip);
    }
    if (element.ActionNode && element.ActionNode->actionContainer && element.ActionNode->actionContainer->m_actionData) {
      auto node = element.ActionNode;
      // An id of -1 leaves the current unit as the actor; another id picks that unit if the world
      // has it.
      if (node->m_unitId != -1)
        if (auto named = turnData->m_worldData()->GetUnitObject(node->m_unitId)) unit = named;
      unit->CleanAllCachedStatus();
      // A node planned from a place where the unit no longer stands is not performed. For example,
      // a card planned from the end of a move is passed over if the unit ended elsewhere; the
      // chain then continues with the next element.
      if (!(node->m_posUnitStart == unit->m_position)) {
        ResetCostMeter(turnData);
      } else {
        auto data = node->actionContainer->m_actionData;
        auto action = (data ? data->m_action() : nullptr);
        CB_UnitObject::UnitPtr target;
        if (!node->m_TargetUnitIds.empty()) target = turnData->m_worldData()->GetUnitObject(node->m_TargetUnitIds.front());
        bool valid = false;
        std::shared_ptr<CB_Skill> skill;
        if (action) {
          // The node is processed against the present world before it is tested, as the world may
          // have changed since the choice was made. Only the first target id is used here.
          action->ProcessActionNode(unit, target, node);
          valid = action->Valid(unit, node) &&
                  (!action->PlayerShouldTargetSomething(unit) || action->IsAnyTarget(unit, node, true));
        }
        // Only the unit's first skill is considered, and it must be fully charged. For other
        // categories skill stays null and is passed to the view that way.
        if (valid && data->m_category == EActionCategory::SKILL && !unit->m_skill.empty()) {
          skill = unit->m_skill.front();
          if (!skill || !skill->ChargeComplete()) valid = false;
        }
        // With MoveCount 1 and MaxMoveCount 1 the move is refused; a missing maximum counts as 1.
        if (valid && data->m_category == EActionCategory::MOVE &&
            unit->GetStatusInt("MoveCount", 0) >= unit->GetStatusInt("MaxMoveCount", 1))
          valid = false;
        // A refused element drops the rest of the chain, because later elements were planned on
        // its outcome. The turn itself goes on, so the player can choose again.
        if (!valid) {
          engine::Debug::Log("Use Action error");
          ResetCostMeter(turnData);
          // The end of a turn ends it even when its skip cannot be performed, so a turn always ends.
          if (element.ActionType == UIActionType::END) {
            RefreshAfterElement(unit);
            *endTurn = true;
          }
          co_return;
        }
        if (auto view = manager->UnitView(unit->m_id)) CB_INLINE(view->OnSingleAction(turnData, node, skill));
        manager = CB_Manager::Instance();
        if (!manager) {
          *endTurn = true;
          co_return;
        }
        ResetCostMeter(turnData);
        // The card leaves the hand only after its action has played out. An id of -1 marks a
        // container with no card to remove.
        if (node->actionContainer->m_id != -1) manager->RemoveCardInHand(node->actionContainer->m_id);
      }
    }
    RefreshAfterElement(unit);
    if (element.ActionType == UIActionType::END) {
      ResetCostMeter(turnData);
      *endTurn = true;
      co_return;
    }
    // An action can kill the unit that performs it, so its health is checked before the next
    // element starts.
    auto current = turnData->m_currentUnit();
    if (!current || current->GetStatusString("Health", "") == "Dead") {
      *endTurn = true;
      co_return;
    }
  }
}

// Also runs for an element that was passed over, so the HUD matches the unit's statuses before the
// next choice. The hand is set before it is refreshed and shown.
void CBUI_ActionSelection::RefreshAfterElement(const UnitPtr& unit) {
  if (CBUI_PlayerTurnPanel* panel = CBUI_PlayerTurnPanel::Instance()) panel->ResetSkill(true);
  CB_Manager* manager = CB_Manager::Instance();
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance(); bar && manager) {
    bar->SetCardUI(unit, manager->GetCardsInHand(unit), false);
    bar->ReFresh(false);
  }
  SetEndTurnMode(Acted(unit) < 1 ? CBUI_EndTurnButton::EMode::WAIT : CBUI_EndTurnButton::EMode::END);
  UpdateAnythingCanDo();
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ShowCardInAction(true, true);
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetUIState(CBUI_Manager::EState::PlayerTurn, true, 0.0f);
}

// Looks for one affordable option, first among the cards, then the skill, then the move, and stops
// at the first found. Outside a selection, or without a unit or manager, the previous answer
// stands.
void CBUI_ActionSelection::UpdateAnythingCanDo() {
  if (!m_inActionSelection || !turnData) return;
  auto unit = turnData->m_currentUnit();
  CB_Manager* manager = CB_Manager::Instance();
  if (!unit || !manager) return;
  const int32_t sp = unit->GetStatusInt("SP", 0);
  bool can = false;
  // The action must suit the unit's class and cost no more than its SP: with SP 3, a cost of 3
  // fits and 4 does not.
  auto fits = [&](const std::shared_ptr<CB_ActionData>& data) {
    if (!data || !unit->unitData) return false;
    if (!unit->unitData->ContainClass(data->m_desc->m_unitClass)) return false;
    auto action = (data ? data->m_action() : nullptr);
    return action && action->SPCost(unit) <= sp;
  };
  for (const auto& card : manager->GetCardsInHand(unit))
    if (card && fits(card->m_actionData)) {
      can = true;
      break;
    }
  if (!can && !unit->m_skill.empty()) {
    const auto& skill = unit->m_skill.front();
    if (skill && !SkillLocked(unit) && skill->ChargeComplete()) can = fits(CDatabase::Action().GetData(skill->Actionid));
  }
  if (!can) {
    const std::string moveId = unit->GetStatusString("MoveActionId", "");
    if (auto move = moveId.empty() ? nullptr : CDatabase::Action().GetData(moveId)) {
      auto action = (move ? move->m_action() : nullptr);
      can = action && unit->GetStatusInt("MoveCount", 0) < unit->GetStatusInt("MaxMoveCount", 1) &&
            sp - action->SPCost(unit) >= 0;
    }
  }
  m_anythingCanDo = can;
  if (CBUI_EndTurnButton* button = CBUI_EndTurnButton::Instance()) button->AnythingCanDoNow(can);
}

// ---- UI entry points

bool CBUI_ActionSelection::Blocked(bool showMessage) {
  // A finished battle is tested first and refuses silently; auto mode refuses with a message if
  // asked to; otherwise input passes only during a selection.
  CB_Manager* manager = CB_Manager::Instance();
  if (manager && manager->gamePhase() == CB_Manager::EGamePhase::ENDED) return true;
  CBUI_Manager* ui = CBUI_Manager::Instance();
  if (ui && ui->GetGameAutoMode() == CBUI_Manager::EAutoMode::AUTO) {
    if (showMessage) ShowError("AutoNow");
    return true;
  }
  return !m_inActionSelection;
}

// The guard runs first, so refused input leaves the extra unit HUD alone. In void functions the
// last argument is empty, which turns the early exits into plain returns.
#define CBUI_FORWARD(guard, call, none)                                              \
  if (guard) return none;                                                           \
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->HideAllExtraUnitHud();       \
  if (!state_selection) return none;                                                \
  return state_selection->call

bool CBUI_ActionSelection::UIAddCard(const ContainerPtr& card) { CBUI_FORWARD(Blocked(true), UIAddCard(card), false); }

bool CBUI_ActionSelection::UIClearCard() {
  // Has its own guard instead of Blocked: clearing a card in auto mode is refused without a
  // message, and the game phase is not asked.
  CBUI_Manager* ui = CBUI_Manager::Instance();
  const bool autoMode = ui && ui->GetGameAutoMode() == CBUI_Manager::EAutoMode::AUTO;
  CBUI_FORWARD(autoMode || !m_inActionSelection, UIClearCard(), false);
}

bool CBUI_ActionSelection::UIEvent_Discard(const ContainerPtr& card) {
  CBUI_FORWARD(Blocked(true), UIEvent_Discard(card), false);
}

void CBUI_ActionSelection::UIEvent_TurnEnded() { CBUI_FORWARD(Blocked(true), UIEvent_TurnEnded(), ); }

bool CBUI_ActionSelection::UIEvent_MoveCard() { CBUI_FORWARD(Blocked(true), UIEvent_MoveCard(), false); }

void CBUI_ActionSelection::UIEvent_MoveConfirm() { CBUI_FORWARD(Blocked(true), UIEvent_MoveConfirm(), ); }

void CBUI_ActionSelection::UIEvent_MoveCancel() { CBUI_FORWARD(Blocked(false), UIEvent_MoveCancel(), ); }

#undef CBUI_FORWARD

// Does not go through Blocked, which refuses input in auto mode and would keep the player from
// switching it off. A value of 1 means auto, any other manual, and the switch also works outside a
// selection.
void CBUI_ActionSelection::UIEvent_Auto(int32_t autoMode) {
  CB_Manager* manager = CB_Manager::Instance();
  if (manager && manager->gamePhase() == CB_Manager::EGamePhase::ENDED) return;
  CBUI_Manager* ui = CBUI_Manager::Instance();
  if (ui) ui->SetGameAutoMode(autoMode == 1 ? CBUI_Manager::EAutoMode::AUTO : CBUI_Manager::EAutoMode::NON_AUTO);
  if (m_inActionSelection && ui) ui->HideAllExtraUnitHud();
}

// Sets a flag on the current state only. Each cycle's new state starts with the flag clear, so a
// request does not carry over to the next choice.
void CBUI_ActionSelection::UISkipConfirmThisFrame() {
  if (state_selection) state_selection->UISkipConfirmThisFrame();
}

void CBUI_ActionSelection::UITriggerConfirmThisFrame() {
  if (state_selection) state_selection->UITriggerConfirmThisFrame();
}
