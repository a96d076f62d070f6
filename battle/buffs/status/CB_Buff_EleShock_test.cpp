// Electric shock: the discharge on landing and on card hits (not heals, buff damage or empty
// hits), previews, merges of one id, the stored amount across a save and resume, and the drain
// and refund by resistance, run as wait actions through the units' views of a sample battle.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/status/CB_Buff_EleShock.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::BuffOf;
using unittest::Params;
using unittest::RunToEnd;
using Recorder = CB_BuffStepRecorder;

// Works on bare units without a sample battle, so health changes come only from landings, hits and
// discharges.
class EleShockTest : public unittest::BattleFixture {
 protected:
  static void Hit(const CB_UnitObject::UnitPtr& unit, int32_t amount, EB_DamageType type,
                  EB_EffectSource source = EB_EffectSource::CARD) {
    // The hit has caster id -1 and no action node, so just its amount, type and source decide
    // whether the shock answers.
    unit->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(-1, amount, type, 100, true), nullptr, source));
  }
};

// Times is 3, and the landing discharge uses none of them: the damage goes from 1000 to 990 and
// three later discharges remain.
TEST_F(EleShockTest, DischargesOnLandingAndOnEveryCardHit) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto record = owner->AttachBuff(owner, "EleShock", Params(R"({"BaseStat":10,"Times":3})"));
  EXPECT_EQ(owner->m_hp, 990);
  struct Case {
    int32_t amount;
    EB_DamageType type;
    EB_EffectSource source;
    int32_t hpAfter;
  };
  // The rows build on each other. The heal adds 5, the buff damage takes 5, and the empty hit
  // changes nothing, all without a discharge. The last row takes 5 for the hit and 10 for the
  // discharge, from 990 to 975, and uses the first of the three times.
  for (const Case& c : {Case{5, EB_DamageType::HEAL, EB_EffectSource::CARD, 995},
                        Case{5, EB_DamageType::PHYISCAL_DAMAGE, EB_EffectSource::BUFF, 990},
                        Case{0, EB_DamageType::REAL_DAMAGE, EB_EffectSource::CARD, 990},
                        Case{5, EB_DamageType::REAL_DAMAGE, EB_EffectSource::CARD, 975}}) {
    Hit(owner, c.amount, c.type, c.source);
    EXPECT_EQ(owner->m_hp, c.hpAfter) << static_cast<int>(c.type);
  }
  // Each discharge counts one of the times.
  Hit(owner, 5, EB_DamageType::FIRE_DAMAGE);
  EXPECT_FALSE(record->IsBuffDead());
  // The third discharge still deals its 10 although it ends the shock, which is why two full 15s
  // are subtracted below.
  Hit(owner, 5, EB_DamageType::FIRE_DAMAGE);
  EXPECT_TRUE(record->IsBuffDead());
  EXPECT_EQ(owner->m_hp, 975 - 15 - 15);
}

// The shock is attached to the mock world's copy of the unit. Landing leaves it at 1000, then a
// hit of 5 sets off the 10 stored at landing, which gives 985.
TEST_F(EleShockTest, APreviewDealsNoLandingDamageButStillDischarges) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  auto copy = manager->WorldData()->GetUnitObject(owner->m_id);
  ASSERT_TRUE(copy);
  copy->AttachBuff(copy, "EleShock", Params(R"({"BaseStat":10})"));
  EXPECT_EQ(copy->m_hp, 1000);
  Hit(copy, 5, EB_DamageType::REAL_DAMAGE);
  EXPECT_EQ(copy->m_hp, 985);
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
}

