/*
 * Stands between the battle and a buff's own On... hooks: the entry points record in BuffPhase
 * which hook is running, and most of them skip a buff that is dead. Plain hooks do this with a
 * PhaseScope on the stack, while hooks that take time run as coroutines through PhaseTask or
 * ActionPhaseTask, which hold a handle to the buff. The dead flag is set at the end of
 * BaseOnDetach and travels through a save inside the record's parameters. The static queries at
 * the end read a unit's buff records and do not look at that flag.
 */
#include "battle/buffs/CB_Buff.h"

#include <unordered_set>

#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSONKept.h"
#include "core/tasks/CB_Coroutine.h"

namespace {

// Runs a hook with the phase set, restoring the phase it found.
class PhaseScope {
 public:
  // The old phase is saved before the body overwrites it, so scopes nest: if a BEFORE_DAMAGE hook
  // leads to Faint on the same buff, the phase is FAINT meanwhile and BEFORE_DAMAGE again
  // afterwards.
  PhaseScope(EBuffPhase& phase, EBuffPhase set) : phase_(phase), saved_(phase) { phase_ = set; }
  // Being a destructor, this also runs when a hook throws or returns early.
  ~PhaseScope() { phase_ = saved_; }
  // A copy would restore the phase a second time, at the wrong moment.
  PhaseScope(const PhaseScope&) = delete;
  PhaseScope& operator=(const PhaseScope&) = delete;

 private:
  // Refers to the field inside the buff, so the buff must outlive the scope, even when its hook
  // leads to its own detachment.
  EBuffPhase& phase_;
  EBuffPhase saved_;
};

}  // namespace

// Owner and record are stored before OnSetup so that the hook can already use them. A dead buff
// keeps its old ones and skips the hook; the result allows chaining in both cases.
CB_Buff& CB_Buff::Setup(const UnitPtr& unitObj, const BuffDataPtr& buffD) {
  if (dead) return *this;
  unitObject_ = unitObj;
  buffData_ = buffD;
  OnSetup();
  return *this;
}

// Asks the owner to detach the record instead of running the hook here; dead is not set by this
// method but by BaseOnDetach. Without an owner or a record nothing happens.
void CB_Buff::Detach() {
  if (dead) return;
  UnitPtr owner = unitObject();
  BuffDataPtr record = buffData();
  if (owner && record) owner->DetachBuff(record);
}

// Gives the step tasks a handle that keeps the buff alive while they are suspended. The fallback
// handle points at the buff but owns nothing, so such a buff must itself outlive every task made
// from it.
std::shared_ptr<CB_Buff> CB_Buff::SelfHandle() {
  // weak_from_this gives an empty pointer for a buff without an owner, where shared_from_this
  // would throw.
  std::shared_ptr<CB_Buff> self = weak_from_this().lock();
  // A buff that no shared pointer holds (made on a test's stack) is handed on without an owner.
  if (!self) self = std::shared_ptr<CB_Buff>(std::shared_ptr<CB_Buff>(), this);
  return self;
}

// ---- Always run, phase saved and restored ----

void CB_Buff::BaseOnAttach() {
  PhaseScope scope(BuffPhase, EBuffPhase::ATTACH);
  OnAttach();
}
void CB_Buff::BaseOnBeforeUnitDead() {
  PhaseScope scope(BuffPhase, EBuffPhase::BEFORE_UNIT_DEAD);
  OnBeforeUnitDead();
}
void CB_Buff::BaseOnAfterUnitDead() {
  PhaseScope scope(BuffPhase, EBuffPhase::AFTER_UNIT_DEAD);
  OnAfterUnitDead();
}
void CB_Buff::BaseOnBeforeAnyUnitDead(const UnitPtr& unit) {
  PhaseScope scope(BuffPhase, EBuffPhase::BEFORE_ANY_UNIT_DEAD);
  OnBeforeAnyUnitDead(unit);
}
void CB_Buff::BaseOnAfterAnyUnitDead(const UnitPtr& unit) {
  PhaseScope scope(BuffPhase, EBuffPhase::AFTER_ANY_UNIT_DEAD);
  OnAfterAnyUnitDead(unit);
}

void CB_Buff::BaseOnDetach() {
  PhaseScope scope(BuffPhase, EBuffPhase::DETACH);
  OnDetach();
  // Set after the hook, so calls that OnDetach makes back into this buff still pass the dead
  // checks; from here on the guarded hooks are skipped.
  dead = true;
}

// ---- Skip a dead buff, phase saved and restored ----

