// Login events: the "_loginEvent" section's writer and the cache's queries, and fetching and
// claiming the day's login bonus against the local game server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/app/GlobalTestSupport.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_LoginEvent.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CLoginEvent.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using LoginEvents = CPlayerInfo::CLoginEvent;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

std::vector<std::string> Ids(const std::vector<LoginEvents::LoginEventInfo>& events) {
  std::vector<std::string> ids;
  for (const auto& e : events) ids.push_back(e.EventId);
  return ids;
}

class LoginEventWriterTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    Boot();
  }
  // Runs the section's writer as a coroutine and steps at most ten frames for it to end. A failed
  // ASSERT here leaves only this helper, so the calling test goes on.
  void Merge(const std::string& section) {
    auto task =
        CGlobalManager::Instance()->StartCoroutine(CGlobalManager::GameServer()->LoginEvent()->OnSaveModified(section));
    for (int i = 0; i < 10 && !task.IsDone(); ++i) Step();
    ASSERT_TRUE(task.IsDone());
  }
  static LoginEvents& Cache() { return *CGlobalManager::PlayerInfo()->LoginEvent(); }
};

// Event "a" is complete, while "b" has no param and an unreadable timeStart. Both must be cached,
// because lacking fields fall back to defaults and don't refuse the section.
TEST_F(LoginEventWriterTest, EachSectionReplacesTheCacheAndQueriesSortByOrdering) {
  Merge(R"({"loginEvent":[
    {"eventId":"a","eventType":"TIMES","timeStart":1767000000000,"timeEnd":"1768000000000",
     "param":{"bannerId":"b_a","ordering":5,"titleLzKey":"T",
              "rewards":[{"items":[{"itemId":"_Item_Herb","type":"item","quantity":1,"isImportant":true},
                                   {"itemId":"_Item_Iron","type":"item","quantity":2},
                                   {"itemId":"_Item_Gold","type":"item","quantity":3}]},
                         {"items":[]}],
              "bonusReward":{"items":[{"itemId":"_Unit_Aria","type":"unit","quantity":1}]}}},
    {"eventId":"b","eventType":"WEEKDAYS","timeStart":"x"}]})");
  // Without a param, "b" gets ordering 0 and so precedes "a" with 5, although the section and the
  // map's id order both put "a" first.
  ASSERT_EQ(Ids(Cache().GetAllEvents()), (std::vector<std::string>{"b", "a"})) << "b sorts with ordering 0";
  const auto b = Cache().GetAllEvents()[0];
  EXPECT_EQ(b.BannerId, "");
  EXPECT_TRUE(b.Rewards.empty());
  EXPECT_FALSE(b.BonusRewards);
  const auto a = Cache().GetAllEvents()[1];
  EXPECT_EQ(a.BannerId, "b_a");
  ASSERT_EQ(a.Rewards.size(), 2u);
  ASSERT_EQ(a.Rewards[0].items.size(), 1u) << "a step keeps its first item only";
  EXPECT_EQ(a.Rewards[0].items[0].ItemId, "_Item_Herb");
  EXPECT_TRUE(a.Rewards[0].items[0].IsImportant);
  EXPECT_TRUE(a.Rewards[1].items.empty());
  ASSERT_TRUE(a.BonusRewards);
  EXPECT_EQ(a.BonusRewards->items.at(0).Type, "unit");
  // The start was sent as a number and the end as text; both forms must give the same kind of
  // time.
  EXPECT_EQ(a.TimeStart, CTime::DateTimeParseFromJsTime(int64_t{1767000000000}));
  EXPECT_EQ(a.TimeEnd, CTime::DateTimeParseFromJsTime(int64_t{1768000000000}));
  EXPECT_EQ(a.Param->GetString("titleLzKey", ""), "T");

  engine::LogCapture log;
  // Four ids go in and two events come out: the null is logged with its index 0, "missing" is
  // dropped without a log line, and "a", "b" come back as "b", "a" because 0 sorts before 5.
  EXPECT_EQ(Ids(Cache().GetEvents({std::nullopt, "missing", "a", "b"})), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(log.Count(engine::LogType::Error, "eventids[0] is null!"), 1u);
  EXPECT_TRUE(Cache().GetEvents({}).empty());

  // An empty list is still a valid section, so it replaces the two cached events with none.
  Merge(R"({"loginEvent":[]})");
  EXPECT_TRUE(Cache().GetAllEvents().empty());
}

