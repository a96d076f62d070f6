// The selection state of one cycle of a player unit's turn, its view controllers, and the card
// aiming they share.
#include <algorithm>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/actions/CB_ActionNodeView.h"
#include "battle/actions/CB_Action_General.h"
#include "battle/field/CBS_Manager.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/input/CBUI_AreaPreviewManager.h"
#include "battle/units/CB_Damage.h"
#include "battle/views/CB_UnitView.h"
#include "core/base/CObjectPool.h"
#include "engine/base/Debug.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_ObjectPool.h"
#include "battle/core/CB_TurnData.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_RubbishBin.h"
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

// Runs one routine inside another: each value the inner routine yields is yielded again by the
// caller until the inner one is done. It expands to a co_yield, so it works only in the body of a
// coroutine, and the inner routine is destroyed when the loop ends.
#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

using AS = CBUI_ActionSelection;
using UnitsPool = CStaticListPool<std::shared_ptr<CB_UnitObject>>;

namespace {
// Sums the two counters, with 0 for a null unit. The end-turn button is set from this: below 1
// means the unit has done nothing yet, so the button offers WAIT instead of END.
int32_t Acted(const std::shared_ptr<CB_UnitObject>& unit) {
  return unit ? unit->GetStatusInt("ActionCount", 0) + unit->GetStatusInt("MoveCount", 0) : 0;
}

// Finds the release by comparing the button with its state at the previous call, kept in a static.
// Calls that see up, down, down, up return false, false, false, true. Each call uses up the
// change, so a second call in the same frame would miss the release; a missing button counts as
// not pressed.
bool PointerReleasedThisFrame() {
  static bool wasPressed = false;
  engine::InputControl* button = engine::InputSystem::mouse().TryGetControl("leftButton");
  const bool pressed = button && button->IsPressed();
  const bool released = wasPressed && !pressed;
  wasPressed = pressed;
  return released;
}

// Without a camera there is no floor to project on, so a fixed point is returned and callers need
// no separate failure case.
engine::Vector3 PointerFloor() {
  CB_Camera* camera = CB_Camera::Instance();
  if (!camera) return {9999.0f, 9999.0f, 9999.0f};
  return camera->ToFloorPosition(engine::InputSystem::mouse().position());
}

// Folds a null container, null data and a null action into one null result, so callers have a
// single pointer to test.
std::shared_ptr<CB_Action> ActionOf(const std::shared_ptr<CB_ActionContainer>& container) {
  return container && container->m_actionData ? container->m_actionData->m_action() : nullptr;
}
}  // namespace

// ---- view controllers

void AS::CActionViewController::SetUp(CActionSelectionState* state) {
  // The state is stored before the hook runs, so OnSetUp can already reach it.
  actionSelectionState = state;
  OnSetUp();
}

// The default routine ends on its first step, so a caller that waits on it goes straight on with
// Result as it stands.
engine::IEnumerator AS::CActionViewController::Control() { co_return; }

// Unsubscribing erases the state's shared pointer to this controller while the method is still
// running. The caller must therefore hold its own reference, as CardSelectCor and
// RemoveAllViewControllers do, or the lines after it would touch a destroyed object.
void AS::CActionViewController::Remove() {
  if (actionSelectionState) actionSelectionState->UnsubscribeViewController(this);
  isDead = true;
  OnRemoved();
}

// Brings the fields back to their starting values and drops the result subscribers. OnRemoved is
// not called here, so giving views back to the pool remains the job of Remove.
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

// The tests run from cheap to costly: the pieces exist, a move really goes somewhere, the action's
// own rule accepts the node, and last, an action that needs a target finds at least one. An action
// that needs none passes without the target search.
bool AS::CActionViewController::Valid(const UnitPtr& unit, const CActionChainViewData& entry) {
  const auto& node = entry.ActionNode;
  if (!node || !unit) return false;
  auto action = ActionOf(node->actionContainer);
  if (!action) return false;
  // A move whose end equals its start is refused here, before the action's own rule is asked.
  if (node->actionContainer->m_actionData->m_category == EActionCategory::MOVE && node->m_posUnitEnd == node->m_posUnitStart)
    return false;
  if (!action->Valid(unit, node)) return false;
  if (!action->PlayerShouldTargetSomething(unit)) return true;
  CB_WorldData::UnitList targets;
  action->GetTarget(unit, node, &targets);
  return !targets.empty();
}

namespace {
void HideErrorLine() {
  if (CBUI_ErrorMessage* line = CBUI_ErrorMessage::Instance()) line->Hide();
}

// The refusal is shown unless the player's auto mode is on.
void ShowAimError(const std::string& code) {
  if (CPlayerSetting_GameSetting::GameAutoMode() == 1) return;
  CBUI_ActionSelection::ShowError(code);
}

CBUI_AreaPreviewManager* AreaPreviewer() {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  return ui ? ui->Reference.AreaPreviewer.get() : nullptr;
}

void CancelAreaPreview() {
  if (CBUI_AreaPreviewManager* previewer = AreaPreviewer()) previewer->OnCancelPreview();
}

// The second argument is the SP of the card being aimed, passed on to the unit's mark; callers
// with no card in hand pass 0. A unit without a view or HUD is skipped.
void UpdateMoveMark(const std::shared_ptr<CB_UnitObject>& unit, int32_t extraSp) {
  if (!unit) return;
  if (CB_UnitView* view = CB_UnitView::OfUnit(unit->m_id))
    if (CBFI_HUD* hud = view->hud()) hud->UpdateMoveCount(unit, extraSp);
}

void StopTasks(const std::shared_ptr<CB_ActionNodeView>& view) {
  if (view) view->StopAllCoroutines();
}

// The view's coroutines are stopped before it goes back, so that no task of this aim is still
// running on it when the pool hands it out again.
void ReturnView(const std::shared_ptr<CB_ActionNodeView>& view) {
  if (!view) return;
  view->StopAllCoroutines();
  view->ReturnToPool();
}

std::shared_ptr<CB_ActionNodeView> MakeView(const std::shared_ptr<CB_Action>& action, int32_t index) {
  if (!action) return nullptr;
  // The previews come from the battle's object pool, which the battle's object may not carry yet
  // when the first aim comes before anything else asked for a pooled object.
  if (CB_Manager* manager = CB_Manager::Instance())
    if (engine::GameObject* carrier = manager->gameObject(); carrier && !carrier->GetComponent<CB_ObjectPool>())
      carrier->AddComponent<CB_ObjectPool>();
  // Index 0 stands for the action's main area; the extra areas are asked for with 1 and up.
  return action->CreateActionNodeView(index);
}
}  // namespace

