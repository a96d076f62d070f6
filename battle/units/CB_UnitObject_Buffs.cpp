// The buffs on a unit: attaching and detaching, the order of the list, and how every event of the
// unit is handed to its buffs. Two walks are used: the safe iteration over the live list (a buff
// attached or detached meanwhile is neither skipped nor visited twice) and a snapshot taken at the
// start (buffs attached meanwhile are not visited; detached ones are, and do nothing as they are
// dead). No iterator into the list outlives a hook call.
#include <algorithm>

#include "battle/actions/CB_ActionNode.h"
#include "battle/units/CB_UnitObject.h"
#include "core/crypto/CGlobalID.h"
#include "core/tasks/CB_Coroutine.h"

namespace {

using BuffDataPtr = CB_UnitObject::BuffDataPtr;
using UnitPtr = CB_UnitObject::UnitPtr;
using NodePtr = CB_UnitObject::NodePtr;

// Relays, inside the calling routine, the task of each buff of a snapshot of list in turn: the
// unit's task yields every value a buff's task yields and goes on with the next buff once that
// one has ended. Every unit hears every turn's events, so the relay is no routine of its own.
#define CB_RELAY_BUFFS(list, hook)                                                                 \
  for (const std::vector<BuffDataPtr> snapshot__ = (list); const BuffDataPtr& record__ : snapshot__) \
    if (std::shared_ptr<CB_Buff> buff__ = record__->m_buff())                                      \
      for (engine::IEnumerator task__ = CB_Coroutine::StartSeamlessCoroutine(hook(*buff__));        \
           task__.MoveNext();)                                                                     \
      co_yield task__.Current()

// What a dispatch does to the unit before anything else, when it does something.
struct NoFirstStep {
  void operator()(CB_UnitObject&) const {}
};

// A dispatch over a snapshot between two cache clearings, skipped for a dead unit when asked; first
// runs on the unit when the dispatch starts.
template <class Hook, class First = NoFirstStep>
engine::IEnumerator SnapshotEvent(UnitPtr self, bool skipWhenDead, Hook hook, First first = {}) {
  first(*self);
  self->CleanAllCachedStatus();
  // A unit without buffs has nobody to hear the event, and what asking whether it lives would
  // keep is cleared at once: most units of a battle go through every event this way.
  if (!self->m_buff.empty() && (!skipWhenDead || self->IsAlive())) CB_RELAY_BUFFS(self->m_buff, hook);
  self->CleanAllCachedStatus();
}

// The events every unit hears at every tick and turn: a unit without buffs has nobody to relay
// them to, so its dispatch is done at once (the first step, the cache cleared) and no routine is
// made for it; callers run the task to its end where they get it, so the order is the same.
template <class Hook, class First = NoFirstStep>
engine::IEnumerator EveryUnitEvent(UnitPtr self, Hook hook, First first = {}) {
  if (self->m_buff.empty()) {
    first(*self);
    self->CleanAllCachedStatus();
    return nullptr;
  }
  return SnapshotEvent(std::move(self), true, std::move(hook), first);
}

engine::IEnumerator TickEvent(UnitPtr self) {
  self->CleanAllCachedStatus();
  if ((!self->m_buff.empty() || !self->m_skill.empty()) && self->IsAlive()) {
    CB_RELAY_BUFFS(self->m_buff, [](CB_Buff& b) { return b.Tick(); });
    for (const auto& skill : self->m_skill)
      if (skill) skill->Charge(skill->Charge() + 1);
  }
  self->CleanAllCachedStatus();
}

engine::IEnumerator TurnStartEvent(UnitPtr self) {
  return EveryUnitEvent(
      std::move(self), [](CB_Buff& b) { return b.TurnStart(); }, [](CB_UnitObject& unit) { unit.ActionCount = 0; });
}

void ResetDelayDeduct(CB_UnitObject& unit) {
  if (unit.m_status->IndexOfKey("CurrentDelayDeduct") >= 0) unit.m_status->SetInt("CurrentDelayDeduct", 0);
}

engine::IEnumerator SelfTurnStartEvent(UnitPtr self) {
  ResetDelayDeduct(*self);
  self->CleanAllCachedStatus();
  if (self->IsAlive()) {
    const int32_t before = self->GetStatusInt("MaxSP");
    self->Sp = before;
    self->MoveCount = 0;
    CB_RELAY_BUFFS(self->m_buff, [](CB_Buff& b) { return b.SelfTurnStart(); });
    self->CleanAllCachedStatus();
    self->Sp = std::max(0, self->Sp + self->GetStatusInt("MaxSP") - before);
  }
  self->CleanAllCachedStatus();
}

engine::IEnumerator SelfTurnEndEvent(UnitPtr self) {
  engine::IEnumerator inner = SnapshotEvent(self, true, [](CB_Buff& b) { return b.SelfTurnEnd(); });
  while (inner.MoveNext()) co_yield inner.Current();
  ResetDelayDeduct(*self);
}

// Cards, discards and skills count as actions; moves, waits and the rest do not.
bool IsCountedAction(const NodePtr& node) {
  if (!node || !node->actionContainer || !node->actionContainer->m_actionData) return false;
  const EActionCategory category = node->actionContainer->m_actionData->m_category;
  return category == EActionCategory::CARD || category == EActionCategory::DISCARD ||
         category == EActionCategory::SKILL;
}

engine::IEnumerator AfterSelfActionEvent(UnitPtr self, NodePtr node) {
  self->CleanAllCachedStatus();
  if (self->IsAlive()) {
    if (IsCountedAction(node)) ++self->ActionCount;
    CB_RELAY_BUFFS(self->m_buff, [node](CB_Buff& b) { return b.BaseOnAfterSelfAction(node); });
  }
  self->CleanAllCachedStatus();
}

#undef CB_RELAY_BUFFS

}  // namespace

