/*
 * Fires its children on one configured battle event, chosen from turns, ticks, actions, deaths,
 * discards, damage and healing. Each hook compares its own event with buffInfo.Event and ends in
 * Fire, which counts the trigger, refreshes the action node and attaches the children. Action
 * hooks first store their node in lastActionNode, which hooks without a node of their own then
 * pass on. Damage and healing events are not coded one by one: they are rows of a table that Holds
 * checks against the damage record. The last node and the chain mark are saved and restored with
 * the buff's state.
 */
#include "battle/buffs/CB_Buff_OnEvent.h"

#include <climits>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/units/CB_UnitObject.h"

namespace {

using E = CB_Buff_OnEvent::EventType;

// The unit a damage rule hands the children to.
enum class ETo { Other, Owner };
// Which hook judges a damage rule.
enum class EHook { BeforeDamagerBeforeDamage, BeforeDamage, BeforeBeingDamage, AfterBeingDamage, AfterDamage, AfterAnyUnitDamage };
// What the record's type must be: a damage type (0 to 7), or healing.
enum class EKind { Damage, Heal };

// One row per damage or healing event. The rows are filled by position, so a new field belongs at
// the end with a default, as with kill, or every row must change.
struct DamageRule {
  E event;
  EHook hook;
  // When false, only damage whose source is CARD fits the rule.
  bool anySource;
  // The other unit (damager or target) must be on another team.
  bool enemy;
  EKind kind;
  // The least amount; INT_MIN for any.
  int32_t minAmount;
  // Whether the buff's DamageTypeFilter is applied on top of the kind.
  bool filter;
  ETo to;
  // Passed on to Fire: true counts the trigger before the children are attached, false after.
  bool triggerFirst;
  // Also requires the other unit to stand at exactly 0 hit points.
  bool kill = false;
};

constexpr int32_t kAny = INT_MIN;

// Each event appears in one row, so a hook fires the buff at most once; a second row with the same
// event and hook would fire it twice. The "EVEN_IF_0" rows differ: AFTER_DAMAGE_EVEN_IF_0 asks for
// at least 0, while the others take any amount, negative ones included.
const DamageRule kDamageRules[] = {
    {E::AFTER_DAMAGE, EHook::AfterDamage, false, false, EKind::Damage, 1, true, ETo::Other, true},
    {E::AFTER_DAMAGE_EVEN_IF_0, EHook::AfterDamage, false, false, EKind::Damage, 0, true, ETo::Other, true},
    {E::BEFORE_DAMAGE_ENEMY, EHook::BeforeDamage, false, true, EKind::Damage, 1, true, ETo::Other, true},
    {E::AFTER_DAMAGE_ENEMY, EHook::AfterDamage, false, true, EKind::Damage, 1, true, ETo::Other, true},
    {E::BEFORE_HEAL, EHook::BeforeDamage, false, false, EKind::Heal, kAny, false, ETo::Other, true},
    {E::AFTER_HEAL, EHook::AfterDamage, false, false, EKind::Heal, kAny, false, ETo::Other, false},
    {E::AFTER_BEING_DAMAGE, EHook::AfterBeingDamage, false, false, EKind::Damage, 1, true, ETo::Other, true},
    {E::AFTER_BEING_DAMAGE_EVEN_IF_0, EHook::AfterBeingDamage, false, false, EKind::Damage, kAny, true, ETo::Other, true},
    {E::AFTER_BEING_DAMAGE_END, EHook::AfterAnyUnitDamage, false, false, EKind::Damage, 1, true, ETo::Owner, true},
    {E::BEFORE_DAMAGER_BEFORE_DAMAGE, EHook::BeforeDamagerBeforeDamage, false, false, EKind::Damage, 1, true, ETo::Other, true},
    {E::BEFORE_BEING_DAMAGE, EHook::BeforeBeingDamage, false, false, EKind::Damage, 1, true, ETo::Other, true},
    {E::BEFORE_BEING_DAMAGE_EVEN_IF_0, EHook::BeforeBeingDamage, false, false, EKind::Damage, kAny, true, ETo::Other, true},
    {E::AFTER_BEING_DAMAGE_BY_ENEMY, EHook::AfterBeingDamage, false, true, EKind::Damage, 1, true, ETo::Other, true},
    {E::AFTER_BEING_DAMAGE_BY_ENEMY_EVEN_IF_0, EHook::AfterBeingDamage, false, true, EKind::Damage, kAny, true, ETo::Other, true},
    {E::BEFORE_BEING_DAMAGE_BY_ENEMY, EHook::BeforeBeingDamage, false, true, EKind::Damage, 1, true, ETo::Other, true},
    {E::AFTER_BEING_ANY_DAMAGE, EHook::AfterBeingDamage, true, false, EKind::Damage, 1, true, ETo::Other, true},
    {E::AFTER_BEING_ANY_DAMAGE_EVEN_IF_0, EHook::AfterBeingDamage, true, false, EKind::Damage, kAny, true, ETo::Other, true},
    {E::BEFORE_BEING_ANY_DAMAGE, EHook::BeforeBeingDamage, true, false, EKind::Damage, 1, true, ETo::Other, true},
    {E::AFTER_BEING_HEAL, EHook::AfterBeingDamage, false, false, EKind::Heal, 1, true, ETo::Other, true},
    {E::BEFORE_BEING_HEAL, EHook::BeforeBeingDamage, false, false, EKind::Heal, 1, true, ETo::Other, true},
    {E::AFTER_BEING_ANY_HEAL, EHook::AfterBeingDamage, true, false, EKind::Heal, 1, true, ETo::Other, true},
    {E::BEFORE_BEING_ANY_HEAL, EHook::BeforeBeingDamage, true, false, EKind::Heal, 1, true, ETo::Other, true},
    {E::KILL, EHook::AfterDamage, false, true, EKind::Damage, 1, false, ETo::Other, true, true},
};

bool IsDamageType(EB_DamageType t) {
  const auto v = static_cast<int32_t>(t);
  return v >= 0 && v <= 7;
}

// What kind of own action a node is: its card's category, and for a card whether it is a weapon.
struct ActionKind {
  bool weaponCard = false;
  bool skill = false;
  bool move = false;
  // END is also what a node without action data reports, so such a node can close a chain in
  // JudgeAfterSelfAction.
  EActionChainPhase phase = EActionChainPhase::END;
};

// A missing node, container or action data gives the defaults: no kind at all, and the END phase.
ActionKind KindOf(const CB_Buff::NodePtr& node) {
  ActionKind k;
  if (!node || !node->actionContainer || !node->actionContainer->m_actionData) return k;
  const CB_ActionData& data = *node->actionContainer->m_actionData;
  // A card without baked data cannot carry the tag and therefore counts as a weapon card.
  const bool nonWeapon = data.m_bakedData && data.m_bakedData->ContainTag("NonWeapon");
  k.weaponCard = data.m_category == EActionCategory::CARD && !nonWeapon;
  k.skill = data.m_category == EActionCategory::SKILL;
  k.move = data.m_category == EActionCategory::MOVE;
  k.phase = data.m_actionChainPhase;
  return k;
}

}  // namespace

