// Missions: the kinds' progress from the player state, the done and available caches that keep
// only true answers, the day's list built from the game settings and rebuilt at the game-day turn
// or on a cache clear, and submissions against the local game server.
#include "lobby/events/CMissionManager.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/GlobalTestSupport.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "data/SampleTestSupport.h"
#include "data/TablePartCodec.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/testing/TempDir.h"
#include "engine/app/Resources.h"
#include "lobby/events/CMissionGeneral.h"
#include "net/CGameServer_LoginEvent.h"
#include "player/CPlayerInfo.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using namespace std::chrono_literals;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

// Kinds and caches over a held inventory, without a server.
class MissionKindTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    ASSERT_NE(Boot(), nullptr);
  }
  // Places the item directly in the regular inventory, so the progress and flag tests need no
  // server.
  void Hold(const std::string& itemId, EItemType type, int32_t quantity) {
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = "inv_" + itemId;
    item.ItemId = itemId;
    item.Quantity = quantity;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, type, EInventoryType::REGULAR);
  }
  // Stores the given YAML as a settings asset in a temporary folder, encoded as the client expects
  // it, and loads the settings from there. The resource cache is cleared first so that an asset
  // loaded earlier is not used again.
  void WriteSettings(const std::string& yaml) {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::DataAsset a;
    a.name = CGameSetting::kAssetId;
    a.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
        CGameSetting::kAssetId, TablePartCodec::Encode(CSON::LoadCSONByYaml(YAML::Load(yaml))->ToStored(), CGameSetting::kAssetId)}));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the settings are read again.
    std::ofstream(std::filesystem::path(resources_.path()) / "_db_gamesetting.asset", std::ios::binary) << engine::Resources::Encode(a);
    CGameSetting::Init();
  }
  // Resets the resource root, cache and settings for every test, since WriteSettings changes state
  // that outlives the fixture.
  void TearDown() override {
    CGameSetting::Init();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    GlobalManagerFixture::TearDown();
  }
  // Frames until a fresh list of all missions is handed out.
  int FramesToList(size_t* count) {
    // The clear forces a build, so the frames counted include both the build and the warm-up of
    // the list.
    CGlobalManager::Mission()->ClearCache();
    auto holder = std::make_shared<CMissionManager::GetMissionClass>();
    engine::Coroutine task = CGlobalManager::Instance()->StartCoroutine(CGlobalManager::Mission()->GetAllMission(holder));
    int frames = 0;
    // The limit turns a coroutine that never ends into a failed test instead of a hang.
    while (!task.IsDone() && frames < 1000) {
      Step();
      ++frames;
    }
    *count = holder->allMission ? holder->allMission->size() : 0;
    return frames;
  }
  engine::TempDir resources_;

  // Gives null for an unknown kind, as the factory does. Unlike the manager's build it does not
  // test for a goal, so a definition without one is still set up.
  static std::shared_ptr<CMission> Make(const std::string& json) {
    auto definition = CSON::FromJSON(json);
    auto mission = CMission::GetMission(definition->GetString("Type", ""));
    if (mission) mission->SetUp(*definition);
    return mission;
  }
};

