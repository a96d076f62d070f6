/*
 * OnSetup restores the node from the buff's parameters, clones the action row and queues the
 * drawing of the area. OnAttach notes the starting action and chooses the follow type,
 * OnSelfTurnEnd turns following on, and OnSelfTurnStart detaches the buff, re-aims the node and
 * performs it. These steps share actionNode_, whose aim and start position together give the
 * offset a following area keeps. The release still uses actionNode_ and row_ after the detach, so
 * OnDetach gives up the previewer and the drawn view but must leave those two in place.
 */
#include "battle/buffs/actions/CB_Buff_Channel.h"

#include <algorithm>
#include <utility>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/actions/CB_ActionNodeView.h"
#include "battle/buffs/CB_Buff_OnChannel.h"
#include "battle/buffs/actions/CB_Buff_DoAction.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "battle/units/CB_UnitObject.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

// Drives a nested routine to its end from inside a coroutine, yielding its values one by one to
// the outer caller.
#define CHANNEL_INLINE(routine)                                     \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {

using UnitPtr = CB_Buff::UnitPtr;
using NodePtr = CB_Buff::NodePtr;

// A missing action or area counts as not single, so such a node is re-aimed by offset.
bool IsSingle(const std::shared_ptr<CB_Action>& action) {
  std::shared_ptr<CAreaInfo> area = action ? action->AreaInfo() : nullptr;
  return area && (area->areaType == EAreaType::SINGLE || area->areaType == EAreaType::SINGLE_LINE);
}

CB_WorldData* World() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager ? manager->WorldData() : nullptr;
}

UnitPtr UnitById(int32_t id) {
  CB_WorldData* world = World();
  return world ? world->GetUnitObject(id) : nullptr;
}

// Where a re-aimed node points: a following area keeps its offset from the unit's start, a
// single-target action aims at its first target while that target is healthy.
void ReAim(const CB_ActionNode& origin, CB_ActionNode& node, bool single, CB_Buff_Channel::EChannelFollowType follow) {
  if (!single) {
    // The origin must be a copy taken before the start was moved, and the node must already hold
    // the new start. With origin aim (4,0) and start (1,0) the offset is (3,0), so a new start of
    // (1,2) gives the aim (4,2).
    if (follow == CB_Buff_Channel::EChannelFollowType::UnitPosition)
      node.m_actionPosition = (origin.m_actionPosition - origin.m_posUnitStart) + node.m_posUnitStart;
    return;
  }
  if (node.m_TargetUnitIds.empty()) return;
  UnitPtr target = UnitById(node.m_TargetUnitIds.front());
  // When the target is missing or not healthy, the node keeps the aim it had.
  if (target && target->GetStatusString("Health", "Dead") == "Healthy") node.m_actionPosition = target->m_position;
}

}  // namespace

CB_Buff_Channel::AreaFollower& CB_Buff_Channel::FollowArea() {
  // One follower serves every channel. It is returned by reference so that it can be assigned from
  // outside, and it may be empty, which is why callers test it before the call.
  static AreaFollower follower;
  return follower;
}

// ---- The buff ----

const std::vector<std::string>* CB_Buff_Channel::DefaultBuffTag() const {
  static const std::vector<std::string> tags{"Channel"};
  return &tags;
}

std::shared_ptr<CB_Action> CB_Buff_Channel::Action() const { return row_ ? CB_Action::Get(row_) : nullptr; }

