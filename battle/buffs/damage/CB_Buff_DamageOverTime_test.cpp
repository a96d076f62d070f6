// Damage over time and over-heal on a battle world: damage per tick, snapshots, the last tick of
// a duration, HUD refreshes of several buffs, the refused split, and the over-healed maximum.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/damage/CB_Buff_DamageOverTime.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;
using unittest::RunToEnd;

// One row: the buff's settings and what its owner has left after each tick. The number of ticks
// run is the length of "hpAfterTicks".
struct DotCase {
  const char* name;
  const char* params;
  // The caster's "Str" is raised by this much after the attach.
  int32_t strLater;
  // Hit points after each tick (of 1000).
  std::vector<int32_t> hpAfterTicks;
  // Whether the buff is still on its owner at the end.
  bool remains;
};

class DotTable : public unittest::BattleFixture, public ::testing::WithParamInterface<DotCase> {};

// The caster's attack power of 10 is what "StrMul":1 turns into damage, and the owner starts at
// 1000.
TEST_P(DotTable, DealsItsShareOnEveryTick) {
  const DotCase& c = GetParam();
  auto casterRecord = unittest::Record(100);
  casterRecord->m_physicalAttackPower = 10;
  auto caster = Spawn(EB_Team::Player1, 100, casterRecord);
  auto owner = Spawn(EB_Team::Enemy, 1000);
  owner->AttachBuff(caster, "DamageOverTime", Params(c.params));
  // Raised after the attach and before the first tick, which is what separates a snapshot from a
  // live amount.
  if (c.strLater) caster->AttachBuff(caster, "TestAddStatus", Params(R"({"Key":"Str","Add":)" + std::to_string(c.strLater) + "}"));
  for (size_t i = 0; i < c.hpAfterTicks.size(); ++i) {
    RunToEnd(owner->OnTick());
    EXPECT_EQ(owner->m_hp, c.hpAfterTicks[i]) << c.name << " tick " << i;
  }
  // Checked after the last tick, so a row expecting the buff to be gone needs enough ticks to end
  // it.
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "DamageOverTime"), c.remains ? 1 : 0) << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<DotCase>& info) { return info.param.name; }

// 10 split by 3 rounds up to 4 per tick. With 20 more "Str" the snapshot stays at 4, while the
// live buff deals 30 / 3 = 10. Repeated final values such as 990, 990 show a tick after the buff
// has ended. The refused split never deals, so its owner stays at 1000.
INSTANTIATE_TEST_SUITE_P(DamageOverTime, DotTable, ::testing::Values(
    DotCase{"SplitRoundsUp", R"({"Effect":{"DamageType":"Real","StrMul":1},"EffectSplit":3})", 0, {996, 992, 988}, true},
    DotCase{"SnapshotKeepsAmount", R"({"Effect":{"DamageType":"Real","StrMul":1},"EffectSplit":3})", 20, {996, 992}, true},
    DotCase{"LiveFollowsCaster", R"({"Effect":{"DamageType":"Real","StrMul":1},"EffectSplit":3,"SnapShot":false})", 20, {990, 980}, true},
    DotCase{"TickDurationEndsWhenItsUseIsCounted", R"({"Effect":{"DamageType":"Real","BaseStat":5},"Tick":2})", 0, {995, 990, 990}, false},
    DotCase{"LastTickStillDeals", R"({"Effect":{"DamageType":"Real","BaseStat":5},"Tick":1,"TriggerTime":"Start"})", 0, {995}, false},
    DotCase{"TimesLimit", R"({"Effect":{"DamageType":"Real","BaseStat":5},"Times":2})", 0, {995, 990, 990}, false},
    DotCase{"ElementMitigated", R"({"Effect":{"DamageType":"Fir","BaseStat":8}})", 0, {992}, true},
    DotCase{"ZeroSplitRefused", R"({"Effect":{"DamageType":"Real","BaseStat":5},"EffectSplit":0})", 0, {1000}, false}),
    CaseName);

class DotTest : public unittest::BattleFixture {};

// Both buffs deal on the same tick, 5 + 7 = 12, leaving 988. Two hits are recorded but one
// refresh, because only the last buff in the phase asks for it.
TEST_F(DotTest, OnlyTheLastOfSeveralRefreshesTheHudEachTick) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  owner->AttachBuff(owner, "DamageOverTime", Params(R"({"Effect":{"DamageType":"Real","BaseStat":5},"ReplaceType":"None"})"));
  owner->AttachBuff(owner, "DamageOverTime", Params(R"({"Effect":{"DamageType":"Real","BaseStat":7},"ReplaceType":"None"})"));
  // Attaching refreshes the HUD too, so the steps recorded so far must be dropped before the
  // counted tick.
  CB_BuffStepRecorder::Clear();
  RunToEnd(owner->OnTick());
  EXPECT_EQ(owner->m_hp, 988);
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::HudRefresh, owner->m_id), 1);
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::Hit, owner->m_id), 2);
}

