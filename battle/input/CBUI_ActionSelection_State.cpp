// The selection state of one cycle of a player unit's turn, its view controllers, and the card
// aiming they share.
#include <algorithm>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/hud/CBUI_UnitQueue.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/YieldInstruction.h"
#include "services/CPlayerSetting_GameSetting.h"

#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

using AS = CBUI_ActionSelection;

namespace {
int32_t Acted(const std::shared_ptr<CB_UnitObject>& unit) {
  return unit ? unit->GetStatusInt("ActionCount", 0) + unit->GetStatusInt("MoveCount", 0) : 0;
}

bool PointerReleasedThisFrame() {
  static bool wasPressed = false;
  engine::InputControl* button = engine::InputSystem::mouse().TryGetControl("leftButton");
  const bool pressed = button && button->IsPressed();
  const bool released = wasPressed && !pressed;
  wasPressed = pressed;
  return released;
}

engine::Vector3 PointerFloor() {
  CB_Camera* camera = CB_Camera::Instance();
  if (!camera) return {9999.0f, 9999.0f, 9999.0f};
  return camera->ToFloorPosition(engine::InputSystem::mouse().position());
}

std::shared_ptr<CB_Action> ActionOf(const std::shared_ptr<CB_ActionContainer>& container) {
  return container && container->m_actionData ? container->m_actionData->m_action() : nullptr;
}
}  // namespace

// ---- view controllers

void AS::CActionViewController::SetUp(CActionSelectionState* state) {
  actionSelectionState = state;
  OnSetUp();
}

engine::IEnumerator AS::CActionViewController::Control() { co_return; }

void AS::CActionViewController::Remove() {
  if (actionSelectionState) actionSelectionState->UnsubscribeViewController(this);
  isDead = true;
  OnRemoved();
}

void AS::CActionViewController::Reset() {
  isDead = false;
  Actions.clear();
  actionSelectionState = nullptr;
  OnResult.Clear();
  Result = EResult::UNFINISHED;
}

void AS::CActionViewController::CallResultCallback() {
  if (OnResult.HasSubscribers()) OnResult.Invoke(Result);
}

bool AS::CActionViewController::Valid(const UnitPtr& unit, const CActionChainViewData& entry) {
  const auto& node = entry.ActionNode;
  if (!node || !unit) return false;
  auto action = ActionOf(node->actionContainer);
  if (!action) return false;
  if (node->actionContainer->m_actionData->m_category == EActionCategory::MOVE && node->m_posUnitEnd == node->m_posUnitStart)
    return false;
  if (!action->Valid(unit, node)) return false;
  if (!action->PlayerShouldTargetSomething(unit)) return true;
  CB_WorldData::UnitList targets;
  action->GetTarget(unit, node, &targets);
  return !targets.empty();
}

void AS::CActionViewController_SingleCardWithMove::OnSetUp() {
  const auto& unit = UnitObject;
  if (!unit || !ActionContainer) return;
  const std::string moveId = unit->GetStatusString("MoveActionId", "");
  _moveAction = moveId.empty() ? nullptr : CDatabase::Action().GetData(moveId);
  auto cardAction = ActionOf(ActionContainer);
  canMove = false;
  if (AutoMove && _moveAction && cardAction &&
      unit->GetStatusInt("MoveCount", 0) < unit->GetStatusInt("MaxMoveCount", 1)) {
    auto moveAction = (_moveAction ? _moveAction->m_action() : nullptr);
    if (moveAction && unit->GetStatusInt("SP", 0) - moveAction->SPCost(unit) - cardAction->SPCost(unit) >= 0) {
      _MoveViewData = std::make_shared<CActionChainViewData>();
      auto node = std::make_shared<CB_ActionNode>();
      node->m_unitId = unit->m_id;
      node->actionContainer = CB_ActionContainer::Build(_moveAction, EWeaponQuality::NONE, false);
      node->m_posUnitStart = node->m_posUnitEnd = node->m_actionPosition = unit->m_position;
      _MoveViewData->ActionNode = node;
      _MoveViewData->ActionType = UIActionType::CARD;
      canMove = true;
    }
  }
  _ActionViewData = std::make_shared<CActionChainViewData>();
  auto node = std::make_shared<CB_ActionNode>();
  node->m_unitId = unit->m_id;
  node->actionContainer = ActionContainer;
  node->m_posUnitStart = node->m_posUnitEnd = node->m_actionPosition = unit->m_position;
  _ActionViewData->ActionNode = node;
  _ActionViewData->ActionType = UIActionType::CARD;
}

