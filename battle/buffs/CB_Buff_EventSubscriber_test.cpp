/*
 * Checks the event forwarder from the listener's side, on real units in a battle fixture. A
 * subscriber sits on a unit of the World team, units are damaged or killed or the owner is ticked,
 * and the tests compare which listeners ran and in what order. Listener bookkeeping, the timing of
 * step tasks, the order of damage events, cloning and detaching each have their own test.
 */
#include "battle/buffs/CB_Buff_EventSubscriber.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::BuffOf;
using unittest::RunToEnd;
using Subscriber = CB_Buff_EventSubscriber;
using UnitEvent = CB_BuffEvent<const CB_Buff::UnitPtr&>;

// Holds the system unit, the record of its subscriber and the subscriber itself. The tests add
// listeners through the subscriber and detach through the record.
class EventSubscriberTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    system = Spawn(EB_Team::World);
    // The subscriber reads no parameters, so null is enough here.
    record = system->AttachBuff(system, "EventSubscriber", nullptr);
    subscriber = std::dynamic_pointer_cast<Subscriber>(record->m_buff());
    ASSERT_NE(subscriber, nullptr);
  }
  // Deals 100000 real damage, meant to be far more than a spawned unit can survive. The first
  // argument is the attacker's id, as in the damage test below; -1 is passed because no unit deals
  // this damage.
  void KillOne(const CB_UnitObject::UnitPtr& unit) {
    auto info = std::make_shared<CB_DamageInfo>(CB_Damage(-1, 100000, EB_DamageType::REAL_DAMAGE, true), nullptr,
                                                EB_EffectSource::CARD);
    unit->Damage(info);
  }
  CB_UnitObject::UnitPtr system;
  CB_UnitObject::BuffDataPtr record;
  std::shared_ptr<Subscriber> subscriber;
};

TEST_F(EventSubscriberTest, ListenersHearAnyUnitsDeathInRegistrationOrder) {
  auto victim = Spawn(EB_Team::Enemy);
  std::vector<std::string> heard;
  subscriber->OnAfterAnyUnitDeadEvent.Add(UnitEvent::MakeListener([&](const CB_Buff::UnitPtr& u) {
    heard.push_back("A" + std::to_string(u->m_id));
  }));
  subscriber->OnAfterAnyUnitDeadEvent.Add(UnitEvent::MakeListener([&](const CB_Buff::UnitPtr& u) {
    heard.push_back("B" + std::to_string(u->m_id));
  }));
  KillOne(victim);
  const std::string id = std::to_string(victim->m_id);
  EXPECT_EQ(heard, (std::vector<std::string>{"A" + id, "B" + id}));
}

// The same listener may be registered more than once, and Remove takes out one registration at a
// time: two adds and one removal leave a count of 1.
TEST_F(EventSubscriberTest, AListenerAddedTwiceAndRemovedOnceIsCalledOncePerRaise) {
  int calls = 0;
  auto listener = UnitEvent::MakeListener([&](const CB_Buff::UnitPtr&) { ++calls; });
  // Adds 100 so that a call by mistake would show clearly in the total.
  auto never = UnitEvent::MakeListener([&](const CB_Buff::UnitPtr&) { calls += 100; });
  subscriber->OnBeforeAnyUnitDeadEvent.Add(listener);
  subscriber->OnBeforeAnyUnitDeadEvent.Add(listener);
  subscriber->OnBeforeAnyUnitDeadEvent.Remove(listener);
  subscriber->OnBeforeAnyUnitDeadEvent.Remove(never);  // never added: nothing changes
  EXPECT_EQ(subscriber->OnBeforeAnyUnitDeadEvent.Count(), 1u);
  KillOne(Spawn(EB_Team::Enemy));
  EXPECT_EQ(calls, 1);
  KillOne(Spawn(EB_Team::Enemy));
  EXPECT_EQ(calls, 2);
}

// A raise goes through the listeners as they stood when it began; changes made meanwhile show at
// the next one.
TEST_F(EventSubscriberTest, AListenerAddedDuringARaiseIsFirstCalledAtTheNextRaise) {
  std::vector<std::string> heard;
  auto third = CB_BuffEvent<>::MakeListener([&] { heard.push_back("third"); });
  bool added = false;
  subscriber->OnTickEvent.Add(CB_BuffEvent<>::MakeListener([&] {
    heard.push_back("first");
    // Without the flag, each raise would register the third listener once more.
    if (!added) subscriber->OnTickEvent.Add(third);
    added = true;
  }));
  auto second = CB_BuffEvent<>::MakeListener([&] { heard.push_back("second"); });
  subscriber->OnTickEvent.Add(second);
  // The first listener also removes the second: still called in this raise.
  subscriber->OnTickEvent.Add(CB_BuffEvent<>::MakeListener([&] { subscriber->OnTickEvent.Remove(second); }));

  // The first listener adds the third, the second runs, and the unnamed listener, registered last,
  // then takes the second out. The third has to wait although it was added early in this raise.
  RunToEnd(system->OnTick());
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
  heard.clear();
  // Now the second is gone and the third is called; removing the second again changes nothing.
  RunToEnd(system->OnTick());
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
}