// Any takes every type, healing included, while AnyDamage takes only the raw values 0 to 7. A
// filter value outside the enum accepts nothing.
bool CB_Buff_OnEvent::Accepts(EDamageType filter, EB_DamageType type) {
  switch (filter) {
    case EDamageType::Phy: return type == EB_DamageType::PHYISCAL_DAMAGE;
    case EDamageType::Mag: return type == EB_DamageType::MAGICAL_DAMAGE;
    case EDamageType::Fir: return type == EB_DamageType::FIRE_DAMAGE;
    case EDamageType::Wat: return type == EB_DamageType::WATER_DAMAGE;
    case EDamageType::Ele: return type == EB_DamageType::ELECTRICAL_DAMAGE;
    case EDamageType::Tox: return type == EB_DamageType::TOXIC_DAMAGE;
    case EDamageType::Real: return type == EB_DamageType::REAL_DAMAGE;
    case EDamageType::Ero: return type == EB_DamageType::EROSION_DAMAGE;
    case EDamageType::Heal: return type == EB_DamageType::HEAL;
    case EDamageType::Any: return true;
    case EDamageType::AnyDamage: return IsDamageType(type);
  }
  return false;
}

void CB_Buff_OnEvent::OnSetup() {
  CB_Buff_General::OnSetup();
  std::shared_ptr<CSON> params = Params();
  // Starts from the defaults, since the enum reads below fall back on the current values.
  buffInfo = BuffInfo{};
  buffInfo.Event = ReadEnum(params.get(), "Event", buffInfo.Event);
  buffInfo.RefreshActionNode = ParamBool("RefreshActionNode", false);
  buffInfo.RefreshHudOnTrigger = ParamBool("RefreshHudOnTrigger", false);
  buffInfo.DamageTypeFilter = ReadEnum(params.get(), "DamageTypeFilter", buffInfo.DamageTypeFilter);
}