bool AS::CActionViewController_SingleCardWithMove::TryFrom(const CGridVector& start, const CGridVector& aim,
                                                           const UnitPtr& target) {
  auto action = ActionOf(ActionContainer);
  const auto& node = _ActionViewData->ActionNode;
  if (!action) return false;
  // The aim is kept within the card's reach from where the unit will stand.
  const float range = action->MaxRange(UnitObject).unit;
  CGridVector offset = aim - start;
  if (offset.magnitudeFloat() > range) offset = CGridVector::ClampMagnitude(offset, range);
  node->m_posUnitStart = node->m_posUnitEnd = start;
  node->m_TargetUnitIds.clear();
  if (target) node->m_TargetUnitIds.push_back(target->m_id);
  auto place = [&](CGridVector at) {
    node->m_actionPosition = at;
    action->ProcessActionNode(UnitObject, target, node);
    return Valid(UnitObject, *_ActionViewData);
  };
  if (place(start + offset)) return true;
  // A circle's centre stands on its ring around the unit (between the area's least and greatest
  // distance), whatever the aim: an aim inside the ring, at a target next to the unit, puts the
  // centre on the ring towards it. A ring of one width is met within the float's rounding.
  auto area = action->AreaInfo();
  const float length = offset.magnitudeFloat();
  if (!area || area->areaType != EAreaType::CIRCLE || length <= 1e-6f) return false;
  const float lo = area->GetMinActionDistance(UnitObject->m_radius).unit;
  const float hi = area->GetMaxActionDistance(UnitObject->m_radius).unit;
  if (hi < lo || (length >= lo && length <= hi)) return false;
  const float ring = std::clamp(length, lo, hi);
  for (float scale : {1.0f, 1.0f - 1e-5f, 1.0f + 1e-5f})
    if (place(start + offset * (ring * scale / length))) return true;
  return false;
}

bool AS::CActionViewController_SingleCardWithMove::TryMoveTo(const CGridVector& end) {
  if (!_MoveViewData) return false;
  const auto& node = _MoveViewData->ActionNode;
  node->m_posUnitStart = UnitObject->m_position;
  node->m_posUnitEnd = node->m_actionPosition = end;
  auto action = ActionOf(node->actionContainer);
  if (!action) return false;
  action->ProcessActionNode(UnitObject, nullptr, node);
  return Valid(UnitObject, *_MoveViewData);
}