// Each value is larger on a different side, so the test shows that the maximum is taken field by
// field and not from one shock as a whole.
TEST_F(EleShockTest, ANewerShockOfTheIdMergesIntoTheOlder) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto older = owner->AttachBuff(owner, "EleShock",
                                 Params(R"({"Id":"zap","ReplaceType":"None","BaseStat":10,"Tick":2,"BaseSPDeduct":1,"StackSP":4})"));
  auto newer = owner->AttachBuff(owner, "EleShock",
                                 Params(R"({"Id":"zap","ReplaceType":"None","BaseStat":30,"Turn":5,"BaseSPDeduct":3,"StackSP":2})"));
  // Both landings deal their damage before the merge: 1000 - 10 - 30.
  EXPECT_EQ(owner->m_hp, 960);
  EXPECT_TRUE(newer->IsBuffDead());
  // The older shock had a duration of 2 and takes over the newer one's 5.
  EXPECT_EQ(BuffOf<CB_Buff_EleShock>(older).GeneralBuffInfo->Duration, 5);
  EXPECT_EQ(older->m_param->GetInt("BaseSPDeduct", 0), 3);
  EXPECT_EQ(older->m_param->GetInt("StackSP", 0), 4);
  EXPECT_EQ(older->m_param->GetInt("_DamageOnTrigger", 0), 30);

  // The older one now discharges the larger stored amount, also once resumed from a save.
  CB_BuffData::State state = older->GetCurrentState();
  owner->DetachBuff(older);
  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  resumed->SetAttachingUnit(owner);
  // The resumed record is put straight into the list instead of going through AttachBuff, so no
  // new landing discharge or merge comes into the sums.
  owner->m_buff.push_back(resumed);
  owner->CleanAllCachedStatus();
  Hit(owner, 5, EB_DamageType::REAL_DAMAGE);
  // The hit takes 5 and the discharge 30, which shows that the merged amount and not the older
  // shock's own 10 was saved.
  EXPECT_EQ(owner->m_hp, 960 - 5 - 30);
}

// The parameters are the trigger time of the count-down and whether the shock is saved and resumed
// between its turns.
class EleShockTurns : public EleShockTest, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(EleShockTurns, ATwoTurnShockEndsWithItsSecondTurn) {
  const auto& [triggerTime, resume] = GetParam();
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto params = Params(R"({"BaseStat":10,"Turn":2,"BaseSPDeduct":3})");
  params->SetString("TriggerTime", std::string(triggerTime));
  auto record = owner->AttachBuff(owner, "EleShock", params);
  int32_t turns = 0;
  // The limit of 5 keeps a shock that fails to end from looping forever; the count check after the
  // loop then reports it.
  while (!record->IsBuffDead() && turns < 5) {
    RunToEnd(owner->OnSelfTurnStart());
    RunToEnd(owner->OnSelfTurnEnd());
    ++turns;
    // Resuming after the first turn checks that the remaining turns are part of the saved state: a
    // count starting over would need more than two turns.
    if (resume && !record->IsBuffDead()) {
      CB_BuffData::State state = record->GetCurrentState();
      owner->DetachBuff(record);
      record = std::make_shared<CB_BuffData>();
      record->ResumeState(state);
      record->SetAttachingUnit(owner);
      owner->m_buff.push_back(record);
      owner->CleanAllCachedStatus();
    }
  }
  EXPECT_EQ(turns, 2);
  // Without a wait action in this battle the drains are off: only the landing damage was dealt.
  EXPECT_EQ(owner->m_hp, 990);
}

INSTANTIATE_TEST_SUITE_P(EleShock, EleShockTurns, ::testing::Combine(::testing::Values("End", "Start"), ::testing::Bool()),
                         [](const auto& info) {
                           // Gives the names End, End_Resumed, Start and Start_Resumed.
                           return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_Resumed" : "");
                         });

// Covers both sides of full resistance. At exactly 10000 both results are 0, and in no row are
// both above 0.
TEST_F(EleShockTest, DrainAndBonusByResistance) {
  struct Case {
    int32_t resistance;
    int32_t drain;
    int32_t bonus;
  };
  // With base 3, 5000 gives 1.5, rounded up to a drain of 2; 15000 gives 1.5, rounded down to a
  // bonus of 1; 40000 gives exactly 9.
  for (const Case& c : {Case{5000, 2, 0}, Case{0, 3, 0}, Case{9999, 1, 0}, Case{10000, 0, 0}, Case{15000, 0, 1},
                        Case{40000, 0, 9}}) {
    EXPECT_EQ(CB_Buff_EleShock::Drain(c.resistance, 3), c.drain) << c.resistance;
    EXPECT_EQ(CB_Buff_EleShock::Bonus(c.resistance, 3), c.bonus) << c.resistance;
  }
}

