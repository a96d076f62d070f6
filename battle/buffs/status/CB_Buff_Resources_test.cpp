// Resource buffs on a battle world: the stamina multiplier by level and who keeps it, stacks that
// merge, cap, end and set off their children, the icon steps of a stack, and the move given back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/status/CB_Buff_Resources.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::BuffOf;
using unittest::Params;

// Fixture for tests that need a unit with known stats: 205 attack, 50 defence and 500 maximum hit
// points, chosen so that the scaled results below show how fractions are rounded.
class ResourceBuffTest : public unittest::BattleFixture {
 protected:
  CB_UnitObject::UnitPtr Fighter(EB_Team team, std::optional<int32_t> stamina) {
    auto record = unittest::Record(500);
    record->m_physicalAttackPower = 205;
    record->m_physicalDefence = 50;
    auto unit = Spawn(team, 500, record);
    if (stamina) unit->m_status->SetInt("Stamina", *stamina);
    // Hit points start at 10, so a later reading of 500 can only come from the buff filling them
    // on attach.
    unit->m_hp = 10;
    unit->CleanAllCachedStatus();
    return unit;
  }
  // Levels 1, 0, -1 and -2 select 120, 100, 90 and 70 percent in that order, so the index is one
  // minus the level.
  static constexpr const char* kStamina = R"({"Percent":[120,100,90,70],"EffectStat":["Str","Def"]})";
};

TEST_F(ResourceBuffTest, StaminaScalesTheChosenStatsByLevel) {
  struct Case {
    std::optional<int32_t> stamina;
    int32_t str;
    int32_t def;
  };
  // At level -1, 205 * 0.9 = 184.5 is expected as 184, and at -2, 205 * 0.7 = 143.5 as 143, so
  // fractions are dropped. A unit without the status and a level beyond the table, such as 7, both
  // keep their plain stats.
  for (const Case& c : {Case{1, 246, 60}, Case{0, 205, 50}, Case{-1, 184, 45}, Case{-2, 143, 35},
                        Case{std::nullopt, 205, 50}, Case{7, 205, 50}}) {
    SCOPED_TRACE(c.stamina.value_or(99));
    auto unit = Fighter(EB_Team::Player1, c.stamina);
    auto record = unit->AttachBuff(unit, "Stamina", Params(kStamina));
    EXPECT_EQ(unit->GetStatusInt("Str"), c.str);
    EXPECT_EQ(unit->GetStatusInt("Def"), c.def);
    EXPECT_EQ(unit->m_hp, 500);
    EXPECT_FALSE(record->IsBuffDead());
    // A preview copy makes its own buff from the parameters and scales the same.
    auto copy = unit->Clone(EUnitCloneMode::MOCK);
    EXPECT_EQ(copy->GetStatusInt("Str"), c.str);
    // The multiplier survives a save and resume.
    CB_BuffData::State state = record->GetCurrentState();
    // The saved state goes into a fresh record, which is bound to the unit before its buff object
    // is read for the multiplier.
    auto resumed = std::make_shared<CB_BuffData>();
    resumed->ResumeState(state);
    resumed->SetAttachingUnit(unit);
    EXPECT_FLOAT_EQ(BuffOf<CB_Buff_Stamina>(resumed).percent, BuffOf<CB_Buff_Stamina>(record).percent);
  }
}

// Level -1 would give 184 if the scaling applied; 205 and a dead record show that an enemy gets
// the refill and nothing more.
TEST_F(ResourceBuffTest, StaminaOnAnEnemyOnlyFillsItsHitPoints) {
  auto unit = Fighter(EB_Team::Enemy, -1);
  auto record = unit->AttachBuff(unit, "Stamina", Params(kStamina));
  EXPECT_EQ(unit->m_hp, 500);
  EXPECT_TRUE(record->IsBuffDead());
  EXPECT_EQ(unit->GetStatusInt("Str"), 205);
}

struct StackStep {
  const char* params;
  // The stack count of the surviving record after this step; not looked at when the step ends the
  // stack.
  int32_t kept;
  // How many children the stack has set off so far.
  int32_t children;
  bool ended = false;
};

struct StackCase {
  const char* name;
  std::vector<StackStep> steps;
};