void CB_Buff_Channel::OnSetup() {
  CB_Buff_General::OnSetup();
  buffInfo_.ActionId = ParamString("ActionId", "");
  buffInfo_.Follow = ParamEnum("Follow", EChannelFollowType::None);
  buffInfo_.ShowUI = ParamBool("ShowUI", true);
  std::shared_ptr<CSON> params = Params();
  // OnGetState writes the node into these same parameters, so a resumed channel gets its aim,
  // targets and start back here.
  actionNode_ = params ? CB_ActionNode::FromCSON(*params) : std::make_shared<CB_ActionNode>();
  row_.reset();
  std::shared_ptr<CB_ActionData> shared = buffInfo_.ActionId.empty() ? nullptr : CDatabase::Action().GetData(buffInfo_.ActionId);
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  if (shared) {
    // The channel's own copy: its area is shown as waiting on the field.
    row_ = shared->Clone();
    std::shared_ptr<CSON> area = row_->m_param()->GetObject("Area");
    if (area) {
      const std::optional<std::string> time = area->GetString("ActionTime");
      // A valid action time in the row is kept; a missing one, or one that does not parse, is
      // replaced.
      if (!time || !enumnames::Parse<EActionTime>(*time)) area->SetString("ActionTime", std::string("DELAY_IN_FEILD"));
      if (std::shared_ptr<CB_Action> action = Action()) {
        // The area info has to be read again after the edit, or the action would go on using the
        // time from before it.
        action->ClearAreaInfoCache();
        action->ReadAreaInfo(row_);
      }
    }
    // Previews and drawing are set up just for the true world with a battle UI, so channels
    // elsewhere leave the screen alone.
    if (manager && manager->BattleUI && manager->WorldMode() == CB_Manager::EWorldMode::TRUE && owner) {
      // The player's move previews ask the channel whether its area would catch the moved unit.
      if (IB_ModePresentation* ui = IB_ModePresentation::Current(); ui && !previewerRegistered_) {
        ui->AddAreaPreviewer(this);
        previewerRegistered_ = true;
      }
      // The callback runs later, when the buff may be gone. A weak pointer neither keeps the buff
      // alive nor dangles.
      std::weak_ptr<CB_Buff> self = weak_from_this();
      CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([self] {
        if (auto buff = std::static_pointer_cast<CB_Buff_Channel>(self.lock())) buff->DrawArea();
      }));
    }
    if (!actionNode_->actionContainer) actionNode_->actionContainer = std::make_shared<CB_ActionContainer>();
    // The node may have been read with the row of the action that started the channel. From here
    // on it carries the channel's own row, the one to be released.
    actionNode_->actionContainer->m_actionData = row_;
  }
}

void CB_Buff_Channel::DrawArea() {
  UnitPtr owner = unitObject();
  std::shared_ptr<CB_Action> action = Action();
  // The test of anv_ keeps a second call from drawing a second view.
  if (IsDead() || !buffInfo_.ShowUI || !owner || !action || anv_) return;
  std::shared_ptr<CB_ActionNodeView> view = action->CreateActionNodeView(0);
  if (!view || !view->gameObject()) return;
  anv_ = view.get();
  view->SetView(owner, actionNode_, false);
  view->SetLocationAvailable(true);
  if (const AreaFollower& follow = FollowArea()) anvHelper_ = follow(*view, owner, actionNode_, buffInfo_.Follow);
}

void CB_Buff_Channel::ParkAreaView(bool queued) {
  CB_ActionNodeView* view = anv_.Get();
  // Both references are dropped before the view goes back, so a second call finds nothing to
  // return.
  anv_ = nullptr;
  anvHelper_ = nullptr;
  if (!view) return;
  if (!queued) {
    view->ReturnToPool();
    return;
  }
  // The reference is looked up again when the callback runs, because the view may be gone by then.
  engine::Ref<CB_ActionNodeView> ref(view);
  CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([ref] {
    if (CB_ActionNodeView* v = ref.Get()) v->ReturnToPool();
  }));
}

// The value is changed both in memory and in the record's parameters, since OnSetup reads "Follow"
// from there when a saved channel is resumed.
void CB_Buff_Channel::SetFollow(EChannelFollowType follow) {
  buffInfo_.Follow = follow;
  if (BuffDataPtr record = buffData())
    record->ChangeParam([follow](CSON& p) { p.SetString("Follow", std::string(*enumnames::NameOf(follow))); });
}

