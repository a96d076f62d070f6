/*
 * Checks how CB_Buff's wrapper calls treat the virtual hooks behind them, and how a unit's list of
 * buff records is walked and queried. The wrapper tests drive a buff that notes BuffPhase whenever
 * a hook runs, so one vector shows both whether the hook ran and in which phase. A table of
 * wrappers feeds one test that tries each row on a live and on a dead buff, while the coroutine
 * wrappers get tests of their own that step them. The list tests start from three records attached
 * to a spawned unit and compare the records visited, in some cases while the callback attaches or
 * detaches one.
 */
#include "battle/buffs/CB_Buff.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionNode.h"
#include "battle/units/UnitTestSupport.h"
#include "core/crypto/CGlobalID.h"

namespace {

using unittest::RunToEnd;

// Records, for every hook it overrides, that it ran and in which phase.
class RecordingBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestRecording"; }

  // Has to be called from inside a hook: it reads BuffPhase at that moment, and most wrappers put
  // the earlier phase back before they return.
  void Ran() { seen.push_back(BuffPhase); }
  void OnAttach() override { Ran(); }
  void OnDetach() override { Ran(); }
  void OnBeforeUnitDead() override { Ran(); }
  void OnAfterUnitDead() override { Ran(); }
  void OnBeforeAnyUnitDead(const UnitPtr&) override { Ran(); }
  void OnAfterAnyUnitDead(const UnitPtr&) override { Ran(); }
  void OnGetStatus(CSON::Element& e) override {
    Ran();
    // Adding 1 makes a run visible in the value as well: a caller that gets its number back
    // unchanged knows the hook was skipped. The two score hooks below do the same.
    e.Int(e.Int() + 1);
  }
  float OnGetEnemyTargetScore(const UnitPtr&, float score) override {
    Ran();
    return score + 1;
  }
  float OnBeingTargetScore(const UnitPtr&, float score) override {
    Ran();
    return score + 1;
  }
  void OnFaint() override { Ran(); }
  void OnBeforeDamagerBeforeDamage(const UnitPtr&, CB_DamageInfo&) override { Ran(); }
  void OnBeforeDamage(const UnitPtr&, CB_DamageInfo&) override { Ran(); }
  void OnBeforeBeingDamage(const UnitPtr&, CB_DamageInfo&) override { Ran(); }
  void OnBeingDamage(const UnitPtr&, CB_DamageInfo&) override { Ran(); }
  void OnAfterBeingDamage(const UnitPtr&, CB_DamageInfo&) override { Ran(); }
  void OnAfterDamage(const UnitPtr&, CB_DamageInfo&) override { Ran(); }
  void OnBeforeAnyUnitDamage(const UnitPtr&, const UnitPtr&, CB_DamageInfo&) override { Ran(); }
  void OnBeforeAnyUnitBeingDamage(const UnitPtr&, const UnitPtr&, CB_DamageInfo&) override { Ran(); }
  void OnAnyUnitBeingDamage(const UnitPtr&, const UnitPtr&, CB_DamageInfo&) override { Ran(); }
  void OnAfterAnyUnitBeingDamage(const UnitPtr&, const UnitPtr&, CB_DamageInfo&) override { Ran(); }
  void OnAfterAnyUnitDamage(const UnitPtr&, const UnitPtr&, CB_DamageInfo&) override { Ran(); }
  void OnDiscard(const std::shared_ptr<CB_ActionContainer>&) override { Ran(); }
  void OnSelfBuffAttached(const BuffDataPtr&) override { Ran(); }
  void OnSelfBuffDetached(const BuffDataPtr&) override { Ran(); }
  bool OnBeforeGetTarget(const NodePtr&) override {
    Ran();
    // Since the hook answers true, a false from BaseOnBeforeGetTarget can only come from the
    // wrapper itself.
    return true;
  }
  void OnGetActionDataParameter(EActionDataParameter, const std::shared_ptr<CB_ActionData>&, const NodePtr&,
                                CSON::Element&) override {
    Ran();
  }
  engine::IEnumerator OnTurnStart() override { return TwoSteps(); }
  engine::IEnumerator OnBeforeSelfAction(const NodePtr&) override { return TwoSteps(); }

  // Yields 1 and 2, noting the phase at each step.
  engine::IEnumerator TwoSteps() { return TwoStepsOf(this); }
  // The coroutine frame holds only the raw pointer, so the buff must outlive the task. Phases are
  // noted when a step resumes, not when the task is created; the differing waits of 1 and 2
  // seconds let a test tell which step it got.
  static engine::IEnumerator TwoStepsOf(RecordingBuff* self) {
    self->Ran();
    co_yield engine::WaitForSeconds(1.0f);
    self->Ran();
    co_yield engine::WaitForSeconds(2.0f);
  }

