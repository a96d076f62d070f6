// Freezing on a battle world: the tick in which the ice breaks under each counting time and
// across a save and resume, merges of freezes of one id, the trigger, move distance by water
// resistance, and previews.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/buffs/status/CB_Buff_Freeze.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;
using unittest::RunToEnd;

// One row pairs a buff's parameters with the tick in which its damage should land.
struct FreezeCase {
  const char* name;
  const char* params;
  // Where a break is expected, the run goes on for at least one tick after it, so a second break
  // would show up.
  int32_t ticks;
  // The tick (1-based) in which the ice breaks under End and Start counting; 0 = never.
  int32_t breaksEnd;
  int32_t breaksStart;
};

// The suite crosses each row with both counting times and with and without a resume, so one row
// makes four tests.
class FreezeTable : public unittest::BattleFixture,
                    public ::testing::WithParamInterface<std::tuple<FreezeCase, const char*, bool>> {};

TEST_P(FreezeTable, BreaksOnceInTheTickThatEndsIt) {
  const auto& [c, triggerTime, resume] = GetParam();
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto params = Params(c.params);
  // The counting time is written into the parsed parameters, which lets one JSON text serve End
  // and Start alike.
  params->SetString("TriggerTime", std::string(triggerTime));
  auto record = owner->AttachBuff(owner, "Freeze", params);
  EXPECT_EQ(owner->GetStatusGridUnit("MoveDistance").unit, 0.0f);
  int32_t broke = 0;
  for (int32_t t = 1; t <= c.ticks; ++t) {
    const int32_t before = owner->m_hp;
    RunToEnd(owner->OnTick());
    // Lost hit points are the sign of a break here, so the rows that expect one need a BaseStat
    // above zero.
    if (owner->m_hp != before) {
      EXPECT_EQ(broke, 0) << c.name << ": broke twice";
      broke = t;
      // The tick that deals the damage must also end the buff. Checked before the resume below can
      // swap the record.
      EXPECT_TRUE(record->IsBuffDead()) << c.name;
    }
    if (resume && !record->IsBuffDead()) {
      // Rebuilds the buff from its saved state between ticks, so the remaining duration has to
      // survive in that state. The new record goes into the list by hand rather than through
      // AttachBuff, and the cached statuses are dropped so that they are worked out again with it.
      CB_BuffData::State state = record->GetCurrentState();
      owner->DetachBuff(record);
      record = std::make_shared<CB_BuffData>();
      record->ResumeState(state);
      record->SetAttachingUnit(owner);
      owner->m_buff.push_back(record);
      owner->CleanAllCachedStatus();
    }
  }
  EXPECT_EQ(broke, std::string(triggerTime) == "End" ? c.breaksEnd : c.breaksStart) << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<FreezeCase, const char*, bool>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param) + (std::get<2>(info.param) ? "_Resumed" : "");
}

// End waits for a remaining duration of 0 and Start for 1, which puts the break of a Tick of 2 in
// tick 3 or tick 2. The Turn row and the row without a duration expect 0, because OnTick breaks
// the ice for the Tick type alone.
INSTANTIATE_TEST_SUITE_P(Freeze, FreezeTable, ::testing::Combine(::testing::Values(
    FreezeCase{"TickTwo", R"({"BaseStat":10,"Tick":2})", 4, 3, 2},
    FreezeCase{"TickOne", R"({"BaseStat":10,"Tick":1})", 3, 2, 1},
    FreezeCase{"TurnNeverOnTicks", R"({"BaseStat":10,"Turn":1})", 3, 0, 0},
    FreezeCase{"NoDurationNever", R"({"BaseStat":10})", 3, 0, 0}),
    ::testing::Values("End", "Start"), ::testing::Bool()), CaseName);

class FreezeTest : public unittest::BattleFixture {};