void CB_Buff_Channel::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  const NodePtr& starter = ActionNode();
  if (starter && starter->actionContainer && starter->actionContainer->m_actionData) {
    const std::string id = starter->actionContainer->m_actionData->RowId();
    if (!actionNode_->m_param) actionNode_->m_param = std::make_shared<CSON>();
    std::shared_ptr<CSON> channeller = actionNode_->m_param->GetArray("Channeller");
    if (!channeller) channeller = std::make_shared<CSON>();
    // The list holds each starter once: with [A, B], starter B changes nothing and starter C gives
    // [A, B, C].
    bool known = false;
    for (int32_t i = 0; i < channeller->Count() && !known; ++i) {
      CSON::ElementPtr e = channeller->Item(i);
      known = e && e->ElementType() == CSON::Element::EElementType::STRING && !e->StringIsNull() && e->RawString() == id;
    }
    if (!known) {
      CSON::ElementPtr e = CSON::Element::New();
      e->String(id);
      channeller->Push(e);
      actionNode_->m_param->SetArray("Channeller", channeller);
    }
  }
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  UnitPtr current = manager ? manager->m_currentUnit() : nullptr;
  // Following also starts at once when there is no current unit. It waits for the turn's end just
  // when the owner itself is the current unit.
  if (owner && !(current && current->m_id == owner->m_id)) SetFollow(EChannelFollowType::UnitPosition);
}

engine::IEnumerator CB_Buff_Channel::OnSelfTurnEnd() {
  CHANNEL_INLINE(CB_Buff_General::OnSelfTurnEnd());
  UnitPtr owner = unitObject();
  if (buffInfo_.Follow == EChannelFollowType::None) {
    SetFollow(EChannelFollowType::UnitPosition);
    if (owner) {
      // The start moves to where the owner ends its turn while the aim stays, which fixes a new
      // offset. Aimed at (4,0) from (0,0) and ending at (1,0), the offset becomes (3,0). A channel
      // that already follows skips this and keeps its offset.
      actionNode_->m_posUnitStart = owner->m_position;
      if (std::shared_ptr<CB_Action> action = Action()) action->ProcessActionNode(owner, nullptr, actionNode_);
    }
  }
  // The follower was bound with the old follow type and node, so it is bound again with the
  // current ones.
  if (anvHelper_ && anv_ && FollowArea()) anvHelper_ = FollowArea()(*anv_.Get(), owner, actionNode_, buffInfo_.Follow);
}

engine::IEnumerator CB_Buff_Channel::OnSelfTurnStart() {
  CHANNEL_INLINE(CB_Buff_General::OnSelfTurnStart());
  // Keeps this buff alive for the rest of the release, which runs after the detach.
  std::shared_ptr<CB_Buff> keep = shared_from_this();
  UnitPtr owner = unitObject();
  // The detach comes before the row is looked at, so a channel that cannot be released is still
  // removed.
  Detach();
  std::shared_ptr<CB_Action> action = Action();
  if (!action || !owner) co_return;
  ParkAreaView(false);
  if (!actionNode_->actionContainer) actionNode_->actionContainer = std::make_shared<CB_ActionContainer>();
  actionNode_->actionContainer->m_actionData = row_;
  // The copy keeps the old start and aim, which ReAim needs once the start below is overwritten.
  const NodePtr origin = actionNode_->Clone();
  actionNode_->m_posUnitStart = owner->m_position;
  // A single-target action goes to where its first target stands now, whatever its health; if the
  // target cannot be found, the saved aim stays.
  if (!IsSingle(action)) ReAim(*origin, *actionNode_, false, buffInfo_.Follow);
  else if (!actionNode_->m_TargetUnitIds.empty())
    if (UnitPtr target = UnitById(actionNode_->m_TargetUnitIds.front())) actionNode_->m_actionPosition = target->m_position;
  action->ProcessActionNode(owner, nullptr, actionNode_);

  // The listeners are collected before the launch and held by shared pointers, so the same ones
  // hear the end even if the action removes them from the owner.
  std::vector<std::shared_ptr<CB_Buff_OnChannel>> listeners;
  for (const BuffDataPtr& r : CB_Buff::GetBuffOnUnit(*owner, "OnChannel"))
    if (auto b = std::dynamic_pointer_cast<CB_Buff_OnChannel>(r->m_buff())) listeners.push_back(b);
  for (const auto& l : listeners) l->ChannelLaunch(actionNode_);
  CHANNEL_INLINE(CB_Buff_DoAction::PerformSingleActionAndWait(owner, actionNode_));
  for (const auto& l : listeners) l->ChannelLaunchEnded();
}