  // Sets the flag directly instead of going through BaseOnDetach, so no hook runs and both seen
  // and BuffPhase stay as they were.
  void Kill() { dead = true; }
  // One entry for each hook run or coroutine step, in order; empty means that no hook ran.
  std::vector<EBuffPhase> seen;
};

// One row of the wrapper table. For a wrapper that leaves the phase alone, the expected phase is
// TICK, because the test puts TICK in force before the call.
struct WrapperCase {
  const char* name;
  EBuffPhase phase;        // the phase the hook runs in
  bool runsWhenDead;       // the hook runs on a dead buff
  bool setsPhase;          // the wrapper sets (and restores) a phase
  std::function<void(RecordingBuff&)> call;
};

std::vector<WrapperCase> Wrappers() {
  CB_DamageInfo info;
  // The lambdas capture this shared pointer by value, so the damage info stays alive after
  // Wrappers() has returned its table. All the damage rows use the same object.
  auto infoPtr = std::make_shared<CB_DamageInfo>(info);
  CB_Buff::UnitPtr unit;
  return {
      {"BaseOnAttach", EBuffPhase::ATTACH, true, true, [](RecordingBuff& b) { b.BaseOnAttach(); }},
      {"BaseOnBeforeUnitDead", EBuffPhase::BEFORE_UNIT_DEAD, true, true, [](RecordingBuff& b) { b.BaseOnBeforeUnitDead(); }},
      {"BaseOnAfterUnitDead", EBuffPhase::AFTER_UNIT_DEAD, true, true, [](RecordingBuff& b) { b.BaseOnAfterUnitDead(); }},
      {"BaseOnBeforeAnyUnitDead", EBuffPhase::BEFORE_ANY_UNIT_DEAD, true, true,
       [](RecordingBuff& b) { b.BaseOnBeforeAnyUnitDead(nullptr); }},
      {"BaseOnAfterAnyUnitDead", EBuffPhase::AFTER_ANY_UNIT_DEAD, true, true,
       [](RecordingBuff& b) { b.BaseOnAfterAnyUnitDead(nullptr); }},
      {"BaseOnDetach", EBuffPhase::DETACH, true, true, [](RecordingBuff& b) { b.BaseOnDetach(); }},
      {"GetStatus", EBuffPhase::GET_STATUS, false, true,
       [](RecordingBuff& b) {
         // A fresh element on each call keeps the hook's increment from carrying over between the
         // live and the dead run.
         auto e = CSON::Element::New("Hp");
         b.GetStatus(*e);
       }},
      {"GetEnemyTargetScore", EBuffPhase::GET_STATUS, false, true, [](RecordingBuff& b) { b.GetEnemyTargetScore(nullptr, 1); }},
      {"GetBeingTargetScore", EBuffPhase::GET_STATUS, false, true, [](RecordingBuff& b) { b.GetBeingTargetScore(nullptr, 1); }},
      {"Faint", EBuffPhase::FAINT, false, true, [](RecordingBuff& b) { b.Faint(); }},
      {"BeforeDamagerBeforeDamage", EBuffPhase::BEFORE_DAMAGER_BEFORE_DAMAGE, false, true,
       [infoPtr](RecordingBuff& b) { b.BeforeDamagerBeforeDamage(nullptr, *infoPtr); }},
      {"BeforeDamage", EBuffPhase::BEFORE_DAMAGE, false, true, [infoPtr](RecordingBuff& b) { b.BeforeDamage(nullptr, *infoPtr); }},
      {"BeforeBeingDamage", EBuffPhase::BEFORE_BEING_DAMAGE, false, true,
       [infoPtr](RecordingBuff& b) { b.BeforeBeingDamage(nullptr, *infoPtr); }},
      {"BeingDamage", EBuffPhase::BEING_DAMAGE, false, true, [infoPtr](RecordingBuff& b) { b.BeingDamage(nullptr, *infoPtr); }},
      {"AfterBeingDamage", EBuffPhase::AFTER_BEING_DAMAGE, false, true,
       [infoPtr](RecordingBuff& b) { b.AfterBeingDamage(nullptr, *infoPtr); }},
      {"AfterDamage", EBuffPhase::AFTER_DAMAGE, false, true, [infoPtr](RecordingBuff& b) { b.AfterDamage(nullptr, *infoPtr); }},
      {"BeforeAnyUnitDamage", EBuffPhase::BEFORE_ANY_UNIT_DAMAGE, false, true,
       [infoPtr](RecordingBuff& b) { b.BeforeAnyUnitDamage(nullptr, nullptr, *infoPtr); }},
      {"BeforeAnyUnitBeingDamage", EBuffPhase::BEFORE_ANY_UNIT_BEING_DAMAGE, false, true,
       [infoPtr](RecordingBuff& b) { b.BeforeAnyUnitBeingDamage(nullptr, nullptr, *infoPtr); }},
      {"AnyUnitBeingDamage", EBuffPhase::ANY_UNIT_BEING_DAMAGE, false, true,
       [infoPtr](RecordingBuff& b) { b.AnyUnitBeingDamage(nullptr, nullptr, *infoPtr); }},
      {"AfterAnyUnitBeingDamage", EBuffPhase::AFTER_ANY_UNIT_BEING_DAMAGE, false, true,
       [infoPtr](RecordingBuff& b) { b.AfterAnyUnitBeingDamage(nullptr, nullptr, *infoPtr); }},
      {"AfterAnyUnitDamage", EBuffPhase::AFTER_ANY_UNIT_DAMAGE, false, true,
       [infoPtr](RecordingBuff& b) { b.AfterAnyUnitDamage(nullptr, nullptr, *infoPtr); }},
      {"BaseOnDiscard", EBuffPhase::DISCARD, false, true, [](RecordingBuff& b) { b.BaseOnDiscard(nullptr); }},
      {"SelfBuffAttached", EBuffPhase::TICK, false, false, [](RecordingBuff& b) { b.SelfBuffAttached(nullptr); }},
      {"SelfBuffDetached", EBuffPhase::TICK, false, false, [](RecordingBuff& b) { b.SelfBuffDetached(nullptr); }},
      {"BaseOnBeforeGetTarget", EBuffPhase::TICK, false, false, [](RecordingBuff& b) { b.BaseOnBeforeGetTarget(nullptr); }},
      {"GetActionDataParameter", EBuffPhase::TICK, true, false,
       [](RecordingBuff& b) {
         // This row differs from the three before it: the hook runs on a dead buff too, and still
         // without a phase of its own.
         auto e = CSON::Element::New("v");
         b.GetActionDataParameter(EActionDataParameter::Delay, nullptr, nullptr, *e);
       }},
  };
}