TEST_F(FreezeTest, MoveDistanceFollowsWaterResistance) {
  // The values sit around the borders of the rule. With a distance of 2.0, 9999 gives 0, 10000 and
  // 15000 keep 2.0, 25000 gives 4.0 and 30000 gives 6.0.
  for (const auto& [resistance, factor] : std::vector<std::pair<int32_t, float>>{{9999, 0.0f}, {10000, 1.0f}, {15000, 1.0f}, {25000, 2.0f}, {30000, 3.0f}}) {
    auto record = unittest::Record(1000);
    record->m_waterResistance = resistance;
    record->m_moveDistance = 2.0f;
    auto owner = Spawn(EB_Team::Enemy, 1000, record);
    owner->AttachBuff(owner, "Freeze", Params(R"({"Tick":5})"));
    EXPECT_EQ(owner->GetStatusGridUnit("MoveDistance").unit, 2.0f * factor) << resistance;
  }
}

TEST_F(FreezeTest, AFreezeOfTheSameIdAndDurationTypeBreaksTheOlderAndLastsLonger) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  // ReplaceType None keeps older records of the id on the unit, so that the merge in OnAttach
  // finds them.
  auto first = owner->AttachBuff(owner, "Freeze", Params(R"({"BaseStat":10,"Tick":4,"Id":"ice","ReplaceType":"None"})"));
  // Same id, but counted in turns, so the two freezes leave each other alone and no damage falls
  // yet.
  auto other = owner->AttachBuff(owner, "Freeze", Params(R"({"BaseStat":10,"Turn":4,"Id":"ice","ReplaceType":"None"})"));
  EXPECT_EQ(owner->m_hp, 1000);
  auto second = owner->AttachBuff(owner, "Freeze", Params(R"({"BaseStat":10,"Tick":3,"Id":"ice","ReplaceType":"None"})"));
  // Just the first freeze breaks, for its 10. The one counted in turns stays alive.
  EXPECT_EQ(owner->m_hp, 990);
  EXPECT_TRUE(first->IsBuffDead());
  EXPECT_FALSE(other->IsBuffDead());
  // The older 4 is the longer and the new 3 the shorter: 4 + floor(3 * 0.5) = 5.
  EXPECT_EQ(static_cast<CB_Buff_General&>(*second->m_buff()).GeneralBuffInfo->Duration, 5);
  EXPECT_EQ(CB_Buff_Freeze::MergedDuration(2, 2), 3);
  // With the default stacking the older one goes without damage.
  owner->AttachBuff(owner, "Freeze", Params(R"({"BaseStat":10,"Tick":3,"Id":"ice"})"));
  EXPECT_EQ(owner->m_hp, 990);
}

TEST_F(FreezeTest, TheTriggerBreaksEveryFreeze) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  owner->AttachBuff(owner, "Freeze", Params(R"({"BaseStat":3,"Tick":5,"ReplaceType":"None"})"));
  owner->AttachBuff(owner, "Freeze", Params(R"({"BaseStat":5,"Tick":5,"ReplaceType":"None"})"));
  owner->AttachBuff(owner, "FreezeTrigger", Params("{}"));
  // No tick has run, so the loss of 3 + 5 comes from the trigger alone.
  EXPECT_EQ(owner->m_hp, 992);
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "Freeze"), 0);
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "FreezeTrigger"), 0);
}

TEST_F(FreezeTest, NothingBreaksInAPreview) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  owner->AttachBuff(owner, "Freeze", Params(R"({"BaseStat":3,"Tick":5})"));
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  // Fetched after the switch to MOCK, so this is the preview's unit and the trigger below acts on
  // it. DoDamage returns early in that mode, which keeps the 1000 hit points.
  auto copy = manager->WorldData()->GetUnitObject(owner->m_id);
  ASSERT_TRUE(copy);
  copy->AttachBuff(copy, "FreezeTrigger", Params("{}"));
  EXPECT_EQ(copy->m_hp, 1000);
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
}

}  // namespace