// Half of 12 gives 6 on each tick, before and after the save. "Tick":3 leaves enough duration for
// the second one.
TEST_F(DotTest, TheSnapshotSurvivesASave) {
  auto casterRecord = unittest::Record(100);
  casterRecord->m_physicalAttackPower = 12;
  auto caster = Spawn(EB_Team::Player1, 100, casterRecord);
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto record = owner->AttachBuff(caster, "DamageOverTime", Params(R"({"Effect":{"DamageType":"Real","StrMul":1},"EffectSplit":2,"Tick":3})"));
  RunToEnd(owner->OnTick());
  CB_BuffData::State state = record->GetCurrentState();
  owner->DetachBuff(record);
  // A live amount would now be (12 + 100) / 2 = 56, so a resumed buff that computed its damage
  // again would fail the final check.
  caster->AttachBuff(caster, "TestAddStatus", Params(R"({"Key":"Str","Add":100})"));
  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  resumed->SetAttachingUnit(owner);
  // Bypasses AttachBuff, which would take a new snapshot from the stronger caster.
  owner->m_buff.push_back(resumed);
  ASSERT_TRUE(resumed->m_buff());
  RunToEnd(owner->OnTick());
  EXPECT_EQ(owner->m_hp, 1000 - 6 - 6);
}

struct OverHealCase {
  const char* name;
  int32_t percent;
  int32_t hpBefore;
  int32_t hpAfter;
  int32_t hpMaxAfter;
  bool remains;
};

class OverHealTable : public unittest::BattleFixture, public ::testing::WithParamInterface<OverHealCase> {};

// Only a surplus above the raw maximum keeps the buff attached; an ordinary heal leaves the hit
// points changed and nothing behind.
TEST_P(OverHealTable, KeepsOnlyTheSurplusAboveTheRawMaximum) {
  const OverHealCase& c = GetParam();
  auto owner = Spawn(EB_Team::Enemy, 1000);
  owner->m_hp = c.hpBefore;
  owner->AttachBuff(owner, "OverHeal", Params(R"({"Percent":)" + std::to_string(c.percent) + "}"));
  EXPECT_EQ(owner->m_hp, c.hpAfter) << c.name;
  EXPECT_EQ(owner->GetStatusInt("HpMax"), c.hpMaxAfter) << c.name;
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "OverHeal"), c.remains ? 1 : 0) << c.name;
}

std::string OverHealName(const ::testing::TestParamInfo<OverHealCase>& info) { return info.param.name; }

// 50 percent of 1000 adds 500 to 200. At 100 percent the heal reaches the maximum exactly, which
// leaves no surplus, so the buff goes. At 150 percent both the hit points and the maximum become
// 1500. A dead owner stays at 0, as the heal is not applied.
INSTANTIATE_TEST_SUITE_P(OverHeal, OverHealTable, ::testing::Values(
    OverHealCase{"PlainHealDetaches", 50, 200, 700, 1000, false},
    OverHealCase{"FullHealDetaches", 100, 0 + 1, 1000, 1000, false},
    OverHealCase{"SurplusRaisesMaximum", 150, 1000, 1500, 1500, true},
    OverHealCase{"DeadOwnerNothing", 150, 0, 0, 1000, false}),
    OverHealName);

// Walks one buff through its whole life: 1500 after the attach, 1200 after the first hit, 950
// after the last. It runs without a parameter, so GetParam must not be used here.
TEST_F(OverHealTable, TheRaisedMaximumFollowsHitsDownAndEndsAtTheRawMaximum) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto hit = [&](int32_t amount, EB_DamageType type = EB_DamageType::REAL_DAMAGE) {
    owner->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(owner->m_id, amount, type, true), nullptr, EB_EffectSource::CARD));
  };
  auto record = owner->AttachBuff(owner, "OverHeal", Params(R"({"Percent":150})"));
  hit(300);
  EXPECT_EQ(owner->m_hp, 1200);
  EXPECT_EQ(owner->GetStatusInt("HpMax"), 1200);
  // A heal cannot go above the maximum as it now stands.
  hit(500, EB_DamageType::HEAL);
  EXPECT_EQ(owner->m_hp, 1200);
  // The state is in the parameters, so a save keeps it.
  CB_BuffData::State state = record->GetCurrentState();
  // The saved value is the lowered 1200, not the 1500 from the attach, so a resumed buff would
  // raise the maximum only that far.
  EXPECT_EQ(state.m_param->GetInt("_hp", -1), 1200);
  EXPECT_TRUE(state.m_param->GetBoolean("_tempArmor", false));
  // Takes the hit points from 1200 past the raw maximum of 1000, which must detach the buff and
  // bring "HpMax" back to 1000.
  hit(250);
  EXPECT_EQ(owner->m_hp, 950);
  EXPECT_EQ(owner->GetStatusInt("HpMax"), 1000);
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "OverHeal"), 0);
}

}  // namespace