bool AS::CActionViewController_SingleCardWithMove::OnControlMove(engine::Vector3 point) {
  shouldMove = false;
  nodeValid = false;
  if (!UnitObject || !_ActionViewData) return false;
  auto action = ActionOf(ActionContainer);
  if (!action) return false;
  CGridVector aim = CGridVector::From(point);
  CB_UnitObject::UnitPtr target;
  CB_WorldData::UnitList possible;
  action->GetAllPossibleTarget(UnitObject, true, possible, action->AreaInfo());
  // The unit whose circle holds the aim, or the nearest one with snapping on.
  float best = std::numeric_limits<float>::max();
  for (const auto& unit : possible) {
    if (!unit) continue;
    const float d = (unit->m_position - aim).magnitudeFloat();
    const bool inside = d <= unit->m_radius.unit;
    if ((inside || SnapNearestTarget) && d < best) {
      best = d;
      target = unit;
    }
  }
  if (target && SnapNearestTarget) aim = target->m_position;
  const CGridVector start = UnitObject->m_position;
  nodeValid = TryFrom(start, aim, target);
  if (!nodeValid && canMove) {
    // Stand as far towards the aim as the card needs, within the unit's move.
    const float range = action->MaxRange(UnitObject).unit + (target ? target->m_radius.unit : 0.0f);
    const float moveDistance = UnitObject->GetStatusGridUnit("MoveDistance", CGridUnit()).unit;
    const CGridVector toAim = aim - start;
    const float need = std::clamp(toAim.magnitudeFloat() - range, 0.0f, moveDistance);
    for (float step : {need, need + 0.5f, need + 1.0f, moveDistance}) {
      if (step <= 0.0f || step > moveDistance) continue;
      const CGridVector end = CGridVector::NearestGrid(start + toAim.normalized() * step);
      if (end == start || !TryMoveTo(end)) continue;
      if (TryFrom(end, aim, target)) {
        nodeValid = true;
        shouldMove = true;
        break;
      }
    }
  }
  if (CBUI_ErrorMessage* line = CBUI_ErrorMessage::Instance()) {
    if (nodeValid) line->Hide();
    else if (CPlayerSetting_GameSetting::GameAutoMode() != 1) CBUI_ActionSelection::ShowError("OutRange");
  }
  if (ShowAnvIfError || nodeValid) {
    if (actionSelectionState) actionSelectionState->ShowPreview(UnitObject, _ActionViewData->ActionNode);
    int32_t sp = action->SPCost(UnitObject);
    int32_t delay = action->Delay(UnitObject);
    if (shouldMove && _moveAction)
      if (auto move = _moveAction ? _moveAction->m_action() : nullptr) {
        sp += move->SPCost(UnitObject);
        delay += move->Delay(UnitObject);
      }
    if (delay != lastDelayPreview) {
      lastDelayPreview = delay;
      if (CBUI_UnitQueue* bar = CBUI_UnitQueue::Instance())
        bar->SetSPUsing(TurnData, UnitObject, UnitObject->m_delay.m_delay(), delay);
    }
    if (sp != lastSpPreview) {
      lastSpPreview = sp;
      if (CBUI_CostMeter* meter = CBUI_CostMeter::Instance())
        meter->SetSP(UnitObject, UnitObject->GetStatusInt("SP", 0) - sp);
    }
  }
  return nodeValid;
}

engine::IEnumerator AS::CActionViewController_SingleCardWithMove::Control() {
  isEnded = false;
  while (!isEnded) co_yield nullptr;
  if (_MoveViewData && shouldMove) Actions.push_back(_MoveViewData);
  Actions.push_back(_ActionViewData);
}

void AS::CActionViewController_SingleCardWithMove::OnConfirm() {
  isEnded = true;
  Result = nodeValid ? EResult::SUCCESS : EResult::FAILED;
  CallResultCallback();
}

void AS::CActionViewController_SingleCardWithMove::OnCancel() {
  isEnded = true;
  Result = EResult::CANCEL;
  CallResultCallback();
}

// ---- the move by itself

void AS::CActionViewController_Move::OnSetUp() {
  _MoveViewData.reset();
  if (!UnitObject || !ActionContainer) return;
  _MoveViewData = std::make_shared<CActionChainViewData>();
  auto node = std::make_shared<CB_ActionNode>();
  node->m_unitId = UnitObject->m_id;
  node->actionContainer = ActionContainer;
  node->m_posUnitStart = node->m_posUnitEnd = node->m_actionPosition = UnitObject->m_position;
  _MoveViewData->ActionNode = node;
  _MoveViewData->ActionType = UIActionType::CARD;
}

