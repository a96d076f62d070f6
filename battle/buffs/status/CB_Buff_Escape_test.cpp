// A unit that escapes leaves the battle as a dead unit, shows its death and stays dead.
#include <gtest/gtest.h>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/status/CB_Buff_Escape.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;

class EscapeTest : public unittest::BattleFixture {};

TEST_F(EscapeTest, AnEscapingUnitDiesOnceAndStaysDead) {
  auto unit = Spawn(EB_Team::Enemy);
  int deathsSeen = 0;
  auto watcher = unit->AttachBuff(unit, "TestProbe", Params("{}"));
  unittest::BuffOf<unittest::TestProbeBuff>(watcher).onBeforeUnitDead = [&](unittest::TestProbeBuff&) { ++deathsSeen; };
  CB_BuffStepRecorder::Clear();
  auto record = unit->AttachBuff(unit, "Escape", Params("{}"));
  EXPECT_TRUE(record->IsBuffDead());
  EXPECT_TRUE(CB_Buff::GetBuffOnUnit(*unit, "Escape").empty());
  EXPECT_EQ(unit->GetStatusString("Health"), "Dead");
  EXPECT_FALSE(unit->IsAlive());
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::Death, unit->m_id), 1);
  // The death ran through the unit's own death hooks, once.
  EXPECT_EQ(deathsSeen, 1);
}

}  // namespace