void CB_UnitObject::SortBuffs() {
  // Every record's buff is made first (reading a priority makes it), so no set-up hook runs
  // inside the sort itself.
  for (size_t i = 0; i < m_buff.size(); ++i) {
    BuffDataPtr record = m_buff[i];
    record->m_buff();
  }
  auto before = [](const BuffDataPtr& a, const BuffDataPtr& b) {
    const int32_t pa = a->HasBuff() ? a->m_buff()->Priority() : 0;
    const int32_t pb = b->HasBuff() ? b->m_buff()->Priority() : 0;
    return pa != pb ? pa < pb : a->m_buffInstanceID < b->m_buffInstanceID;
  };
  // A stable insertion sort: the list is sorted but for the new record, so this is one pass, with
  // no buffer to allocate.
  for (size_t i = 1; i < m_buff.size(); ++i) {
    for (size_t j = i; j > 0 && before(m_buff[j], m_buff[j - 1]); --j) std::swap(m_buff[j], m_buff[j - 1]);
  }
}

CB_UnitObject::BuffDataPtr CB_UnitObject::AttachBuff(const UnitPtr& casterUnitObject, const std::string& buffClassName,
                                                     const std::shared_ptr<CSON>& pl) {
  CleanAllCachedStatus();
  auto record = std::make_shared<CB_BuffData>();
  record->m_buffInstanceID = CGlobalID::Get();
  record->m_casterID = casterUnitObject ? casterUnitObject->m_id : m_id;
  record->m_buffClassName = buffClassName;
  record->m_ownerID = m_id;
  record->m_param = pl ? pl->Clone() : std::make_shared<CSON>();
  record->SetAttachingUnit(Self());

  m_buff.push_back(record);
  SortBuffs();
  CleanAllCachedStatus();

  if (const auto& buff = record->m_buff()) buff->BaseOnAttach();
  OnSelfBuffAttached(record);
  return record;
}

void CB_UnitObject::DetachBuff(const BuffDataPtr& buffdata) {
  if (!buffdata) return;
  auto it = std::find(m_buff.begin(), m_buff.end(), buffdata);
  if (it == m_buff.end()) return;
  CleanAllCachedStatus();
  BuffDataPtr record = buffdata;  // the caller's handle may be the list's own entry
  m_buff.erase(it);
  if (const auto& buff = record->m_buff()) buff->BaseOnDetach();
  OnSelfBuffDetached(record);
  CleanAllCachedStatus();
}

void CB_UnitObject::OnSelfBuffAttached(const BuffDataPtr& buffdata) {
  CleanAllCachedStatus();
  CB_Buff::LoopBuffData(m_buff, [&buffdata](const BuffDataPtr& r) {
    if (const auto& buff = r->m_buff()) buff->SelfBuffAttached(buffdata);
  });
  CleanAllCachedStatus();
}

void CB_UnitObject::OnSelfBuffDetached(const BuffDataPtr& buffdata) {
  CleanAllCachedStatus();
  CB_Buff::LoopBuffData(m_buff, [&buffdata](const BuffDataPtr& r) {
    if (const auto& buff = r->m_buff()) buff->SelfBuffDetached(buffdata);
  });
  CleanAllCachedStatus();
}

engine::IEnumerator CB_UnitObject::OnTick() { return TickEvent(Self()); }

engine::IEnumerator CB_UnitObject::OnTickEnd() {
  return EveryUnitEvent(Self(), [](CB_Buff& b) { return b.TickEnd(); });
}

engine::IEnumerator CB_UnitObject::OnTurnStart() { return TurnStartEvent(Self()); }

engine::IEnumerator CB_UnitObject::OnTurnEnd() {
  return EveryUnitEvent(Self(), [](CB_Buff& b) { return b.TurnEnd(); });
}

engine::IEnumerator CB_UnitObject::OnSelfTurnStart() { return SelfTurnStartEvent(Self()); }

engine::IEnumerator CB_UnitObject::OnSelfTurnEnd() { return SelfTurnEndEvent(Self()); }

engine::IEnumerator CB_UnitObject::OnBeforeSelfAction(NodePtr actionode) {
  return SnapshotEvent(Self(), true, [actionode](CB_Buff& b) { return b.BaseOnBeforeSelfAction(actionode); });
}

engine::IEnumerator CB_UnitObject::OnAfterSelfAction(NodePtr actionode) {
  return AfterSelfActionEvent(Self(), std::move(actionode));
}