// Prepares up to two chain entries, an optional move and the card itself, and picks the controller
// that aims the card. UnitObject and ActionContainer must be set before the controller is
// subscribed, since without them this returns with nothing built.
void AS::CActionViewController_SingleCardWithMove::OnSetUp() {
  const auto& unit = UnitObject;
  if (!unit || !ActionContainer) return;
  const std::string moveId = unit->GetStatusString("MoveActionId", "");
  _moveAction = moveId.empty() ? nullptr : CDatabase::Action().GetData(moveId);
  auto cardAction = ActionOf(ActionContainer);
  auto moveAction = _moveAction ? _moveAction->m_action() : nullptr;
  // Starts from false because the flag also widens the range used for the error text in
  // OnControlMove, which must not count a move that is not on offer.
  canMove = false;
  // The automatic move is offered only if the unit has a move left and can pay for both move and
  // card. With 5 SP, a move of 2 and a card of 3, 5 - 2 - 3 = 0 still passes; a card of 4 gives
  // -1, and the card is then aimed without a move.
  if (AutoMove && moveAction && cardAction &&
      unit->GetStatusInt("MoveCount", 0) < unit->GetStatusInt("MaxMoveCount", 1) &&
      unit->GetStatusInt("SP", 0) - moveAction->SPCost(unit) - cardAction->SPCost(unit) >= 0) {
    _MoveViewData = std::make_shared<CActionChainViewData>();
    auto node = std::make_shared<CB_ActionNode>();
    node->m_unitId = unit->m_id;
    node->actionContainer = CB_ActionContainer::Build(moveId, EWeaponQuality::NONE, false);
    // All three positions begin at the unit's own, so the node describes standing still until the
    // aim changes it.
    node->m_posUnitStart = node->m_posUnitEnd = node->m_actionPosition = unit->m_position;
    _MoveViewData->ActionNode = node;
    _MoveViewData->ActionNodeView = MakeView(moveAction, 0);
    _MoveViewData->ActionType = UIActionType::CARD;
    TypeMove->SetActionNode(node);
    TypeMove->SetUnit(unit);
    // Without a container the move entry is dropped, because later steps take a set _MoveViewData
    // to mean that a move can be made.
    canMove = node->actionContainer != nullptr;
    if (!canMove) _MoveViewData.reset();
  }
  _ActionViewData = std::make_shared<CActionChainViewData>();
  auto node = std::make_shared<CB_ActionNode>();
  node->m_unitId = unit->m_id;
  node->actionContainer = ActionContainer;
  node->m_posUnitStart = node->m_posUnitEnd = node->m_actionPosition = unit->m_position;
  _ActionViewData->ActionNode = node;
  _ActionViewData->ActionNodeView = MakeView(cardAction, 0);
  if (cardAction)
    if (const auto* extra = cardAction->ExtraAreaInfo())
      for (size_t i = 0; i < extra->size(); ++i)
        if (auto view = MakeView(cardAction, static_cast<int32_t>(i) + 1)) _ActionViewData->ExtraActionNodeView.push_back(view);
  _ActionViewData->ActionType = UIActionType::CARD;
  // The target controller follows the card's area; a card without one is aimed at nothing.
  TypeTarget.reset();
  auto param = ActionContainer->m_actionData ? ActionContainer->m_actionData->m_param() : nullptr;
  if (param && param->ContainsKey("Area")) {
    const std::string type = param->GetObject("Area") ? param->GetObject("Area")->GetString("Type", "") : std::string();
    // CIRCLE and LINE share one controller. Any other type, including an Area entry without a
    // Type, is aimed with the single controller.
    if (type == "CIRCLE" || type == "LINE") TypeTarget = std::make_shared<TypeCircleWithMoveController>();
    else TypeTarget = std::make_shared<TypeCircleSingleWithMoveController>();
    TypeTarget->SnapNearestTarget = SnapNearestTarget;
    TypeTarget->SetActionNode(node);
    TypeTarget->SetUnit(unit);
    // The target controller is linked to the move controller only when a move is on offer;
    // otherwise the card is aimed from where the unit stands.
    if (_MoveViewData) TypeTarget->SetMoveController(TypeMove);
  } else {
    engine::Debug::LogWarning("Card " + ActionContainer->m_actionData->RowId() + " has no Area: it cannot be aimed");
  }
  UpdateMoveMark(unit, cardAction ? cardAction->SPCost(unit) : 0);
}

