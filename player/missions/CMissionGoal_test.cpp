// The goal rules the lobby's missions and the local server's claim check both count by: levels
// one by one or summed, the difficulty and stage-type filters of cleared stages, and which kinds
// need a goal object.
#include "player/missions/CMissionGoal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "player/missions/CMissionGoal_CharLevel.h"
#include "player/missions/CMissionGoal_ClearStageCount.h"

namespace {

// The goal level is 10 in every row, and a row gives the expected progress before the total that
// caps it.
TEST(MissionIndividualRule, OneReachingTheGoalOrHowManyReachIt) {
  struct Case {
    std::vector<int32_t> levels;
    int32_t individualCount, progress, total;
  };
  // With a count of 1, {3, 7} yields its highest level 7, {12} stops at the goal's 10 and an empty
  // list yields 0. With a count of 3, {10, 11, 9} has two levels at the goal, and the four of the
  // last row are capped at 3.
  const Case cases[] = {
      {{3, 7}, 1, 7, 10}, {{12}, 1, 10, 10}, {{}, 1, 0, 10}, {{10, 11, 9}, 3, 2, 3}, {{10, 11, 12, 13}, 3, 3, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CMissionGoal::IndividualProgress(c.levels, 10, c.individualCount, c.total), c.progress)
        << c.levels.size() << " levels, individual count " << c.individualCount;
}

// Runs the same kind of level list through both counting types, to show that the type alone
// decides between the individual rule and the sum.
TEST(MissionLevelCount, CountingTypeChoosesOneByOneOrTheCappedSum) {
  using Goal = CMissionGoal_CharLevel;
  struct Case {
    Goal::ECountingType counting;
    int32_t individualCount;
    std::vector<int32_t> levels;
    int32_t total, progress;
  };
  const Case cases[] = {
      // One unit reaching level 10: the goal is the level itself.
      {Goal::ECountingType::INDIVIDUAL, 1, {4, 12}, 10, 10},
      {Goal::ECountingType::INDIVIDUAL, 1, {4, 8}, 10, 8},
      // Three units reaching level 10.
      {Goal::ECountingType::INDIVIDUAL, 3, {10, 9, 11}, 3, 2},
      // The levels' sum, capped at the goal.
      {Goal::ECountingType::TOTAL, 1, {10, 9, 11}, 100, 30},
      {Goal::ECountingType::TOTAL, 1, {60, 70}, 100, 100},
      // A counting type the goal does not know counts nothing.
      {static_cast<Goal::ECountingType>(7), 1, {60, 70}, 100, 0},
  };
  for (const Case& c : cases) {
    // Level and IndividualCount are filled in for the TOTAL rows too, though the sum does not look
    // at them: 10 + 9 + 11 gives 30 with a goal level of 10.
    Goal::CData data;
    data.CountingType = c.counting;
    data.Level = 10;
    data.IndividualCount = c.individualCount;
    EXPECT_EQ(Goal::CountLevels(data, c.levels, c.total), c.progress)
        << static_cast<int>(c.counting) << " over " << c.levels.size() << " levels";
  }
  // The total must match the unit of the progress: levels when one unit is enough, 10 here, and
  // units when several are needed, 3 here.
  EXPECT_EQ(CMissionGoal::IndividualTotal(10, 1), 10);
  EXPECT_EQ(CMissionGoal::IndividualTotal(10, 3), 3);
}

// The plus filters compare numbers while the plain ones compare for equality, so SIDE_QUEST and
// ALL pass HARD_PLUS but not HARD.
TEST(MissionStageLevelFilter, PlusLevelsTakeEveryHarderLevelName) {
  using Lv = CMissionGoal_ClearStageCount::EStageLv;
  using Name = EStageLevelName;
  const Name names[] = {Name::NONE, Name::NORMAL, Name::HARD, Name::LUNATIC, Name::SIDE_QUEST, Name::ALL};
  struct Case {
    Lv filter;
    std::vector<Name> pass;
  };
  const Case cases[] = {
      {Lv::ANY, {Name::NONE, Name::NORMAL, Name::HARD, Name::LUNATIC, Name::SIDE_QUEST, Name::ALL}},
      {Lv::NORMAL, {Name::NORMAL}},
      {Lv::HARD, {Name::HARD}},
      {Lv::HARD_PLUS, {Name::HARD, Name::LUNATIC, Name::SIDE_QUEST, Name::ALL}},
      {Lv::LUNATIC_PLUS, {Name::LUNATIC, Name::SIDE_QUEST, Name::ALL}},
  };
  // Each filter in the table meets all the names, so a name left out of a row's pass list is
  // checked as refused.
  for (const Case& c : cases)
    for (Name name : names)
      EXPECT_EQ(CMissionGoal_ClearStageCount::PassesLevel(c.filter, name),
                std::find(c.pass.begin(), c.pass.end(), name) != c.pass.end())
          << static_cast<int>(c.filter) << " " << static_cast<int>(name);
}

// The chapter types are written out as text, which also pins the spelling behind the
// CB_ChapterData constants. "SideQuest" stands for a type that neither filter names.
TEST(MissionStageTypeFilter, RegularAndEventTakeTheirChaptersOnly) {
  using Type = CMissionGoal_ClearStageCount::EStageType;
  struct Case {
    Type filter;
    bool regular, event, other;
  };
  const Case cases[] = {{Type::ANY, true, true, true}, {Type::REGULAR, true, false, false}, {Type::EVENT, false, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CMissionGoal_ClearStageCount::PassesStageType(c.filter, "Regular"), c.regular) << static_cast<int>(c.filter);
    EXPECT_EQ(CMissionGoal_ClearStageCount::PassesStageType(c.filter, "Event"), c.event) << static_cast<int>(c.filter);
    EXPECT_EQ(CMissionGoal_ClearStageCount::PassesStageType(c.filter, "SideQuest"), c.other) << static_cast<int>(c.filter);
  }
}

// The two exempt kinds are matched exactly, so "login" in lower case and the empty text count as
// kinds that need a goal.
TEST(MissionGoalObject, OnlyCountingKindsNeedAnObjectGoal) {
  for (const char* type : {"Login", "None"}) EXPECT_FALSE(CMissionGoal::NeedsGoal(type)) << type;
  for (const char* type : {"Item", "CharLevel", "ClearStageCount", "login", ""}) EXPECT_TRUE(CMissionGoal::NeedsGoal(type)) << type;
  struct Case {
    const char* definition;
    bool hasGoal;
  };
  // Being present is not enough: an array or a text under "Mission" is no goal, and a definition
  // without the key gives the same answer.
  const Case cases[] = {
      {R"({"Type":"Item","Mission":{"Count":1}})", true},
      {R"({"Type":"Item","Mission":[1]})", false},
      {R"({"Type":"Item","Mission":"none"})", false},
      {R"({"Type":"Item"})", false},
  };
  for (const Case& c : cases) {
    auto definition = CSON::FromJSON(c.definition);
    // Asserted before the pointer is dereferenced, so a definition that does not parse ends the
    // test with its text.
    ASSERT_TRUE(definition) << c.definition;
    EXPECT_EQ(CMissionGoal::HasGoal(*definition), c.hasGoal) << c.definition;
  }
}

}  // namespace
