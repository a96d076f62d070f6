// Chapters and stages of the sample game: availability, names, texts, drops and daily-key costs.
#include <gtest/gtest.h>

#include "data/CB_ChapterData.h"
#include "data/SampleTestSupport.h"

namespace {

using tabletest::Yaml;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

class ChapterStagesTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
  }
  static std::shared_ptr<CB_ChapterStageData> Stage(const char* id) { return CDatabase::Chapter().GetChapterStageData(id); }
  static std::shared_ptr<CB_ChapterData> Chapter(const char* id) { return CDatabase::Chapter().GetData(id); }
};

TEST_F(ChapterStagesTest, AStageOfAClosedChapterIsClosed) {
  auto chapter = Chapter("_Chapter_2");
  auto first = Stage("_Stage_C2S1");
  ASSERT_TRUE(chapter && first);
  // Compares pointers: the stage leads to the very row that the lookup by id gave.
  EXPECT_EQ(first->ChapterData(), chapter);
  EXPECT_FALSE(chapter->Available());
  EXPECT_FALSE(first->Available());  // its own list is empty
  // A closed chapter hides its name but still gives its number.
  EXPECT_EQ(chapter->ChapterName(), "???");
  EXPECT_EQ(chapter->ChapterNumber(), "2");
  // The stage has no condition of its own, so this text comes from the chapter's.
  EXPECT_EQ(first->GetLockedText(), "Clear chapter 1 stage 5 The Old Lighthouse (Normal)");

  // A stage's clear flag bears the stage's id; this one meets the condition of chapter 2.
  AddFlag("_Stage_C1S5");
  EXPECT_TRUE(chapter->Available());
  EXPECT_TRUE(first->Available());
  EXPECT_EQ(chapter->ChapterName(), "The Deepwood");
  EXPECT_EQ(first->GetLockedText(), "");
  // An open chapter is not enough here: the second stage has a condition of its own. Its name is
  // readable all the same, unlike that of a closed chapter.
  EXPECT_FALSE(Stage("_Stage_C2S2")->Available());
  EXPECT_EQ(Stage("_Stage_C2S2")->Name(), "Hollow Oak");

  // The callback form passes the tests on to the chapter's list.
  auto never = [](const CSON&) { return false; };
  auto anything = [](const CSON&) { return true; };
  // The chapter is open by now, so the first callback decides: answering true closes the stage,
  // answering false opens it. The second callback answers false both times.
  EXPECT_FALSE(Stage("_Stage_C2S2")->Available(anything, never));
  EXPECT_TRUE(Stage("_Stage_C2S2")->Available(never, never));
}

TEST_F(ChapterStagesTest, WeekdayStageOpensOnItsGameDays) {
  // Tokyo is UTC+9 all year, so the instants below can be worked out by hand.
  CGameServer::SetServerTimeZone("Asia/Tokyo", std::chrono::minutes(0));
  auto weekly = Stage("_Stage_Weekly01");  // Monday, Wednesday and Friday
  ASSERT_TRUE(weekly);
  using namespace std::chrono;
  // 03:00 UTC plus nine hours is 12:00 in Tokyo.
  auto saturdayNoonTokyo = sys_days(2026y / December / 26) + hours(3);
  SetServerNow(saturdayNoonTokyo);
  EXPECT_FALSE(weekly->Available());
  EXPECT_EQ(weekly->GetLockedText(), "Unlocked weekday");
  // Saturday 12:00 plus two days is Monday 12:00; less eight hours and one minute it is 03:59.
  SetServerNow(saturdayNoonTokyo + days(2) - hours(8) - minutes(1));  // Monday 03:59: still Sunday's game day
  EXPECT_FALSE(weekly->Available());
  // The boundary itself belongs to the new day: one minute later than the check above, the stage
  // is open.
  SetServerNow(saturdayNoonTokyo + days(2) - hours(8));  // Monday 04:00
  EXPECT_TRUE(weekly->Available());
  // The campaign's last boss opens on its clear alone, on any day.
  for (const char* flag : {"_Stage_C1S5", "_Stage_C2S5", "_Stage_C3S4"}) AddFlag(flag);
  EXPECT_TRUE(Stage("_Stage_C3S5")->Available());
  // The check above ran on Monday, a day that suits the weekly stage too. Saturday shows that the
  // boss stage has no weekday rule.
  SetServerNow(saturdayNoonTokyo);
  EXPECT_TRUE(Stage("_Stage_C3S5")->Available());
}

TEST_F(ChapterStagesTest, StagesThatOpenAnotherChapter) {
  auto opener = std::make_shared<CB_ChapterStageData>();
  opener->m_id = "_Stage_Gate";
  // For this type m_levelId names a chapter, and the stage follows that chapter's availability.
  opener->m_type = CB_ChapterStageData::TYPE_CHAPTER;
  opener->m_levelId = "_Chapter_Missing";
  // An id that matches no chapter locks nothing.
  EXPECT_TRUE(opener->Available());
  EXPECT_EQ(opener->GetLockedText(), "");

  opener->m_levelId = "_Chapter_2";
  EXPECT_FALSE(opener->Available());
  EXPECT_EQ(opener->GetLockedText(), "Clear chapter 1 stage 5 The Old Lighthouse (Normal)");
  // Chapter 2 is still closed, yet the text now comes from the stage's own list, which goes before
  // the chapter's.
  opener->m_unlock = {Yaml("{UserLevel: 30}")};
  EXPECT_EQ(opener->GetLockedText(), "Reach player level 30");
  // Emptied so that the chapter alone decides again; otherwise the player level would still count.
  opener->m_unlock.clear();
  AddFlag("_Stage_C1S5");
  EXPECT_TRUE(opener->Available());
}