bool AS::CActionViewController_Move::OnControlMove(engine::Vector3 point) {
  nodeValid = false;
  auto action = ActionOf(ActionContainer);
  if (!UnitObject || !_MoveViewData || !action) return false;
  const auto& node = _MoveViewData->ActionNode;
  const CGridVector start = UnitObject->m_position;
  const CGridVector toAim = CGridVector::From(point) - start;
  const float moveDistance = UnitObject->GetStatusGridUnit("MoveDistance", CGridUnit()).unit;
  const float length = std::min(toAim.magnitudeFloat(), moveDistance);
  for (float step : {length, length - 0.5f, length - 1.0f, length * 0.5f}) {
    if (step <= 0.0f) continue;
    const CGridVector end = CGridVector::NearestGrid(start + toAim.normalized() * step);
    if (end == start) continue;
    node->m_posUnitStart = start;
    node->m_posUnitEnd = node->m_actionPosition = end;
    action->ProcessActionNode(UnitObject, nullptr, node);
    if (Valid(UnitObject, *_MoveViewData)) {
      nodeValid = true;
      break;
    }
  }
  if (actionSelectionState && nodeValid) actionSelectionState->ShowPreview(UnitObject, node);
  return nodeValid;
}

engine::IEnumerator AS::CActionViewController_Move::Control() {
  isEnded = false;
  while (!isEnded) co_yield nullptr;
  if (Result == EResult::SUCCESS && _MoveViewData) Actions.push_back(_MoveViewData);
}

void AS::CActionViewController_Move::OnConfirm() {
  isEnded = true;
  Result = nodeValid ? EResult::SUCCESS : EResult::FAILED;
  CallResultCallback();
}

void AS::CActionViewController_Move::OnCancel() {
  isEnded = true;
  Result = EResult::CANCEL;
  CallResultCallback();
}

// ---- selection state base

void AS::CActionSelectionState::ShowPreview(const UnitPtr& unit, const NodePtr& node) {
  targetsId.clear();
  auto action = node ? ActionOf(node->actionContainer) : nullptr;
  if (!action) return;
  CB_WorldData::UnitList targets;
  action->GetTarget(unit, node, &targets);
  for (const auto& target : targets)
    if (target) targetsId.push_back(target->m_id);
}

void AS::CActionSelectionState::StopPreview() {
  targetsId.clear();
  possibleTargetsId.clear();
}

void AS::CActionSelectionState::SubscribeViewController(const std::shared_ptr<CActionViewController>& controller) {
  if (!controller) return;
  if (std::find(ViewControllers.begin(), ViewControllers.end(), controller) == ViewControllers.end())
    ViewControllers.push_back(controller);
  controller->SetUp(this);
}

void AS::CActionSelectionState::UnsubscribeViewController(CActionViewController* controller) {
  auto it = std::find_if(ViewControllers.begin(), ViewControllers.end(),
                         [controller](const auto& c) { return c.get() == controller; });
  if (it != ViewControllers.end()) ViewControllers.erase(it);
}

template <class F>
void AS::CActionSelectionState::Broadcast(F&& call) {
  for (size_t i = 0; i < ViewControllers.size();) {
    auto controller = ViewControllers[i];
    if (!controller->isDead) call(*controller);
    // A controller that removed itself leaves its index to the next one.
    if (i < ViewControllers.size() && ViewControllers[i] == controller) ++i;
  }
}

void AS::CActionSelectionState::CallViewControllerConfirm() {
  Broadcast([](CActionViewController& c) { c.OnConfirm(); });
}
void AS::CActionSelectionState::CallViewControllerControlMove(engine::Vector3 point) {
  Broadcast([point](CActionViewController& c) { c.OnControlMove(point); });
}
void AS::CActionSelectionState::CallViewControllerUpdate() {
  Broadcast([](CActionViewController& c) { c.OnUpdate(); });
}
void AS::CActionSelectionState::CallViewControllerCancel() {
  Broadcast([](CActionViewController& c) { c.OnCancel(); });
}

