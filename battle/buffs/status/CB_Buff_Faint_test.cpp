// Fainting on a battle world: the growing threshold, the delay each faint pushes the unit back,
// decay per tick, card hits only, and the fainted state until the status ends. The table runs
// under both counting times of the faint status and across a save and resume of the accumulator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/buffs/status/CB_Buff_Faint.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;
using unittest::RunToEnd;

struct FaintCase {
  const char* name;
  // Card hits (positive) and buff hits (negative amounts), in order.
  std::vector<int32_t> hits;
  int32_t ownerDelay;
  int32_t faints;
  // The delay of the last faint status attached (-1 when none).
  int32_t lastFaintDelay;
  int32_t faintPointsAfter;
};

class FaintTable : public unittest::BattleFixture,
                   public ::testing::WithParamInterface<std::tuple<FaintCase, const char*, bool>> {
 protected:
  // Saves the record, takes it off and puts a record resumed from the save in its place.
  CB_Buff::BuffDataPtr SaveAndResume(const CB_UnitObject::UnitPtr& unit, const CB_Buff::BuffDataPtr& record) {
    CB_BuffData::State state = record->GetCurrentState();
    unit->DetachBuff(record);
    auto resumed = std::make_shared<CB_BuffData>();
    resumed->ResumeState(state);
    resumed->SetAttachingUnit(unit);
    unit->m_buff.push_back(resumed);
    unit->CleanAllCachedStatus();
    return resumed;
  }
};

TEST_P(FaintTable, FaintsAtTheGrowingThreshold) {
  const auto& [c, triggerTime, resume] = GetParam();
  auto record = unittest::Record(10000);
  record->m_faintResistance = 1000;  // a raw threshold of 1000
  auto unit = Spawn(EB_Team::Enemy, 10000, record);
  auto other = Spawn(EB_Team::Player1);
  const std::string faint = std::string(R"({"Type":"Faint","Target":"SELF","Turn":1,"TriggerTime":")") + triggerTime + "\"}";
  auto accu = unit->AttachBuff(unit, "FaintAccu", Params(R"({"Buff":[)" + faint + "]}"));
  int32_t faints = 0;
  int32_t lastDelay = -1;
  for (int32_t hit : c.hits) {
    unit->m_delay.m_delay(c.ownerDelay);
    const auto source = hit > 0 ? EB_EffectSource::CARD : EB_EffectSource::BUFF;
    unit->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(other->m_id, std::abs(hit), EB_DamageType::REAL_DAMAGE, true), nullptr, source));
    auto statuses = CB_Buff::GetBuffOnUnit(*unit, "Faint");
    if (!statuses.empty()) {
      ++faints;
      lastDelay = statuses[0]->m_param->GetInt("FaintDelay", -2);
      EXPECT_TRUE(unit->GetStatusBool("Fainted"));
      EXPECT_EQ(unit->GetStatusString("Active"), "Inactive");
      EXPECT_EQ(unit->m_delay.m_delay(), c.ownerDelay + lastDelay);
      // The status ends at its counting time.
      if (std::string(triggerTime) == "Start") RunToEnd(unit->OnSelfTurnStart());
      else RunToEnd(unit->OnSelfTurnEnd());
      EXPECT_EQ(CB_Buff::GetBuffCount(*unit, "Faint"), 0);
      EXPECT_FALSE(unit->GetStatusBool("Fainted"));
    }
    if (resume) accu = SaveAndResume(unit, accu);
  }
  EXPECT_EQ(faints, c.faints) << c.name;
  EXPECT_EQ(lastDelay, c.lastFaintDelay) << c.name;
  EXPECT_EQ(unit->m_faintPoint, c.faintPointsAfter) << c.name;
  EXPECT_EQ(accu->m_param->GetInt("FaintCount", 0), c.faints) << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<FaintCase, const char*, bool>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param) + (std::get<2>(info.param) ? "_Resumed" : "");
}

INSTANTIATE_TEST_SUITE_P(Faint, FaintTable, ::testing::Combine(::testing::Values(
    FaintCase{"FirstAtThreshold", {1000}, 0, 1, 6, 0},
    FaintCase{"BelowThreshold", {999}, 0, 0, -1, 999},
    FaintCase{"SecondNeedsHalfMore", {1000, 1499, 1}, 0, 2, 5, 0},
    FaintCase{"ThirdAndLaterFour", {1000, 1500, 2000}, 0, 3, 4, 0},
    FaintCase{"NeverPastTwelve", {1000}, 9, 1, 3, 0},
    FaintCase{"AtTwelveNoDelay", {1000}, 12, 1, 0, 0},
    FaintCase{"BuffDamageNeverFaints", {-5000}, 0, 0, -1, 0},
    FaintCase{"NextCardHitDoes", {999, -5000, 1}, 0, 1, 6, 0}),
    ::testing::Values("End", "Start"), ::testing::Bool()), CaseName);

class FaintTest : public unittest::BattleFixture {};

TEST_F(FaintTest, PointsDecayByOnePercentEachTick) {
  auto unit = Spawn(EB_Team::Enemy, 10000);
  unit->AttachBuff(unit, "FaintAccu", Params("{}"));
  unit->m_faintPoint = 1000;
  RunToEnd(unit->OnTick());
  EXPECT_EQ(unit->GetStatusInt("FaintPoint"), 990);
  RunToEnd(unit->OnTick());
  EXPECT_EQ(unit->GetStatusInt("FaintPoint"), 980);
}

TEST_F(FaintTest, TheDelayRuleTable) {
  EXPECT_EQ(CB_Buff_FaintAccu::FaintDelay(0, 0), 6);
  EXPECT_EQ(CB_Buff_FaintAccu::FaintDelay(1, 0), 5);
  EXPECT_EQ(CB_Buff_FaintAccu::FaintDelay(7, 0), 4);
  EXPECT_EQ(CB_Buff_FaintAccu::FaintDelay(0, 9), 3);
  EXPECT_EQ(CB_Buff_FaintAccu::FaintDelay(0, 30), 0);
}

}  // namespace
