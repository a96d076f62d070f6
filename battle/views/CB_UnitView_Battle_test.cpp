// A battle loop over the real views: the player's unit, a unit that skips and an active-turn unit
// take their turns by delay, and a dead unit is never heard from.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/views/ViewTestSupport.h"

namespace viewtest {
namespace {

using EBehaviourType = IB_UnitView::EBehaviourType;

class ViewBattleTest : public ViewFixture {};

TEST_F(ViewBattleTest, TurnsRunThroughTheViewsAndDeadUnitsAreSkipped) {
  manager->gameSpeed = CB_Manager::EGameSpeed::S4;
  auto player = Spawn("P", EB_Team::Player1, EBehaviourType::MANUAL);
  auto skipper = Spawn("N", EB_Team::Enemy, EBehaviourType::AI_BASIC);
  auto active = Spawn("T", EB_Team::Enemy, EBehaviourType::ACTIVE_TURN);
  auto dead = Spawn("D", EB_Team::Enemy, EBehaviourType::AI_BASIC);
  int32_t fine = 0;
  for (const auto& unit : {player, skipper, active, dead}) {
    ASSERT_TRUE(unit);
    unit->m_delay.m_fineDelay = fine;
    fine += 600;
    // Each turn costs the unit some delay, as its actions would.
    std::weak_ptr<CB_UnitObject> weak = unit;  // the buff lives on the unit: no strong cycle
    Probe(unit).onSelfTurnEnd = [weak] {
      if (auto u = weak.lock()) u->m_delay.AtlerDelayToTail(5);
    };
  }
  active->m_status->SetString("Active", "Inactive");
  active->CleanAllCachedStatus();
  Kill(dead);
  Trace().clear();

  engine::IEnumerator loop = manager->GameLoop();
  for (int pass = 0; pass < 200 && loop.MoveNext(); ++pass) Step();

  const auto count = [](const std::string& line) { return std::count(Trace().begin(), Trace().end(), line); };
  EXPECT_GT(count("N beforeSelf _Action_Skip"), 0);
  EXPECT_GT(count("P selfTurnStart"), 0);
  EXPECT_GT(count("T selfTurnStart"), 0);
  EXPECT_EQ(count("P selfTurnStart"), count("P selfTurnEnd"));
  for (const auto& line : Trace()) EXPECT_NE(line.rfind("D ", 0), 0u) << line;
  // Every living unit heard the skips of the other units.
  EXPECT_GT(count("P beforeAny N"), 0);
  EXPECT_EQ(count("P beforeAny N"), count("N beforeSelf _Action_Skip"));
  // Each skip is heard after the action too, by every living unit.
  EXPECT_EQ(count("T afterAny N"), count("N beforeSelf _Action_Skip"));
}

}  // namespace
}  // namespace viewtest
