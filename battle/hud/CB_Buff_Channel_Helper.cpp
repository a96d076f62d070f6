/*
 * Keeps a drawn action area aligned with the view of the unit it belongs to. A static initializer
 * installs the function that puts a helper on an area view and calls Setup. From then on Update
 * compares the watched views with cached places and, on a change, re-aims a working copy of the
 * node and has the view draw it again. A second copy keeps the first aim, from which the offset to
 * the unit is taken each time. The helper destroys itself when its view is parked or is disabled
 * for a reason other than the hidden overlays.
 */
#include "battle/hud/CB_Buff_Channel_Helper.h"

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/actions/CB_ActionNodeView.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "core/math/CGridVector.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "graphics/characters/CB_UnitViewRef.h"


namespace {

using UnitPtr = CB_Buff_Channel_Helper::UnitPtr;

// A place no real view stands at, so the next look counts as a change.
constexpr engine::Vector3 kSentinelPlace{9999.0f, 9999.0f, 9999.0f};
constexpr engine::Vector3 kSentinelTurn{9999.0f, 9999.0f, 0.0f};

UnitPtr ChannelUnitById(int32_t id) {
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  return world ? world->GetUnitObject(id) : nullptr;
}

float ChannelSqr(engine::Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

bool ChannelIsMock() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager && manager->WorldMode() == CB_Manager::EWorldMode::MOCK;
}

// A missing container, action or area counts as not single, so such a node is handled as an area
// that may follow its unit.
bool ChannelIsSingle(const CB_ActionNode& node) {
  std::shared_ptr<CB_Action> action =
      node.actionContainer ? CB_Action::Get(node.actionContainer->m_actionData) : nullptr;
  std::shared_ptr<CAreaInfo> area = action ? action->AreaInfo() : nullptr;
  return area && (area->areaType == EAreaType::SINGLE || area->areaType == EAreaType::SINGLE_LINE);
}

// Whether a unit's view shows: its object and, when the model is an object of its own, the model
// (a unit leaving the field has its model hidden).
bool ChannelViewShown(CB_UnitView* view) {
  if (!view || !view->gameObject() || !view->gameObject()->activeInHierarchy()) return false;
  CB_UnitViewRef* ref = view->reference();
  engine::GameObject* model = ref ? ref->gameObject() : nullptr;
  return !model || model->activeInHierarchy();
}

// The presentation puts its follower on every drawn channel and shown area.
const bool kChannelFollower = [] {
  CB_Buff_Channel::FollowArea() = [](CB_ActionNodeView& view, const UnitPtr& unit, const std::shared_ptr<CB_ActionNode>& node,
                                     CB_Buff_Channel::EChannelFollowType follow) -> engine::MonoBehaviour* {
    engine::GameObject* go = view.gameObject();
    if (!go) return nullptr;
    // A view that already carries a helper is bound again. A second helper would draw on the same
    // view as the first.
    auto* helper = go->GetComponent<CB_Buff_Channel_Helper>();
    if (!helper) helper = go->AddComponent<CB_Buff_Channel_Helper>();
    helper->Setup(unit, node, &view, follow);
    return helper;
  };
  return true;
}();

}  // namespace

void CB_Buff_Channel_Helper::Awake() {
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) {
    ui->AddBattleFIComponent(this);
    registered_ = true;
  }
}

void CB_Buff_Channel_Helper::OnDestroy() {
  Unbind();
  if (!registered_) return;
  registered_ = false;
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->RemoveBattleFIComponent(this);
}

void CB_Buff_Channel_Helper::ShowAllGraphics(bool show) {
  // Hidden with the field overlays is not parked: the helper stays to show the area again. One
  // whose view went back to the pool has nothing to show.
  hidingWithOverlays_ = !show;
  if (!_actionNodeView) return;
  // The flag has to be set before this call: switching the object off leads to OnDisable, which
  // destroys the helper while the flag is down.
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
}

void CB_Buff_Channel_Helper::Unbind() {
  // The handler holds a plain this pointer, so it must come off the view before the helper goes,
  // or a later parking would call into a dead object.
  if (CB_ActionNodeView* view = _actionNodeView.Get(); view && parkedHandle_) view->OnParked.Remove(parkedHandle_);
  parkedHandle_ = 0;
  _actionNodeView.Reset();
  _unitview.Reset();
  _unitId = -1;
  _actionNode.reset();
  _actionNodeOrigin.reset();
  PositionCache.clear();
}

void CB_Buff_Channel_Helper::OnViewParked() {
  // A view parked while hidden with the overlays is never disabled on the way: without this the
  // helper would wake with the view's next user and draw the old unit's area there.
  Unbind();
  engine::Object::Destroy(this);
}