void AS::CActionSelectionState::RemoveUnendedViewControllers() {
  std::erase_if(ViewControllers, [](const auto& c) { return !c->isEnded; });
}

void AS::CActionSelectionState::RemoveAllViewControllers() {
  while (!ViewControllers.empty()) {
    auto controller = ViewControllers.front();
    controller->Remove();
    // A controller that did not take itself off is taken off here, so the walk ends.
    if (!ViewControllers.empty() && ViewControllers.front() == controller) ViewControllers.erase(ViewControllers.begin());
  }
}

// ---- the cycle

AS::UnitPtr AS::State_Selection::TrueUnit() const {
  return ActionSelection && ActionSelection->TurnData() ? ActionSelection->TurnData()->m_currentUnit() : nullptr;
}

engine::IEnumerator AS::State_Selection::UserSelect() {
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StartViewControl();
  inSelection = true;
  while (inSelection) {
    CB_Manager* manager = CB_Manager::Instance();
    if (!manager || manager->gamePhase() == CB_Manager::EGamePhase::ENDED) {
      co_yield nullptr;
      continue;
    }
    CBUI_Manager* ui = CBUI_Manager::Instance();
    if (!ui || ui->GetGameAutoMode() != CBUI_Manager::EAutoMode::AUTO) {
      co_yield engine::WaitForEndOfFrame();
      continue;
    }
    CB_INLINE(AutoPass());
  }
}

void AS::State_Selection::OnUpdate() {
  if (!ViewControllers.empty()) {
    CallViewControllerUpdate();
    CBUI_Manager* ui = CBUI_Manager::Instance();
    if (!ui || ui->GetGameAutoMode() != CBUI_Manager::EAutoMode::AUTO) {
      const engine::Vector3 point = PointerFloor();
      const float dx = point.x - targetO.x, dy = point.y - targetO.y, dz = point.z - targetO.z;
      if (dx * dx + dy * dy + dz * dz >= 1e-10f) {
        CallViewControllerControlMove(point);
        targetO = point;
      }
      const bool released = PointerReleasedThisFrame();
      if (!_skipConfirmThisFrame && (released || _triggerConfirmThisFrame)) CallViewControllerConfirm();
    }
  }
  _skipConfirmThisFrame = false;
  _triggerConfirmThisFrame = false;
  if (ActionSelection && ActionSelection->cursor) {
    ActionSelection->cursor->SetActive(isPlayerControlling);
    if (isPlayerControlling && CurrentUnit()) {
      const CGridVector grid = CGridVector::NearestGrid(CurrentUnit()->m_position, CGridVector::From(targetO));
      ActionSelection->cursor->transform()->position(grid.ToVector3());
    }
  }
}

void AS::State_Selection::OnRemove() {
  CB_Manager::GameTime::uiTimeScale(1.0f);
  RemoveAllViewControllers();
}

bool AS::State_Selection::ValidateAction(const ContainerPtr& container, bool showError) {
  auto unit = CurrentUnit();
  if (!unit || !container || !container->m_actionData || !unit->unitData) return false;
  const auto& classes = container->m_actionData->m_desc->m_unitClass;
  if (!unit->unitData->ContainClass(std::vector<std::string>(classes.begin(), classes.end()))) {
    if (showError) CBUI_ActionSelection::ShowError("ClassNotMatch");
    return false;
  }
  auto action = ActionOf(container);
  if (action && unit->GetStatusInt("SP", 0) - action->SPCost(unit) >= 0) return true;
  if (showError) {
    CBUI_ActionSelection::ShowError("SPNotEnough");
    if (CBUI_CostMeter* meter = CBUI_CostMeter::Instance()) meter->ShowError();
  }
  return false;
}

