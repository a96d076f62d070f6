/*
 * Attaches condition buffs to units in a small battle and checks which marker buffs they hand out,
 * to whom, and whether the condition itself stays attached. A table drives the simple cases: a row
 * supplies settings and an optional arrangement of the world, and one parameterized test turns the
 * markers it finds into a string to compare with the row. The separate tests after the table cover
 * what its two fixed trees cannot show, such as other trees, repeated attaching and the text of
 * the log line.
 */
#include "battle/buffs/CB_Buff_Conditions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/CB_Manager.h"
#include "battle/units/UnitTestSupport.h"
#include "data/CB_LevelData.h"
#include "engine/base/Debug.h"

namespace {

using unittest::Params;

// Both trees carry the same kind of buff and differ just in the id, so the id found on a unit
// tells which way the condition went. The text is the inside of a JSON object without its braces;
// the table test puts the row's settings in front and closes it.
constexpr const char* kTrees =
    R"("Buff":[{"Type":"LiveEmpty","Id":"yes","Target":"TARGET","ReplaceType":"None"}],)"
    R"("ElseBuff":[{"Type":"LiveEmpty","Id":"no","Target":"TARGET","ReplaceType":"None"}])";

// Looks up by id and not by type, because the markers share the type LiveEmpty and could not be
// told apart by it.
int Count(const CB_UnitObject& unit, const char* id) {
  return static_cast<int>(CB_Buff::GetBuffOnUnitByBuffId(unit, id).size());
}

// Fixture for the tests that need their own trees, several attachments or the log, which a table
// row cannot describe.
class ConditionTest : public unittest::BattleFixture {};

// The units a row may change before the condition attaches: owner and ally share the team Player1,
// enemy stands on the other side.
struct World {
  CB_Buff::UnitPtr owner, ally, enemy;
};

// One row of the table. The condition is both cast by the owner and attached to it, so a row can
// vary the settings, the world and the expectations, but not the caster.
struct ConditionCase {
  // Becomes the last part of the test's name, which gtest requires to be unique and made of
  // letters, digits or underscores.
  const char* name;
  const char* type;
  // Settings; "{hit}" stands for a hit list holding the enemy.
  std::string settings;
  // Runs after the units are spawned and their radii cleared, and before the condition attaches;
  // null leaves the world as spawned.
  std::function<void(World&)> arrange;
  // Which tree attached, on which unit: "yes@owner", "no@enemy", "" for none.
  std::string expected;
  // Whether the condition is still alive right after attaching. This is separate from the tree it
  // chose: DelayDefaultFailsAtThree takes the else tree and stays.
  bool stays;
};

class ConditionTable : public unittest::BattleFixture, public ::testing::WithParamInterface<ConditionCase> {};

// Attaching decides everything at once, so the result is read directly after AttachBuff without
// advancing the battle.
TEST_P(ConditionTable, AttachesTheRightTreeToTheRightUnits) {
  const ConditionCase& c = GetParam();
  World w{Spawn(EB_Team::Player1), Spawn(EB_Team::Player1), Spawn(EB_Team::Enemy)};
  // With zero radii a distance is the plain gap between two centres. Rows that need real radii set
  // them in arrange, which must therefore run after this loop.
  for (const auto& u : {w.owner, w.ally, w.enemy}) u->m_radius = CGridUnit(0.0f);
  if (c.arrange) c.arrange(w);
  std::string settings = c.settings;
  const std::string hit = "\"m_HitUnitIds\":[" + std::to_string(w.enemy->m_id) + "]";
  // The 5 is the length of "{hit}". The replacement does not contain the placeholder, so the
  // search comes to an end. For an enemy with the id 7, "{hit}" turns into "m_HitUnitIds":[7].
  for (size_t at; (at = settings.find("{hit}")) != std::string::npos;) settings.replace(at, 5, hit);
  // The comma is added only behind settings that are not empty, since a leading one would break
  // the JSON: no settings give {"Buff":...}, and "Value":0 gives {"Value":0,"Buff":...}.
  auto record = w.owner->AttachBuff(w.owner, c.type,
                                    Params("{" + settings + (settings.empty() ? "" : ",") + kTrees + "}"));
  // Collects one entry per marker in a fixed order, owner, ally, enemy, with yes before no. A tree
  // attached twice would read "yes@owner yes@owner", so duplicates and strays on the ally fail the
  // comparison too.
  std::string got;
  for (const auto& [unit, name] : {std::pair{w.owner, "owner"}, std::pair{w.ally, "ally"}, std::pair{w.enemy, "enemy"}})
    for (const char* tree : {"yes", "no"})
      for (int i = 0; i < Count(*unit, tree); ++i) got += std::string(got.empty() ? "" : " ") + tree + "@" + name;
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(!record->IsBuffDead(), c.stays);
}

// Builds an arrange step that sets the owner's delay. The number is captured by value because the
// step runs after this call has returned.
const auto kDelay = [](int delay) { return [delay](World& w) { w.owner->m_delay.m_delay(delay); }; };

// The battle plays a level with these tags.
const auto kLevelTags = [](const char* tags) {
  // Keeps just the pointer, which works for the string literals passed here because they live as
  // long as the program. The text must be a JSON array with its brackets, as it is pasted in as
  // the value of "Tag".
  return [tags](World&) {
    auto level = std::make_shared<CB_LevelData>();
    level->m_param(Params(std::string(R"({"Tag":)") + tags + "}"));
    CB_Manager::Instance()->levelData(level);
  };
};

// A stack of the id "heap" with that count on the unit the pick returns.
const auto kStackOn = [](std::function<CB_Buff::UnitPtr(World&)> pick, int stack) {
  // The unit attaches the stack to itself. The MaxStack of 99 lies well above the counts used in
  // the table, so the limit does not cut them.
  return [pick, stack](World& w) {
    auto unit = pick(w);
    unit->AttachBuff(unit, "StackableResources",
                     Params(R"({"Id":"heap","MaxStack":99,"Stack":)" + std::to_string(stack) + "}"));
  };
};
// Picks for kStackOn. StackMissingOnTargets uses this one to put the heap on the owner while the
// hit enemy has none, which shows that the targets are looked at.
const auto kOwner = [](World& w) { return w.owner; };
const auto kEnemy = [](World& w) { return w.enemy; };

// Several rows come in pairs around a boundary: the default delay test holds at 2 and fails at 3,
// and circles of radius 0.5 with centres 1.0 apart leave a gap of 0, which fails Less but passes
// LessEqual. The unit behind the @ matters as much as the tree, since some conditions serve the
// owner and others the hit targets. An empty expectation means that no marker was attached, as
// when there is no target to receive one.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionTable,
    ::testing::Values(
        ConditionCase{"LevelWithoutCompareTakesElse", "LevelCondition", R"("Value":0)", nullptr, "no@owner", false},
        ConditionCase{"LevelGreaterEqual", "LevelCondition", R"("CompareType":"GreaterEqual","Value":1)", nullptr, "yes@owner", false},
        ConditionCase{"LevelTypeByNumber", "LevelCondition", R"("CompareType":1,"LevelType":5,"Value":1)", nullptr, "no@owner", false},
        ConditionCase{"DelayDefaultHoldsAtTwo", "DelayCondition", "", kDelay(2), "yes@owner", true},
        ConditionCase{"DelayDefaultFailsAtThree", "DelayCondition", "", kDelay(3), "no@owner", true},
        ConditionCase{"DelayDetachesOnFlag", "DelayCondition", R"("DetachOnAttach":true)", kDelay(1), "yes@owner", false},
        ConditionCase{"HealthyOwner", "HealthCondition", "", nullptr, "yes@owner", false},
        ConditionCase{"TeamMemberOfPlayer", "TeamMemberCondition", "",
                      [](World& w) { w.owner->m_status->SetBoolean("TeamMember", true); }, "yes@owner", true},
        ConditionCase{"PlayerWithoutTeamMemberStatus", "TeamMemberCondition", "", nullptr, "no@owner", true},
        ConditionCase{"EnemyWithoutWaveUnitStatus", "TeamMemberCondition", "", [](World& w) { w.owner->m_team = EB_Team::Enemy; },
                      "yes@owner", true},
        ConditionCase{"StatLess", "StatCondition", R"("Stat":"Power","Value":5)",
                      [](World& w) { w.owner->m_status->SetInt("Power", 3); }, "yes@owner", true},
        ConditionCase{"StatOfTargetsTestsNothing", "StatCondition", R"("Stat":"Power","ConditionTarget":1)", nullptr, "", true},
        ConditionCase{"TeamSameToPassingTargets", "TeamCondition", R"({hit})", nullptr, "no@enemy", false},
        ConditionCase{"TeamNotSame", "TeamCondition", R"({hit},"Condition":"NOT_SAME")", nullptr, "yes@enemy", false},
        ConditionCase{"TeamUnknownConditionAttachesNothing", "TeamCondition", R"({hit},"Condition":"OTHER")", nullptr, "", false},
        ConditionCase{"DistanceOverlapping", "TargetDistanceCondition", R"({hit})",
                      [](World& w) { w.enemy->m_position = CGridVector(0.5f, 0.0f); w.enemy->m_radius = CGridUnit(0.3f); w.owner->m_radius = CGridUnit(0.3f); },
                      "yes@owner", false},
        ConditionCase{"DistanceTouchingFailsLess", "TargetDistanceCondition", R"({hit})",
                      [](World& w) { w.enemy->m_position = CGridVector(1.0f, 0.0f); w.enemy->m_radius = CGridUnit(0.5f); w.owner->m_radius = CGridUnit(0.5f); },
                      "no@owner", false},
        ConditionCase{"DistanceTouchingPassesLessEqual", "TargetDistanceCondition", R"({hit},"CompareType":"LessEqual")",
                      [](World& w) { w.enemy->m_position = CGridVector(1.0f, 0.0f); w.enemy->m_radius = CGridUnit(0.5f); w.owner->m_radius = CGridUnit(0.5f); },
                      "yes@owner", false},
        ConditionCase{"DistanceGreaterUsesTheOwnersRadius", "TargetDistanceCondition", R"({hit},"CompareType":"Greater","TargetDistance":2)",
                      [](World& w) { w.enemy->m_position = CGridVector(2.6f, 0.0f); w.enemy->m_radius = CGridUnit(0.5f); w.owner->m_radius = CGridUnit(1.0f); },
                      "yes@owner", false},
        ConditionCase{"DirectionNoDirectionTakesElse", "TargetDirectionCondition", R"({hit},"Degree":[{"From":-180,"To":180}])",
                      [](World& w) { w.enemy->m_status->SetBoolean("NoDirection", true); }, "no@enemy", false},
        ConditionCase{"DirectionOwnerInFront", "TargetDirectionCondition", R"({hit},"Degree":[{"From":-10,"To":10}])",
                      [](World& w) { w.enemy->m_position = CGridVector(-2.0f, 0.0f); }, "yes@enemy", false},
        ConditionCase{"DirectionOwnerBehind", "TargetDirectionCondition", R"({hit},"Degree":[{"From":-10,"To":10}])",
                      [](World& w) { w.enemy->m_position = CGridVector(2.0f, 0.0f); }, "no@enemy", false},
        ConditionCase{"DirectionWithoutTargetsHolds", "TargetDirectionCondition", R"("Degree":[{"From":0,"To":1}])", nullptr, "", false},
        ConditionCase{"UnitIdOfOwner", "UnitIdCondition", R"({hit},"UnitId":["TestUnit"])", nullptr, "yes@enemy", false},
        ConditionCase{"InfoMatches", "InfoCondition", R"("Key":"Race","Value":"Elf")",
                      [](World& w) { w.owner->unitData->m_param->SetObject("Info", Params(R"({"Race":"Elf"})")); }, "yes@owner", true},
        ConditionCase{"ClassThatAttachedStays", "ClassCondition", R"("Class":["Mage"])", nullptr, "no@owner", true},
        ConditionCase{"AccessoryBySkin", "AccessoryCondition", R"({hit},"AccessoryExist":["s1"])",
                      [](World& w) { w.owner->m_status->SetString("SkinId", std::string("s1")); }, "yes@enemy", false},
        // Worn accessories stand in the status as the wearing code writes them: entries with their id.
        ConditionCase{"AccessoryWorn", "AccessoryCondition", R"({hit},"AccessoryExist":["a1"])",
                      [](World& w) { w.owner->m_status->SetArray("Accessories", Params(R"({"L":[{"Id":"a0","Part":"Head"},{"Id":"a1","Part":"Back"}]})")->GetArray("L")); },
                      "yes@enemy", false},
        ConditionCase{"AccessoryNotWorn", "AccessoryCondition", R"({hit},"AccessoryExist":["a2"])",
                      [](World& w) { w.owner->m_status->SetArray("Accessories", Params(R"({"L":[{"Id":"a1","Part":"Back"},"a3"]})")->GetArray("L")); },
                      "no@enemy", false},
        ConditionCase{"VanishedWithoutMembersHolds", "VanishedCondition", "", nullptr, "", false},
        ConditionCase{"LevelTagPresent", "LevelTagCondition", R"({hit},"LevelTagExist":["night","rain"])",
                      kLevelTags(R"(["day","rain"])"), "yes@enemy", true},
        ConditionCase{"LevelTagAbsent", "LevelTagCondition", R"({hit},"LevelTagExist":["night"])",
                      kLevelTags(R"(["day",3])"), "no@enemy", true},
        ConditionCase{"LevelTagWithoutLevel", "LevelTagCondition", R"({hit},"LevelTagExist":["night"])", nullptr, "no@enemy", true},
        ConditionCase{"StackOfTargetBelow", "StackableResourcesCondition", R"({hit},"TargetedBuffId":"heap","Stack":3)",
                      kStackOn(kEnemy, 2), "yes@owner", true},
        ConditionCase{"StackOfTargetNotBelow", "StackableResourcesCondition", R"({hit},"TargetedBuffId":"heap","Stack":3)",
                      kStackOn(kEnemy, 3), "no@owner", true},
        ConditionCase{"StackOfSelfEqual", "StackableResourcesCondition",
                      R"("TargetedBuffId":"heap","Stack":4,"CompareType":"Equal","ConditionTarget":"SELF","DetachOnAttach":true)",
                      kStackOn(kOwner, 4), "yes@owner", false},
        ConditionCase{"StackMissingOnTargets", "StackableResourcesCondition", R"({hit},"TargetedBuffId":"heap","Stack":3)",
                      kStackOn(kOwner, 1), "no@owner", true},
        ConditionCase{"StackIdOfAnotherKind", "StackableResourcesCondition", R"("TargetedBuffId":"heap","Stack":3,"ConditionTarget":0)",
                      [](World& w) { w.owner->AttachBuff(w.owner, "LiveEmpty", Params(R"({"Id":"heap"})")); }, "no@owner", true},
        ConditionCase{"BuffConditionFound", "BuffCondition", R"("BuffIdExist":"sought")",
                      [](World& w) { w.owner->AttachBuff(w.owner, "LiveEmpty", Params(R"({"Id":"sought"})")); }, "yes@owner", true},
        ConditionCase{"BuffConditionMissingOnTargets", "BuffCondition", R"({hit},"BuffIdExist":"sought","ConditionTarget":"ACTION_TARGET")",
                      nullptr, "no@enemy", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The two copies of the sought buff differ just in their caster. With ConditionBuffCaster SELF the
// owner's copy matches and brings the Buff tree, while the other unit's copy does not and brings
// AnyNotExistBuff, so one attachment hands out both.
TEST_F(ConditionTest, BuffConditionWithTheOwnersAndAnothersCopyAttachesBothTrees) {
  auto owner = Spawn(EB_Team::Player1);
  auto other = Spawn(EB_Team::Enemy);
  // Both copies have to be in place before the condition attaches, as it looks just once.
  owner->AttachBuff(owner, "LiveEmpty", Params(R"({"Id":"sought","ReplaceType":"None"})"));
  owner->AttachBuff(other, "LiveEmpty", Params(R"({"Id":"sought","ReplaceType":"None"})"));
  owner->AttachBuff(owner, "BuffCondition",
                    Params(R"({"BuffIdExist":"sought","ConditionBuffCaster":"SELF",)"
                           R"("Buff":[{"Type":"LiveEmpty","Id":"yes"}],"AnyNotExistBuff":[{"Type":"LiveEmpty","Id":"any"}]})"));
  EXPECT_EQ(Count(*owner, "yes"), 1);
  EXPECT_EQ(Count(*owner, "any"), 1);
}

// With no buff of the id "c" the range 0 to 0 holds, and with one the range 1 to 99 does, so both
// ends belong to a range.
TEST_F(ConditionTest, BuffCountEntriesFireByTheirRanges) {
  auto owner = Spawn(EB_Team::Player1);
  // The owner stands in its own hit list, which keeps the test to a single unit.
  const std::string entries =
      std::string(R"({"m_HitUnitIds":[)") + std::to_string(owner->m_id) +
      R"(],"ConditionBuffId":"c","ConditionBuff":[{"From":0,"To":0,"Buff":[{"Type":"LiveEmpty","Id":"zero","ReplaceType":"None"}]},)"
      R"({"From":1,"To":99,"Buff":[{"Type":"LiveEmpty","Id":"some","ReplaceType":"None"}]}]})";
  owner->AttachBuff(owner, "BuffCountCondition", Params(entries));
  EXPECT_EQ(Count(*owner, "zero"), 1);
  EXPECT_EQ(Count(*owner, "some"), 0);
  owner->AttachBuff(owner, "LiveEmpty", Params(R"({"Id":"c"})"));
  owner->AttachBuff(owner, "BuffCountCondition", Params(entries));
  // This is still the marker of the first attachment; the 0 to 0 entry must not fire again now
  // that the count is 1.
  EXPECT_EQ(Count(*owner, "zero"), 1);
  EXPECT_EQ(Count(*owner, "some"), 1);
}

// These settings have no ElseBuff, so a failed class test has nothing to attach and the condition
// goes. The row ClassThatAttachedStays is the counterpart: its else tree attaches a marker and the
// condition remains.
TEST_F(ConditionTest, AClassConditionWhoseTreeAttachedNothingDetaches) {
  auto owner = Spawn(EB_Team::Player1);
  auto record = owner->AttachBuff(owner, "ClassCondition", Params(R"({"Class":["Mage"],"Buff":[{"Type":"LiveEmpty"}]})"));
  EXPECT_TRUE(record->IsBuffDead());
  // Confirms that the class test failed, since the Buff tree would have left a LiveEmpty.
  EXPECT_TRUE(CB_Buff::GetBuffOnUnit(*owner, "LiveEmpty").empty());
}

TEST_F(ConditionTest, DebugLogWritesItsLineAndStays) {
  auto owner = Spawn(EB_Team::Player1);
  // Has to exist before the buff is attached, because the line is written during attaching.
  engine::LogCapture log;
  auto record = owner->AttachBuff(owner, "DebugLog", Params(R"({"Log":"hello"})"));
  EXPECT_FALSE(record->IsBuffDead());
  // The owner cast the buff on itself, so the same id stands at the start and behind BuffCaster.
  EXPECT_TRUE(log.Contains(std::to_string(owner->m_id) + " : [DebugLog Buff] : hello\nBuffCaster: " +
                           std::to_string(owner->m_id)));
  // The buff was attached directly and not by an action, so the action part reads Null.
  EXPECT_TRUE(log.Contains("\nActionContainer : Null\n"));
  EXPECT_FALSE(log.Contains("Targeted"));
}

}  // namespace