TEST_F(EventSubscriberTest, AStepTaskEventIsRaisedAtItsFirstStepWhichEndsIt) {
  int calls = 0;
  subscriber->OnTickEvent.Add(CB_BuffEvent<>::MakeListener([&] { ++calls; }));
  {
    // Goes out of scope without a step, so its raise never runs.
    engine::IEnumerator unstepped = subscriber->OnTick();
    (void)unstepped;
  }
  EXPECT_EQ(calls, 0) << "a task never stepped calls nobody";
  engine::IEnumerator task = subscriber->OnTick();
  // MoveNext returns false at the first step because the task raises and ends without yielding.
  EXPECT_FALSE(task.MoveNext());
  EXPECT_EQ(calls, 1);
}

// The order shows how the two views interleave: the attacker's own hook comes before the any-unit
// hook, both before and after the damage.
TEST_F(EventSubscriberTest, OneDamageRaisesTheDamageEventsInTheirOrder) {
  auto attacker = Spawn(EB_Team::Player1);
  auto victim = Spawn(EB_Team::Enemy);
  // A second subscriber on the attacker hears its own damage events; the system one the any-unit ones.
  auto attackerSubscriber =
      std::dynamic_pointer_cast<Subscriber>(attacker->AttachBuff(attacker, "EventSubscriber", nullptr)->m_buff());
  std::vector<std::string> heard;
  using AnyEvent = CB_BuffEvent<const CB_Buff::UnitPtr&, const CB_Buff::UnitPtr&, CB_DamageInfo&>;
  using OwnEvent = CB_BuffEvent<const CB_Buff::UnitPtr&, CB_DamageInfo&>;
  // Makes a listener that notes a name. The name is captured by value because the listener
  // outlives this call, while heard is shared by reference.
  auto any = [&](const char* name) {
    return AnyEvent::MakeListener([&heard, name](const CB_Buff::UnitPtr&, const CB_Buff::UnitPtr&, CB_DamageInfo&) {
      heard.push_back(name);
    });
  };
  auto own = [&](const char* name) {
    return OwnEvent::MakeListener([&heard, name](const CB_Buff::UnitPtr&, CB_DamageInfo&) { heard.push_back(name); });
  };
  attackerSubscriber->OnBeforeDamageEvent.Add(own("before-damage"));
  attackerSubscriber->OnAfterDamageEvent.Add(own("after-damage"));
  subscriber->OnBeforeAnyUnitDamageEvent.Add(any("before-any-damage"));
  subscriber->OnBeforeAnyUnitBeingDamageEvent.Add(any("before-any-being"));
  subscriber->OnAnyUnitBeingDamageEvent.Add(any("any-being"));
  subscriber->OnAfterAnyUnitBeingDamageEvent.Add(any("after-any-being"));
  subscriber->OnAfterAnyUnitDamageEvent.Add(any("after-any-damage"));

  // The attacker's id in the damage is what brings its own subscriber into play.
  auto info = std::make_shared<CB_DamageInfo>(CB_Damage(attacker->m_id, 5, EB_DamageType::REAL_DAMAGE, true), nullptr,
                                              EB_EffectSource::CARD);
  victim->Damage(info);
  EXPECT_EQ(heard, (std::vector<std::string>{"before-damage", "before-any-damage", "before-any-being", "any-being",
                                             "after-any-being", "after-damage", "after-any-damage"}));
}

TEST_F(EventSubscriberTest, OnlyNormalCopiesCarryASubscriber) {
  EXPECT_TRUE(subscriber->IsCloneOnUnit(EUnitCloneMode::NORMAL));
  EXPECT_FALSE(subscriber->IsCloneOnUnit(EUnitCloneMode::MOCK));
  EXPECT_FALSE(subscriber->IsCloneOnUnit(EUnitCloneMode::ANIMATION));
}

// The test still holds the subscriber and its listener stays registered; what ends the calls is
// that a detached buff no longer gets the hook.
TEST_F(EventSubscriberTest, ADetachedSubscriberHearsNoMoreDeaths) {
  int calls = 0;
  subscriber->OnAfterAnyUnitDeadEvent.Add(UnitEvent::MakeListener([&](const CB_Buff::UnitPtr&) { ++calls; }));
  system->DetachBuff(record);
  KillOne(Spawn(EB_Team::Enemy));
  EXPECT_EQ(calls, 0);
}

}  // namespace