void CB_Buff_Channel_Helper::Setup(const UnitPtr& unit, const NodePtr& node, CB_ActionNodeView* view,
                                   EChannelFollowType follow) {
  CB_UnitView* unitView = unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr;
  // All checks come before the first write, so a call that cannot bind leaves an earlier binding
  // as it was.
  if (!unit || !unitView || !unitView->gameObject() || !node || !view || !view->gameObject()) return;
  if (_actionNodeView.Get() != view) {
    // Binding to the same view again keeps its one handler. Only a change of view moves the
    // handler over.
    if (CB_ActionNodeView* before = _actionNodeView.Get(); before && parkedHandle_) before->OnParked.Remove(parkedHandle_);
    parkedHandle_ = view->OnParked.Add([this] { OnViewParked(); });
  }
  _unitview = unitView;
  _unitId = unit->m_id;
  // The caller's node stays untouched. The first copy is re-aimed as the unit moves, and the
  // second keeps the distance between the original aim and start.
  _actionNode = node->Clone();
  _actionNodeOrigin = node->Clone();
  _actionNodeView = view;
  _follow = follow;
  if (std::shared_ptr<CB_Action> action = view->action()) action->ProcessActionNode(unit, nullptr, _actionNode);
  view->SetLocationAvailable(true);
  view->SetView(unit, _actionNode, false);
  PositionCache.clear();
  PositionCache.push_back(Cached{unit->m_id, kSentinelPlace, kSentinelTurn});
  // The first target is watched too, so the area also moves when the target walks and the unit
  // stands still.
  if (ChannelIsSingle(*_actionNode) && !_actionNode->m_TargetUnitIds.empty())
    PositionCache.push_back(Cached{_actionNode->m_TargetUnitIds.front(), kSentinelPlace, kSentinelTurn});
  activeCache_ = ChannelViewShown(unitView);
  ScaleTo(activeCache_);
}

void CB_Buff_Channel_Helper::ResetCache() {
  for (Cached& entry : PositionCache) {
    entry.position = kSentinelPlace;
    entry.rotation = kSentinelTurn;
  }
}

void CB_Buff_Channel_Helper::ScaleTo(bool shown) {
  const float s = shown ? 1.0f : 0.0f;
  // The area is scaled to nothing and not switched off, because an inactive object gets no Update
  // and could not notice the unit's view coming back.
  transform()->localScale({s, s, s});
}

void CB_Buff_Channel_Helper::Update() {
  if (!CB_Manager::Instance() || !_unitview || !_actionNode) return;
  UnitPtr unit = ChannelUnitById(_unitId);
  if (!unit) return;
  const bool shown = ChannelViewShown(_unitview.Get());
  const bool switched = shown != activeCache_;
  if (switched) {
    ScaleTo(shown);
    activeCache_ = shown;
  }
  const bool mock = ChannelIsMock();
  // A mock world, and any frame in which the view appears or disappears, takes the start from the
  // unit itself and redraws without comparing. The reset cache makes the next ordinary frame count
  // as a change, so the area then moves to where the view stands.
  if (mock || switched) {
    _actionNode->m_posUnitStart = unit->m_position;
    ResetCache();
  } else {
    bool changed = false;
    for (Cached& entry : PositionCache) {
      CB_UnitView* view = ChannelUnitById(entry.unitId) ? CB_UnitView::OfUnit(entry.unitId) : nullptr;
      // An entry without a unit or view keeps its old values and does not count as a change.
      if (!view) continue;
      const engine::Vector3 place = view->transform()->localPosition();
      const engine::Vector3 turn = view->transform()->localEulerAngles();
      // The limit is on the squared length, so 1e-10 means a difference of 0.00001. The loop goes
      // on after a hit so that the other entries are refreshed as well. Otherwise the next frame
      // would redraw for a move already handled.
      if (ChannelSqr(place - entry.position) >= 1e-10f || ChannelSqr(turn - entry.rotation) >= 1e-10f) changed = true;
      entry.position = place;
      entry.rotation = turn;
    }
    if (!changed) return;
    _actionNode->m_posUnitStart = CGridVector::From(_unitview->transform()->localPosition());
  }
  // Re-aim: a following area keeps its offset from the unit; a single-target action aims at its
  // first target while that target is healthy.
  if (!ChannelIsSingle(*_actionNode)) {
    // With an original aim at 1 and start at 0, a view now at 2 gives (1 - 0) + 2 = 3. Other
    // follow types keep their aim.
    if (_follow == EChannelFollowType::UnitPosition)
      _actionNode->m_actionPosition =
          (_actionNodeOrigin->m_actionPosition - _actionNodeOrigin->m_posUnitStart) + _actionNode->m_posUnitStart;
  } else if (!_actionNode->m_TargetUnitIds.empty()) {
    UnitPtr target = ChannelUnitById(_actionNode->m_TargetUnitIds.front());
    // "Dead" is the fallback for a unit without a health status, so it is not aimed at. When the
    // target is not healthy the last aim stays.
    if (target && target->GetStatusString("Health", "Dead") == "Healthy") {
      CB_UnitView* targetView = mock ? nullptr : CB_UnitView::OfUnit(target->m_id);
      _actionNode->m_actionPosition = targetView ? CGridVector::From(targetView->transform()->localPosition()) : target->m_position;
    }
  }
  Redraw();
}

void CB_Buff_Channel_Helper::Redraw() {
  CB_ActionNodeView* view = _actionNodeView.Get();
  UnitPtr unit = ChannelUnitById(_unitId);
  // The unit is looked up by its id for each redraw, so one that has left the world draws nothing
  // new.
  if (!view || !unit || !_actionNode) return;
  if (std::shared_ptr<CB_Action> action = view->action()) action->ProcessActionNode(unit, nullptr, _actionNode);
  view->SetLocationAvailable(true);
  view->SetView(unit, _actionNode, false);
}

void CB_Buff_Channel_Helper::OnDisable() {
  if (!hidingWithOverlays_) engine::Object::Destroy(this);
}
