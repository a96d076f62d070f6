// Toxin on a battle world: the fixed amount dealt at each of the owner's turn ends under both
// counting times and across a save and resume, and the modifier's caps on amount and turns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/status/CB_Buff_Toxin.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;
using unittest::RunToEnd;

// One toxin setup: strLater is strength the caster gains after the attach, turns is how many turns
// are played, and the two hit counts are those expected when the duration counts at the turn's end
// or at its start.
struct ToxinCase {
  const char* name;
  const char* params;
  int32_t strLater;
  int32_t turns;
  int32_t perTurn;
  int32_t hitsEnd;
  int32_t hitsStart;
};

class ToxinTable : public unittest::BattleFixture,
                   public ::testing::WithParamInterface<std::tuple<ToxinCase, const char*, bool>> {};

TEST_P(ToxinTable, DealsItsFixedAmountAtEachOwnTurnEnd) {
  const auto& [c, triggerTime, resume] = GetParam();
  auto casterRecord = unittest::Record(100);
  casterRecord->m_physicalAttackPower = 10;
  auto caster = Spawn(EB_Team::Player1, 100, casterRecord);
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto params = Params(c.params);
  params->SetString("TriggerTime", std::string(triggerTime));
  auto record = owner->AttachBuff(caster, "Toxin", params);
  // Added after the toxin, so an amount worked out again at each hit would show up as extra
  // damage.
  if (c.strLater) caster->AttachBuff(caster, "TestAddStatus", Params(R"({"Key":"Str","Add":)" + std::to_string(c.strLater) + "}"));
  for (int32_t t = 0; t < c.turns; ++t) {
    RunToEnd(owner->OnSelfTurnStart());
    RunToEnd(owner->OnSelfTurnEnd());
    if (resume && !record->IsBuffDead()) {
      // The state is taken before the detach and loaded into a new record. The record goes
      // straight into m_buff instead of through AttachBuff, so the toxin continues as a resumed
      // buff rather than a newly attached one.
      CB_BuffData::State state = record->GetCurrentState();
      owner->DetachBuff(record);
      record = std::make_shared<CB_BuffData>();
      record->ResumeState(state);
      record->SetAttachingUnit(owner);
      owner->m_buff.push_back(record);
      // Pushing into m_buff directly bypasses AttachBuff, so the cached statuses are cleared by
      // hand.
      owner->CleanAllCachedStatus();
    }
  }
  const int32_t hits = std::string(triggerTime) == "End" ? c.hitsEnd : c.hitsStart;
  // TurnTwo counted at the end deals 7 twice and leaves 986. Counted at the start it deals once
  // and leaves 993.
  EXPECT_EQ(owner->m_hp, 1000 - c.perTurn * hits) << c.name;
}

// Builds names such as TurnTwo_End_Resumed, which differ for each combination as the test
// framework requires.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<ToxinCase, const char*, bool>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param) + (std::get<2>(info.param) ? "_Resumed" : "");
}

// The 4 setups run under both counting times, with and without resuming, which makes 16 tests.
// Counting at the start costs one hit, because the toxin has run out before the last turn's end.
// In FixedAtAttach the amount stays 10 despite the 50 strength gained later, and in SplitRoundsUp
// 10 split by 3 deals 4. The refused split deals nothing.
INSTANTIATE_TEST_SUITE_P(Toxin, ToxinTable, ::testing::Combine(::testing::Values(
    ToxinCase{"TurnTwo", R"({"BaseStat":7,"Turn":2})", 0, 4, 7, 2, 1},
    ToxinCase{"FixedAtAttach", R"({"StrMul":1,"Turn":3})", 50, 3, 10, 3, 2},
    ToxinCase{"SplitRoundsUp", R"({"BaseStat":10,"EffectSplit":3,"Turn":1})", 0, 2, 4, 1, 0},
    ToxinCase{"SplitZeroRefused", R"({"BaseStat":10,"EffectSplit":0,"Turn":2})", 0, 2, 10, 0, 0}),
    ::testing::Values("End", "Start"), ::testing::Bool()), CaseName);