TEST_F(ChapterStagesTest, ClearsLimitsTeamLevelAndDrops) {
  auto story = Stage("_Stage_C1S4");
  auto regular = Stage("_Stage_C1S1");
  EXPECT_EQ(Stage("_Stage_C2S5")->TeamLevelText(), "25");
  EXPECT_EQ(Stage("_Stage_C3S5")->TeamLevelText(), "Boss");
  // -1 stands for no daily limit.
  EXPECT_EQ(regular->GetDailyLimit(), -1);
  EXPECT_EQ(Stage("_Stage_C3S5")->GetDailyLimit(), 3);

  EXPECT_FALSE(regular->IsCleared());
  AddFlag("_Stage_C1S1");
  // The same id again, this time as a daily flag with a count of 2, which is what TodayClearCount
  // reads.
  AddFlag("_Stage_C1S1", 2, EInventoryType::DAILY);
  EXPECT_TRUE(regular->IsCleared());
  EXPECT_TRUE(regular->IsFullCleared());  // no clear flag: its own
  EXPECT_EQ(regular->TodayClearCount(), 2);
  // Once a clear flag is named, the full clear depends on it instead of the stage's own flag, and
  // the player does not have this one.
  regular->m_clearFlag = "_Flag_C1S1_All";
  EXPECT_FALSE(regular->IsFullCleared());

  // Each call gets its own set, so that ids left by one call cannot satisfy the check of another.
  std::unordered_set<std::string> storyDrops, regularDrops, hidden, appears;
  story->GetItemDrops(storyDrops, false);
  EXPECT_EQ(storyDrops, (std::unordered_set<std::string>{"_Item_Coin", "_Item_Herb"}));
  regular->GetItemDrops(regularDrops, false);
  // Exact equality also proves that the hidden crystal, found in the next check, stays out.
  EXPECT_EQ(regularDrops, (std::unordered_set<std::string>{"_Item_Coin", "_Item_Herb", "_Item_Iron"}));
  regular->GetItemDrops(hidden, true);
  EXPECT_TRUE(hidden.count("_Item_Crystal"));
  regular->GetItemAppears(appears, false);
  // Gold is not among the drops compared above, so the items that appear are a list apart from the
  // drops.
  EXPECT_TRUE(appears.count("_Item_Gold"));
}

TEST_F(ChapterStagesTest, DailyEventKeyCosts) {
  auto boss = Stage("_Stage_C3S5");
  // These five gold keys are the possession of 5 in the cost lines below.
  AddItem(CB_ChapterStageData::DAILY_EVENT_KEY_GOLD, EItemType::item, 5);
  struct Case {
    // Normal keys left are 8 less this count, and gold keys cover the rest. With 6 used, 2 remain,
    // so 3 plays take 2 normal and 1 gold. With 8 used none remain, the normal line is dropped and
    // the message changes. No flag counts as 0 used.
    int32_t usedToday;  // -1: no count flag yet
    int32_t plays;
    std::vector<CB_ChapterStageData::CostLine> costs;
    const char* message;
  } cases[] = {
      {6, 3, {{"_Item_DailyEventKey_Normal", 2, 2}, {"_Item_DailyEventKey_Gold", 5, 1}}, "Use daily event keys?"},
      {8, 2, {{"_Item_DailyEventKey_Gold", 5, 2}}, "Use gold event keys?"},
      {-1, 3, {{"_Item_DailyEventKey_Normal", 8, 3}}, "Use daily event keys?"},
      {0, 9, {{"_Item_DailyEventKey_Normal", 8, 8}, {"_Item_DailyEventKey_Gold", 5, 1}}, "Use daily event keys?"},
  };
  for (const auto& c : cases) {
    // Drops the count of the case before. Without this the third case, which adds no flag, would
    // still see the 8 of the second.
    CGlobalManager::PlayerInfo()->Inventory()->ClearDailyCache();
    if (c.usedToday >= 0) AddFlag(CB_ChapterStageData::DAILY_EVENT_COUNT_FLAG, c.usedToday, EInventoryType::DAILY);
    auto cost = boss->GetDailyCost(c.plays);
    ASSERT_TRUE(cost);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(cost->Costs.size(), c.costs.size()) << c.usedToday << " " << c.plays;
    for (size_t i = 0; i < c.costs.size(); ++i) {
      EXPECT_EQ(cost->Costs[i].ItemId, c.costs[i].ItemId);
      EXPECT_EQ(cost->Costs[i].Possession, c.costs[i].Possession);
      EXPECT_EQ(cost->Costs[i].Usage, c.costs[i].Usage);
    }
    EXPECT_EQ(cost->Message, c.message);
  }
  // A stage without daily event keys gives null rather than an empty cost.
  EXPECT_FALSE(Stage("_Stage_C1S1")->GetDailyCost(1));
}

TEST_F(ChapterStagesTest, TheTeamLevelIsStoredEvenAtItsDeclaredDefault) {
  // Points the tables at the test's own directory and drops those already loaded, so the lookup
  // below reads the file written here and not the sample.
  engine::Resources::SetRoot(dir.path());
  CDatabase::UnloadAll();
  auto chapter = tabletest::Named<CB_ChapterData>("_Chapter_X");
  auto stage = std::make_shared<CB_ChapterStageData>();
  stage->m_id = "_Stage_X";
  // A value equal to the default is one that a writer could leave out; the row read back must
  // still give 1.
  stage->m_teamLevel = 1;
  chapter->m_stage = {stage};
  WriteTable<CB_ChapterList, CB_ChapterData>("_db_chapter", {{chapter}}, &CB_ChapterList::list);
  auto read = CDatabase::Chapter().GetChapterStageData("_Stage_X");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->m_teamLevel, 1);
  EXPECT_EQ(read->TeamLevelText(), "1");
}

}  // namespace