TEST_F(LoginEventWriterTest, AMalformedSectionIsLoggedAndSkippedWhole) {
  // This event must outlive each bad section below, which shows that the old cache is given up
  // only after the new section has been read in full.
  Merge(R"({"loginEvent":[{"eventId":"keep","timeStart":"0","timeEnd":"0"}]})");
  // In turn: an object in place of the list, a number among the events, a text ordering, a number
  // among the items, a time out of range, and text that isn't JSON. In the second, the good event
  // before the 7 must not be cached either.
  const char* bad[] = {
      R"({"loginEvent":{"eventId":"x"}})",
      R"({"loginEvent":[{"eventId":"x"},7]})",
      R"({"loginEvent":[{"eventId":"x","param":{"ordering":"first"}}]})",
      R"({"loginEvent":[{"eventId":"x","param":{"rewards":[{"items":[5]}]}}]})",
      R"({"loginEvent":[{"eventId":"x","timeStart":999999999999999999}]})",
      R"(not json)",
  };
  for (const char* section : bad) {
    engine::LogCapture log;
    Merge(section);
    EXPECT_TRUE(log.Contains("_loginEvent section is malformed")) << section;
    EXPECT_EQ(Ids(Cache().GetAllEvents()), (std::vector<std::string>{"keep"})) << section;
  }
}

class LoginEventServerTest : public playertest::LocalServerFixture {
 protected:
  void LogIn(const std::string& account) {
    CLoginServer* login = CGlobalManager::LoginServer();
    auto request = login->API_Login();
    // Login takes two steps: the login server's reply carries a JSON message whose id and pass
    // then open the session on the game server.
    RunUntilDone(login->StartCoroutine(request->Request(nlohmann::json{{"id", account}, {"code", ""}}.dump(), "")));
    ASSERT_FALSE(request->isError()) << request->ToString();
    nlohmann::json mess = nlohmann::json::parse(request->mess.value_or("{}"));
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    Run(game->Request(mess.at("id").get<std::string>(), mess.at("pass").get<std::string>(), true));
    ASSERT_FALSE(game->isError()) << game->ToString();
  }
  size_t Fetches() {
    size_t n = 0;
    // The comparison adds 1 for each request to the fetch path and 0 for the others.
    for (auto& r : srv_.Requests()) n += r.path == "UserLoginEvent/API_fetch";
    return n;
  }
  static int32_t Coins() {
    return CPlayerInfo::CurrentInventory().ItemCount("_Item_GCoin_001", EItemType::item, EInventoryType::REGULAR);
  }
};

// Follows one account through a day: no flag, one fetch, a claim that pays and sets the flag, then
// a refused second claim.
TEST_F(LoginEventServerTest, TheDaysBonusIsGivenOnce) {
  LogIn("login-event-a");
  LoginEvents& events = *CGlobalManager::PlayerInfo()->LoginEvent();
  EXPECT_FALSE(events.IsTodayLoginBonusGet());
  Run(events.FetchLoginEvent(false));
  EXPECT_EQ(Fetches(), 1u) << "an empty cache is fetched";
  ASSERT_EQ(events.GetAllEvents().size(), 1u);
  Run(events.FetchLoginEvent(false));
  EXPECT_EQ(Fetches(), 1u) << "a filled cache is not";

  // The balance before the claim is the base for both later checks, so the test doesn't depend on
  // what a new account starts with.
  const int32_t coins = Coins();
  auto submit = CGlobalManager::GameServer()->LoginEvent()->API_Submit();
  Run(submit->Request());
  ASSERT_FALSE(submit->isError()) << submit->ToString();
  ASSERT_TRUE(submit->Respond);
  ASSERT_EQ(submit->Respond->loginEvent.size(), 1u);
  const std::string id = submit->Respond->loginEvent[0].eventId;
  // The id in the claim's reply must lead back to an event in the cache, so that a page can look
  // up what was just given.
  EXPECT_EQ(Ids(events.GetEvents({id})), (std::vector<std::string>{id}));
  EXPECT_EQ(Coins(), coins + 100) << "the first day's reward";
  EXPECT_TRUE(events.IsTodayLoginBonusGet());

  auto again = CGlobalManager::GameServer()->LoginEvent()->API_Submit();
  Run(again->Request());
  EXPECT_EQ(again->err, "ERROR_LOGIN_BONUS_TAKEN");
  EXPECT_FALSE(again->Respond);
  // Still the base plus 100, not 200: the refused claim paid nothing.
  EXPECT_EQ(Coins(), coins + 100);
}

}  // namespace