void CB_Buff_OnEvent::OnAttach() {
  CB_Buff_General::OnAttach();
  if (buffInfo.RefreshHudOnTrigger)
    if (UnitPtr owner = unitObject()) WaitUpdateHud(owner);
}

void CB_Buff_OnEvent::OnDetach() {
  // Fires before the base class handles the detach, the reverse of the hooks that call the base
  // first, so the children go out ahead of that work.
  if (Is(E::DETACH)) Fire(true, unitObject(), lastActionNode);
  CB_Buff_General::OnDetach();
}

void CB_Buff_OnEvent::OnBeforeUnitDead() {
  if (Is(E::BEFORE_DEAD)) Fire(true, unitObject(), lastActionNode);
}

void CB_Buff_OnEvent::OnAfterUnitDead() {
  if (Is(E::DEAD)) Fire(true, unitObject(), lastActionNode);
}

// A given list of targets replaces the single target, even when the list is empty. In both orders
// the action node is refreshed before the children are attached; only the place of the trigger
// changes.
void CB_Buff_OnEvent::Fire(bool triggerFirst, const UnitPtr& target, const NodePtr& node,
                           const std::vector<UnitPtr>* targets) {
  const auto refresh = [&] {
    if (buffInfo.RefreshActionNode && node) RefreshActionNode(node);
  };
  const auto attach = [&] {
    if (targets) AttachBuffToTargets(*targets);
    else AttachBuffToTargets(target);
  };
  if (triggerFirst) {
    Triggered(true, nullptr, true);
    refresh();
    attach();
  } else {
    refresh();
    attach();
    Triggered(true, nullptr, true);
  }
}

// Aims at the units the action hits, or at the owner when there is no node. The single target is
// passed as null because Fire uses the list instead.
void CB_Buff_OnEvent::FireOnAction(bool triggerFirst, const NodePtr& node) {
  std::vector<UnitPtr> targets;
  if (node) targets = _GetHitTargets({}, node);
  else if (UnitPtr owner = unitObject()) targets.push_back(owner);
  Fire(triggerFirst, nullptr, node, &targets);
}

// ---- Turns and ticks ----

engine::IEnumerator CB_Buff_OnEvent::OnTick() {
  CB_Buff_General::OnTick();
  // Tick events attach the children first and count the trigger afterwards; the turn events below
  // do it the other way round.
  if (Is(E::TICK)) Fire(false, unitObject(), lastActionNode);
  return nullptr;
}

engine::IEnumerator CB_Buff_OnEvent::OnTickEnd() {
  if (Is(E::TICK_END)) Fire(false, unitObject(), lastActionNode);
  return nullptr;
}