class ToxinTest : public unittest::BattleFixture {
 protected:
  CB_Buff_Toxin& Toxin(const CB_Buff::BuffDataPtr& r) { return unittest::BuffOf<CB_Buff_Toxin>(r); }
};

TEST_F(ToxinTest, TheModifierRaisesUpToTheCapAndReportsChanges) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto toxin = owner->AttachBuff(owner, "Toxin", Params(R"({"BaseStat":40,"MaxMultiple":1.5,"Turn":3})"));
  // The cap is 40 times 1.5.
  EXPECT_EQ(toxin->m_param->GetInt("_MaxDamage", 0), 60);
  CB_BuffStepRecorder::Clear();
  owner->AttachBuff(owner, "ToxinModifier", Params(R"({"Stat":150})"));
  // 150 percent of 40 is 60, which just reaches the cap.
  EXPECT_EQ(toxin->m_param->GetInt("_Damage", 0), 60);
  // Another 150 percent would make 90, but the cap keeps it at 60, so no change is reported.
  EXPECT_FALSE(Toxin(toxin).ModifyDamage(150));
  EXPECT_EQ(toxin->m_param->GetInt("_Damage", 0), 60);
  EXPECT_TRUE(Toxin(toxin).ModifyDamage(50));
  EXPECT_EQ(toxin->m_param->GetInt("_Damage", 0), 30);
  // Writes an odd amount directly so that halving it shows the rounding: 22.5 becomes 22.
  toxin->m_param->SetInt("_Damage", 45);
  Toxin(toxin).ModifyDamage(50);
  EXPECT_EQ(toxin->m_param->GetInt("_Damage", 0), 22);
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "ToxinModifier"), 0);
}

TEST_F(ToxinTest, TurnsGrowOnlyWithinTheCap) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  // "_EffectiveTurn" starts at 4, as if four turns had already been dealt. With 3 turns remaining
  // and the default MaxTurn of 10, there is room for 3 more.
  auto toxin = owner->AttachBuff(owner, "Toxin", Params(R"({"BaseStat":1,"Turn":3,"_EffectiveTurn":4})"));
  owner->AttachBuff(owner, "ToxinModifier", Params(R"({"Turn":5})"));
  // Of the 5 turns asked for, 3 fit, so 3 becomes 6.
  EXPECT_EQ(Toxin(toxin).GeneralBuffInfo->Duration, 6);
  owner->AttachBuff(owner, "ToxinModifier", Params(R"({"Turn":-2})"));
  // The shortening is not held back by the cap: 6 less 2 is 4.
  EXPECT_EQ(Toxin(toxin).GeneralBuffInfo->Duration, 4);
  auto ticking = owner->AttachBuff(owner, "Toxin", Params(R"({"BaseStat":1,"Tick":3,"Id":"t2"})"));
  // This duration counts ticks, not turns, so the change is refused and the 3 ticks stay.
  EXPECT_FALSE(Toxin(ticking).ModifyDuration(5));
  EXPECT_EQ(Toxin(ticking).GeneralBuffInfo->Duration, 3);
}

TEST_F(ToxinTest, TwoToxinsBothDealAndOnlyTheLastRefreshes) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  owner->AttachBuff(owner, "Toxin", Params(R"({"BaseStat":3,"Turn":3,"ReplaceType":"None"})"));
  owner->AttachBuff(owner, "Toxin", Params(R"({"BaseStat":5,"Turn":3,"ReplaceType":"None"})"));
  CB_BuffStepRecorder::Clear();
  RunToEnd(owner->OnSelfTurnEnd());
  // Both toxins hit: 1000 - 3 - 5 = 992.
  EXPECT_EQ(owner->m_hp, 992);
  // The first toxin sees that another buff will refresh the HUD in this phase and leaves it to
  // that one.
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::HudRefresh, owner->m_id), 1);
}

TEST_F(ToxinTest, AModifierWithoutToxinsChangesNothing) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  owner->AttachBuff(owner, "ToxinModifier", Params(R"({"Stat":150,"Turn":2})"));
  // The modifier detaches itself even when it finds nothing to change.
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "ToxinModifier"), 0);
  EXPECT_EQ(owner->m_hp, 1000);
}

}  // namespace
