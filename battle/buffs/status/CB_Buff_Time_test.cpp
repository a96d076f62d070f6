// Time buffs on a battle world: the delay a change leaves, its place among equal delays, the
// push-back budget against enemies, the marker that shows it, and setting a delay.
#include <gtest/gtest.h>

#include <string>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/status/CB_Buff_Time.h"
#include "battle/units/UnitTestSupport.h"
#include "data/CLocalizationManager.h"

namespace {

using unittest::Params;
using Recorder = CB_BuffStepRecorder;

class TimeBuffTest : public unittest::BattleFixture {
 protected:
  // Each unit made here gets the same m_offset, so two units of equal delay start level and a
  // later difference in CompareTo comes from the placement under test.
  CB_UnitObject::UnitPtr At(int32_t delay, EB_Team team = EB_Team::Player1) {
    auto unit = Spawn(team);
    unit->m_delay.m_delay(delay);
    unit->m_delay.m_offset = 5;
    return unit;
  }
  // The last time change shown over the unit, or none.
  static std::optional<int32_t> Shown(int32_t unitId) {
    std::optional<int32_t> shown;
    // Later steps overwrite earlier ones, so the last match wins. No match leaves the result
    // empty, which differs from a shown 0.
    for (const auto& step : Recorder::Steps())
      if (step.kind == Recorder::EKind::TimeChange && step.unitId == unitId) shown = step.number;
    return shown;
  }
};

// One change: the starting delay, the buff's parameters, then the delay, placement and shown
// number expected afterwards.
struct ChangeCase {
  const char* name;
  int32_t delay;
  const char* params;
  int32_t after;
  // -1 ahead of, +1 behind the units of equal delay.
  int32_t placed;
  int32_t shown;
};

class TimeChangeTable : public TimeBuffTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(TimeChangeTable, MovesTheDelayAndPlacesTheUnit) {
  const ChangeCase& c = GetParam();
  auto owner = At(c.delay);
  // The peer sits at the delay the owner should end on, so the comparison below measures only the
  // place among equals.
  auto peer = At(c.after);
  owner->AttachBuff(owner, "TimeChange", Params(c.params));
  EXPECT_EQ(owner->m_delay.m_delay(), c.after) << c.name;
  EXPECT_EQ(owner->m_delay.CompareTo(peer->m_delay), c.placed) << c.name;
  EXPECT_EQ(Shown(owner->m_id), c.shown) << c.name;
  // The buff is one-shot: it has detached itself by the time AttachBuff returns.
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "TimeChange"), 0) << c.name;
}

// Delay 3 less 5 stops at 0 behind the peer, yet 5 is shown. Starting at 0, the unit goes ahead
// even though TAIL is asked for. The number 1 is HEAD's value, but the position is read by name,
// so it falls back to TAIL and the unit lands behind. An ally's push-back of 9 takes 2 to 11
// without touching the budget.
INSTANTIATE_TEST_SUITE_P(Time, TimeChangeTable, ::testing::Values(
    ChangeCase{"SoonerStopsAtZeroBehind", 3, R"({"BaseStat":5})", 0, 1, 5},
    ChangeCase{"AtZeroGoesAhead", 0, R"({"BaseStat":2,"DelayPosition":"TAIL"})", 0, -1, 2},
    ChangeCase{"HeadWhenAsked", 6, R"({"BaseStat":2,"DelayPosition":"HEAD"})", 4, -1, 2},
    ChangeCase{"ANumberIsNotAPosition", 6, R"({"BaseStat":2,"DelayPosition":1})", 4, 1, 2},
    ChangeCase{"AllyPushBackIsNotLimited", 2, R"({"BaseStat":-9})", 11, 1, -9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeBuffTest, EnemyPushBackUsesUpTheBudget) {
  auto owner = At(2);
  auto enemy = Spawn(EB_Team::Enemy);
  struct Step {
    int32_t delay;
    int32_t deduct;
    std::optional<int32_t> shown;
  };
  // The budget is 6. The first push-back of 4 passes whole (2 to 6), the second is cut to the
  // remaining 2 (6 to 8), and the third is refused, so nothing moves and nothing is shown.
  for (const Step& s : {Step{6, 4, -4}, Step{8, 6, -2}, Step{8, 6, std::nullopt}}) {
    // Clearing the recorder keeps the previous round's step from answering for this one, which
    // matters for the refused push-back.
    Recorder::Clear();
    owner->AttachBuff(enemy, "TimeChange", Params(R"({"BaseStat":-4})"));
    EXPECT_EQ(owner->m_delay.m_delay(), s.delay);
    EXPECT_EQ(owner->GetStatusInt("CurrentDelayDeduct"), s.deduct);
    EXPECT_EQ(Shown(owner->m_id), s.shown);
    // The marker comes with the first push-back and later ones do not add a second.
    EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "DelayDeductResistance"), 1);
  }
  // Bringing the turn forward is never limited.
  owner->AttachBuff(enemy, "TimeChange", Params(R"({"BaseStat":3})"));
  // The budget is used up, yet 8 still drops to 5, because the limit applies to negative times
  // alone.
  EXPECT_EQ(owner->m_delay.m_delay(), 5);
}