engine::IEnumerator CB_Buff_OnEvent::OnSelfTurnStart() {
  CB_Buff_General::OnSelfTurnStart();
  if (Is(E::SELF_TURN_START)) Fire(true, unitObject(), lastActionNode);
  return nullptr;
}

engine::IEnumerator CB_Buff_OnEvent::OnSelfTurnEnd() {
  CB_Buff_General::OnSelfTurnEnd();
  if (Is(E::SELF_TURN_END)) Fire(true, unitObject(), lastActionNode);
  return nullptr;
}

engine::IEnumerator CB_Buff_OnEvent::OnTurnStart() {
  CB_Buff_General::OnTurnStart();
  if (Is(E::TURN_START)) Fire(true, unitObject(), lastActionNode);
  return nullptr;
}

engine::IEnumerator CB_Buff_OnEvent::OnTurnEnd() {
  CB_Buff_General::OnTurnEnd();
  if (Is(E::TURN_END)) Fire(true, unitObject(), lastActionNode);
  return nullptr;
}

// ---- Actions ----

engine::IEnumerator CB_Buff_OnEvent::OnBeforeSelfAction(const NodePtr& node) {
  CB_Buff_General::OnBeforeSelfAction(node);
  // Stored whatever the configured event is, because later damage, turn and death events hand this
  // node to Fire.
  lastActionNode = node;
  JudgeBeforeSelfAction(node);
  return nullptr;
}

// Chain phases play no part here, so every link of a chain that fits the event fires by itself,
// unlike in JudgeAfterSelfAction.
void CB_Buff_OnEvent::JudgeBeforeSelfAction(const NodePtr& node) {
  const ActionKind k = KindOf(node);
  bool fires = false;
  switch (buffInfo.Event) {
    case E::BEFORE_ACTION: fires = true; break;
    case E::BEFORE_USE_CARD: fires = k.weaponCard; break;
    case E::BEFORE_USE_SKILL: fires = k.skill; break;
    case E::BEFORE_USE_SKILL_OR_CARD: fires = k.skill || k.weaponCard; break;
    case E::BEFORE_MOVE: fires = k.move; break;
    default: break;
  }
  // Attaches before counting the trigger, while the events after an action count the trigger
  // first.
  if (fires) FireOnAction(false, node);
}

engine::IEnumerator CB_Buff_OnEvent::OnAfterSelfAction(const NodePtr& node) {
  CB_Buff_General::OnAfterSelfAction(node);
  lastActionNode = node;
  JudgeAfterSelfAction(node);
  return nullptr;
}

// AFTER_ACTION and AFTER_MOVE fire per action. The card and skill events go on to the chain
// handling, which holds back an intermediate link until the chain ends.
void CB_Buff_OnEvent::JudgeAfterSelfAction(const NodePtr& node) {
  const ActionKind k = KindOf(node);
  switch (buffInfo.Event) {
    case E::AFTER_ACTION: FireOnAction(true, node); return;
    case E::AFTER_MOVE:
      if (k.move) FireOnAction(true, node);
      return;
    case E::AFTER_USE_CARD:
    case E::AFTER_USE_SKILL:
    case E::AFTER_USE_SKILL_OR_CARD: break;
    default: return;
  }
  // A chain that begins with a matching link fires once, after its end link, whatever that is;
  // the mark is cleared whenever the chain's end fires it.
  const bool matches = Is(E::AFTER_USE_CARD)    ? k.weaponCard
                       : Is(E::AFTER_USE_SKILL) ? k.skill
                                                : k.weaponCard || k.skill;
  // With AFTER_USE_CARD, an intermediate weapon card only sets the mark; a following skill in the
  // END phase does not match but finds the mark and fires once. A matching link in any phase but
  // INTERMEDIATE fires at once and clears the mark, so it is not counted twice.
  if (matches) {
    if (k.phase == EActionChainPhase::INTERMEDIATE) {
      usingIntermediateCard = true;
      return;
    }
    usingIntermediateCard = false;
    FireOnAction(true, node);
    return;
  }
  // A link that neither matches nor ends the chain leaves the mark standing for a later one.
  if (usingIntermediateCard && k.phase == EActionChainPhase::END) {
    usingIntermediateCard = false;
    FireOnAction(true, node);
  }
}