// Most kinds are checked at zero to prove that their definition is read and their total is right;
// the item and star kinds also count what is held here.
TEST_F(MissionKindTest, KindsCountTheirGoalFromThePlayerState) {
  Hold("_Item_A", EItemType::item, 5);
  Hold("_Item_B", EItemType::item, 1);
  // One flag stands for one star of a stage: three for _S1 and one for _S2, 4 stars in all.
  for (const char* flag : {"_S1_Star3", "_S1_Star2", "_S1_Star1", "_S2_Star1"}) Hold(flag, EItemType::flag, 1);
  struct Case {
    const char* definition;
    int32_t progress, total;
  };
  // The first case gives min(5, 3) + min(1, 2) = 4 of 3 + 2 = 5. With a Count of 2 the 3 items
  // counted are cut to 2, and 4 stars are cut to 3 when the Count is 3. An item looked for under
  // the type unit is not found and gives 0.
  const Case cases[] = {
      // No Count: the goal is the quantities' sum; each entry counts up to its own quantity.
      {R"({"Type":"Item","Id":"m","Mission":{"Items":[{"ItemId":"_Item_A","Type":"item","Quantity":3},
          {"ItemId":"_Item_B","Type":"item","Quantity":2}]}})", 4, 5},
      {R"({"Type":"Item","Id":"m","Mission":{"Count":2,"Items":[{"ItemId":"_Item_A","Type":"item","Quantity":3}]}})", 2, 2},
      {R"({"Type":"Item","Id":"m","Mission":{"Items":[{"ItemId":"_Item_A","Type":"unit","Quantity":1}]}})", 0, 1},
      {R"({"Type":"StageStarCount","Id":"m","Mission":{"StageIds":["_S1","_S2"],"Count":6}})", 4, 6},
      {R"({"Type":"StageStarCount","Id":"m","Mission":{"StageIds":["_S1","_S2"],"Count":3}})", 3, 3},
      {R"({"Type":"Login","Id":"m"})", 1, 1},
      {R"({"Type":"None","Id":"m"})", 1, 1},
      {R"({"Type":"UnitCount","Id":"m","Mission":{"Count":3}})", 0, 3},
      {R"({"Type":"WeaponCount","Id":"m","Mission":{"Unique":true,"Count":2}})", 0, 2},
      {R"({"Type":"BranchLevel","Id":"m","Mission":{"Level":5,"IndividualCount":2}})", 0, 2},
      {R"({"Type":"CharLevel","Id":"m","Mission":{"CountingType":"TOTAL","Level":100}})", 0, 100},
      {R"({"Type":"CharLevel","Id":"m","Mission":{"LevelType":2,"Level":5,"IndividualCount":3}})", 0, 3},
      {R"({"Type":"ClearStageCount","Id":"m","Mission":{"StageLv":"HARD_PLUS","Count":4}})", 0, 4},
      {R"({"Type":"ForgeCollect","Id":"m","Mission":{"InvType":"DAILY","Filter_MinQuality":"GREAT","Count":3}})", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    auto mission = Make(c.definition);
    ASSERT_TRUE(mission);
    // RawProgress is itself cut to the goal, so the cap does not depend on the cached Progress.
    EXPECT_EQ(mission->RawProgress(), c.progress);
    EXPECT_EQ(mission->TotalProgress(), c.total);
  }
  // A name in the wrong case, an empty name and a missing name all make no mission.
  for (const char* unknown : {R"({"Type":"item","Id":"m"})", R"({"Type":"","Id":"m"})", R"({"Id":"m"})"})
    EXPECT_FALSE(Make(unknown)) << unknown;
}

// Cleared stages over the sample game's chapters: regular, event and side-quest chapters, stages of
// each level name, and a story stage that never counts.
class MissionStageCountTest : public tabletest::SampleFixture {};

TEST_F(MissionStageCountTest, ChaptersByTypeAndStagesByLevelName) {
  LoadSample();
  AddFlag("_Stage_C1S1");
  AddFlag("_Stage_C1S4");  // a story stage
  // The quantity matters: this flag counts as two clears.
  AddFlag("_Stage_EV1", 2);
  AddFlag("_Stage_EV3");
  AddFlag("_Stage_SQ1");
  struct Case {
    const char* mission;
    int32_t progress;
  };
  // Without a filter the count is 1 regular, 3 event and 1 side-quest clear, 5 in all; the story
  // stage adds nothing. NORMAL takes 1 of them and HARD_PLUS the other 4, cut to 3 when that is
  // the Count. A stage type may be given by name or by number. The daily case gives 0 because no
  // clear was added to that period.
  const Case cases[] = {
      {R"({"Count":10})", 5},
      {R"({"StageLv":"HARD_PLUS","Count":10})", 4},
      {R"({"StageLv":"HARD_PLUS","Count":3})", 3},
      {R"({"StageLv":"LUNATIC_PLUS","Count":10})", 2},
      {R"({"StageLv":"NORMAL","Count":10})", 1},
      {R"({"StageType":"REGULAR","Count":10})", 1},
      {R"({"StageType":2,"Count":10})", 3},
      {R"({"StageType":"EVENT","StageLv":"HARD","Count":10})", 2},
      {R"({"InventoryType":"DAILY","Count":10})", 0},
  };
  for (const Case& c : cases) {
    auto definition = CSON::FromJSON(std::string(R"({"Type":"ClearStageCount","Id":"m","Mission":)") + c.mission + "}");
    auto mission = CMission::GetMission("ClearStageCount");
    mission->SetUp(*definition);
    EXPECT_EQ(mission->RawProgress(), c.progress) << c.mission;
  }
}

