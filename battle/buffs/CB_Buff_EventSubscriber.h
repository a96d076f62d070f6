/*
 * Pairs each overridden hook with a public event member that outside code adds its listeners to.
 * The set-up, attach, detach, death and damage hooks raise inline, within the call that delivers
 * them. The tick, turn, custom-event and action hooks return a task instead, and their listeners
 * run when that task is first stepped. The listeners belong to the one subscriber instance whose
 * members they were added to, and hear nothing through another.
 */
#pragma once
// Turns every hook its owner unit delivers to its buffs into a public event that code outside the
// buff framework listens to. It reads no parameters and changes nothing in the battle: it only
// forwards. The battle's system unit carries one, and hears through it every death, action,
// damage and custom event of the battle.
#include <memory>
#include <string>

#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffEvent.h"
#include "battle/buffs/CB_BuffFactory.h"

// The aliases keep the event signatures the same as those of the hooks. Arguments are passed on as
// references, so a raise copies none of them.
class CB_Buff_EventSubscriber : public CB_Buff {
 public:
  using Unit = const UnitPtr&;
  using Node = const NodePtr&;
  using Record = const BuffDataPtr&;
  using Info = CB_DamageInfo&;

  // The any-unit events name the unit concerned, while the owner's own events, such as
  // OnBeforeUnitDeadEvent, carry no unit.
  CB_BuffEvent<Unit> OnAfterAnyUnitDeadEvent;
  CB_BuffEvent<Unit> OnBeforeAnyUnitDeadEvent;
  CB_BuffEvent<> OnTickEvent;
  CB_BuffEvent<> OnSetupEvent;
  // Attaching has already run when AttachBuff returns, so a listener added to the subscriber it
  // gives back misses the set-up and attach events of that attach.
  CB_BuffEvent<> OnAttachEvent;
  CB_BuffEvent<> OnDetachEvent;
  CB_BuffEvent<Record> OnSelfBuffDetachedEvent;
  CB_BuffEvent<Record> OnSelfBuffAttachedEvent;
  CB_BuffEvent<> OnBeforeUnitDeadEvent;
  CB_BuffEvent<> OnAfterUnitDeadEvent;
  CB_BuffEvent<> OnSelfTurnStartEvent;
  CB_BuffEvent<> OnSelfTurnEndEvent;
  CB_BuffEvent<> OnTurnStartEvent;
  CB_BuffEvent<> OnTurnEndEvent;
  // Both arguments are references into the running task. A listener that needs them after the
  // raise has to copy them.
  CB_BuffEvent<const std::string&, const std::shared_ptr<CSON>&> OnCustomEventEvent;
  CB_BuffEvent<Node> OnBeforeSelfActionEvent;
  CB_BuffEvent<Node> OnAfterSelfActionEvent;
  CB_BuffEvent<Unit, Node> OnBeforeAnyUnitActionEvent;
  CB_BuffEvent<Unit, Node> OnAfterAnyUnitActionEvent;
  // The damage info is passed as a mutable reference to the hook's own object. What one listener
  // changes is seen by the next listener and by the code that called the hook, so a listener that
  // merely observes must leave it alone.
  CB_BuffEvent<Unit, Info> OnBeforeDamageEvent;
  CB_BuffEvent<Unit, Info> OnBeforeBeingDamageEvent;
  CB_BuffEvent<Unit, Info> OnBeingDamageEvent;
  CB_BuffEvent<Unit, Info> OnAfterBeingDamageEvent;
  CB_BuffEvent<Unit, Info> OnAfterDamageEvent;
  // These pass the damager first and the target second. The owner's own damage events above pass
  // just the other side: the target when the owner deals the damage, the damager when it receives
  // it.
  CB_BuffEvent<Unit, Unit, Info> OnBeforeAnyUnitDamageEvent;
  CB_BuffEvent<Unit, Unit, Info> OnBeforeAnyUnitBeingDamageEvent;
  CB_BuffEvent<Unit, Unit, Info> OnAnyUnitBeingDamageEvent;
  CB_BuffEvent<Unit, Unit, Info> OnAfterAnyUnitBeingDamageEvent;
  CB_BuffEvent<Unit, Unit, Info> OnAfterAnyUnitDamageEvent;

  // Must stay the same text as the name registered below, since buffs are attached and looked up
  // by it.
  std::string GetBuffClassName() const override { return "EventSubscriber"; }
  // Preview and animation copies of the owner carry no subscriber, so simulated steps reach no
  // listener.
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode == EUnitCloneMode::NORMAL; }

  // From here to the tasks below, the listeners run before the hook returns, so whatever delivers
  // the hook waits for all of them.
  void OnAfterAnyUnitDead(const UnitPtr& unit) override { OnAfterAnyUnitDeadEvent.Raise(unit); }
  void OnBeforeAnyUnitDead(const UnitPtr& unit) override { OnBeforeAnyUnitDeadEvent.Raise(unit); }
  void OnSetup() override { OnSetupEvent.Raise(); }
  void OnAttach() override { OnAttachEvent.Raise(); }
  void OnDetach() override { OnDetachEvent.Raise(); }
  void OnSelfBuffDetached(const BuffDataPtr& buffdata) override { OnSelfBuffDetachedEvent.Raise(buffdata); }
  void OnSelfBuffAttached(const BuffDataPtr& buffdata) override { OnSelfBuffAttachedEvent.Raise(buffdata); }
  void OnBeforeUnitDead() override { OnBeforeUnitDeadEvent.Raise(); }
  void OnAfterUnitDead() override { OnAfterUnitDeadEvent.Raise(); }
  void OnBeforeDamage(const UnitPtr& target, CB_DamageInfo& info) override { OnBeforeDamageEvent.Raise(target, info); }
  void OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override {
    OnBeforeBeingDamageEvent.Raise(damager, info);
  }
  void OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override { OnBeingDamageEvent.Raise(damager, info); }
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override {
    OnAfterBeingDamageEvent.Raise(damager, info);
  }
  void OnAfterDamage(const UnitPtr& target, CB_DamageInfo& info) override { OnAfterDamageEvent.Raise(target, info); }
  void OnBeforeAnyUnitDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) override {
    OnBeforeAnyUnitDamageEvent.Raise(damager, target, info);
  }
  void OnBeforeAnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) override {
    OnBeforeAnyUnitBeingDamageEvent.Raise(damager, target, info);
  }
  void OnAnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) override {
    OnAnyUnitBeingDamageEvent.Raise(damager, target, info);
  }
  void OnAfterAnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) override {
    OnAfterAnyUnitBeingDamageEvent.Raise(damager, target, info);
  }
  void OnAfterAnyUnitDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) override {
    OnAfterAnyUnitDamageEvent.Raise(damager, target, info);
  }

  // Step tasks whose first step raises the event and ends without yielding.
  engine::IEnumerator OnTick() override;
  // The caller has to step the returned task; one that is dropped unstepped raises nothing.
  engine::IEnumerator OnSelfTurnStart() override;
  engine::IEnumerator OnSelfTurnEnd() override;
  engine::IEnumerator OnTurnStart() override;
  engine::IEnumerator OnTurnEnd() override;
  engine::IEnumerator OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param) override;
  engine::IEnumerator OnBeforeSelfAction(const NodePtr& node) override;
  engine::IEnumerator OnAfterSelfAction(const NodePtr& node) override;
  engine::IEnumerator OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
};

// Makes the class available by name, so that AttachBuff with "EventSubscriber" and null parameters
// is enough to get one.
CLIENT_REGISTER_BUFF(CB_Buff_EventSubscriber, "EventSubscriber");
