/*
 * Each check finds the units inside the area, takes recorded children from healthy units outside
 * it, attaches children to units inside that hold none of theirs, and compares the ids found with
 * those of the previous check. The map _attachedBuff, keyed by unit id, links these steps:
 * CheckAura fills it, DetachListed shortens its lists, and OnGetState and OnResumeState carry it
 * through a save. OnSetup must run first, because it fetches the row and builds the node without
 * which CheckAura gives up. The turn hooks go through CheckAndPerform, a coroutine that waits for
 * the action, while OnAttach is a plain function and cannot wait.
 */
#include "battle/buffs/actions/CB_Buff_Aura.h"

#include <algorithm>
#include <charconv>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/actions/CB_Buff_DoAction.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CDatabase.h"

// Runs a nested routine to its end inside the calling coroutine and passes on what it yields. The
// argument is evaluated once, so a call given here starts one routine.
#define AURA_INLINE(routine)                                        \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {

bool Contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Detaches the buffs of the unit whose instance ids are listed, taking them off the list.
void DetachListed(CB_UnitObject& unit, std::vector<int32_t>& ids) {
  // The loop walks a copy, so its iterators stay valid when DetachBuff changes the unit's own
  // list.
  const CB_Buff::BuffList records = unit.m_buff;
  for (const CB_Buff::BuffDataPtr& r : records) {
    auto it = r ? std::find(ids.begin(), ids.end(), r->m_buffInstanceID) : ids.end();
    if (it == ids.end()) continue;
    // The id leaves the list before the detach, so code run by the detach no longer finds it
    // there. With ids {7, 9} on a unit that holds 7 and 8, buff 7 is detached and 9 stays listed.
    ids.erase(it);
    unit.DetachBuff(r);
  }
}

}  // namespace

void CB_Buff_Aura::OnSetup() {
  CB_Buff_General::OnSetup();
  buffInfo_.ActionId = ParamString("ActionId", "");
  buffInfo_.DoActionAfterAura = ParamBool("DoActionAfterAura", false);
  ActionData = buffInfo_.ActionId.empty() ? nullptr : CDatabase::Action().GetData(buffInfo_.ActionId);
  UnitPtr owner = unitObject();
  // The node is built once and kept; CheckAura moves it to the owner's position before each use.
  if (ActionData && CB_Manager::Instance())
    AuraActionNode = CB_ActionNode::Build(ActionData, owner.get(), EWeaponQuality::NORMAL, true);
}

void CB_Buff_Aura::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  // CheckAura stands first in the condition because it also hands out and takes away children,
  // which must happen even when no action is to follow.
  if (CheckAura() && buffInfo_.DoActionAfterAura)
    if (NodePtr node = AuraActionToPerform()) CB_Buff_DoAction::PerformSingleAction(unitObject(), node);
}

CB_Buff::NodePtr CB_Buff_Aura::AuraActionToPerform() const {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->m_currentTurnDataTrue || !AuraActionNode || !ActionData) return nullptr;
  // The action gets a node object of its own, apart from the one CheckAura goes on re-aiming.
  NodePtr node = AuraActionNode->Clone();
  if (!node->actionContainer) node->actionContainer = std::make_shared<CB_ActionContainer>();
  node->actionContainer->m_actionData = ActionData;
  return node;
}

engine::IEnumerator CB_Buff_Aura::CheckAndPerform() {
  if (IsDead() || !CheckAura() || !buffInfo_.DoActionAfterAura) co_return;
  if (NodePtr node = AuraActionToPerform())
    AURA_INLINE(CB_Buff_DoAction::PerformSingleActionAndWait(unitObject(), node));
}

engine::IEnumerator CB_Buff_Aura::OnTurnStart() {
  // The base routine finishes first, so a buff that dies in it is caught by the IsDead test in
  // CheckAndPerform.
  AURA_INLINE(CB_Buff_General::OnTurnStart());
  AURA_INLINE(CheckAndPerform());
}

engine::IEnumerator CB_Buff_Aura::OnTick() {
  AURA_INLINE(CB_Buff_General::OnTick());
  AURA_INLINE(CheckAndPerform());
}

engine::IEnumerator CB_Buff_Aura::OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  AURA_INLINE(CB_Buff_General::OnAfterAnyUnitAction(unit, node));
  UnitPtr owner = unitObject();
  // Without this test the action performed by a check could set off the next check. Both the unit
  // and the row must match, so the same row used by another unit, or another row used by the
  // owner, still leads to a check.
  const bool own = node && node->actionContainer && node->actionContainer->m_actionData && unit && owner &&
                   unit->m_id == owner->m_id && node->actionContainer->m_actionData->RowId() == buffInfo_.ActionId;
  if (!own) AURA_INLINE(CheckAndPerform());
}