// Follows one mission from neither available nor done to both, then empties the inventory to show
// which answers come from the caches.
TEST_F(MissionKindTest, DoneAndAvailableCacheOnlyTrueAnswers) {
  auto mission = Make(R"({"Type":"Login","Id":"_M","Category":"daily",
      "Unlock":[{"Clear":"_F_Open"},{"Other":"x"}],"Reward":[{"ItemId":"_Item_A","Type":"item"}],
      "ValidBeforeDateTime":"not a date"})");
  ASSERT_TRUE(mission);
  // A lower-case category is no period of its own: the regular flags tell.
  EXPECT_EQ(static_cast<CMissionGeneral&>(*mission).InventoryType(), EInventoryType::REGULAR);
  EXPECT_EQ(mission->ValidBeforeDateTime(), CTime::MinValue);
  ASSERT_EQ(mission->GetRewards().size(), 1u);
  // The reward names no quantity, so the default of 1 applies.
  EXPECT_EQ(mission->GetRewards()[0].Quantity, 1);
  // Only the "Clear" condition holds the mission back; the entry with "Other" is passed over.
  EXPECT_FALSE(mission->isAvailable());
  EXPECT_FALSE(mission->isDone());
  Hold("_F_Open", EItemType::flag, 1);
  Hold("_M", EItemType::flag, 1);
  // False answers were not kept: the flags count at once.
  EXPECT_TRUE(mission->isAvailable());
  EXPECT_TRUE(mission->isDone());
  // With the flags gone, only the cached answer can still say done.
  CGlobalManager::PlayerInfo()->Inventory()->CleanCache();
  EXPECT_TRUE(mission->isDone());  // kept until the info is cleaned
  // Forgets both answers, so the next reads look at the emptied inventory.
  mission->CleanCachedInfo();
  EXPECT_FALSE(mission->isDone());
  EXPECT_FALSE(mission->isAvailable());

  // No conditions, or none with "Clear", leave the mission open from the start.
  for (const char* open : {R"({"Type":"None","Id":"a","Unlock":[]})", R"({"Type":"None","Id":"b","Unlock":[{"Lv":3}]})"})
    EXPECT_TRUE(Make(open)->isAvailable()) << open;
  auto weekly = Make(R"({"Type":"None","Id":"w","Category":"WEEKLY","ValidBeforeDateTime":"2027-01-02 03:04:05"})");
  EXPECT_EQ(static_cast<CMissionGeneral&>(*weekly).InventoryType(), EInventoryType::WEEKLY);
  EXPECT_NE(weekly->ValidBeforeDateTime(), CTime::MinValue);
}

TEST_F(MissionKindTest, ACountingKindWithoutItsGoalIsLeftOutWithALogLine) {
  // The second entry has a "Mission" value that is not an object, which counts as having no goal.
  // Login needs no goal and stays in.
  WriteSettings(
      "Missions:\n"
      "  - {Type: UserLevel, Id: _M_NoGoal}\n"
      "  - {Type: StageStarCount, Id: _M_NotAnObject, Mission: 3}\n"
      "  - {Type: UserLevel, Id: _M_Goal, Mission: {Level: 2}}\n"
      "  - {Type: Login, Id: _M_Login}\n");
  // Capturing has to start before the build, which writes the lines checked below.
  engine::LogCapture logs;
  CGlobalManager::Mission()->ClearCache();
  auto holder = std::make_shared<CMissionManager::GetMissionClass>();
  engine::Coroutine task = CGlobalManager::Instance()->StartCoroutine(CGlobalManager::Mission()->GetAllMission(holder));
  for (int frames = 0; !task.IsDone() && frames < 1000; ++frames) Step();
  ASSERT_TRUE(holder->allMission);
  std::vector<std::string> ids;
  for (const auto& m : *holder->allMission) ids.push_back(m->Id());
  // The missions left keep the order of the settings.
  EXPECT_EQ(ids, (std::vector<std::string>{"_M_Goal", "_M_Login"}));
  EXPECT_TRUE(logs.Contains("Mission _M_NoGoal of kind UserLevel has no \"Mission\" object: left out"));
  EXPECT_TRUE(logs.Contains("Mission _M_NotAnObject of kind StageStarCount has no \"Mission\" object: left out"));
}