void CB_Buff::GetStatus(CSON::Element& output) {
  PhaseScope scope(BuffPhase, EBuffPhase::GET_STATUS);
  if (!dead) OnGetStatus(output);
}
float CB_Buff::GetEnemyTargetScore(const UnitPtr& unit, float score) {
  PhaseScope scope(BuffPhase, EBuffPhase::GET_STATUS);
  // A dead buff hands the score back unchanged, so it has no influence on the choice of target.
  return dead ? score : OnGetEnemyTargetScore(unit, score);
}
float CB_Buff::GetBeingTargetScore(const UnitPtr& targeter, float score) {
  // Both score queries share GET_STATUS, so a hook cannot tell them apart from a status request by
  // BuffPhase alone.
  PhaseScope scope(BuffPhase, EBuffPhase::GET_STATUS);
  return dead ? score : OnBeingTargetScore(targeter, score);
}
void CB_Buff::Faint() {
  PhaseScope scope(BuffPhase, EBuffPhase::FAINT);
  if (!dead) OnFaint();
}
void CB_Buff::BeforeDamagerBeforeDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  // The info is passed on by reference in all the damage hooks, so what one hook changes is seen
  // by whoever reads the same object next.
  PhaseScope scope(BuffPhase, EBuffPhase::BEFORE_DAMAGER_BEFORE_DAMAGE);
  if (!dead) OnBeforeDamagerBeforeDamage(damager, info);
}
void CB_Buff::BeforeDamage(const UnitPtr& target, CB_DamageInfo& info) {
  PhaseScope scope(BuffPhase, EBuffPhase::BEFORE_DAMAGE);
  if (!dead) OnBeforeDamage(target, info);
}
void CB_Buff::BeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  PhaseScope scope(BuffPhase, EBuffPhase::BEFORE_BEING_DAMAGE);
  if (!dead) OnBeforeBeingDamage(damager, info);
}
void CB_Buff::BeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  PhaseScope scope(BuffPhase, EBuffPhase::BEING_DAMAGE);
  if (!dead) OnBeingDamage(damager, info);
}
void CB_Buff::AfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  PhaseScope scope(BuffPhase, EBuffPhase::AFTER_BEING_DAMAGE);
  if (!dead) OnAfterBeingDamage(damager, info);
}
void CB_Buff::AfterDamage(const UnitPtr& target, CB_DamageInfo& info) {
  PhaseScope scope(BuffPhase, EBuffPhase::AFTER_DAMAGE);
  if (!dead) OnAfterDamage(target, info);
}
void CB_Buff::BeforeAnyUnitDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) {
  PhaseScope scope(BuffPhase, EBuffPhase::BEFORE_ANY_UNIT_DAMAGE);
  if (!dead) OnBeforeAnyUnitDamage(damager, target, info);
}
void CB_Buff::BeforeAnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) {
  PhaseScope scope(BuffPhase, EBuffPhase::BEFORE_ANY_UNIT_BEING_DAMAGE);
  if (!dead) OnBeforeAnyUnitBeingDamage(damager, target, info);
}
void CB_Buff::AnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) {
  PhaseScope scope(BuffPhase, EBuffPhase::ANY_UNIT_BEING_DAMAGE);
  if (!dead) OnAnyUnitBeingDamage(damager, target, info);
}
void CB_Buff::AfterAnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) {
  PhaseScope scope(BuffPhase, EBuffPhase::AFTER_ANY_UNIT_BEING_DAMAGE);
  if (!dead) OnAfterAnyUnitBeingDamage(damager, target, info);
}
void CB_Buff::AfterAnyUnitDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) {
  PhaseScope scope(BuffPhase, EBuffPhase::AFTER_ANY_UNIT_DAMAGE);
  if (!dead) OnAfterAnyUnitDamage(damager, target, info);
}
void CB_Buff::BaseOnDiscard(const std::shared_ptr<CB_ActionContainer>& container) {
  PhaseScope scope(BuffPhase, EBuffPhase::DISCARD);
  if (!dead) OnDiscard(container);
}

// ---- Skip a dead buff, no phase; no check at all ----

void CB_Buff::SelfBuffAttached(const BuffDataPtr& buffdata) {
  // BuffPhase is left as it is, so the hook sees the phase of whatever call led here.
  if (!dead) OnSelfBuffAttached(buffdata);
}
void CB_Buff::SelfBuffDetached(const BuffDataPtr& buffdata) {
  if (!dead) OnSelfBuffDetached(buffdata);
}
// A dead buff answers false without asking its hook.
bool CB_Buff::BaseOnBeforeGetTarget(const NodePtr& node) { return dead ? false : OnBeforeGetTarget(node); }

void CB_Buff::GetActionDataParameter(EActionDataParameter parameter, const std::shared_ptr<CB_ActionData>& actionData,
                                     const NodePtr& actionNode, CSON::Element& ele) {
  OnGetActionDataParameter(parameter, actionData, actionNode, ele);
}

// ---- Step tasks ----