engine::IEnumerator CB_UnitObject::OnBeforeAnyUnitAction(UnitPtr unit, NodePtr actionode) {
  return SnapshotEvent(Self(), true,
                       [unit, actionode](CB_Buff& b) { return b.BaseOnBeforeAnyUnitAction(unit, actionode); });
}

engine::IEnumerator CB_UnitObject::OnAfterAnyUnitAction(UnitPtr unit, NodePtr actionode) {
  return SnapshotEvent(Self(), true,
                       [unit, actionode](CB_Buff& b) { return b.BaseOnAfterAnyUnitAction(unit, actionode); });
}

engine::IEnumerator CB_UnitObject::OnCustomEvent(std::string eventname, std::shared_ptr<CSON> param) {
  return SnapshotEvent(Self(), false,
                       [eventname, param](CB_Buff& b) { return b.BaseOnCustomEvent(eventname, param); });
}

bool CB_UnitObject::OnBeforeGetTarget(const NodePtr& actionode) {
  CleanAllCachedStatus();
  bool changed = false;
  CB_Buff::LoopBuffData(m_buff, [&](const BuffDataPtr& r) {
    if (const auto& buff = r->m_buff())
      if (buff->BaseOnBeforeGetTarget(actionode)) changed = true;
  });
  CleanAllCachedStatus();
  return changed;
}

void CB_UnitObject::OnCardDiscard(const std::shared_ptr<CB_ActionContainer>& actionContainer) {
  CleanAllCachedStatus();
  CB_Buff::LoopBuffData(m_buff, [&](const BuffDataPtr& r) {
    if (const auto& buff = r->m_buff()) buff->BaseOnDiscard(actionContainer);
  });
  CleanAllCachedStatus();
}

void CB_UnitObject::OnBeforeAnyUnitDead(const UnitPtr& unit) {
  CleanAllCachedStatus();
  CB_Buff::LoopBuffData(m_buff, [&](const BuffDataPtr& r) {
    if (const auto& buff = r->m_buff()) buff->BaseOnBeforeAnyUnitDead(unit);
  });
  CleanAllCachedStatus();
}

void CB_UnitObject::OnAfterAnyUnitDead(const UnitPtr& unit) {
  CleanAllCachedStatus();
  CB_Buff::LoopBuffData(m_buff, [&](const BuffDataPtr& r) {
    if (const auto& buff = r->m_buff()) buff->BaseOnAfterAnyUnitDead(unit);
  });
  CleanAllCachedStatus();
}

void CB_UnitObject::GetActionDataParameter(EActionDataParameter kind, const std::shared_ptr<CB_ActionData>& actionData,
                                           const NodePtr& actionNode, CSON::Element& element) {
  CB_Buff::LoopBuffData(m_buff, [&](const BuffDataPtr& r) {
    if (const auto& buff = r->m_buff()) buff->GetActionDataParameter(kind, actionData, actionNode, element);
  });
}

int32_t CB_UnitObject::GetActionDataParameterInt(EActionDataParameter kind,
                                                 const std::shared_ptr<CB_ActionData>& actionData,
                                                 const NodePtr& actionNode, int32_t value) {
  CSON::ElementPtr element = CSON::Element::GetPooledObject(true);
  element->Int(value);
  GetActionDataParameter(kind, actionData, actionNode, *element);
  const int32_t result = element->Int();
  element->ReturnPool();
  return result;
}

CGridUnit CB_UnitObject::GetActionDataParameterGridUnit(EActionDataParameter kind,
                                                        const std::shared_ptr<CB_ActionData>& actionData,
                                                        const NodePtr& actionNode, CGridUnit value) {
  CSON::ElementPtr element = CSON::Element::GetPooledObject(true);
  element->GridUnit(value);
  GetActionDataParameter(kind, actionData, actionNode, *element);
  const CGridUnit result = element->GridUnit();
  element->ReturnPool();
  return result;
}

float CB_UnitObject::GetEnemyTargetScore(const UnitPtr& unitObject, float score) {
  const std::vector<BuffDataPtr> snapshot = m_buff;
  for (const BuffDataPtr& record : snapshot)
    if (const auto& buff = record->m_buff()) score = buff->GetEnemyTargetScore(unitObject, score);
  if (unitObject) score = unitObject->GetBeingTargetScore(Self(), score);
  return score;
}

float CB_UnitObject::GetBeingTargetScore(const UnitPtr& targeter, float score) {
  const std::vector<BuffDataPtr> snapshot = m_buff;
  for (const BuffDataPtr& record : snapshot)
    if (const auto& buff = record->m_buff()) score = buff->GetBeingTargetScore(targeter, score);
  return score;
}

bool CB_UnitObject::OnGetCustomDeck(std::vector<int32_t>& cardsListToFill) {
  bool filled = false;
  CB_Buff::LoopBuffData(m_buff, [&](const BuffDataPtr& r) {
    if (const auto& buff = r->m_buff())
      if (buff->OnGetCustomDeck(cardsListToFill)) filled = true;
  });
  return filled;
}