TEST_F(MissionKindTest, ALongBuildGivesTheFrameBackOnce15MsHavePassed) {
  std::string yaml = "Missions:\n  - {Type: Unknown, Id: _M_x}\n";
  // Together with the unknown kind this makes 41 definitions, of which 40 become missions.
  for (int i = 0; i < 40; ++i) yaml += "  - {Type: None, Id: _M_" + std::to_string(i) + "}\n";
  WriteSettings(yaml);
  size_t count = 0;
  // The same work on the ordinary clock gives the number of frames to compare with.
  const int quick = FramesToList(&count);
  EXPECT_EQ(count, 40u) << "a kind no factory makes is left out";
  // Every look at the clock finds 20 ms more: the build and the warm-up each pause at every fourth mission.
  double now = 0;
  engine::Time::SetClock([&now] { return now += 0.020; });
  const int slow = FramesToList(&count);
  EXPECT_EQ(count, 40u);
  // The build checks the clock at indices 0 to 40, 11 times, and the warm-up at 0 to 36, 10 times,
  // so 21 pauses are expected. The bound of 18 leaves room for pauses the quick run made itself.
  EXPECT_GE(slow, quick + 18);
}

TEST_F(MissionKindTest, ProgressIsCountedOnceUntilCleaned) {
  auto mission = Make(R"({"Type":"Item","Id":"m","Mission":{"Items":[{"ItemId":"_Item_A","Type":"item","Quantity":3}]}})");
  // This first read stores the 0 that the next Progress call must still give.
  EXPECT_EQ(mission->Progress(), 0);
  Hold("_Item_A", EItemType::item, 2);
  EXPECT_EQ(mission->Progress(), 0);
  // RawProgress counts afresh and leaves the stored value alone, so only the clean below lets
  // Progress reach 2.
  EXPECT_EQ(mission->RawProgress(), 2);
  mission->CleanCachedProgress();
  EXPECT_EQ(mission->Progress(), 2);
}

// The day's list and submissions against the local game server and the sample game's settings.
class MissionManagerTest : public playertest::LocalServerFixture {
 protected:
  // The sample settings are in place before the local server fixture starts, and the clock before
  // the login, so both see the values the tests rely on.
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    CGameSetting::Init();
    LocalServerFixture::SetUp();
    CGameServer::SetDeviceClock([this] { return device; });
    // The test's own name serves as the login name, which gives each test a separate player.
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
  }
  void TearDown() override {
    CGameServer::SetDeviceClock(nullptr);
    LocalServerFixture::TearDown();
    CGameSetting::Init();
    engine::Resources::SetRoot("");
  }
  // Returns the very list the manager handed out, so that tests can compare pointers to see
  // whether it was rebuilt.
  std::shared_ptr<CMissionManager::MissionList> All() {
    auto holder = std::make_shared<CMissionManager::GetMissionClass>();
    Run(CGlobalManager::Mission()->GetAllMission(holder));
    return holder->allMission;
  }
  // Null means that no mission has the id; the holder itself must be filled even then.
  std::shared_ptr<CMission> Find(const std::string& id) {
    auto holder = std::make_shared<CMissionManager::GetMissionClass>();
    Run(CGlobalManager::Mission()->GetMission(id, holder));
    EXPECT_TRUE(holder->allMission);
    return holder->allMission && !holder->allMission->empty() ? holder->allMission->front() : nullptr;
  }
  // Submits without the UI; the result and the granted items, none when it never called back.
  std::optional<std::pair<bool, size_t>> Submit(std::vector<std::string> ids) {
    // An outer optional left empty means the callback never ran, which differs from a submission
    // that reported false.
    auto result = std::make_shared<std::optional<std::pair<bool, size_t>>>();
    CMission::SubmitCallback callback = [result](bool ok, const auto& items) { *result = {ok, items ? items->size() : 0}; };
    Run(CMissionGeneral::SubmitMissions(std::move(ids), false, callback));
    return *result;
  }
  // Fulfils the goal of the daily login mission on the server.
  void TakeLoginBonus() {
    auto bonus = CGlobalManager::GameServer()->LoginEvent()->API_Submit();
    Run(bonus->Request());
    ASSERT_FALSE(bonus->isError()) << bonus->err;
  }

  // Starts at the real time and then stands still until a test moves it.
  CGameServer::Instant device = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
};