// Each row runs twice, on a new buff each time. For BaseOnDiscard the live run must leave DISCARD
// in seen and the dead run must leave seen empty; for BaseOnAttach both runs must leave ATTACH.
TEST(CB_Buff, EachWrapperRunsItsHookInItsPhaseOnlyWhenItsFamilyAllowsADeadBuff) {
  for (const WrapperCase& c : Wrappers()) {
    SCOPED_TRACE(c.name);
    for (bool dead : {false, true}) {
      auto buff = std::make_shared<RecordingBuff>();
      if (dead) buff->Kill();
      // No row whose wrapper sets a phase expects TICK, so a wrapper that forgot to set its phase,
      // or to restore the old one, would fail the checks below.
      buff->BuffPhase = EBuffPhase::TICK;  // the phase in force before the call
      c.call(*buff);
      const bool ran = !buff->seen.empty();
      EXPECT_EQ(ran, !dead || c.runsWhenDead) << (dead ? "dead" : "alive");
      // A skipped hook leaves seen empty, and front() on an empty vector is undefined.
      if (ran) {
        EXPECT_EQ(buff->seen.front(), c.phase);
      }
      // Checked for skipped hooks as well: a wrapper that refuses a dead buff must not leave its
      // phase behind.
      EXPECT_EQ(buff->BuffPhase, EBuffPhase::TICK) << "the phase before the call is back";
    }
  }
}

// The OnDetach override only records, so it is the wrapper that makes the buff dead. From then on
// the value hooks must not run: one run would turn 7 into 8 and 3.5 into 4.5. The target query
// answers false although the hook itself would return true.
TEST(CB_Buff, ADetachedBuffIsDeadAndLeavesStatusesAndScoresAlone) {
  auto buff = std::make_shared<RecordingBuff>();
  buff->BaseOnDetach();
  EXPECT_TRUE(buff->IsDead());
  auto e = CSON::Element::New("Hp");
  e->Int(7);
  buff->GetStatus(*e);
  EXPECT_EQ(e->Int(), 7);
  EXPECT_EQ(buff->GetEnemyTargetScore(nullptr, 3.5f), 3.5f);
  EXPECT_FALSE(buff->BaseOnBeforeGetTarget(nullptr));
}