// False also means that the check could not be made. The early returns come before any change to
// the children or to _oldTargets, so the next successful check compares with the last successful
// one.
bool CB_Buff_Aura::CheckAura() {
  UnitPtr owner = unitObject();
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  if (!owner || !ActionData || !AuraActionNode || !world) return false;
  std::shared_ptr<CB_Action> action = CB_Action::Get(AuraActionNode->actionContainer ? AuraActionNode->actionContainer->m_actionData
                                                                                     : ActionData);
  if (!action) return false;
  // Start and aim are both set to the owner's place before the node is processed, validated and
  // searched for targets, otherwise the area would lag behind a moving owner.
  AuraActionNode->m_posUnitStart = owner->m_position;
  AuraActionNode->m_actionPosition = owner->m_position;
  action->ProcessActionNode(owner, nullptr, AuraActionNode);
  if (!action->Valid(owner, AuraActionNode)) return false;
  const CB_Action::UnitList inside = action->GetTarget(owner, AuraActionNode, nullptr);
  std::vector<int32_t> insideIds;
  for (const UnitPtr& u : inside)
    if (u) insideIds.push_back(u->m_id);

  CB_WorldData::UnitList healthy;
  world->GetHealthyUnits(healthy);
  // Units that GetHealthyUnits does not list are passed over here, so outside the area they keep
  // their children and their entry.
  for (const UnitPtr& u : healthy) {
    if (!u || Contains(insideIds, u->m_id)) continue;
    auto entry = _attachedBuff.find(u->m_id);
    if (entry != _attachedBuff.end()) DetachListed(*u, entry->second);
  }

  std::shared_ptr<CSON> nodeParams = ActionNodeToCSON(*AuraActionNode);
  for (const UnitPtr& u : inside) {
    if (!u) continue;
    std::vector<int32_t>& entry = _attachedBuff[u->m_id];
    // One recorded child still on the unit is enough to skip it, so staying inside does not stack
    // children. When none is left, they are attached anew.
    const bool has = std::any_of(u->m_buff.begin(), u->m_buff.end(),
                                 [&](const BuffDataPtr& r) { return r && Contains(entry, r->m_buffInstanceID); });
    if (has) continue;
    BuffList attached;
    AttachBuffToTargets(u, nullptr, nodeParams, &attached);
    // A child is filed under its own m_ownerID, not under the id of u, and one that is already
    // dead is not recorded.
    for (const BuffDataPtr& r : attached)
      if (r && !r->IsBuffDead()) _attachedBuff[r->m_ownerID].push_back(r->m_buffInstanceID);
  }

  // Equal sizes alone prove nothing: going from {3, 5} to {3, 7} keeps the size at 2, but 5 is
  // missing, so the loop reports a change.
  bool changed = insideIds.size() != _oldTargets.size();
  for (int32_t id : _oldTargets)
    if (!Contains(insideIds, id)) changed = true;
  _oldTargets = insideIds;
  return changed;
}

void CB_Buff_Aura::OnDetach() {
  // Children go before the base detach, while the map still tells which unit holds them. Units the
  // world no longer finds are skipped.
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager->WorldData())
    for (auto& [unitId, ids] : _attachedBuff)
      if (UnitPtr unit = manager->WorldData()->GetUnitObject(unitId)) DetachListed(*unit, ids);
  CB_Buff_General::OnDetach();
}

void CB_Buff_Aura::OnGetState() {
  CB_Buff_General::OnGetState();
  BuffDataPtr record = buffData();
  if (!record) return;
  record->ChangeParam([this](CSON& p) {
    p.SetArray("_oldTargets", IdListParam(_oldTargets));
    p.SetObject("_attachedBuff", IdListsByUnitParam(_attachedBuff));
  });
}

void CB_Buff_Aura::OnResumeState() {
  CB_Buff_General::OnResumeState();
  // Clearing first keeps a repeated resume from listing ids twice.
  _oldTargets.clear();
  _attachedBuff.clear();
  using EType = CSON::Element::EElementType;
  if (std::shared_ptr<CSON> targets = ParamArray("_oldTargets"))
    for (int32_t i = 0; i < targets->Count(); ++i)
      if (CSON::ElementPtr e = targets->Item(i); e && e->ElementType() == EType::INTEGER) _oldTargets.push_back(e->RawInt());
  if (std::shared_ptr<CSON> attached = ParamObject("_attachedBuff"))
    for (const CSON::ElementPtr& e : attached->Elements()) {
      if (!e || e->ElementType() != EType::ARRAY) continue;
      int32_t unitId = 0;
      const std::string& key = e->Key();
      // Keys are unit ids written as text: "12" gives 12, while a key that does not start with a
      // number, or one too large for int32_t, is skipped.
      if (std::from_chars(key.data(), key.data() + key.size(), unitId).ec != std::errc()) continue;
      std::vector<int32_t>& list = _attachedBuff[unitId];
      std::shared_ptr<CSON> ids = e->Array();
      for (int32_t i = 0; ids && i < ids->Count(); ++i)
        if (CSON::ElementPtr id = ids->Item(i); id && id->ElementType() == EType::INTEGER) list.push_back(id->RawInt());
    }
}