bool AS::State_Selection::UIAddCard(const ContainerPtr& card) {
  if (isPlayerControlling || !card || !card->m_actionData) return false;
  ContainerPtr container = card;
  if (card->m_actionData->m_category == EActionCategory::SKILL) {
    auto unit = TrueUnit();
    if (!unit || unit->m_skill.empty() || !unit->m_skill.front() || !unit->m_skill.front()->ChargeComplete()) {
      CBUI_ActionSelection::ShowError("SkillNotReady");
      return false;
    }
    container = CB_ActionContainer::Build(unit->m_skill.front()->Actionid, EWeaponQuality::NORMAL, false);
    if (!container) return false;
    container->m_ownerTeam = unit->m_team;
  }
  if (!ValidateAction(container, true)) return false;
  auto controller = std::make_shared<CActionViewController_SingleCardWithMove>();
  controller->AutoMove = CPlayerSetting_GameSetting::AutoMove();
  controller->SnapNearestTarget = CPlayerSetting_GameSetting::SnapNearestTarget();
  controller->ShowAnvIfError = true;
  ActionSelection->StartCoroutine(CardSelectCor(controller, container, true, true));
  return true;
}

engine::IEnumerator AS::State_Selection::CardSelectCor(std::shared_ptr<CActionViewController> controller,
                                                       ContainerPtr container, bool resetUIOnResult,
                                                       bool switchBackToTrueWorld) {
  if (CB_Manager* manager = CB_Manager::Instance()) manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ShowCardInAction(false, false);
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetUIState(CBUI_Manager::EState::PlayerTurn_CardControl, true, 0.3f);
  targetO = PointerFloor();
  controller->ActionContainer = container;
  controller->TurnData = ActionSelection->TurnData();
  controller->UnitObject = CurrentUnit();
  if (resetUIOnResult) controller->OnResult.Add([this](EResult result) { ResetUI(result); });
  SubscribeViewController(controller);
  controller->OnControlMove(targetO);
  isPlayerControlling = true;
  CB_INLINE(controller->Control());
  isPlayerControlling = false;
  if (controller->Result == EResult::SUCCESS) {
    inSelection = false;
    Actions.insert(Actions.end(), controller->Actions.begin(), controller->Actions.end());
  }
  controller->Remove();
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->SelectedCard.Reset();
  if (switchBackToTrueWorld && !MockUnit)
    if (CB_Manager* manager = CB_Manager::Instance()) manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  if (ActionSelection->cursor) ActionSelection->cursor->SetActive(false);
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StartViewControl();
}

bool AS::State_Selection::UIClearCard() {
  CallViewControllerCancel();
  if (auto unit = TrueUnit()) unit->CleanAllCachedStatus();
  if (MockUnit) MockUnit->CleanAllCachedStatus();
  if (!MockUnit)
    if (CB_Manager* manager = CB_Manager::Instance()) manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  ResetUI(EResult::CANCEL);
  return true;
}

bool AS::State_Selection::UIEvent_Discard(const ContainerPtr& card) {
  CB_Manager* manager = CB_Manager::Instance();
  auto unit = TrueUnit();
  if (!manager || !unit || !card) return false;
  auto data = CDatabase::Action().GetData(CBUI_ActionSelection::ConstantActionId("Discard"));
  auto container = data ? CB_ActionContainer::Build(data, EWeaponQuality::NORMAL, false) : nullptr;
  if (!container) {
    ResetUI(EResult::CANCEL);
    return false;
  }
  container->m_id = card->m_id;
  const int32_t discardSp = unit->GetStatusInt("DiscardSP", 0);
  container->m_actionData->m_SP = discardSp;
  container->m_actionData->m_Delay = discardSp;
  if (!ValidateAction(container, true)) {
    ResetUI(EResult::CANCEL);
    return false;
  }
  auto action = ActionOf(container);
  const int32_t cost = action ? action->SPCost(unit) : discardSp;
  const int32_t delay = action ? action->Delay(unit) : discardSp;
  auto pay = [&](const UnitPtr& u, CB_WorldData* world) {
    if (!u || !world) return;
    u->Sp = u->Sp - cost;
    u->ActionCount += 1;
    u->m_delay.AtlerDelayToTail(delay);
    u->CleanAllCachedStatus();
    CB_WorldData::UnitList queue;
    world->GetUnitQueue(queue);
    CB_Manager::ProcessUnitQueue(queue, false);
    world->SetUnitQueue(queue);
  };
  if (MockUnit) pay(MockUnit, manager->WorldData());
  pay(manager->TrueWorldData()->GetUnitObject(unit->m_id), manager->TrueWorldData());
  unit->OnCardDiscard(container);
  manager->DiscardAndReplaceCardInHard(card->m_id);
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) {
    bar->SetCardUI(unit, manager->GetCardsInHand(unit), false);
    bar->ShowCardInAction(true, true);
  }
  ActionSelection->UpdateAnythingCanDo();
  ResetUI(EResult::CANCEL);
  manager->SaveGameState(false);
  return true;
}