void CB_Buff_Channel::OnFaint() {
  CB_Buff_General::OnFaint();
  Detach();
}

// The presentation holds a raw pointer to this object, so a buff destroyed without a detach must
// also take itself off. The flag makes a second call do nothing.
CB_Buff_Channel::~CB_Buff_Channel() { UnregisterPreviewer(); }

void CB_Buff_Channel::UnregisterPreviewer() {
  if (!previewerRegistered_) return;
  previewerRegistered_ = false;
  if (IB_ModePresentation* ui = IB_ModePresentation::Current()) ui->RemoveAreaPreviewer(this);
}

void CB_Buff_Channel::OnDetach() {
  UnregisterPreviewer();
  ParkAreaView(true);
  OnCancelPreview();
  CB_Buff_General::OnDetach();
}

void CB_Buff_Channel::OnGetState() {
  CB_Buff_General::OnGetState();
  if (BuffDataPtr record = buffData(); record && actionNode_)
    record->ChangeParam([this](CSON& p) { actionNode_->ReplaceElement(p); });
}

std::optional<std::vector<CDatabaseRow>> CB_Buff_Channel::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows = CB_Buff_General::GetSubDatabaseRowIds().value_or(std::vector<CDatabaseRow>{});
  // The id is read from the parameters, not from buffInfo_, so this does not depend on OnSetup
  // having run.
  const std::string id = ParamString("ActionId", "");
  const CDatabaseRow row{EDatabaseType::ACTION, id};
  if (!id.empty() && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  return rows;
}

bool CB_Buff_Channel::PreviewHit(const UnitPtr& unit, CGridVector position) {
  UnitPtr owner = unitObject();
  std::shared_ptr<CB_Action> action = Action();
  if (!owner || !unit || !action) return false;
  const CGridVector aim = actionNode_->m_actionPosition;
  const CGridVector start = actionNode_->m_posUnitStart;
  // The offset uses the old start, so this line must precede the one that overwrites it. With aim
  // (6,0), start (0,0) and the owner now at (2,1), the area is tested at (8,1).
  if (buffInfo_.Follow == EChannelFollowType::UnitPosition) actionNode_->m_actionPosition = (aim - start) + owner->m_position;
  actionNode_->m_posUnitStart = owner->m_position;
  actionNode_->m_posUnitEnd = owner->m_position;
  const CGridVector own = unit->m_position;
  // The unit is placed on the asked position just for the hit test and put back right after it.
  unit->m_position = position;
  const bool hit = action->TargetHit(owner, unit, actionNode_);
  unit->m_position = own;
  actionNode_->m_actionPosition = aim;
  actionNode_->m_posUnitStart = start;
  if (CB_ActionNodeView* view = anv_.Get()) view->ShowPreview(hit);
  return hit;
}

void CB_Buff_Channel::OnCancelPreview() {
  if (CB_ActionNodeView* view = anv_.Get()) view->ShowPreview(false);
}

CB_ActionNodeView* CB_Buff_Channel::areaView() const { return anv_.Get(); }
