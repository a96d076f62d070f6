// Burning on a battle world: the amount per burn (split, snapshot, resistances), how many ticks a
// duration burns under each counting time, a save and resume between ticks, and the trigger that
// fires every burn at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/status/CB_Buff_Flame.h"
#include "battle/units/UnitTestSupport.h"
#include "core/tasks/CB_Coroutine_Utility.h"

namespace {

using unittest::Params;
using unittest::RunToEnd;

struct FlameCase {
  const char* name;
  const char* params;
  // Added to the caster's "Str" after the attach.
  int32_t strLater;
  int32_t fireResistance;
  int32_t ticks;
  int32_t perBurn;
  // Burns over those ticks when the duration counts at the end of a tick, and at its start.
  int32_t burnsEnd;
  int32_t burnsStart;
};

class FlameTable : public unittest::BattleFixture,
                   public ::testing::WithParamInterface<std::tuple<FlameCase, const char*, bool>> {};

TEST_P(FlameTable, BurnsOnEveryTickItLasts) {
  const auto& [c, triggerTime, resume] = GetParam();
  auto casterRecord = unittest::Record(100);
  casterRecord->m_physicalAttackPower = 10;
  auto caster = Spawn(EB_Team::Player1, 100, casterRecord);
  auto ownerRecord = unittest::Record(1000);
  ownerRecord->m_fireResistance = c.fireResistance;
  auto owner = Spawn(EB_Team::Enemy, 1000, ownerRecord);
  auto params = Params(c.params);
  params->SetString("TriggerTime", std::string(triggerTime));
  auto record = owner->AttachBuff(caster, "Flame", params);
  if (c.strLater) caster->AttachBuff(caster, "TestAddStatus", Params(R"({"Key":"Str","Add":)" + std::to_string(c.strLater) + "}"));
  for (int32_t t = 0; t < c.ticks; ++t) {
    RunToEnd(owner->OnTick());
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
  const int32_t burns = std::string(triggerTime) == "End" ? c.burnsEnd : c.burnsStart;
  EXPECT_EQ(owner->m_hp, 1000 - c.perBurn * burns) << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<FlameCase, const char*, bool>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param) + (std::get<2>(info.param) ? "_Resumed" : "");
}

INSTANTIATE_TEST_SUITE_P(Flame, FlameTable, ::testing::Combine(::testing::Values(
    FlameCase{"SplitRoundsUp", R"({"StrMul":1,"EffectSplit":3})", 0, 0, 3, 4, 3, 3},
    FlameCase{"SnapshotKeepsAmount", R"({"StrMul":1})", 20, 0, 2, 10, 2, 2},
    FlameCase{"LiveFollowsCaster", R"({"StrMul":1,"SnapShot":false})", 20, 0, 2, 30, 2, 2},
    FlameCase{"FireResistanceHalves", R"({"BaseStat":10,"DamageType":"Phy"})", 0, 5000, 1, 5, 1, 1},
    FlameCase{"DurationBurnsOneMoreAtEnd", R"({"BaseStat":10,"Tick":2})", 0, 0, 5, 10, 3, 2},
    FlameCase{"SplitZeroRefused", R"({"BaseStat":10,"EffectSplit":0})", 0, 0, 2, 10, 0, 0}),
    ::testing::Values("End", "Start"), ::testing::Bool()), CaseName);

class FlameTest : public unittest::BattleFixture {};

TEST_F(FlameTest, TheTriggerFiresEachBurnInListOrderAndOnlyTheLastRefreshes) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto a = owner->AttachBuff(owner, "Flame", Params(R"({"BaseStat":3,"ReplaceType":"None"})"));
  auto b = owner->AttachBuff(owner, "Flame", Params(R"({"BaseStat":5,"ReplaceType":"None"})"));
  CB_BuffStepRecorder::Clear();
  std::vector<int32_t> taken;
  auto probe = owner->AttachBuff(owner, "TestProbe", Params(R"({"Priority":100})"));
  unittest::BuffOf<unittest::TestProbeBuff>(probe).onBeingDamage = [&](CB_DamageInfo& info) { taken.push_back(info.damage.damage); };
  owner->AttachBuff(owner, "FlameTrigger", Params(R"({"Count":2})"));
  EXPECT_EQ(taken, (std::vector<int32_t>{3, 3, 5, 5}));
  EXPECT_EQ(owner->m_hp, 1000 - 16);
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "FlameTrigger"), 0);
  // Two refreshes from B's burns and one from the trigger itself.
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::HudRefresh, owner->m_id), 3);
  (void)a, (void)b;
}

// A burn's trigger effect plays to its end before its number and the unit's reaction: the reaction
// is queued under a later step of the battle's queue than the effect.
TEST_F(FlameTest, ABurnsReactionComesAfterItsTriggerEffect) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  owner->AttachBuff(owner, "Flame", Params(R"({"BaseStat":3,"ReplaceType":"None"})"));
  std::vector<std::pair<CB_BuffStepRecorder::EKind, int32_t>> queued;
  CB_BuffStepRecorder::OnStep() = [&](const CB_BuffStepRecorder::Step& step, const std::shared_ptr<CB_UnitObject>&) {
    queued.emplace_back(step.kind, CB_Coroutine_Utility::SubAction());
  };
  owner->AttachBuff(owner, "FlameTrigger", Params(R"({"Count":1})"));
  CB_BuffStepRecorder::OnStep() = nullptr;
  int32_t effect = -1, hit = -1;
  for (const auto& [kind, sub] : queued) {
    if (kind == CB_BuffStepRecorder::EKind::Effect && effect < 0) effect = sub;
    if (kind == CB_BuffStepRecorder::EKind::Hit && hit < 0) hit = sub;
  }
  ASSERT_GE(effect, 0);
  ASSERT_GE(hit, 0);
  EXPECT_GT(hit, effect);
}

TEST_F(FlameTest, ATriggerWithoutBurnsDealsNothing) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  owner->AttachBuff(owner, "FlameTrigger", Params(R"({"Count":2})"));
  EXPECT_EQ(owner->m_hp, 1000);
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "FlameTrigger"), 0);
}

}  // namespace