// Runs for each new pointer position: lets the target controller place the node, explains a
// refusal, then redraws the views, the move mark, the target preview and the cost displays. The
// returned validity is also kept in nodeValid, which OnConfirm reads later.
bool AS::CActionViewController_SingleCardWithMove::OnControlMove(engine::Vector3 point) {
  // Cleared first, so an early return cannot leave a move from the previous position to be added
  // by Control.
  shouldMove = false;
  if (!UnitObject || !_ActionViewData) return false;
  auto action = ActionOf(ActionContainer);
  if (!action) return false;
  const CGridVector aim = CGridVector::From(point);
  nodeValid = TypeTarget ? TypeTarget->NearestControl(aim, true) : false;
  // ShouldMove alone is not enough: without a move entry there is nothing to show or to put in the
  // chain.
  shouldMove = TypeTarget && TypeTarget->ShouldMove && _MoveViewData;

  if (nodeValid) {
    HideErrorLine();
  } else {
    // Works out which refusal to show. If some possible target is within reach, distance was not
    // the problem and the text is ObstacleExist; otherwise it is OutRange. With a card range of 3
    // and a move distance of 2 the reach is 5: a target 6 away with radius 1.5 counts as 4.5 and
    // is near.
    float range = action->MaxRange(UnitObject).unit;
    if (canMove) range += UnitObject->GetStatusGridUnit("MoveDistance").unit;
    CB_WorldData::UnitList possible;
    action->GetAllPossibleTarget(UnitObject, true, possible, action->AreaInfo());
    bool near = false;
    for (const auto& target : possible)
      if (target && (target->m_position - UnitObject->m_position).magnitudeFloat() - target->m_radius.unit < range) {
        near = true;
        break;
      }
    ShowAimError(near ? "ObstacleExist" : "OutRange");
  }
  // With ShowAnvIfError set, the aim stays visible at a refused position and is only marked as
  // unavailable through SetLocationAvailable.
  const bool show = ShowAnvIfError || nodeValid;
  CBUI_AreaPreviewManager* previewer = AreaPreviewer();
  auto moveAction = _moveAction ? _moveAction->m_action() : nullptr;
  const int32_t cardSp = action->SPCost(UnitObject);
  if (shouldMove) {
    const auto& move = _MoveViewData;
    if (const auto& view = move->ActionNodeView) {
      view->Show(show);
      view->SetView(UnitObject, move->ActionNode, true);
      view->SetLocationAvailable(nodeValid);
    }
    // The move mark as if the move were made.
    const int32_t moveCount = UnitObject->MoveCount;
    const int32_t sp = UnitObject->Sp;
    // The unit is changed just for the one call and put back at once. With 5 SP and a move that
    // costs 2, the mark sees 3 SP and one more move. The cached statuses are cleared after both
    // changes; otherwise the mark could read the old values, or later code the temporary ones.
    UnitObject->MoveCount = moveCount + 1;
    UnitObject->Sp = sp - (moveAction ? moveAction->SPCost(UnitObject) : 0);
    UnitObject->CleanAllCachedStatus();
    UpdateMoveMark(UnitObject, cardSp);
    UnitObject->MoveCount = moveCount;
    UnitObject->Sp = sp;
    UnitObject->CleanAllCachedStatus();
    if (show && previewer) previewer->OnPreview(UnitObject.get(), move->ActionNode->m_posUnitEnd);
  } else {
    // This position needs no move, so a move view left over from the previous position is hidden.
    if (_MoveViewData && _MoveViewData->ActionNodeView) _MoveViewData->ActionNodeView->Show(false);
    UpdateMoveMark(UnitObject, cardSp);
    if (previewer) previewer->OnCancelPreview();
  }
  // The main view and the extra views all draw the same node, so they must be refreshed together
  // whenever it changes.
  auto showCard = [&](const std::shared_ptr<CB_ActionNodeView>& view) {
    if (!view) return;
    view->Show(show);
    view->SetView(UnitObject, _ActionViewData->ActionNode, true);
    view->SetLocationAvailable(nodeValid);
  };
  showCard(_ActionViewData->ActionNodeView);
  for (const auto& extra : _ActionViewData->ExtraActionNodeView) showCard(extra);

  if (show) {
    if (actionSelectionState) actionSelectionState->ShowPreview(UnitObject, _ActionViewData->ActionNode);
    // The displays show the price of the whole chain. A card with delay 4 after a move with delay
    // 2 previews 6, and SP is added up in the same way.
    int32_t delay = action->Delay(UnitObject);
    int32_t sp = cardSp;
    if (shouldMove && moveAction) {
      delay += moveAction->Delay(UnitObject);
      sp += moveAction->SPCost(UnitObject);
    }
    // The last shown values are remembered so that the queue and the cost meter are told only when
    // a total changes, not at every pointer step.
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

// Waits frame by frame until OnConfirm or OnCancel sets isEnded, then fills Actions. That happens
// after a cancel or a failed confirm as well, so the caller must check Result before it uses the
// entries.
engine::IEnumerator AS::CActionViewController_SingleCardWithMove::Control() {
  isEnded = false;
  while (!isEnded) co_yield nullptr;
  // The move goes in ahead of the card, because the card was aimed from the place where the move
  // ends.
  if (_MoveViewData && shouldMove) Actions.push_back(_MoveViewData);
  Actions.push_back(_ActionViewData);
}

// Stops the running tasks but keeps the views; they are given back in OnRemoved.
void AS::CActionViewController_SingleCardWithMove::StopViewTasks() {
  if (_ActionViewData) {
    StopTasks(_ActionViewData->ActionNodeView);
    for (const auto& extra : _ActionViewData->ExtraActionNodeView) StopTasks(extra);
  }
  if (_MoveViewData) StopTasks(_MoveViewData->ActionNodeView);
}

// A confirm ends the aim even at a refused position, with FAILED as the result. Result is set
// before the callback, which passes it on to the subscribers.
void AS::CActionViewController_SingleCardWithMove::OnConfirm() {
  StopViewTasks();
  isEnded = true;
  Result = nodeValid ? EResult::SUCCESS : EResult::FAILED;
  CallResultCallback();
  CancelAreaPreview();
}

// Ends the aim in the same way as a confirm, but without looking at nodeValid: the result is
// CANCEL even over a good position.
void AS::CActionViewController_SingleCardWithMove::OnCancel() {
  StopViewTasks();
  isEnded = true;
  Result = EResult::CANCEL;
  CallResultCallback();
  CancelAreaPreview();
}

// Gives the views back to the pool. The nodes are left alone, since the chain entries copied by
// the state still need them.
void AS::CActionViewController_SingleCardWithMove::OnRemoved() {
  if (_ActionViewData) {
    ReturnView(_ActionViewData->ActionNodeView);
    for (const auto& extra : _ActionViewData->ExtraActionNodeView) ReturnView(extra);
  }
  if (_MoveViewData) ReturnView(_MoveViewData->ActionNodeView);
  CancelAreaPreview();
}

// ---- the move by itself

void AS::CActionViewController_Move::OnSetUp() {
  // The same controller can be set up again for a second move, so the end flag and the result of
  // the earlier aim are cleared here. While Result held an old value, OnControlMove would ignore
  // the pointer.
  isEnded = false;
  Result = EResult::UNFINISHED;
  // The turn's current unit takes precedence over the unit handed in, which serves only when the
  // turn has none.
  auto unit = TurnData ? TurnData->m_currentUnit() : nullptr;
  if (!unit) unit = UnitObject;
  UnitObject = unit;
  if (!unit || !ActionContainer) return;
  auto action = ActionOf(ActionContainer);
  // The entry is built once and kept when the controller is reused, so Actions holds it a single
  // time. Unlike the card controller, this one adds its entry at set-up rather than when Control
  // ends.
  if (!actionChainViewData) {
    actionChainViewData = std::make_shared<CActionChainViewData>();
    auto node = std::make_shared<CB_ActionNode>();
    node->m_unitId = unit->m_id;
    node->actionContainer = ActionContainer;
    node->m_posUnitStart = node->m_posUnitEnd = node->m_actionPosition = unit->m_position;
    actionChainViewData->ActionNode = node;
    actionChainViewData->ActionNodeView = MakeView(action, 0);
    actionChainViewData->ActionType = UIActionType::CARD;
    Actions.push_back(actionChainViewData);
  }
  if (const auto& view = actionChainViewData->ActionNodeView) view->SetTimeDelayShowRange(0.3f);
  // The delay and SP of the move are shown once at set-up; OnControlMove does not touch these
  // displays.
  if (action) {
    if (CBUI_UnitQueue* bar = CBUI_UnitQueue::Instance())
      bar->SetSPUsing(TurnData, unit, unit->m_delay.m_delay(), action->Delay(unit));
    if (CBUI_CostMeter* meter = CBUI_CostMeter::Instance())
      meter->SetSP(unit, unit->GetStatusInt("SP", 0) - action->SPCost(unit));
  }
  typeMoveController->SetActionNode(actionChainViewData->ActionNode);
  typeMoveController->SetUnit(unit);
}

bool AS::CActionViewController_Move::OnControlMove(engine::Vector3 point) {
  // After a confirm this controller stays subscribed and still receives pointer moves. Stopping
  // here keeps the confirmed destination from following the pointer.
  if (Result != EResult::UNFINISHED) return nodeValid;
  if (!UnitObject || !actionChainViewData) return false;
  const auto& node = actionChainViewData->ActionNode;
  // The move controller works on the node it was given at set-up, so it has to run before the view
  // is drawn and the node is checked.
  typeMoveController->NearestControl(CGridVector::From(point), true);
  if (const auto& view = actionChainViewData->ActionNodeView) view->SetView(UnitObject, node, true);
  nodeValid = Valid(UnitObject, *actionChainViewData);
  // Pointing at the unit's own place is not a valid move, but no error is shown for it. A confirm
  // there still ends as FAILED, because nodeValid is false.
  if (nodeValid || node->m_posUnitEnd == node->m_posUnitStart) HideErrorLine();
  else ShowAimError("ObstacleExist");
  if (const auto& view = actionChainViewData->ActionNodeView) view->SetLocationAvailable(nodeValid);
  if (CBUI_AreaPreviewManager* previewer = AreaPreviewer()) previewer->OnPreview(UnitObject.get(), node->m_posUnitEnd);
  return nodeValid;
}

engine::IEnumerator AS::CActionViewController_Move::Control() {
  isEnded = false;
  while (!isEnded) {
    // Repeated each frame for as long as the aim lasts, so the player's camera movement stays
    // stopped until the aim ends.
    if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->UserStopCameraMovment();
    co_yield nullptr;
  }
  // The view is kept after the aim, switched to its mock mode, and goes back to the pool only when
  // the controller is removed.
  if (actionChainViewData && actionChainViewData->ActionNodeView) actionChainViewData->ActionNodeView->MockMode();
  CancelAreaPreview();
}

// Takes the result from the last checked position. Actions was filled at set-up, so its front
// entry is the move being aimed, unless set-up returned early and left the list empty.
void AS::CActionViewController_Move::OnConfirm() {
  if (!Actions.empty() && Actions.front()) StopTasks(Actions.front()->ActionNodeView);
  isEnded = true;
  Result = nodeValid ? EResult::SUCCESS : EResult::FAILED;
  CallResultCallback();
  CancelAreaPreview();
}

void AS::CActionViewController_Move::OnCancel() {
  if (!Actions.empty() && Actions.front()) StopTasks(Actions.front()->ActionNodeView);
  isEnded = true;
  Result = EResult::CANCEL;
  CallResultCallback();
  CancelAreaPreview();
}

// The views are given back but the entries stay in Actions, so a chain that copied them keeps its
// nodes.
void AS::CActionViewController_Move::OnRemoved() {
  for (const auto& entry : Actions)
    if (entry) ReturnView(entry->ActionNodeView);
  CancelAreaPreview();
}

// ---- selection state base

int32_t AS::CActionSelectionState::PreviewHp(const UnitPtr& unit, int32_t d, EB_DamageType type) {
  if (!unit) return 0;
  int32_t hp = unit->m_hp;
  // The elemental resistances: 10000 is full resistance, above it the hit heals.
  auto elemental = [&](const char* status) {
    // Damage below 1 does nothing here, whatever the resistance, so a zero hit is not turned into
    // healing.
    if (d < 1) return;
    const float r = static_cast<float>(unit->GetStatusInt(status, 0));
    const float fd = static_cast<float>(d);
    // Resistance counts in parts of 10000, and the result is rounded up. A hit of 50 at 2500 takes
    // off ceil(50 - 12.5) = 38. Above 10000 only a fifth of the excess heals: at 15000 the same
    // hit gives 25 * 0.2 = 5 HP.
    if (r <= 10000.0f) hp -= static_cast<int32_t>(std::max(0.0f, std::ceil(fd - r * fd / 10000.0f)));
    else hp += static_cast<int32_t>(std::ceil(std::max(0.0f, (r - 10000.0f) * fd / 10000.0f * 0.2f)));
  };
  switch (type) {
    case EB_DamageType::REAL_DAMAGE: hp -= d; break;
    // The defence can never cancel the hit completely: 10 damage against a Def of 12 still costs 1
    // HP. Magical damage follows the same rule with Res.
    case EB_DamageType::PHYISCAL_DAMAGE: hp -= std::max(1, d - unit->GetStatusInt("Def", 0)); break;
    case EB_DamageType::MAGICAL_DAMAGE: hp -= std::max(1, d - unit->GetStatusInt("Res", 0)); break;
    case EB_DamageType::FIRE_DAMAGE: elemental("FirRes"); break;
    case EB_DamageType::WATER_DAMAGE: elemental("WatRes"); break;
    case EB_DamageType::TOXIC_DAMAGE: elemental("ToxRes"); break;
    case EB_DamageType::ELECTRICAL_DAMAGE: elemental("EleRes"); break;
    case EB_DamageType::EROSION_DAMAGE: elemental("EroRes"); break;
    case EB_DamageType::HEAL: hp += d; break;
    case EB_DamageType::NONE: break;
  }
  // The result is kept between 0 and HpMax. With 90 HP of 100, a heal of 30 previews 100, not 120.
  return std::min(unit->GetStatusInt("HpMax", 1), std::max(0, hp));
}

// Sorts the targetable units into hit, possible and neither for the given node, and updates the
// view, queue and HP preview of each. The damage is worked out once for the attacker and then
// applied to each hit unit through PreviewHp.
void AS::CActionSelectionState::ShowPreview(const UnitPtr& unit, const NodePtr& node) {
  // Cleared before the checks, so that an early return leaves no ids from the previous aim.
  targetsId.clear();
  possibleTargetsId.clear();
  auto action = node ? ActionOf(node->actionContainer) : nullptr;
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  if (!action || !unit || !world) return;
  const auto& card = node->actionContainer;
  // These lists are borrowed from a pool and handed back at the end of the method. A return added
  // in between would have to release all three first.
  auto all = UnitsPool::Get();
  auto hit = UnitsPool::Get();
  auto possible = UnitsPool::Get();
  world->GetHealthyTargetableUnits(*all);
  action->GetTarget(unit, node, hit.get());
  action->GetAllPossibleTarget(unit, true, *possible, action->AreaInfo());
  for (const auto& u : *hit)
    if (u) targetsId.push_back(u->m_id);
  for (const auto& u : *possible)
    if (u) possibleTargetsId.push_back(u->m_id);

  // Only a general action carries effect parameters. For other actions an empty set is read, so
  // the reader always has an object to work on.
  std::shared_ptr<CSON> effect;
  if (auto* general = dynamic_cast<CB_Action_General*>(action.get())) effect = general->EffectParam();
  if (!effect) effect = std::make_shared<CSON>();
  actionEffectInfo = CActionReader::ReadActionEffectInfo(*effect, card->m_quality, actionEffectInfo);
  CB_Damage damage;
  if (actionEffectInfo) {
    // The damage is normally that of the acting unit. A card whose PreviewMode is
    // ACTION_CONTAINER_OWNER uses the unit its container names by team and index, and falls back
    // to the acting unit if that one is not found.
    UnitPtr damager = unit;
    auto param = card->m_actionData ? card->m_actionData->m_param() : nullptr;
    if (param && param->GetString("PreviewMode", "SELF") == "ACTION_CONTAINER_OWNER")
      if (auto owner = world->GetTeamUnit(card->m_ownerTeam, card->m_ownerTeamUnitIndex)) damager = owner;
    damage = damager->GetDamage(*actionEffectInfo);
  }

  CBUI_UnitQueue* queue = CBUI_UnitQueue::Instance();
  auto contains = [](const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  for (const auto& u : *all) {
    if (!u) continue;
    CB_UnitView* view = CB_UnitView::OfUnit(u->m_id);
    CBFI_HUD* hud = view ? view->hud() : nullptr;
    const bool isHit = contains(targetsId, u->m_id);
    const bool isPossible = contains(possibleTargetsId, u->m_id);
    // Being hit outranks being merely possible. A unit outside the hit list may have been in it at
    // the previous position, so its HP preview and queue mark are taken off again.
    if (!isHit) {
      if (view) {
        view->SetColor(isPossible ? CB_UnitView::EUnitColorMode::Selectable : CB_UnitView::EUnitColorMode::Inactive);
        view->Select(isPossible ? CB_UnitView::ESelectionMode::Selectable : CB_UnitView::ESelectionMode::None);
      }
      if (hud) hud->StopHpPreview();
      if (queue) queue->SetTargetedUnit(false, u->m_id);
      continue;
    }
    if (view) {
      view->SetColor(CB_UnitView::EUnitColorMode::Selectable);
      view->Select(CB_UnitView::ESelectionMode::Target);
    }
    if (queue) queue->SetTargetedUnit(true, u->m_id);
    if (hud) hud->ShowHpPreview(PreviewHp(u, damage.damage, damage.damageType));
  }
  UnitsPool::Release(all);
  UnitsPool::Release(hit);
  UnitsPool::Release(possible);
}

// Undoes what ShowPreview put on the units, and also ends the block display and the area preview.
// It walks the targetable units again instead of the stored ids, since units that were not hit
// were coloured too.
void AS::CActionSelectionState::StopPreview() {
  targetsId.clear();
  possibleTargetsId.clear();
  CB_Manager* manager = CB_Manager::Instance();
  if (CB_WorldData* world = manager ? manager->WorldData() : nullptr) {
    auto all = UnitsPool::Get();
    world->GetHealthyTargetableUnits(*all);
    const auto current = world->m_currentUnit();
    CBUI_UnitQueue* queue = CBUI_UnitQueue::Instance();
    for (const auto& u : *all) {
      if (!u) continue;
      if (CB_UnitView* view = CB_UnitView::OfUnit(u->m_id)) {
        // The unit whose turn it is gets its own mark back; clearing it like the others would lose
        // the sign of whose turn it is.
        view->Select(current && current->m_id == u->m_id ? CB_UnitView::ESelectionMode::CurrentTurn
                                                         : CB_UnitView::ESelectionMode::None);
        view->SetColor(CB_UnitView::EUnitColorMode::None);
        if (CBFI_HUD* hud = view->hud()) hud->StopHpPreview();
      }
      if (queue) queue->SetTargetedUnit(false, u->m_id);
    }
    UnitsPool::Release(all);
  }
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->enviTargetMulColor = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
  if (CBS_Manager* field = CBS_Manager::Instance()) field->ShowBlockDisplay(false);
  CancelAreaPreview();
}

// A controller is listed once, but it is set up on every call. That is how a kept move controller
// gets ready for its next aim.
void AS::CActionSelectionState::SubscribeViewController(const std::shared_ptr<CActionViewController>& controller) {
  if (!controller) return;
  if (std::find(ViewControllers.begin(), ViewControllers.end(), controller) == ViewControllers.end())
    ViewControllers.push_back(controller);
  controller->SetUp(this);
}

// Compares raw pointers because Remove passes only its own this. A controller that is not in the
// list is ignored.
void AS::CActionSelectionState::UnsubscribeViewController(CActionViewController* controller) {
  auto it = std::find_if(ViewControllers.begin(), ViewControllers.end(),
                         [controller](const auto& c) { return c.get() == controller; });
  if (it != ViewControllers.end()) ViewControllers.erase(it);
}

// Walks by index because a call may change the list. With A and B listed, if A removes itself at
// index 0, B slides into 0 and the index stays there, so B is still reached. Controllers added at
// the end during the walk get the call as well.
template <class F>
void AS::CActionSelectionState::Broadcast(F&& call) {
  for (size_t i = 0; i < ViewControllers.size();) {
    // The copy keeps the controller alive through its own call, even if that call takes it off the
    // list.
    auto controller = ViewControllers[i];
    if (!controller->isDead) call(*controller);
    // A controller that removed itself leaves its index to the next one.
    if (i < ViewControllers.size() && ViewControllers[i] == controller) ++i;
  }
}

void AS::CActionSelectionState::CallViewControllerConfirm() {
  Broadcast([](CActionViewController& c) { c.OnConfirm(); });
}
// The validity returned by each controller is dropped here; a controller keeps its own copy for
// the confirm.
void AS::CActionSelectionState::CallViewControllerControlMove(engine::Vector3 point) {
  Broadcast([point](CActionViewController& c) { c.OnControlMove(point); });
}
void AS::CActionSelectionState::CallViewControllerUpdate() {
  Broadcast([](CActionViewController& c) { c.OnUpdate(); });
}
void AS::CActionSelectionState::CallViewControllerCancel() {
  Broadcast([](CActionViewController& c) { c.OnCancel(); });
}

// Only shortens the list. Remove is not called, so OnRemoved does not run and the dropped
// controllers are not marked dead.
void AS::CActionSelectionState::RemoveUnendedViewControllers() {
  std::erase_if(ViewControllers, [](const auto& c) { return !c->isEnded; });
}

void AS::CActionSelectionState::RemoveAllViewControllers() {
  while (!ViewControllers.empty()) {
    // Held by value, because Remove erases the list's pointer, which may be the last one.
    auto controller = ViewControllers.front();
    controller->Remove();
    // A controller that did not take itself off is taken off here, so the walk ends.
    if (!ViewControllers.empty() && ViewControllers.front() == controller) ViewControllers.erase(ViewControllers.begin());
  }
}

// ---- the cycle

AS::UnitPtr AS::State_Selection::TrueUnit() const {
  // The unit as the turn data knows it, as opposed to MockUnit, which carries the effects of a
  // move not yet confirmed.
  return ActionSelection && ActionSelection->TurnData() ? ActionSelection->TurnData()->m_currentUnit() : nullptr;
}

// Keeps one cycle open until something clears inSelection: a successful card, a confirmed move or
// the end of the turn. Those run in their own coroutines or UI calls, so this loop mostly waits.
engine::IEnumerator AS::State_Selection::UserSelect() {
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StartViewControl();
  inSelection = true;
  while (inSelection) {
    CB_Manager* manager = CB_Manager::Instance();
    // When the battle has ended the loop idles and does not leave, so no result is handed on from
    // here.
    if (!manager || manager->gamePhase() == CB_Manager::EGamePhase::ENDED) {
      co_yield nullptr;
      continue;
    }
    CBUI_Manager* ui = CBUI_Manager::Instance();
    if (!ui || ui->GetGameAutoMode() != CBUI_Manager::EAutoMode::AUTO) {
      co_yield engine::WaitForEndOfFrame();
      continue;
    }
    // In auto mode the pass runs inside this loop, and inSelection is tested again only when the
    // pass has finished.
    CB_INLINE(AutoPass());
  }
}

// Feeds the pointer to the subscribed controllers. Pointer moves are handled before the confirm,
// so a release is judged at the newest position. In auto mode the controllers still get their
// update, but no pointer input.
void AS::State_Selection::OnUpdate() {
  if (!ViewControllers.empty()) {
    CallViewControllerUpdate();
    CBUI_Manager* ui = CBUI_Manager::Instance();
    if (!ui || ui->GetGameAutoMode() != CBUI_Manager::EAutoMode::AUTO) {
      const engine::Vector3 point = PointerFloor();
      const float dx = point.x - targetO.x, dy = point.y - targetO.y, dz = point.z - targetO.z;
      // Compares squared distance, so the limit is a step of about 0.00001. A resting pointer does
      // not set off the whole aim and preview again.
      if (dx * dx + dy * dy + dz * dz >= 1e-10f) {
        CallViewControllerControlMove(point);
        targetO = point;
      }
      // Read before the skip flag is tested, so a release in a skipped frame is used up and cannot
      // confirm in the next one.
      const bool released = PointerReleasedThisFrame();
      if (!_skipConfirmThisFrame && (released || _triggerConfirmThisFrame)) CallViewControllerConfirm();
    }
  }
  // Both flags last for a single update and are cleared even when no controller is listed, so an
  // old request cannot reach an aim that starts later.
  _skipConfirmThisFrame = false;
  _triggerConfirmThisFrame = false;
  if (ActionSelection && ActionSelection->cursor) {
    ActionSelection->cursor->SetActive(isPlayerControlling);
    if (isPlayerControlling && CurrentUnit()) {
      // The grid cell is worked out relative to the unit's position, from the last pointer point
      // passed to the controllers.
      const CGridVector grid = CGridVector::NearestGrid(CurrentUnit()->m_position, CGridVector::From(targetO));
      ActionSelection->cursor->transform()->position(grid.ToVector3());
    }
  }
}

// Removing the controllers also returns their views to the pool, including that of a confirmed
// move, which stays subscribed until now.
void AS::State_Selection::OnRemove() {
  CB_Manager::GameTime::uiTimeScale(1.0f);
  RemoveAllViewControllers();
}

// Checks the class first and the SP second, so a unit of the wrong class gets the class error even
// if it is also short of SP. Spending everything is allowed: 3 SP pay for a cost of 3.
bool AS::State_Selection::ValidateAction(const ContainerPtr& container, bool showError) {
  auto unit = CurrentUnit();
  if (!unit || !container || !container->m_actionData || !unit->unitData) return false;
  const auto& classes = container->m_actionData->m_desc->m_unitClass;
  if (!unit->unitData->ContainClass(classes)) {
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

// Returns true when the aiming has started, not when the card has been played. A call during
// another aim is refused, so two aims never share the pointer.
bool AS::State_Selection::UIAddCard(const ContainerPtr& card) {
  if (isPlayerControlling || !card || !card->m_actionData) return false;
  ContainerPtr container = card;
  if (card->m_actionData->m_category == EActionCategory::SKILL) {
    auto unit = TrueUnit();
    if (!unit || unit->m_skill.empty() || !unit->m_skill.front() || !unit->m_skill.front()->ChargeComplete()) {
      CBUI_ActionSelection::ShowError("SkillNotReady");
      return false;
    }
    // A skill card only stands for the unit's first skill. Once that is charged, the action aimed
    // is a new container built from the skill's own id.
    container = CB_ActionContainer::Build(unit->m_skill.front()->Actionid, EWeaponQuality::NORMAL, false);
    if (!container) return false;
    container->m_ownerTeam = unit->m_team;
  }
  if (!ValidateAction(container, true)) return false;
  // Each card gets a new controller, unlike the move, whose controller is kept in moveAVC.
  auto controller = std::make_shared<CActionViewController_SingleCardWithMove>();
  controller->AutoMove = CPlayerSetting_GameSetting::AutoMove();
  controller->SnapNearestTarget = CPlayerSetting_GameSetting::SnapNearestTarget();
  controller->ShowAnvIfError = true;
  ActionSelection->StartCoroutine(CardSelectCor(controller, container, true, true));
  return true;
}

// Runs one card aim from start to result. The controller and container are taken by value, so the
// coroutine keeps them alive after UIAddCard has returned. Only a success adds to the chain and
// closes the selection; after any other result the player can choose again.
engine::IEnumerator AS::State_Selection::CardSelectCor(std::shared_ptr<CActionViewController> controller,
                                                       ContainerPtr container, bool resetUIOnResult,
                                                       bool switchBackToTrueWorld) {
  if (CB_Manager* manager = CB_Manager::Instance()) manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ShowCardInAction(false, false);
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetUIState(CBUI_Manager::EState::PlayerTurn_CardControl, true, 0.3f);
  targetO = PointerFloor();
  // Unit, turn and container must be in place before the subscription, because subscribing runs
  // OnSetUp, which reads them.
  controller->ActionContainer = container;
  controller->TurnData = ActionSelection->TurnData();
  controller->UnitObject = CurrentUnit();
  // The callback fires inside OnConfirm or OnCancel, so the UI is reset before this coroutine
  // resumes after the aim.
  if (resetUIOnResult) controller->OnResult.Add([this](EResult result) { ResetUI(result); });
  SubscribeViewController(controller);
  // The first position is handled by hand. OnUpdate reports only changes against targetO, so a
  // pointer that stays still would otherwise show no aim at all.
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
  // While a move is waiting for its confirm, MockUnit exists only in the mock world, so the battle
  // stays in that mode.
  if (switchBackToTrueWorld && !MockUnit)
    if (CB_Manager* manager = CB_Manager::Instance()) manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  if (ActionSelection->cursor) ActionSelection->cursor->SetActive(false);
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StartViewControl();
}

// The cancel goes to the controllers first, which ends a running aim. If a move is still pending,
// its mock unit and the mock world are kept, and only the card is dropped.
bool AS::State_Selection::UIClearCard() {
  CallViewControllerCancel();
  if (auto unit = TrueUnit()) unit->CleanAllCachedStatus();
  if (MockUnit) MockUnit->CleanAllCachedStatus();
  if (!MockUnit)
    if (CB_Manager* manager = CB_Manager::Instance()) manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  ResetUI(EResult::CANCEL);
  return true;
}

// Pays for the discard through a container built for the Discard action, then replaces the card in
// the hand. The checks come before the payment, so a refusal costs nothing and only resets the UI.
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
  // The container takes the id of the discarded card, so that what OnCardDiscard receives points
  // to that card.
  container->m_id = card->m_id;
  // The price the discard bin showed for this unit.
  const int32_t discardSp = unit->GetStatusInt("DiscardSP", CBUI_RubbishBin::DEFAULT_DISCARD_SP);
  // SP and delay both get the discard price, and they are set before ValidateAction, which tests
  // the unit's SP against the cost.
  container->m_actionData->m_SP = discardSp;
  container->m_actionData->m_Delay = discardSp;
  if (!ValidateAction(container, true)) {
    ResetUI(EResult::CANCEL);
    return false;
  }
  auto action = ActionOf(container);
  const int32_t cost = action ? action->SPCost(unit) : discardSp;
  const int32_t delay = action ? action->Delay(unit) : discardSp;
  // Charges a unit and rebuilds the queue of its world. The delay has to change before the queue
  // is processed, or the order would still reflect the old value.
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
  // With a move pending, the mock unit pays as well as the true one. Otherwise the mock SP, which
  // the meter shows in that case, would still include the price.
  if (MockUnit) pay(MockUnit, manager->WorldData());
  pay(manager->TrueWorldData()->GetUnitObject(unit->m_id), manager->TrueWorldData());
  unit->OnCardDiscard(container);
  manager->DiscardAndReplaceCardInHard(card->m_id);
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) {
    bar->SetCardUI(unit, manager->GetCardsInHand(unit), false);
    bar->ShowCardInAction(true, true);
  }
  ActionSelection->UpdateAnythingCanDo();
  // CANCEL is passed although the discard worked, because ResetUI refreshes the queue, meter and
  // hand only for a result other than SUCCESS.
  ResetUI(EResult::CANCEL);
  // Saved last, so the stored state holds both the payment and the new hand.
  manager->SaveGameState(false);
  return true;
}

// The END entry is added behind whatever the chain already holds, so a move aimed before it stays
// in front.
void AS::State_Selection::UIEvent_TurnEnded() {
  auto end = std::make_shared<CActionChainViewData>();
  end->ActionType = UIActionType::END;
  Actions.push_back(end);
  inSelection = false;
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ShowCardInAction(true, true);
}

// ---- moves

void AS::State_Selection::SimulateCost(const std::shared_ptr<CB_ActionData>& actionData, const UnitPtr& unit,
                                       CB_WorldData* worldData) {
  auto action = actionData ? actionData->m_action() : nullptr;
  if (!action || !unit) return;
  // Writes to the given unit directly. The move aim therefore passes the mock unit, and the true
  // unit pays nothing while the player is still choosing.
  unit->Sp = unit->Sp - action->SPCost(unit);
  unit->m_delay.AtlerDelayToTail(action->Delay(unit));
  unit->CleanAllCachedStatus();
  UpdateMoveMark(unit, 0);
  if (!worldData) return;
  // The queue is taken out, processed and put back after the delay has changed, so that world
  // shows the turn order as it would be after the move.
  CB_WorldData::UnitList queue;
  worldData->GetUnitQueue(queue);
  CB_Manager::ProcessUnitQueue(queue, false);
  worldData->SetUnitQueue(queue);
}

namespace {
std::shared_ptr<CSON> PositionMessage(const CGridVector& position) {
  auto cson = std::make_shared<CSON>();
  cson->SetGridVector("Position", position);
  return cson;
}

// A receiver refuses by writing "Fail" as Result into the message it was sent. A null message, or
// one without that value, counts as accepted.
bool Refused(const std::shared_ptr<CSON>& cson) { return cson && cson->GetString("Result", "") == "Fail"; }

void CleanCached(const std::shared_ptr<CB_UnitObject>& a, const std::shared_ptr<CB_UnitObject>& b) {
  if (a) a->CleanAllCachedStatus();
  if (b) b->CleanAllCachedStatus();
}
}  // namespace

// Starts the aiming of a move. A move that was aimed but not confirmed is thrown away first, so
// the limit and the SP are checked against the true unit and not one that has already paid.
bool AS::State_Selection::UIEvent_MoveCard() {
  if (isPlayerControlling) return false;
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return false;
  if (MockUnit) {
    // A second move drops the first: its mock unit and chain go before the new aiming.
    CleanCached(TrueUnit(), MockUnit);
    CallViewControllerCancel();
    MockUnit = nullptr;
    Actions.clear();
    manager->WorldMode(CB_Manager::EWorldMode::TRUE);
    if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->UpdateAllUnitHud(true);
  }
  auto unit = TrueUnit();
  if (!unit) return false;
  // The statuses read next come from the cache, so it is cleared before the move limit is tested.
  unit->CleanAllCachedStatus();
  if (unit->GetStatusInt("MoveCount", 0) >= unit->GetStatusInt("MaxMoveCount", 1)) {
    CBUI_ActionSelection::ShowError("MoveLimit");
    return false;
  }
  const std::string moveId = unit->GetStatusString("MoveActionId", "");
  auto container = moveId.empty() ? nullptr : CB_ActionContainer::Build(moveId, EWeaponQuality::NORMAL, false);
  if (!container) return false;
  container->m_ownerTeam = unit->m_team;
  if (!ValidateAction(container, true)) return false;
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StopViewControl();
  // A controller left from an earlier aim is used again and made ready by its set-up when it is
  // subscribed.
  if (!moveAVC) moveAVC = std::make_shared<CActionViewController_Move>();
  ActionSelection->StartCoroutine(MoveSelectCor(moveAVC, container));
  return true;
}

// Runs one move aim: asks whether a move may start, aims on a mock copy of the unit that has
// already paid, then asks whether it may end there. A success leaves the mock unit at the new
// place and the chain waiting for the confirm; anything else goes through UIEvent_MoveCancel.
engine::IEnumerator AS::State_Selection::MoveSelectCor(std::shared_ptr<CActionViewController> controller,
                                                       ContainerPtr container) {
  auto turn = ActionSelection->TurnData();
  moveSelecting = true;
  {
    auto unit = CurrentUnit();
    CB_Manager* manager = CB_Manager::Instance();
    if (!unit || !manager || !controller) {
      moveSelecting = false;
      co_return;
    }
    auto start = PositionMessage(unit->m_position);
    // The message object is kept because the answer is written into it. A refusal ends the attempt
    // before any controller is subscribed or the world mode is changed.
    CB_INLINE(manager->SendCustomMessage(CBUI_ActionSelection::EVENT_MOVE_START, start));
    if (Refused(start)) {
      moveSelecting = false;
      UIEvent_MoveCancel();
      co_return;
    }
  }
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ShowCardInAction(false, true);
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetUIState(CBUI_Manager::EState::PlayerTurn_CardControl, true, 0.3f);
  targetO = PointerFloor();
  controller->ActionContainer = container;
  controller->TurnData = turn;
  controller->UnitObject = CurrentUnit();
  SubscribeViewController(controller);
  controller->OnControlMove(targetO);
  isPlayerControlling = true;
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) {
    moveSelecting = false;
    co_return;
  }
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  auto trueUnit = controller->UnitObject;
  // The mock unit is found by the true unit's id, and only after the switch to MOCK, since
  // WorldData has to return the mock world for this.
  MockUnit = trueUnit ? manager->WorldData()->GetUnitObject(trueUnit->m_id) : nullptr;
  if (MockUnit) {
    const std::string moveId = MockUnit->GetStatusString("MoveActionId", "");
    SimulateCost(moveId.empty() ? nullptr : CDatabase::Action().GetData(moveId), MockUnit, turn ? turn->m_worldData() : nullptr);
  }
  CB_INLINE(controller->Control());
  isPlayerControlling = false;
  // The result as the aim ended: a cancel of the ended controller later changes nothing here.
  EResult result = controller->Result;
  isMoving = result == EResult::SUCCESS;
  CleanCached(trueUnit, MockUnit);
  // The aimed move, kept before anything else can return the controller's entries.
  std::shared_ptr<CActionChainViewData> first =
      controller->Actions.empty() ? nullptr : controller->Actions.front();
  Chain moved = controller->Actions;
  manager = CB_Manager::Instance();
  if (result == EResult::SUCCESS && manager) {
    if (first && first->ActionNode) {
      auto end = PositionMessage(first->ActionNode->m_posUnitEnd);
      // Even a valid aim can be refused at this point. The success then becomes FAILED in both the
      // local result and the controller, and the cancel path below is taken.
      CB_INLINE(manager->SendCustomMessage(CBUI_ActionSelection::EVENT_MOVE_END, end));
      if (Refused(end)) result = controller->Result = EResult::FAILED;
    } else {
      result = controller->Result = EResult::FAILED;
    }
  }
  StopPreview();
  if (result != EResult::SUCCESS) {
    UIEvent_MoveCancel();
    ResetUI(result);
  } else {
    if (MockUnit) {
      // Only the mock unit is moved and counted. The true unit stays where it was, so a later
      // cancel has just the mock to drop.
      MockUnit->m_position = first->ActionNode->m_posUnitEnd;
      MockUnit->MoveCount += 1;
      MockUnit->CleanAllCachedStatus();
    }
    if (CB_Manager* m = CB_Manager::Instance()) m->TriggerSpawnEvent(nullptr);
    if (CBUI_EndTurnButton* button = CBUI_EndTurnButton::Instance()) button->Mode(CBUI_EndTurnButton::EMode::MOVE_CONFIRM);
    // The entries join the chain before the automatic confirm, because an accepted confirm closes
    // the selection.
    Actions.insert(Actions.end(), moved.begin(), moved.end());
    if (CPlayerSetting_GameSetting::AutoMoveConfirm()) UIEvent_MoveConfirm();
    if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetUIState(CBUI_Manager::EState::PlayerTurn, true, 0.0f);
    if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ShowCardInAction(true, true);
  }
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StartViewControl();
  moveSelecting = false;
}

// Ignored outside a selection, during an aim, or while an earlier confirm is still waiting for its
// answer, so one move is not confirmed twice.
void AS::State_Selection::UIEvent_MoveConfirm() {
  if (!inSelection || isPlayerControlling || waitingMoveConfrim) return;
  waitingMoveConfrim = true;
  ActionSelection->StartCoroutine(WaitMoveConfrim());
}

engine::IEnumerator AS::State_Selection::WaitMoveConfrim() {
  // Each test relies on the one before it having passed, so the order matters: the controller,
  // then a non-empty list, then the front entry and its node.
  const char* missing = !moveAVC                           ? "moveAVC null!"
                        : moveAVC->Actions.empty()         ? "moveAVC.Actions 0!"
                        : !moveAVC->Actions.front() || !moveAVC->Actions.front()->ActionNode ? "moveAVC ActionNode null!"
                                                                                              : nullptr;
  CB_Manager* manager = CB_Manager::Instance();
  if (missing || !manager) {
    if (missing) engine::Debug::Log(missing);
    waitingMoveConfrim = false;
    co_return;
  }
  auto confirm = PositionMessage(moveAVC->Actions.front()->ActionNode->m_posUnitEnd);
  CB_INLINE(manager->SendCustomMessage(CBUI_ActionSelection::EVENT_MOVE_CONFIRM, confirm));
  if (Refused(confirm)) {
    // The waiting flag has to be cleared before the cancel, because UIEvent_MoveCancel returns at
    // once while it is set.
    waitingMoveConfrim = false;
    isMoving = false;
    UIEvent_MoveCancel();
    co_return;
  }
  // The controller is let go here so that the next move starts with a new one; the state's list
  // still holds it until its controllers are removed.
  moveAVC = nullptr;
  waitingMoveConfrim = false;
  isMoving = false;
  inSelection = false;
}

// Drops the aimed move and shows the true unit again. Nothing happens outside a selection or while
// a confirm is waiting, since the answer to that confirm decides what becomes of the move.
void AS::State_Selection::UIEvent_MoveCancel() {
  if (!inSelection || waitingMoveConfrim) return;
  isMoving = false;
  CleanCached(TrueUnit(), MockUnit);
  // The cancel comes before the removal: it gives a waiting Control its result and end flag, while
  // the removal takes the controllers off the list and returns their views.
  CallViewControllerCancel();
  RemoveAllViewControllers();
  moveAVC = nullptr;
  // The mock unit is cleared before the UI is rebuilt, because ResetUI would otherwise show its SP
  // and offer a move confirm.
  MockUnit = nullptr;
  Actions.clear();
  CB_Manager* manager = CB_Manager::Instance();
  if (manager) manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  auto turn = ActionSelection->TurnData();
  auto unit = TrueUnit();
  UpdateMoveMark(unit, 0);
  if (CBUI_UnitQueue* bar = CBUI_UnitQueue::Instance()) bar->SetTurnQueue(turn);
  if (CBUI_CostMeter* meter = CBUI_CostMeter::Instance()) {
    meter->SetSP(turn);
    meter->UnsubscribeAllExtraSPUsing();
  }
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance(); bar && manager && unit)
    bar->SetCardUI(unit, manager->GetCardsInHand(unit), false);
  if (CBUI_PlayerTurnPanel* panel = CBUI_PlayerTurnPanel::Instance()) panel->ResetSkill(true);
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ShowCardInAction(true, true);
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetUIState(CBUI_Manager::EState::PlayerTurn, true, 0.0f);
  if (CBUI_EndTurnButton* button = CBUI_EndTurnButton::Instance())
    button->Mode(Acted(unit) < 1 ? CBUI_EndTurnButton::EMode::WAIT : CBUI_EndTurnButton::EMode::END);
  // Started on its own, because this method is no coroutine and cannot wait. With a null message
  // there is no answer to read, so the cancel cannot be refused.
  if (manager) ActionSelection->StartCoroutine(manager->SendCustomMessage(CBUI_ActionSelection::EVENT_MOVE_CANCEL, nullptr));
  CleanCached(unit, nullptr);
  ResetUI(EResult::CANCEL);
}

// Brings the UI back in line after an aim. After a success the queue, meter and hand are left as
// the aim set them; for any other result they are rebuilt from the turn. The button, the unit HUDs
// and the preview are refreshed in both cases.
void AS::State_Selection::ResetUI(EResult result) {
  auto turn = ActionSelection->TurnData();
  CB_Manager* manager = CB_Manager::Instance();
  if (result != EResult::SUCCESS) {
    if (CBUI_UnitQueue* bar = CBUI_UnitQueue::Instance()) bar->SetTurnQueue(turn);
    if (CBUI_CostMeter* meter = CBUI_CostMeter::Instance()) {
      // While a move is pending, the meter shows the SP left after paying for it, which only the
      // mock unit knows.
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
  // A pending move comes first: the button then confirms it. Otherwise it offers WAIT if the unit
  // has neither acted nor moved, and END if it has.
  if (CBUI_EndTurnButton* button = CBUI_EndTurnButton::Instance())
    button->Mode(MockUnit ? CBUI_EndTurnButton::EMode::MOVE_CONFIRM
                 : Acted(CurrentUnit()) < 1 ? CBUI_EndTurnButton::EMode::WAIT
                                            : CBUI_EndTurnButton::EMode::END);
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->UpdateAllUnitHud(true);
  StopPreview();
}