// Turn tasks differ from the plain wrappers: the phase changes when the task is first stepped, not
// when it is created, and it stays in force after the end instead of going back to TICK.
TEST(CB_Buff, TurnTasksSetTheirPhaseAtTheFirstStepAndKeepIt) {
  auto buff = std::make_shared<RecordingBuff>();
  buff->BuffPhase = EBuffPhase::TICK;
  engine::IEnumerator task = buff->TurnStart();
  EXPECT_EQ(buff->BuffPhase, EBuffPhase::TICK) << "nothing happens before the first step";
  // The two steps are the two yields of TwoSteps, relayed through the wrapper.
  EXPECT_EQ(RunToEnd(task), 2);
  EXPECT_EQ(buff->BuffPhase, EBuffPhase::TURN_START);

  auto dead = std::make_shared<RecordingBuff>();
  dead->Kill();
  // A dead buff's turn task ends without a single step, yet running it still sets the phase,
  // unlike the action task of a dead buff in the next test.
  EXPECT_EQ(RunToEnd(dead->SelfTurnStart()), 0);
  EXPECT_EQ(dead->BuffPhase, EBuffPhase::SELF_TURN_START) << "set even on a dead buff";
}

// Stepped by hand to see the phase while the task is under way: BEFORE_SELF_ACTION after the first
// step, and TICK again once MoveNext has returned false.
TEST(CB_Buff, ActionTasksRelayEveryStepAndRestoreThePhaseAfterTheLast) {
  auto buff = std::make_shared<RecordingBuff>();
  buff->BuffPhase = EBuffPhase::TICK;
  engine::IEnumerator task = buff->BaseOnBeforeSelfAction(nullptr);
  // An ASSERT, because Current() is read next and has a value only after a successful step.
  ASSERT_TRUE(task.MoveNext());
  EXPECT_EQ(task.Current().seconds(), 1.0f);
  EXPECT_EQ(buff->BuffPhase, EBuffPhase::BEFORE_SELF_ACTION);
  ASSERT_TRUE(task.MoveNext());
  EXPECT_EQ(task.Current().seconds(), 2.0f);
  // This third call takes the task past its last yield; by the time it returns, the old phase must
  // be back.
  EXPECT_FALSE(task.MoveNext());
  EXPECT_EQ(buff->BuffPhase, EBuffPhase::TICK);

  auto dead = std::make_shared<RecordingBuff>();
  dead->Kill();
  dead->BuffPhase = EBuffPhase::TICK;
  EXPECT_EQ(RunToEnd(dead->BaseOnAfterSelfAction(nullptr)), 0);
  EXPECT_EQ(dead->BuffPhase, EBuffPhase::TICK) << "a dead buff's action task leaves the phase alone";
}

// Setup must still return the same buff, so that chained calls work, but must not take the record:
// buffData() stays null.
TEST(CB_Buff, SetupOfADeadBuffChangesNothing) {
  auto record = std::make_shared<CB_BuffData>();
  auto buff = std::make_shared<RecordingBuff>();
  buff->Kill();
  CB_Buff& same = buff->Setup(nullptr, record);
  EXPECT_EQ(&same, buff.get());
  EXPECT_EQ(buff->buffData(), nullptr);
}

// Deadness travels through the record alone. The first buff writes it under "_dead" in m_param,
// and a second buff that was never detached picks it up from the same record.
TEST(CB_Buff, TheSavedStateKeepsDeadness) {
  auto record = std::make_shared<CB_BuffData>();
  // The saved flag is read back from this object, so the record needs one before the state is
  // written.
  record->m_param = std::make_shared<CSON>();
  auto buff = std::make_shared<RecordingBuff>();
  buff->Setup(nullptr, record);
  buff->BaseOnDetach();
  buff->OnGetState();
  // The default passed is false, so true can only come from a stored value.
  EXPECT_TRUE(record->m_param->GetBoolean("_dead", false));

  auto fresh = std::make_shared<RecordingBuff>();
  // Setup comes before OnResumeState because it hands the new buff the record from which the state
  // is resumed.
  fresh->Setup(nullptr, record);
  fresh->OnResumeState();
  EXPECT_TRUE(fresh->IsDead());
}

// ---- The safe iteration over a unit's live list ----