class StackTable : public ResourceBuffTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(StackTable, MergesIntoOneStack) {
  const StackCase& c = GetParam();
  auto owner = Spawn(EB_Team::Player1);
  // All steps act on one owner, so each expectation builds on what the earlier steps left.
  for (const StackStep& step : c.steps) {
    SCOPED_TRACE(step.params);
    owner->AttachBuff(owner, "StackableResources", Params(step.params));
    auto live = CB_Buff::GetBuffOnUnitByBuffId(*owner, "heap");
    // Dead records are dropped first, so that only the surviving stack is counted.
    std::erase_if(live, [](const auto& r) { return r->IsBuffDead(); });
    if (step.ended) {
      EXPECT_TRUE(live.empty());
    } else {
      // Must stop the test on failure, because the next line reads the first element.
      ASSERT_EQ(live.size(), 1u);
      EXPECT_EQ(BuffOf<CB_Buff_StackableResources>(live[0]).Stack(), step.kept);
    }
    EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "TestProbe"), step.children);
  }
}

// Adjacent literals are joined into one JSON object. The fixed part ends in a comma, so the extra
// part has to hold at least one member.
#define STACK(extra) R"({"Id":"heap","ReplaceType":"None","MaxStack":5,"Buff":[{"Type":"TestProbe","ReplaceType":"None"}],)" extra "}"

// In the first case 2 + 2 gives 4, then 4 + 2 is capped at 5 and sets off one child; a further
// merge stays at 5 and sets off another. In the third, 3 - 3 reaches 0 and ends the stack. In the
// last, the omitted replace type makes the second buff take the place of the first, so 2 remains
// instead of 4.
INSTANTIATE_TEST_SUITE_P(Stack, StackTable, ::testing::Values(
    StackCase{"EqualPriorityNewKeeps", {{STACK(R"("Stack":2)"), 2, 0}, {STACK(R"("Stack":2)"), 4, 0},
                                         {STACK(R"("Stack":2)"), 5, 1}, {STACK(R"("Stack":2)"), 5, 2}}},
    StackCase{"OlderOfHigherPriorityKeeps", {{STACK(R"("Stack":5,"Priority":3)"), 5, 1}, {STACK(R"("Stack":2)"), 5, 1}}},
    StackCase{"ANegativeStackEndsIt", {{STACK(R"("Stack":3)"), 3, 0}, {STACK(R"("Stack":-3)"), 0, 0, true}}},
    StackCase{"TheDefaultsSetOffAtOnce", {{R"({"Id":"heap","Buff":[{"Type":"TestProbe"}]})", 1, 1}}},
    StackCase{"DefaultStackingRemovesTheOlder", {{R"({"Id":"heap","Stack":2,"MaxStack":9})", 2, 0},
                                                 {R"({"Id":"heap","Stack":2,"MaxStack":9})", 2, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both buffs have the same parameters and allow merging, so the missing id alone keeps them apart.
TEST_F(ResourceBuffTest, StacksWithoutAnIdNeverMerge) {
  auto owner = Spawn(EB_Team::Player1);
  owner->AttachBuff(owner, "StackableResources", Params(R"({"Stack":2,"MaxStack":5,"ReplaceType":"None"})"));
  owner->AttachBuff(owner, "StackableResources", Params(R"({"Stack":2,"MaxStack":5,"ReplaceType":"None"})"));
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "StackableResources"), 2);
}

TEST_F(ResourceBuffTest, TheIconFollowsTheCount) {
  auto owner = Spawn(EB_Team::Player1);
  auto record = owner->AttachBuff(owner, "StackableResources",
                                  Params(R"({"Category":"BUFF","MaxStack":99,"StackIcon":[{"Icon":"low","Stack":2},{"Icon":"high","Stack":5}]})"));
  auto& stack = BuffOf<CB_Buff_StackableResources>(record);
  // The expected icon belongs to the first step whose count is not below the stack: 3 is past
  // "low" at 2 and takes "high" at 5. Counts beyond the last step, such as 6, stay on the last
  // icon.
  for (const auto& [count, icon] : std::vector<std::pair<int32_t, std::string>>{{1, "low"}, {2, "low"}, {3, "high"}, {5, "high"}, {6, "high"}}) {
    record->ChangeParam([count = count](CSON& p) { p.SetInt("Stack", count); });
    ASSERT_TRUE(stack.GetIcon()) << count;
    EXPECT_EQ(stack.BuffDescData.Icon.value_or(""), icon) << count;
  }
}

TEST_F(ResourceBuffTest, ResetMoveCountGivesTheMoveBack) {
  auto owner = Spawn(EB_Team::Player1);
  owner->MoveCount = 1;
  // The field was written directly, so the cached answer is dropped by hand here. No such call
  // follows the attach below, so the buff itself must make the new count visible.
  owner->CleanAllCachedStatus();
  EXPECT_EQ(owner->GetStatusInt("MoveCount"), 1);
  auto record = owner->AttachBuff(owner, "ResetMoveCount", Params("{}"));
  EXPECT_EQ(owner->GetStatusInt("MoveCount"), 0);
  EXPECT_TRUE(record->IsBuffDead());
}

}  // namespace