engine::IEnumerator CB_Buff_OnEvent::OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  CB_Buff_General::OnBeforeAnyUnitAction(unit, node);
  // From here the stored node may belong to another unit's action, not just to one of the owner.
  lastActionNode = node;
  // The children go to the acting unit, not to the owner.
  if (Is(E::BEFORE_ANY_UNIT_ACTION)) Fire(true, unit, node);
  return nullptr;
}

engine::IEnumerator CB_Buff_OnEvent::OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  CB_Buff_General::OnAfterAnyUnitAction(unit, node);
  lastActionNode = node;
  if (Is(E::AFTER_ANY_UNIT_ACTION)) Fire(true, unit, node);
  return nullptr;
}

void CB_Buff_OnEvent::OnDiscard(const std::shared_ptr<CB_ActionContainer>& container) {
  CB_Buff_General::OnDiscard(container);
  if (Is(E::AFTER_DISCARD)) Fire(false, unitObject(), lastActionNode);
}

// ---- Damage and healing ----

namespace {

// Whether a rule of the hook fires for the record; other is the damager or the target, as the
// hook gives it.
bool Holds(const DamageRule& rule, const CB_Buff_OnEvent& buff, const CB_UnitObject* owner,
           const CB_UnitObject* other, const CB_DamageInfo& info) {
  if (!rule.anySource && info.source != EB_EffectSource::CARD) return false;
  // A rule for enemies cannot hold when either unit is missing, because their teams cannot be
  // compared.
  if (rule.enemy && (!owner || !other || other->m_team == owner->m_team)) return false;
  const EB_DamageType type = info.damage.damageType;
  // Depending on the rule's kind, this asks for a raw type from 0 to 7 or for exactly HEAL.
  if (rule.kind == EKind::Damage ? !IsDamageType(type) : type != EB_DamageType::HEAL) return false;
  if (rule.minAmount != kAny && info.damage.damage < rule.minAmount) return false;
  if (rule.filter && !CB_Buff_OnEvent::Accepts(buff.buffInfo.DamageTypeFilter, type)) return false;
  // Read in the AfterDamage hook, where the other unit is the target of the damage.
  if (rule.kill && (!other || other->m_hp != 0)) return false;
  return true;
}

}  // namespace

// Expands inside a hook and relies on its parameter being called info. OtherArg is pasted in
// several times, so it should be a plain variable. For AFTER_DAMAGE with 5 card damage and an
// accepting filter, the row's minimum of 1 is met and the target gets the children; with 0 damage
// nothing fires.
#define CLIENT_ONEVENT_DAMAGE(HookName, OtherArg)                                                 \
  for (const DamageRule& rule : kDamageRules) {                                                   \
    if (rule.hook != EHook::HookName || rule.event != buffInfo.Event) continue;                   \
    UnitPtr owner = unitObject();                                                                 \
    if (Holds(rule, *this, owner.get(), OtherArg.get(), info))                                    \
      Fire(rule.triggerFirst, rule.to == ETo::Owner ? owner : OtherArg, lastActionNode);          \
  }

void CB_Buff_OnEvent::OnBeforeDamagerBeforeDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnBeforeDamagerBeforeDamage(damager, info);
  CLIENT_ONEVENT_DAMAGE(BeforeDamagerBeforeDamage, damager)
}