engine::IEnumerator CB_Buff::PhaseTask(std::shared_ptr<CB_Buff> self, EBuffPhase phase, HookTask hook,
                                       std::string eventname, std::shared_ptr<CSON> param) {
  // Set even for a dead buff and not put back at the end, unlike in ActionPhaseTask: BuffPhase
  // keeps this value until something else changes it.
  self->BuffPhase = phase;
  // Checked once, at the start; a buff that dies during its hook still has the rest of that hook
  // run.
  if (self->dead) co_return;
  // The hook receives references to this coroutine's own parameters, which stay valid across its
  // waits. The loop then passes each of its steps on to the caller.
  engine::IEnumerator inner = CB_Coroutine::StartSeamlessCoroutine(hook(*self, eventname, param));
  while (inner.MoveNext()) co_yield inner.Current();
}

engine::IEnumerator CB_Buff::ActionPhaseTask(std::shared_ptr<CB_Buff> self, EBuffPhase phase, ActionHookTask hook,
                                             UnitPtr unit, NodePtr node) {
  // Comes before the phase is touched, so a dead buff leaves BuffPhase alone.
  if (self->dead) co_return;
  // The phase stays set while the hook waits between steps and is restored only once the hook has
  // run to its end. A plain hook called during such a wait returns to this phase through its
  // PhaseScope.
  const EBuffPhase saved = self->BuffPhase;
  self->BuffPhase = phase;
  engine::IEnumerator inner = CB_Coroutine::StartSeamlessCoroutine(hook(*self, unit, node));
  while (inner.MoveNext()) co_yield inner.Current();
  self->BuffPhase = saved;
}

engine::IEnumerator CB_Buff::SelfTurnStart() {
  // The lambda fits a hook without arguments to the signature PhaseTask expects; the empty name
  // and null parameter are fillers it ignores. The turn and tick tasks below work the same way.
  return PhaseTask(SelfHandle(), EBuffPhase::SELF_TURN_START,
                   [](CB_Buff& b, const std::string&, const std::shared_ptr<CSON>&) { return b.OnSelfTurnStart(); }, {},
                   nullptr);
}
engine::IEnumerator CB_Buff::SelfTurnEnd() {
  return PhaseTask(SelfHandle(), EBuffPhase::SELF_TURN_END,
                   [](CB_Buff& b, const std::string&, const std::shared_ptr<CSON>&) { return b.OnSelfTurnEnd(); }, {},
                   nullptr);
}
engine::IEnumerator CB_Buff::TurnStart() {
  return PhaseTask(SelfHandle(), EBuffPhase::TURN_START,
                   [](CB_Buff& b, const std::string&, const std::shared_ptr<CSON>&) { return b.OnTurnStart(); }, {},
                   nullptr);
}
engine::IEnumerator CB_Buff::TurnEnd() {
  return PhaseTask(SelfHandle(), EBuffPhase::TURN_END,
                   [](CB_Buff& b, const std::string&, const std::shared_ptr<CSON>&) { return b.OnTurnEnd(); }, {},
                   nullptr);
}
engine::IEnumerator CB_Buff::Tick() {
  return PhaseTask(SelfHandle(), EBuffPhase::TICK,
                   [](CB_Buff& b, const std::string&, const std::shared_ptr<CSON>&) { return b.OnTick(); }, {},
                   nullptr);
}
engine::IEnumerator CB_Buff::TickEnd() {
  return PhaseTask(SelfHandle(), EBuffPhase::TICK_END,
                   [](CB_Buff& b, const std::string&, const std::shared_ptr<CSON>&) { return b.OnTickEnd(); }, {},
                   nullptr);
}
engine::IEnumerator CB_Buff::BaseOnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param) {
  // Name and parameter handle are copied into the task, so the caller's own variables need not
  // last until the event has been handled.
  return PhaseTask(
      SelfHandle(), EBuffPhase::CUSTOM_EVENT,
      [](CB_Buff& b, const std::string& name, const std::shared_ptr<CSON>& p) { return b.OnCustomEvent(name, p); },
      eventname, param);
}

engine::IEnumerator CB_Buff::BaseOnBeforeSelfAction(const NodePtr& node) {
  // The hooks for the buff's own actions take just the node, so the unit is passed as null and
  // ignored by the lambda.
  return ActionPhaseTask(SelfHandle(), EBuffPhase::BEFORE_SELF_ACTION,
                         [](CB_Buff& b, const UnitPtr&, const NodePtr& n) { return b.OnBeforeSelfAction(n); }, nullptr,
                         node);
}
engine::IEnumerator CB_Buff::BaseOnAfterSelfAction(const NodePtr& node) {
  return ActionPhaseTask(SelfHandle(), EBuffPhase::AFTER_SELF_ACTION,
                         [](CB_Buff& b, const UnitPtr&, const NodePtr& n) { return b.OnAfterSelfAction(n); }, nullptr,
                         node);
}
engine::IEnumerator CB_Buff::BaseOnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  // Here the unit is passed on as well, and the task keeps its own handles to unit and node across
  // the waits.
  return ActionPhaseTask(SelfHandle(), EBuffPhase::BEFORE_ANY_UNIT_ACTION,
                         [](CB_Buff& b, const UnitPtr& u, const NodePtr& n) { return b.OnBeforeAnyUnitAction(u, n); },
                         unit, node);
}
engine::IEnumerator CB_Buff::BaseOnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  return ActionPhaseTask(SelfHandle(), EBuffPhase::AFTER_ANY_UNIT_ACTION,
                         [](CB_Buff& b, const UnitPtr& u, const NodePtr& n) { return b.OnAfterAnyUnitAction(u, n); },
                         unit, node);
}