void AS::State_Selection::UIEvent_TurnEnded() {
  auto end = std::make_shared<CActionChainViewData>();
  end->ActionType = UIActionType::END;
  Actions.push_back(end);
  inSelection = false;
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ShowCardInAction(true, true);
}

// Moves chosen on their own are aimed through cards with a move; a plain move aiming is refused.
bool AS::State_Selection::UIEvent_MoveCard() {
  if (isPlayerControlling) return false;
  auto unit = TrueUnit();
  if (!unit) return false;
  const std::string moveId = unit->GetStatusString("MoveActionId", "");
  auto data = moveId.empty() ? nullptr : CDatabase::Action().GetData(moveId);
  auto container = data ? CB_ActionContainer::Build(data, EWeaponQuality::NONE, false) : nullptr;
  if (!container) return false;
  container->m_ownerTeam = unit->m_team;
  if (unit->GetStatusInt("MoveCount", 0) >= unit->GetStatusInt("MaxMoveCount", 1) || !ValidateAction(container, true))
    return false;
  ActionSelection->StartCoroutine(CardSelectCor(std::make_shared<CActionViewController_Move>(), container, true, true));
  return true;
}

void AS::State_Selection::UIEvent_MoveConfirm() { CallViewControllerConfirm(); }
void AS::State_Selection::UIEvent_MoveCancel() { CallViewControllerCancel(); }

void AS::State_Selection::ResetUI(EResult result) {
  auto turn = ActionSelection->TurnData();
  CB_Manager* manager = CB_Manager::Instance();
  if (result != EResult::SUCCESS) {
    if (CBUI_UnitQueue* bar = CBUI_UnitQueue::Instance()) bar->SetTurnQueue(turn);
    if (CBUI_CostMeter* meter = CBUI_CostMeter::Instance()) {
      if (MockUnit) meter->SetSP(turn, MockUnit->GetStatusInt("SP", 0));
      else meter->SetSP(turn);
    }
    auto unit = TrueUnit();
    if (CBUI_CardBar* bar = CBUI_CardBar::Instance(); bar && manager && unit) {
      bar->SetCardUI(unit, manager->GetCardsInHand(unit), false);
      bar->ShowCardInAction(true, true);
    }
    if (CBUI_PlayerTurnPanel* panel = CBUI_PlayerTurnPanel::Instance()) panel->ResetSkill(true);
    if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetUIState(CBUI_Manager::EState::PlayerTurn, true, 0.0f);
  }
  if (CBUI_EndTurnButton* button = CBUI_EndTurnButton::Instance())
    button->Mode(MockUnit ? CBUI_EndTurnButton::EMode::MOVE_CONFIRM
                 : Acted(CurrentUnit()) < 1 ? CBUI_EndTurnButton::EMode::WAIT
                                            : CBUI_EndTurnButton::EMode::END);
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->UpdateAllUnitHud(true);
  StopPreview();
}