void CB_Buff_OnEvent::OnBeforeDamage(const UnitPtr& target, CB_DamageInfo& info) {
  CB_Buff_General::OnBeforeDamage(target, info);
  CLIENT_ONEVENT_DAMAGE(BeforeDamage, target)
}

void CB_Buff_OnEvent::OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnBeforeBeingDamage(damager, info);
  CLIENT_ONEVENT_DAMAGE(BeforeBeingDamage, damager)
}

void CB_Buff_OnEvent::OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnAfterBeingDamage(damager, info);
  CLIENT_ONEVENT_DAMAGE(AfterBeingDamage, damager)
}

void CB_Buff_OnEvent::OnAfterDamage(const UnitPtr& target, CB_DamageInfo& info) {
  CB_Buff_General::OnAfterDamage(target, info);
  CLIENT_ONEVENT_DAMAGE(AfterDamage, target)
}

void CB_Buff_OnEvent::OnAfterAnyUnitDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) {
  CB_Buff_General::OnAfterAnyUnitDamage(damager, target, info);
  // Only the last hook of a damage of the owner itself.
  UnitPtr owner = unitObject();
  // Units are compared by id. The damager is passed on as the other unit, but the only row of this
  // hook hands the children to the owner.
  if (!owner || !target || target->m_id != owner->m_id) return;
  CLIENT_ONEVENT_DAMAGE(AfterAnyUnitDamage, damager)
}

#undef CLIENT_ONEVENT_DAMAGE

// ---- Trigger, state and copies ----

void CB_Buff_OnEvent::Triggered(bool doVisualEffect, const UnitPtr& clonedUnit, bool updateHud) {
  CB_Buff_General::Triggered(doVisualEffect, clonedUnit, updateHud);
  if (!buffInfo.RefreshHudOnTrigger) return;
  // When a cloned unit is given, its display is refreshed instead of the owner's.
  if (clonedUnit) WaitUpdateHud(clonedUnit);
  else if (UnitPtr owner = unitObject()) WaitUpdateHud(owner);
}

// Writes the running state into the record's parameters, under the keys that OnResumeState reads
// back.
void CB_Buff_OnEvent::OnGetState() {
  CB_Buff_General::OnGetState();
  BuffDataPtr record = buffData();
  if (!record) return;
  record->ChangeParam([this](CSON& p) {
    // Without a node the key is removed, so that an older saved node does not come back on resume.
    if (lastActionNode) p.SetObject("_lAN", ActionNodeToCSON(*lastActionNode));
    else p.RemoveKey("_lAN");
    p.SetBoolean("_uIC", usingIntermediateCard);
  });
}

void CB_Buff_OnEvent::OnResumeState() {
  CB_Buff_General::OnResumeState();
  std::shared_ptr<CSON> saved = ParamObject("_lAN");
  // With nothing saved, both fields return to their empty state: no node and no chain mark.
  lastActionNode = saved ? ActionNodeFromCSON(*saved) : nullptr;
  usingIntermediateCard = ParamBool("_uIC", false);
}

// Normal copies always take the buff, and animation copies only if IsBuffCategory says so.
bool CB_Buff_OnEvent::IsCloneOnUnit(EUnitCloneMode cloneMode) {
  switch (cloneMode) {
    case EUnitCloneMode::NORMAL: return true;
    case EUnitCloneMode::ANIMATION: return IsBuffCategory();
    case EUnitCloneMode::MOCK: {
      const auto v = static_cast<int32_t>(buffInfo.Event);
      // Mock copies take the five named events and any event whose raw value lies outside 1 to 47.
      // A value of 0 or 48 is therefore copied, while 20 is copied only if it is one of the five.
      // Renumbering EventType changes this result.
      return Is(E::BEFORE_USE_TOKEN) || Is(E::AFTER_USE_TOKEN) || Is(E::AFTER_DISCARD) || Is(E::BEFORE_HEAL) ||
             Is(E::DETACH) || v < 1 || v > 47;
    }
  }
  return false;
}