// Uses a sample battle because the drain and refund need both a wait action row and views that
// count the actions they run.
class EleShockBattleTest : public battletest::SampleBattleFixture {
 protected:
  // The time changes shown over the unit, in order.
  static std::vector<int32_t> Shown(int32_t unitId) {
    std::vector<int32_t> shown;
    for (const auto& step : Recorder::Steps())
      if (step.kind == Recorder::EKind::TimeChange && step.unitId == unitId) shown.push_back(step.number);
    return shown;
  }
};

// Plays one whole turn per case. Only one of the two hooks can act for a given resistance, so a
// single wait is the most a case expects.
TEST_F(EleShockBattleTest, TurnsRunTheWaitActionThroughTheView) {
  ASSERT_TRUE(CB_Buff_EleShock::WaitAction());
  struct Case {
    int32_t resistance;
    int32_t delay;
    // Wait actions run at the turn start and end; the time changes shown.
    int32_t waits;
    std::vector<int32_t> shown;
    bool triggered;
  };
  // The third case has a bonus of 1 but no delay to give back, so it shows 0 and still runs the
  // wait and counts as a trigger.
  for (const Case& c : {Case{5000, 3, 1, {-2}, true}, Case{15000, 3, 1, {1}, true}, Case{15000, 0, 1, {0}, true},
                        Case{10000, 3, 0, {}, false}}) {
    SCOPED_TRACE(c.resistance);
    auto unit = SpawnRow("_Unit_Aria", EB_Team::Enemy, -1);
    ASSERT_TRUE(unit);
    ASSERT_TRUE(views.byId.count(unit->m_id));
    // The resistance is changed on a copy, so units that share the same row data are not affected.
    unit->unitData = std::make_shared<CB_UnitData>(*unit->unitData);
    unit->unitData->m_electricResistance = c.resistance;
    unit->m_delay.m_delay(c.delay);
    // Clears statuses worked out before the change, so that EleRes is read from the new
    // resistance.
    unit->CleanAllCachedStatus();
    auto record = unit->AttachBuff(unit, "EleShock", Params(R"({"BaseSPDeduct":3,"Times":9})"));
    // Steps are kept across cases and the attach may add its own, so recording starts afresh just
    // before the turn.
    Recorder::Clear();
    RunToEnd(unit->OnSelfTurnStart());
    RunToEnd(unit->OnSelfTurnEnd());
    EXPECT_EQ(views.byId[unit->m_id]->singleActions, c.waits);
    EXPECT_EQ(Shown(unit->m_id), c.shown);
    EXPECT_EQ(BuffOf<CB_Buff_EleShock>(record).GeneralBuffInfo->Times, c.triggered ? 8 : 9);
  }
}

// The turn whose count-down ends a shock still has its drain (at the start) or its refund (at the
// end): the count-down runs first, the drain or refund after it.
TEST_F(EleShockBattleTest, TheLastTurnOfAShockStillDrainsOrRefunds) {
  struct Case {
    const char* triggerTime;
    int32_t resistance;
    std::vector<int32_t> shown;
  };
  // With one turn left, the count-down in the named hook ends the shock before its amount is
  // worked out. Start at 5000 must still show the drain of 2 as -2, and End at 15000 the refund of
  // 1.
  for (const Case& c : {Case{"Start", 5000, {-2}}, Case{"End", 15000, {1}}}) {
    SCOPED_TRACE(c.triggerTime);
    auto unit = SpawnRow("_Unit_Aria", EB_Team::Enemy, -1);
    ASSERT_TRUE(unit);
    unit->unitData = std::make_shared<CB_UnitData>(*unit->unitData);
    unit->unitData->m_electricResistance = c.resistance;
    unit->m_delay.m_delay(3);
    unit->CleanAllCachedStatus();
    auto record = unit->AttachBuff(
        unit, "EleShock", Params(std::string(R"({"BaseSPDeduct":3,"Turn":1,"TriggerTime":")") + c.triggerTime + R"("})"));
    Recorder::Clear();
    RunToEnd(unit->OnSelfTurnStart());
    RunToEnd(unit->OnSelfTurnEnd());
    EXPECT_TRUE(record->IsBuffDead()) << "its single turn is over";
    EXPECT_EQ(Shown(unit->m_id), c.shown);
    // The drain or refund ran once, and the other hook of the same turn added no second wait.
    EXPECT_EQ(views.byId[unit->m_id]->singleActions, 1);
  }
}

}  // namespace