// Checks pointers rather than contents: the list must stay the same object within a game day and
// become another one after a clear or after the turn.
TEST_F(MissionManagerTest, TheListIsKeptForTheGameDayOrUntilCleared) {
  auto first = All();
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), 17u) << "the sample's missions, in their order";
  EXPECT_EQ((*first)[0]->Id(), "_Mission_Welcome");
  EXPECT_EQ((*first)[1]->Id(), "_Mission_Daily_Login");
  EXPECT_EQ((*first)[7]->Id(), "_Mission_Achievement_Stages");
  EXPECT_EQ((*first)[13]->Id(), "_Item_Book_Legends") << "a book's reward";
  EXPECT_EQ((*first)[14]->Id(), "_Mission_evRelic01_Chest") << "an event map's chest";
  EXPECT_EQ((*first)[15]->Id(), "_Mission_Spring_Greeting") << "the spring festival's duties";
  EXPECT_EQ((*first)[16]->Category(), "SPRING");
  EXPECT_EQ((*first)[1]->Category(), "DAILY");
  EXPECT_EQ(All(), first) << "the same list within the day";
  // A single lookup finds the same mission object as the full list, not a copy.
  EXPECT_EQ(Find("_Mission_Daily_Login"), (*first)[1]);
  auto none = std::make_shared<CMissionManager::GetMissionClass>();
  Run(CGlobalManager::Mission()->GetMission("_Mission_Nowhere", none));
  // An unknown id gives an empty list, never a null one.
  ASSERT_TRUE(none->allMission);
  EXPECT_TRUE(none->allMission->empty());

  CGlobalManager::Mission()->ClearCache();
  auto cleared = All();
  // The first list is still held here, so the new one cannot have been placed at the same address.
  EXPECT_NE(cleared, first);
  ASSERT_EQ(cleared->size(), first->size());

  // The next game day starts at 04:00 server time: a request from then on builds a new list.
  const CTime::LocalDateTime nextDay = CGlobalManager::Mission()->NextDayTime;
  const auto untilThen = nextDay - CGameServer::ServerTime();
  // Five seconds before the turn the list must still be kept; the ten seconds added later land
  // five seconds after it.
  device += std::chrono::duration_cast<std::chrono::milliseconds>(untilThen) - 5s;
  StepFrames(2);
  EXPECT_EQ(All(), cleared);
  device += 10s;
  StepFrames(2);
  auto nextList = All();
  EXPECT_NE(nextList, cleared);
  // The build at the turn must also move the limit on, or every later request would build again.
  EXPECT_GT(CGlobalManager::Mission()->NextDayTime, nextDay);
}

TEST_F(MissionManagerTest, SubmittedMissionsAreDoneAndFailuresReportFalse) {
  auto welcome = Find("_Mission_Welcome");
  auto daily = Find("_Mission_Daily_Login");
  ASSERT_TRUE(welcome && daily);
  EXPECT_FALSE(welcome->isDone());
  // The goal is reached but the mission is not done: done depends on the flag the server grants,
  // not on progress.
  EXPECT_GE(welcome->RawProgress(), welcome->TotalProgress());
  // Stores a progress of 0, which the check after the login bonus relies on.
  EXPECT_EQ(daily->Progress(), 0);

  // The server judges the goal itself, so a submission before the login bonus is refused.
  const auto refused = Submit({"_Mission_Daily_Login"});
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->first);

  const auto given = Submit({"_Mission_Welcome"});
  ASSERT_TRUE(given);
  EXPECT_TRUE(given->first);
  EXPECT_EQ(given->second, 1u);
  // The earlier false was not kept, so the new flag shows without any clean.
  EXPECT_TRUE(welcome->isDone());
  EXPECT_TRUE(CMissionManager::IsMissionDone("_Mission_Welcome"));

  // The login bonus reaches the daily goal; the counted progress waits for a progress clean.
  TakeLoginBonus();
  EXPECT_EQ(daily->RawProgress(), 1);
  EXPECT_EQ(daily->Progress(), 0);
  CGlobalManager::Mission()->ClearCacheProgress();
  EXPECT_EQ(daily->Progress(), 1);
  // Left empty until the callback runs, so a missing call cannot pass for a failure result.
  auto done = std::make_shared<std::optional<bool>>();
  CMission::SubmitCallback callback = [done](bool ok, const auto&) { *done = ok; };
  Run(daily->Submit(false, callback));
  ASSERT_TRUE(done->has_value());
  EXPECT_TRUE(**done);
  EXPECT_TRUE(daily->isDone());
  // The done check of other pages reads the regular flags only.
  EXPECT_FALSE(CMissionManager::IsMissionDone("_Mission_Daily_Login"));
}

}  // namespace