class LoopBuffDataTest : public unittest::BattleFixture {
 protected:
  // Leaves the unit with a, b and c in attach order; the expected lists below rely on that order.
  void SetUp() override {
    BattleFixture::SetUp();
    unit = Spawn();
    a = unit->AttachBuff(unit, "TestProbe", nullptr);
    b = unit->AttachBuff(unit, "TestProbe", nullptr);
    c = unit->AttachBuff(unit, "TestProbe", nullptr);
  }
  std::vector<CB_UnitObject::BuffDataPtr> Visit(const std::function<void(const CB_UnitObject::BuffDataPtr&)>& onVisit) {
    std::vector<CB_UnitObject::BuffDataPtr> visited;
    CB_Buff::LoopBuffData(unit->m_buff, [&](const CB_UnitObject::BuffDataPtr& r) {
      // The pointer is stored before the callback runs, so a record that detaches itself during
      // its own visit is still listed.
      visited.push_back(r);
      onVisit(r);
    });
    return visited;
  }
  CB_UnitObject::UnitPtr unit;
  CB_UnitObject::BuffDataPtr a, b, c;
};

// Detaching a shifts the list to b, c. A loop that simply went on to index 1 would reach c and
// miss b.
TEST_F(LoopBuffDataTest, AVisitThatDetachesItsRecordGoesOnWithTheNext) {
  auto visited = Visit([&](const auto& r) {
    if (r == a) unit->DetachBuff(a);
  });
  EXPECT_EQ(visited, (std::vector{a, b, c}));
}

// The mirror case: the insertion shifts a to index 1, where a plain index loop would visit it a
// second time.
TEST_F(LoopBuffDataTest, ARecordInsertedBeforeTheVisitedOneIsNotVisitedAndNothingRepeats) {
  CB_UnitObject::BuffDataPtr inserted;
  auto visited = Visit([&](const auto& r) {
    if (r == a) {
      inserted = unit->AttachBuff(unit, "TestProbe", unittest::Params(R"({"Priority":-1})"));
    }
  });
  // Confirms the premise that priority -1 put the new record ahead of a; without that, the order
  // check would prove nothing.
  ASSERT_EQ(unit->m_buff.front(), inserted);
  EXPECT_EQ(visited, (std::vector{a, b, c}));
}

// A loop over a copy taken at the start would still visit c; the live list must be consulted at
// each step.
TEST_F(LoopBuffDataTest, AVisitThatDetachesALaterRecordEndsWithoutIt) {
  auto visited = Visit([&](const auto& r) {
    if (r == b) unit->DetachBuff(c);
  });
  EXPECT_EQ(visited, (std::vector{a, b}));
}

TEST_F(LoopBuffDataTest, TheListenerFormVisitsAlike) {
  struct Listener : CB_Buff::ILoopBuffDataListener {
    std::vector<CB_UnitObject::BuffDataPtr> seen;
    void LoopOperation(const CB_UnitObject::BuffDataPtr& r) override { seen.push_back(r); }
  } listener;
  CB_Buff::LoopBuffData(unit->m_buff, listener);
  EXPECT_EQ(listener.seen, (std::vector{a, b, c}));
}

// ---- Queries over a unit's buffs ----

class DefaultTagBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestDefaultTag"; }
  // Returns a pointer, so the vector is static and outlives the call.
  const std::vector<std::string>* DefaultBuffTag() const override {
    static const std::vector<std::string> tags{"Fire"};
    return &tags;
  }
};
// The tests below attach this buff by the registered name, so the two strings have to match.
CLIENT_REGISTER_BUFF(DefaultTagBuff, "TestDefaultTag");

// The record named tagged has Fire both as default and in its own "Tag" list but must appear once;
// plain has it by default alone. The unit holds five records: the three probes from SetUp and
// these two.
TEST_F(LoopBuffDataTest, QueriesByClassIdAndTagCountEachRecordOnce) {
  auto tagged = unit->AttachBuff(unit, "TestDefaultTag", unittest::Params(R"({"Tag":["Fire","Ice"],"Id":"B1"})"));
  auto plain = unit->AttachBuff(unit, "TestDefaultTag", nullptr);
  EXPECT_EQ(CB_Buff::GetBuffOnUnitByTag(*unit, "Fire"), (CB_Buff::BuffList{tagged, plain}));
  EXPECT_EQ(CB_Buff::GetBuffOnUnitByTag(*unit, "Ice"), (CB_Buff::BuffList{tagged}));
  EXPECT_EQ(CB_Buff::GetBuffCount(*unit, "TestProbe"), 3);
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*unit, "B1"), 1);
  // An empty id matches every record without an "Id".
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*unit, ""), 4);
  // The list passed in is kept as the start of the result, and the matches follow it in attach
  // order.
  auto filled = CB_Buff::GetBuffOnUnit(*unit, "TestDefaultTag", CB_Buff::BuffList{a});
  EXPECT_EQ(filled, (CB_Buff::BuffList{a, tagged, plain}));
}

}  // namespace