// ---- Saved state ----

void CB_Buff::OnGetState() {
  // The flag is stored among the record's parameters so that it is saved with them; without a
  // record or parameters nothing is written.
  if (BuffDataPtr record = buffData(); record && record->m_param) record->m_param->SetBoolean("_dead", dead);
}

// Counterpart of OnGetState. The current value serves as the fallback when the flag is not there,
// and a buff resumed as dead ignores Setup and its guarded hooks.
void CB_Buff::OnResumeState() {
  // A resumed record's parameters are still the saved bytes: the one flag is read from them
  // without reading the rest, which the buff may never need.
  if (BuffDataPtr record = buffData(); record && record->m_param)
    dead = csonkept::GetBoolean(*record->m_param, "_dead", dead);
}

// ---- Queries over a unit's buff list ----

CB_Buff::BuffList CB_Buff::GetBuffOnUnit(const CB_UnitObject& unitObj, std::string_view BuffClassName,
                                         BuffList listToFill) {
  // The list is taken by value and matches are added behind what it already holds, so the caller
  // has to use the returned list. Duplicates are not filtered: chaining two queries can list a
  // record twice.
  for (const BuffDataPtr& record : unitObj.m_buff)
    if (record->m_buffClassName == BuffClassName) listToFill.push_back(record);
  return listToFill;
}

CB_Buff::BuffList CB_Buff::GetBuffOnUnitByBuffId(const CB_UnitObject& unitObj, std::string_view BuffId,
                                                 BuffList listToFill) {
  for (const BuffDataPtr& record : unitObj.m_buff) {
    // A record without parameters gets an empty id and therefore matches nothing but an empty
    // BuffId.
    const std::string id = record->m_param ? record->m_param->GetString("Id", "") : std::string();
    if (id == BuffId) listToFill.push_back(record);
  }
  return listToFill;
}

CB_Buff::BuffList CB_Buff::GetBuffOnUnitByTag(const CB_UnitObject& unitObj, std::string_view tag, BuffList listToFill) {
  // A copy: asking for the default tags may make a buff, whose set-up may change the list.
  const BuffList records = unitObj.m_buff;
  // A record matches through its own "Tag" array or through its buff's default tags; own tags add
  // to the defaults and do not replace them.
  for (const BuffDataPtr& record : records) {
    bool found = false;
    if (record->m_param && record->m_param->IndexOfKey("Tag") >= 0) {
      auto tags = record->m_param->GetArray("Tag");
      for (int32_t i = 0; i < tags->Count() && !found; ++i) {
        auto e = tags->Item(i);
        // A missing item never matches, and one that yields no string is compared as an empty one.
        found = e && e->String().value_or(std::string()) == tag;
      }
    }
    // The defaults come second because asking for them may create the buff. With own tag "fire"
    // and default "poison", a search for "fire" ends above, while "poison" goes on to m_buff().
    if (!found) {
      if (const auto& buff = record->m_buff())
        if (const std::vector<std::string>* defaults = buff->DefaultBuffTag())
          for (const std::string& t : *defaults)
            if (t == tag) found = true;
    }
    // Added once per record, even if several of its tags match.
    if (found) listToFill.push_back(record);
  }
  return listToFill;
}

int32_t CB_Buff::GetBuffCount(const CB_UnitObject& unitObj, std::string_view BuffClassName) {
  // Counts every record of the class, so several buffs of one class on the unit each add one.
  int32_t count = 0;
  for (const BuffDataPtr& record : unitObj.m_buff)
    if (record->m_buffClassName == BuffClassName) ++count;
  return count;
}

int32_t CB_Buff::GetBuffIdCount(const CB_UnitObject& unitObj, std::string_view BuffId) {
  int32_t count = 0;
  for (const BuffDataPtr& record : unitObj.m_buff) {
    // Uses the same id rule as GetBuffOnUnitByBuffId, so the count equals the number of records
    // that query would add; keep the two in step.
    const std::string id = record->m_param ? record->m_param->GetString("Id", "") : std::string();
    if (id == BuffId) ++count;
  }
  return count;
}
