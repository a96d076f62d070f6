// A status that forces a wait on its owner: the owner's own view performs the wait row.
#include <gtest/gtest.h>

#include "battle/buffs/status/CB_Buff_EleShock.h"
#include "battle/units/UnitTestSupport.h"
#include "battle/views/ViewTestSupport.h"
#include "engine/base/Debug.h"

namespace viewtest {
namespace {

using unittest::Params;
using unittest::RunToEnd;

// The forced wait as the battle runs it: the owner's own view performs the wait row, which takes
// the drained SP and moves the owner's next turn back by the same amount.
class ForcedWaitTest : public ViewFixture {};

TEST_F(ForcedWaitTest, TheForcedWaitTakesTheDrainFromTheOwnersSpAndDelay) {
  ASSERT_TRUE(CB_Buff_EleShock::WaitAction());
  struct Case {
    int32_t resistance;
    int32_t lost;  // SP taken and delay added (the drain)
  };
  for (const Case& c : {Case{5000, 2}, Case{0, 3}, Case{10000, 0}}) {
    SCOPED_TRACE(c.resistance);
    manager->m_currentTurnDataTrue = std::make_shared<CB_TurnData_True>(1);
    // A twin without the shock shows what the turn start alone gives.
    auto plain = Spawn("Plain", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE);
    auto unit = Spawn("Shocked", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE);
    ASSERT_TRUE(unit && plain && ViewOf(unit));
    for (const auto& u : {plain, unit}) {
      u->unitData = std::make_shared<CB_UnitData>(*u->unitData);
      u->unitData->m_electricResistance = c.resistance;
      u->CleanAllCachedStatus();
      u->Sp = 10;
      u->m_delay.m_delay(4);
    }
    unit->AttachBuff(unit, "EleShock", Params(R"({"BaseSPDeduct":3,"Times":9})"));
    engine::LogCapture log(false);
    RunToEnd(plain->OnSelfTurnStart());
    RunToEnd(unit->OnSelfTurnStart());
    StepFrames(120);
    EXPECT_EQ(unit->Sp, plain->Sp - c.lost);
    EXPECT_EQ(unit->m_delay.m_delay(), plain->m_delay.m_delay() + c.lost);
    EXPECT_FALSE(log.Contains("no action for"));
  }
}

}  // namespace
}  // namespace viewtest
