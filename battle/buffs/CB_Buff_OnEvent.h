#pragma once
// The designers' general trigger: "Event" names one kind of battle event on or around the owner
// (its death, a tick, a turn, an action of its own or of any unit, a discard, damage or healing
// dealt or received, a kill, its own detachment). Each time that event happens and its conditions
// hold, the buff hands its "Buff" tree to the event's trigger target and counts one trigger.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/units/CB_Damage.h"

class CB_Buff_OnEvent : public CB_Buff_General {
 public:
  enum class EDamageType : int32_t {
    Phy = 0, Mag = 1, Fir = 2, Wat = 3, Ele = 4, Tox = 5, Real = 6, Ero = 7, Heal = 8, Any = 9, AnyDamage = 10
  };
  enum class EventType : int32_t {
    NONE = 0, DEAD = 1, BEFORE_DEAD = 2, TICK = 3, TICK_END = 4, BEFORE_ACTION = 5, AFTER_ACTION = 6,
    BEFORE_USE_CARD = 7, BEFORE_USE_SKILL = 8, BEFORE_USE_SKILL_OR_CARD = 9, BEFORE_USE_TOKEN = 10,
    AFTER_USE_CARD = 11, AFTER_USE_SKILL = 12, AFTER_USE_SKILL_OR_CARD = 13, AFTER_USE_TOKEN = 14,
    BEFORE_MOVE = 15, AFTER_MOVE = 16, AFTER_DISCARD = 17, BEFORE_ANY_UNIT_ACTION = 18, AFTER_ANY_UNIT_ACTION = 19,
    SELF_TURN_START = 20, SELF_TURN_END = 21, TURN_END = 22, TURN_START = 23, AFTER_DAMAGE = 24,
    AFTER_DAMAGE_EVEN_IF_0 = 25, BEFORE_DAMAGE_ENEMY = 26, AFTER_DAMAGE_ENEMY = 27, BEFORE_HEAL = 28,
    AFTER_HEAL = 29, AFTER_BEING_DAMAGE = 30, AFTER_BEING_DAMAGE_EVEN_IF_0 = 31, AFTER_BEING_DAMAGE_END = 32,
    BEFORE_DAMAGER_BEFORE_DAMAGE = 33, BEFORE_BEING_DAMAGE = 34, BEFORE_BEING_DAMAGE_EVEN_IF_0 = 35,
    AFTER_BEING_DAMAGE_BY_ENEMY = 36, AFTER_BEING_DAMAGE_BY_ENEMY_EVEN_IF_0 = 37, BEFORE_BEING_DAMAGE_BY_ENEMY = 38,
    AFTER_BEING_ANY_DAMAGE = 39, AFTER_BEING_ANY_DAMAGE_EVEN_IF_0 = 40, BEFORE_BEING_ANY_DAMAGE = 41,
    AFTER_BEING_HEAL = 42, BEFORE_BEING_HEAL = 43, AFTER_BEING_ANY_HEAL = 44, BEFORE_BEING_ANY_HEAL = 45,
    DETACH = 46, KILL = 47
  };

  struct BuffInfo {
    EventType Event = EventType::NONE;
    bool RefreshActionNode = false;
    bool RefreshHudOnTrigger = false;
    EDamageType DamageTypeFilter = EDamageType::Any;
  };

  BuffInfo buffInfo;
  NodePtr lastActionNode;
  bool usingIntermediateCard = false;

  std::string GetBuffClassName() const override { return "OnEvent"; }
  void OnSetup() override;
  void OnAttach() override;
  void OnDetach() override;
  void OnBeforeUnitDead() override;
  void OnAfterUnitDead() override;
  engine::IEnumerator OnTick() override;
  engine::IEnumerator OnTickEnd() override;
  engine::IEnumerator OnSelfTurnStart() override;
  engine::IEnumerator OnSelfTurnEnd() override;
  engine::IEnumerator OnTurnStart() override;
  engine::IEnumerator OnTurnEnd() override;
  engine::IEnumerator OnBeforeSelfAction(const NodePtr& node) override;
  engine::IEnumerator OnAfterSelfAction(const NodePtr& node) override;
  engine::IEnumerator OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  void OnDiscard(const std::shared_ptr<CB_ActionContainer>& container) override;
  void OnBeforeDamagerBeforeDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnBeforeDamage(const UnitPtr& target, CB_DamageInfo& info) override;
  void OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnAfterDamage(const UnitPtr& target, CB_DamageInfo& info) override;
  void OnAfterAnyUnitDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) override;
  void Triggered(bool doVisualEffect, const UnitPtr& clonedUnit = nullptr, bool updateHud = true) override;
  void OnGetState() override;
  void OnResumeState() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override;

  // Whether the filter accepts the damage type.
  static bool Accepts(EDamageType filter, EB_DamageType type);

 private:
  // Fires with one trigger target (or, with a target list, with those): T runs the trigger step
  // first, C the children first.
  void Fire(bool triggerFirst, const UnitPtr& target, const NodePtr& node, const std::vector<UnitPtr>* targets = nullptr);
  // The own-action events: the action's hit targets are the targets, the owner when there is no node.
  void FireOnAction(bool triggerFirst, const NodePtr& node);
  void JudgeBeforeSelfAction(const NodePtr& node);
  void JudgeAfterSelfAction(const NodePtr& node);
  bool Is(EventType e) const { return buffInfo.Event == e; }
};

CLIENT_ENUM(CB_Buff_OnEvent::EDamageType, Phy, Mag, Fir, Wat, Ele, Tox, Real, Ero, Heal, Any, AnyDamage);
CLIENT_ENUM(CB_Buff_OnEvent::EventType, NONE, DEAD, BEFORE_DEAD, TICK, TICK_END, BEFORE_ACTION, AFTER_ACTION,
            BEFORE_USE_CARD, BEFORE_USE_SKILL, BEFORE_USE_SKILL_OR_CARD, BEFORE_USE_TOKEN, AFTER_USE_CARD,
            AFTER_USE_SKILL, AFTER_USE_SKILL_OR_CARD, AFTER_USE_TOKEN, BEFORE_MOVE, AFTER_MOVE, AFTER_DISCARD,
            BEFORE_ANY_UNIT_ACTION, AFTER_ANY_UNIT_ACTION, SELF_TURN_START, SELF_TURN_END, TURN_END, TURN_START,
            AFTER_DAMAGE, AFTER_DAMAGE_EVEN_IF_0, BEFORE_DAMAGE_ENEMY, AFTER_DAMAGE_ENEMY, BEFORE_HEAL, AFTER_HEAL,
            AFTER_BEING_DAMAGE, AFTER_BEING_DAMAGE_EVEN_IF_0, AFTER_BEING_DAMAGE_END, BEFORE_DAMAGER_BEFORE_DAMAGE,
            BEFORE_BEING_DAMAGE, BEFORE_BEING_DAMAGE_EVEN_IF_0, AFTER_BEING_DAMAGE_BY_ENEMY,
            AFTER_BEING_DAMAGE_BY_ENEMY_EVEN_IF_0, BEFORE_BEING_DAMAGE_BY_ENEMY, AFTER_BEING_ANY_DAMAGE,
            AFTER_BEING_ANY_DAMAGE_EVEN_IF_0, BEFORE_BEING_ANY_DAMAGE, AFTER_BEING_HEAL, BEFORE_BEING_HEAL,
            AFTER_BEING_ANY_HEAL, BEFORE_BEING_ANY_HEAL, DETACH, KILL);

CLIENT_REGISTER_BUFF(CB_Buff_OnEvent, "OnEvent");