TEST_F(TimeBuffTest, NoBudgetRefusesEnemyPushBackAndANonQueueingUnitIsLeftAlone) {
  auto owner = At(2);
  auto enemy = Spawn(EB_Team::Enemy);
  owner->m_status->SetInt("DelayDeductResistance", 0);
  // The status was written directly into m_status, so the cache has to be cleared before the buff
  // can read the new budget.
  owner->CleanAllCachedStatus();
  owner->AttachBuff(enemy, "TimeChange", Params(R"({"BaseStat":-4})"));
  EXPECT_EQ(owner->m_delay.m_delay(), 2);
  // A budget of 0 ends the buff before it reaches the marker.
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "DelayDeductResistance"), 0);
  EXPECT_FALSE(Shown(owner->m_id));

  auto record = unittest::Record();
  // A unit that does not queue has no turn to move, so the buff detaches before touching the delay
  // or showing anything.
  record->m_queueable = false;
  auto structure = Spawn(EB_Team::Player1, 100, record);
  structure->m_delay.m_delay(4);
  structure->AttachBuff(structure, "TimeChange", Params(R"({"BaseStat":2})"));
  EXPECT_EQ(structure->m_delay.m_delay(), 4);
  EXPECT_FALSE(Shown(structure->m_id));
}

TEST_F(TimeBuffTest, TheMarkerTellsWhenTheBudgetIsUsedUp) {
  auto owner = At(2);
  auto enemy = Spawn(EB_Team::Enemy);
  owner->AttachBuff(enemy, "TimeChange", Params(R"({"BaseStat":-4})"));
  auto markers = CB_Buff::GetBuffOnUnit(*owner, "DelayDeductResistance");
  ASSERT_EQ(markers.size(), 1u);
  auto& marker = unittest::BuffOf<CB_Buff_DelayDeductResistance>(markers[0]);
  const std::string usedUpText = CLocalizationManager::GetString({"BuffDesc", "_Buff_DelayDeductResistance", "DescNo"});
  // Of the budget of 6, 4 are used and 2 are left, so the text still comes from the buff's own
  // description.
  EXPECT_EQ(marker.GetDescText(), marker.GetRawDescText());
  owner->AttachBuff(enemy, "TimeChange", Params(R"({"BaseStat":-4})"));
  // The second push-back takes the last 2, and the same marker switches its text without being
  // attached again.
  EXPECT_EQ(marker.GetDescText(), usedUpText);
}

TEST_F(TimeBuffTest, TimeSetSetsTheDelayAndStays) {
  // Each pair is a starting delay and the number shown on the way to 5: 8 shows 3 (sooner), 5
  // shows 0 although nothing moves, and 2 shows -3 (later).
  for (const auto& [delay, shown] : std::vector<std::pair<int32_t, int32_t>>{{8, 3}, {5, 0}, {2, -3}}) {
    auto owner = At(delay);
    Recorder::Clear();
    auto record = owner->AttachBuff(owner, "TimeSet", Params(R"({"BaseStat":5,"Turn":2})"));
    EXPECT_EQ(owner->m_delay.m_delay(), 5) << delay;
    EXPECT_EQ(Shown(owner->m_id), shown) << delay;
    // Unlike TimeChange, the buff lives on for its duration after setting the delay.
    EXPECT_FALSE(record->IsBuffDead()) << delay;
  }
}

}  // namespace
