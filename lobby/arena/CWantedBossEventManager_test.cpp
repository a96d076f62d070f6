// The wanted-boss event cache: the status of an event by the server clock, the list's order, the
// three-minute reuse of the list against the local server, the board requests, the rank texts
// against the percentile thresholds, and the own records read from the boards around the player;
// the event list's order and countdowns, and the event page's ticket and marked reward tier.
#include "lobby/arena/CWantedBossEventManager.h"

#include "lobby/arena/CL_ArenaPvE.h"
#include "lobby/arena/CL_ArenaPvE_RankingPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"

namespace {

using namespace std::chrono_literals;
using Manager = CWantedBossEventManager;
using EStatus = Manager::EWantedBossEventStatus;
using BoardType = Manager::ELeaderBoardType;
using ServerStatus = WantedBoss::Status;

// A fixed clock reading, midnight UTC on 1 June 2026. The tests that use it pass it in explicitly,
// so their results do not depend on the day they run or on any server clock.
const Manager::Instant kBossNow = Manager::Instant{} + std::chrono::sys_days{std::chrono::year{2026} / 6 / 1}.time_since_epoch();

// Sets the id, the time window and the server's phase, which is all that the status and the order
// are tested on here. Param is left as the constructor makes it, so a test that needs a round has
// to create it itself.
std::shared_ptr<Manager::CWantedBossEvent> BossEventAt(int32_t id, Manager::Instant start, Manager::Instant end,
                                                        ServerStatus status) {
  auto event = std::make_shared<Manager::CWantedBossEvent>("", "");
  event->Id = id;
  event->TimeStart = start;
  event->TimeEnd = end;
  event->_status = status;
  return event;
}

TEST(WantedBossEventStatus, FollowsTheServerClockAndTheServersPhase) {
  struct Case {
    const char* name;
    Manager::Instant start, end;
    ServerStatus status;
    EStatus shown;
  };
  // The cases pin both edges of the visible window. An event that ended exactly seven days ago
  // still shows as ended, and one more hour hides it. Before the start the clock wins over the
  // phase: two days ahead reads as not started although the server says Ended, and eight days
  // ahead is hidden. Once the end has passed, a phase still at Running reads as calculating, the
  // same as Settling.
  const Case cases[] = {
      {"ended 7 days and 1 hour ago", kBossNow - 14 * 24h, kBossNow - 7 * 24h - 1h, ServerStatus::Ended, EStatus::NOT_SHOWING},
      {"ended exactly 7 days ago", kBossNow - 14 * 24h, kBossNow - 7 * 24h, ServerStatus::Ended, EStatus::ENDED},
      {"ended 6 days ago", kBossNow - 10 * 24h, kBossNow - 6 * 24h, ServerStatus::Ended, EStatus::ENDED},
      {"still Running after its end", kBossNow - 3 * 24h, kBossNow - 1h, ServerStatus::Running, EStatus::CALCULATING},
      {"running", kBossNow - 1h, kBossNow + 1h, ServerStatus::Running, EStatus::RUNNING},
      {"settling", kBossNow - 3 * 24h, kBossNow - 1h, ServerStatus::Settling, EStatus::CALCULATING},
      {"settled", kBossNow - 3 * 24h, kBossNow - 1h, ServerStatus::Settled, EStatus::REWARD_SENDING},
      {"awarding", kBossNow - 3 * 24h, kBossNow - 1h, ServerStatus::Awarding, EStatus::REWARD_SENDING},
      {"starts in 8 days", kBossNow + 8 * 24h, kBossNow + 9 * 24h, ServerStatus::Running, EStatus::NOT_SHOWING},
      {"starts in 2 days whatever the server says", kBossNow + 2 * 24h, kBossNow + 9 * 24h, ServerStatus::Ended,
       EStatus::NOT_STARTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BossEventAt(1, c.start, c.end, c.status)->GetStatus(kBossNow), c.shown);
  }
}

TEST(WantedBossEventStatus, TheListIsOrderedByStatusThenEndThenId) {
  // The expected order of the statuses is not showing, calculating, ended, running, not started.
  // The three running events then test the tie-breaks: 2 and 3 end two hours from now and 4 ends
  // in five, so 4 comes last of them. Event 3 stands before event 2 in the input, so a sort that
  // merely kept the input order for equal ends would fail.
  std::vector<std::shared_ptr<Manager::CWantedBossEvent>> events = {
      BossEventAt(5, kBossNow + 2 * 24h, kBossNow + 3 * 24h, ServerStatus::Running),  // not started
      BossEventAt(4, kBossNow - 1h, kBossNow + 5h, ServerStatus::Running),            // running, later end
      BossEventAt(3, kBossNow - 1h, kBossNow + 2h, ServerStatus::Running),            // running, same end, higher id
      BossEventAt(2, kBossNow - 1h, kBossNow + 2h, ServerStatus::Running),
      BossEventAt(1, kBossNow - 5 * 24h, kBossNow - 4 * 24h, ServerStatus::Ended),
      BossEventAt(6, kBossNow - 5 * 24h, kBossNow - 1h, ServerStatus::Settling),
      BossEventAt(7, kBossNow - 30 * 24h, kBossNow - 20 * 24h, ServerStatus::Ended),  // not shown
  };
  // Sorting works in place and drops nothing, so the hidden event 7 is still there, at the front.
  // Leaving hidden events out is the job of the page's ListedEvents, tested further down.
  Manager::SortEvents(events, kBossNow);
  std::vector<int32_t> ids;
  for (const auto& e : events) ids.push_back(e->Id);
  EXPECT_EQ(ids, (std::vector<int32_t>{7, 6, 1, 2, 3, 4, 5}));
}

TEST(WantedBossBoards, EachBoardTypeAsksForItsQuery) {
  using Q = WantedBoss::QueryType;
  struct Case {
    BoardType type;
    Q query;
    int64_t count;
    bool fetchData;
    bool withGuild;
  };
  // Self and Around ask for exactly the same thing, for a player as for a guild, which is what
  // lets one fetched board serve both. The members' board is an Around query as well, but with a
  // count of 1 and with the guild id.
  const Case cases[] = {
      {BoardType::IndividualSelf, Q::Around, 5, true, false},  {BoardType::IndividualAround, Q::Around, 5, true, false},
      {BoardType::IndividualTop, Q::Top, 10, true, false},     {BoardType::GuildSelf, Q::Around, 10, false, true},
      {BoardType::GuildAround, Q::Around, 10, false, true},    {BoardType::GuildTop, Q::Top, 10, false, true},
      {BoardType::IndividualInGuild, Q::Around, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Event 9 and guild 77 go into every request, whatever the board type, so the guild id has to
    // be left out by the type and not because none was given.
    const auto param = Manager::BoardRequest(9, c.type, 77);
    EXPECT_EQ(param.WantedBossId, 9);
    EXPECT_EQ(param.Query, c.query);
    EXPECT_EQ(param.Count, c.count);
    EXPECT_EQ(param.FetchData, c.fetchData);
    // For the individual boards the guild id must be absent altogether, not zero, which is why the
    // comparison is between optionals.
    EXPECT_EQ(param.GuildId, c.withGuild ? std::optional<int64_t>(77) : std::nullopt);
  }
}

// The score is optional so that a test can build an entry that is present but carries no score of
// its own.
WantedBoss::LeaderboardItem BoardEntry(int64_t userId, std::optional<int64_t> score) {
  WantedBoss::LeaderboardItem item;
  item.UserId = userId;
  item.Score = score;
  return item;
}

TEST(WantedBossBoards, RankTextsSwitchToPercentilesBeyondTheThreshold) {
  struct Case {
    const char* name;
    int64_t rank;
    std::optional<int64_t> total;
    bool withData;
    std::optional<std::string> text;
    Manager::ERankType type;
  };
  // The percentile is (rank - 1) / (total - 1) * 100 with two decimals: 50 / 100 gives 50.00, and
  // 119 / 999 gives 11.91. A total of 1 would divide by zero and gives 0.00 instead. The threshold
  // is exclusive, so rank 50 keeps its plain text, and without a total there is nothing to divide
  // by, so the plain rank stays too.
  const Case cases[] = {
      {"rank 51 of 101", 51, 101, true, "50.00", Manager::ERankType::Percentile},
      {"rank 120 of 1000", 120, 1000, true, "11.91", Manager::ERankType::Percentile},
      {"rank 51 of a total of 1", 51, 1, true, "0.00", Manager::ERankType::Percentile},
      {"the threshold itself", 50, 1000, true, "50", Manager::ERankType::Rank},
      {"no total", 120, std::nullopt, true, "120", Manager::ERankType::Rank},
      {"no data entry", 120, 1000, false, std::nullopt, Manager::ERankType::Rank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WantedBoss::WantedBossLeaderboard reply;
    reply.Total = c.total;
    // The values are the id, the score and the rank. The score has a fraction on purpose, to show
    // what becomes of it when no data entry replaces it.
    reply.Ranks.push_back({42, 1234.9, c.rank});
    if (c.withData) reply.Data.push_back(BoardEntry(42, 5000));
    // The last two arguments are the thresholds, 50 for individual boards and 10 for guild boards.
    const auto records = Manager::BoardRecords(reply, BoardType::IndividualAround, 50, 10);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].RankText, c.text);
    EXPECT_EQ(records[0].RankType, c.type);
    // The data entry's score wins when there is one. Otherwise the rank item's score is used with
    // its fraction cut off, not rounded: 1234.9 becomes 1234.
    EXPECT_EQ(records[0].Score, c.withData ? 5000 : 1234);
    EXPECT_EQ(records[0].Rank, c.rank);
  }
}

TEST(WantedBossBoards, GuildRecordsTeamsAndMemberBoardsReadTheirOwnFields) {
  WantedBoss::WantedBossLeaderboard reply;
  reply.Total = 100;
  // The ranks decide how many records come out, and the data entries only add to them. Guild 9 has
  // no entry and still gets its record.
  reply.Ranks = {{7, 900, 11}, {8, 800, 12}, {9, 700, 13}};
  reply.Data = {BoardEntry(7, 950), BoardEntry(8, std::nullopt)};  // fewer entries than ranks
  const auto guilds = Manager::BoardRecords(reply, BoardType::GuildTop, 50, 10);
  ASSERT_EQ(guilds.size(), 3u);
  EXPECT_EQ(guilds[0].RecordType, Manager::ERecordType::Guild);
  // Rank 11 of 100 gives 10 / 99, which is 10.10 percent. The individual threshold of 50 would
  // have left it as a plain 11, so this also shows that the board type picks the threshold.
  EXPECT_EQ(guilds[0].RankText, "10.10");  // beyond the guild threshold of 10
  EXPECT_EQ(guilds[0].Score, 950);
  EXPECT_EQ(guilds[1].Score, 800) << "an entry without a score keeps the rank item's";
  // A guild board differs here from an individual one, where a rank without a data entry gets no
  // text at all. Rank 13 is beyond the threshold, but the percentile is not used without an entry.
  EXPECT_EQ(guilds[2].RankText, "13") << "without an entry the plain rank stays";
  EXPECT_EQ(guilds[2].RankType, Manager::ERankType::Rank);

  WantedBoss::WantedBossLeaderboard solo;
  solo.Ranks = {{42, 10, 1}};
  auto entry = BoardEntry(42, 10);
  // The first unit leaves its owner unset and is expected to read as the player's own. Only the
  // second is marked as support, with the id of the user who lent it.
  WantedBoss::Unit own, lent;
  own.UnitId = "_Unit_A";
  own.UnitLevel = 30;
  own.BreakLevel = 2;
  lent.UnitId = "_Unit_B";
  lent.Owner = WantedBoss::UnitOwner::Support;
  lent.OwnerId = "555";
  lent.AccessoryIds = {"acc"};
  entry.Team.Units = {own, lent};
  solo.Data = {entry};
  // The units are copied out of the record, so the checks below do not depend on the returned list
  // staying alive.
  const auto team = Manager::BoardRecords(solo, BoardType::IndividualTop, 50, 10).at(0).Team.Units;
  ASSERT_EQ(team.size(), 2u);
  EXPECT_EQ(team[0].Owner, Manager::EOwnerType::SELF);
  EXPECT_EQ(team[0].UnitLevel, 30);
  // A board's unit is shown with its own unit and break levels and every extra star.
  EXPECT_EQ(team[0].GetLevel(), CUnitLevel(30, 1, 1, 1, 2, 4, 1, 1));
  EXPECT_EQ(team[1].Owner, Manager::EOwnerType::SUPPORT);
  EXPECT_EQ(team[1].OwnerId, "555");
  EXPECT_EQ(team[1].AccessoryIds, std::vector<std::string>{"acc"});

  // The same reply read as a members' board must ignore what that board does not show: the rank 1
  // and the two-unit team are both in the reply, yet the record has rank 0, no rank text and an
  // empty team.
  const auto members = Manager::BoardRecords(solo, BoardType::IndividualInGuild, 50, 10);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].Rank, 0);
  EXPECT_FALSE(members[0].RankText);
  EXPECT_TRUE(members[0].Team.Units.empty());
}

// Against the local server with the sample's tables and texts, on a device clock the test moves.
class WantedBossCacheTest : public playertest::LocalServerFixture {
 protected:
  // The order matters. The resource root and the sample tables are in place before the base
  // fixture starts, and the device clock is replaced before the log-in so that the session begins
  // on the test's time. The language is chosen before the texts load, because the tests compare
  // English strings.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CPlayerSetting::Language("en");
    // The function reads the member each time it is called, so a test moves time simply by adding
    // to it. It captures this fixture, so it must not outlive it; TearDown removes it first.
    CGameServer::SetDeviceClock([this] { return device; });
    // Logging in under the running test's name gives each test a name of its own on the server.
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    // The texts load in a coroutine, which makes progress only while frames are stepped, hence the
    // wait before any test body runs.
    auto texts = CGlobalManager::Instance()->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
  }
  // Undoes SetUp for the tests that follow: these settings are global, so a clock, tables or a
  // resource root left behind would leak into them. The resource cache is cleared after the base
  // fixture is down.
  void TearDown() override {
    CGameServer::SetDeviceClock(nullptr);
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // Counts the requests for one path over all that the server has recorded. The count is never
  // reset, so the expected numbers within a test only grow.
  size_t Asked(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == path;
    return n;
  }
  static Manager* Bosses() { return CGlobalManager::WantedBossEventManager(); }

  // The test's own device time, starting on 30 December 2026 and moved forward only by the tests.
  CGameServer::Instant device = CGameServer::Instant(std::chrono::sys_days{std::chrono::year{2026} / 12 / 30}.time_since_epoch());
  engine::TempDir resources_;
};

TEST_F(WantedBossCacheTest, TheListIsReusedForThreeMinutesAndJoinsTheDesignData) {
  const std::string path = "WantedBoss/API_fetchWantedBoss";
  // Clearing first makes the next Init fetch, rather than reuse a list that was loaded earlier.
  Bosses()->ClearCache();
  Run(Bosses()->Init());
  ASSERT_EQ(Asked(path), 1u);
  auto events = Bosses()->GetAllWantedBossEvent();
  ASSERT_EQ(events.size(), 2u);
  // The ended event comes before the running one.
  EXPECT_EQ(events[0]->GetStatus(), EStatus::ENDED);
  // Without an argument the status is taken at the manager's own current time, which follows the
  // clock the test has set.
  EXPECT_EQ(events[1]->GetStatus(), EStatus::RUNNING);
  auto running = Bosses()->GetWantedBossEvent(events[1]->Id);
  // The look-up hands out the very event that is in the list, not a copy of it, so the pointers
  // are compared.
  ASSERT_EQ(running, events[1]);
  EXPECT_EQ(running->Name(), "Ruin Colossus");
  EXPECT_EQ(running->Title(), "Round 2");
  EXPECT_EQ(running->BossIconSpriteId(), "UI_WorldBoss_Banner01");
  EXPECT_EQ(running->GetBossEventObjectiveText(), "Deal as much damage as you can within 2000 ticks");
  ASSERT_TRUE(running->GetLobbyUIData());
  EXPECT_EQ(running->GetLobbyUIData()->BossUnitVisualID, "_prefab_WantedBoss_Colossus");
  EXPECT_EQ(running->GetLobbyUIData()->CameraPrefabID, "_prefab_WantedBossCamera");
  // The sample's stage names two bonus units; each buff's icon is read through its sprite board.
  ASSERT_EQ(running->GetBonusChars().size(), 2u);
  EXPECT_EQ(running->GetBonusChars()[0].UnitId, "_Unit_Aria");
  EXPECT_EQ(running->GetBonusChars()[0].BuffIcon, "icon_buff_hpmax_up");
  EXPECT_EQ(running->GetBonusChars()[1].UnitId, "_Unit_Bram");
  EXPECT_EQ(running->GetBonusChars()[1].BuffIcon, "icon_buff_res_up");
  EXPECT_FALSE(running->IndividualReward.Rewards.empty());
  EXPECT_EQ(running->IndividualReward.Rewards[0].TierName, "1");
  // An unknown id gives null, so callers have to check before they use the result.
  EXPECT_EQ(Bosses()->GetWantedBossEvent(12345), nullptr);

  struct Step {
    const char* name;
    std::chrono::seconds later;
    size_t asked;
  };
  // The steps add up: 179 seconds after the fetch the list is still reused, and 2 seconds more
  // make 181, past the 180 of the three minutes, so a second request goes out.
  for (const Step& step : {Step{"2 minutes 59 seconds on", 179s, 1}, Step{"3 minutes and 1 second on", 2s, 2}}) {
    SCOPED_TRACE(step.name);
    device += step.later;
    Run(Bosses()->Init());
    EXPECT_EQ(Asked(path), step.asked);
  }

  // A failed fetch keeps the list and tries again on the next Init.
  srv_.Script(server::GameApiServer::Role::Game, path,
              {server::GameApiServer::Reply{.json = R"({"err":"ERROR_UNKNOWN","mess":{}})"}});
  // Past the three minutes again, so that Init really asks and meets the scripted error.
  device += 200s;
  Run(Bosses()->Init());
  // Both events survive the error, so a page that is already open keeps something to show.
  EXPECT_EQ(Bosses()->GetAllWantedBossEvent().size(), 2u);
  EXPECT_EQ(Asked(path), 3u);
  // Every reply sets the server clock again, so the retry needs the clock moved on once more.
  device += 200s;
  Run(Bosses()->Init());
  EXPECT_EQ(Asked(path), 4u);
}

TEST_F(WantedBossCacheTest, AChallengeOfAnEventThatIsNotRunningIsRefusedWithItsBox) {
  Bosses()->ClearCache();
  Run(Bosses()->Init());
  auto events = Bosses()->GetAllWantedBossEvent();
  ASSERT_EQ(events.size(), 2u);
  ASSERT_EQ(events[0]->GetStatus(), EStatus::ENDED);
  // The page component sits on a bare object without its layout, since the refusal needs only the
  // challenge call.
  engine::GameObject* holder = engine::GameObject::Create("RankingPageForTest");
  auto* page = holder->AddComponent<CL_ArenaPvE_RankingPage>();
  // The history may be missing or empty, and then stands for an empty address. The same reading is
  // taken after the loop, so any navigation in between shows up as a difference.
  const std::string before = CLobbyManager::History() && !CLobbyManager::History()->Urls.empty()
                                 ? CLobbyManager::History()->CurrentUrl().url
                                 : std::string();
  // One event that is known but has ended and one id that does not exist: both must end in the
  // same message.
  for (int32_t id : {events[0]->Id, 12345}) {
    SCOPED_TRACE(id);
    page->PlayChallenge(id);
    // The box is looked for only after a couple of frames, to give it time to open.
    StepFrames(2);
    auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front()->MessageText(), CLocalizationManager::GetString(std::string_view("_ErrorCode.ERROR_WANTED_BOSS_NOT_FOUND")));
    boxes.front()->Dismiss();
    // These frames let the dismissed box go away, so that the second pass again finds exactly one.
    StepFrames(30);
  }
  const std::string after = CLobbyManager::History() && !CLobbyManager::History()->Urls.empty()
                                ? CLobbyManager::History()->CurrentUrl().url
                                : std::string();
  EXPECT_EQ(after, before) << "a refused challenge goes nowhere";
  engine::Object::Destroy(holder);
}

TEST_F(WantedBossCacheTest, OwnRecordsComeFromTheBoardAroundThePlayer) {
  const std::string path = "UserWantedBossLeaderboard/API_fetchScore";
  // The player's id is a string here but is spliced into the reply as a bare JSON number, and the
  // record's numeric id is turned back into a string for the comparison below.
  const std::string me = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  // The player's rank item says 20 and the data entry says 21, so the score that comes out tells
  // which of the two was used.
  const std::string reply = R"({"err":"","mess":{"total":3,"ranks":[{"id":1,"score":30,"rank":1},{"id":)" + me +
                            R"(,"score":20,"rank":2}],"data":[{"userId":)" + me + R"(,"score":21}]}})";
  const std::string empty = R"({"err":"","mess":{"total":0,"ranks":[],"data":[]}})";
  // The replies are handed out in order: the first load gets the board with the player, and the
  // forced one gets the empty board. For the last load only the number of requests is checked.
  srv_.Script(server::GameApiServer::Role::Game, path,
              {server::GameApiServer::Reply{.json = reply}, server::GameApiServer::Reply{.json = empty}});
  Run(Bosses()->LoadLeaderBoard(2, BoardType::IndividualAround, false));
  ASSERT_EQ(Asked(path), 1u);
  // Only the Around board was loaded. The own record is picked out of it by the player's id,
  // without a second request.
  auto own = Bosses()->GetLeaderBoard(2, BoardType::IndividualSelf);
  ASSERT_TRUE(own);
  ASSERT_EQ(own->Records.size(), 1u);
  EXPECT_EQ(std::to_string(own->Records[0].Id), me);
  EXPECT_EQ(own->Records[0].Score, 21);
  EXPECT_EQ(own->Records[0].RankText, "2");
  EXPECT_EQ(Bosses()->GetLeaderBoard(2, BoardType::IndividualAround)->Records.size(), 2u);
  EXPECT_EQ(Bosses()->GetLeaderBoard(2, BoardType::GuildSelf), nullptr) << "no guild board is held";

  // The Self board is the Around board: reused under ninety seconds, fetched when forced or older.
  device += 89s;
  Run(Bosses()->LoadLeaderBoard(2, BoardType::IndividualSelf, false));
  EXPECT_EQ(Asked(path), 1u);
  // No time has passed since the line above, so only the force flag can cause this request.
  Run(Bosses()->LoadLeaderBoard(2, BoardType::IndividualSelf, true));
  EXPECT_EQ(Asked(path), 2u);
  // The new board does not hold the player: there is no own record any more.
  EXPECT_EQ(Bosses()->GetLeaderBoard(2, BoardType::IndividualSelf), nullptr);
  // The age counts from the forced fetch, which makes the board 91 seconds old here, just past the
  // limit.
  device += 91s;
  Run(Bosses()->LoadLeaderBoard(2, BoardType::IndividualAround, false));
  EXPECT_EQ(Asked(path), 3u);
}

TEST_F(WantedBossCacheTest, TheEventListCountsDownInTheLargestWholeUnit) {
  struct Case {
    std::chrono::milliseconds span;
    const char* text;
  };
  // Only the largest unit that fits at least once is shown, and the rest is dropped without
  // rounding: 29 hours read as 1 day, and 5 hours 30 minutes as 5 hours.
  for (const Case& c : {Case{24h + 5h, "1 day(s)"}, Case{5h + 30min, "5 hour(s)"}, Case{45min, "45 minute(s)"},
                        Case{30s, "30 second(s)"}, Case{6 * 24h + 1min, "6 day(s)"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CL_ArenaPvE::StartCountdown(c.span), c.text);
  }
  // Days stand first, then hours and minutes with two digits each, and the 20 seconds are dropped.
  // The literal is split before 07 because a hex escape takes in every hex digit that follows it,
  // and would otherwise swallow those two.
  EXPECT_EQ(CL_ArenaPvE::RemainTime(2 * 24h + 3h + 7min + 20s), "2 day(s) 03\xEF\xBC\x9A" "07 left");
  auto future = BossEventAt(1, kBossNow + 6 * 24h, kBossNow + 8 * 24h, ServerStatus::Running);
  // The countdown runs to the start, six days off, and not to the end, eight days off.
  EXPECT_EQ(CL_ArenaPvE::StatusText(*future, kBossNow), "Starts in 6 day(s)");
  EXPECT_EQ(CL_ArenaPvE::StatusText(*BossEventAt(2, kBossNow - 1h, kBossNow + 1h, ServerStatus::Running), kBossNow),
            "Now running");
  EXPECT_STREQ(CL_ArenaPvE::StatusSprite(EStatus::CALCULATING), "UI_WorldBoss_End");
  EXPECT_STREQ(CL_ArenaPvE::StatusSprite(EStatus::NOT_STARTED), "UI_WorldBoss_Future");
}

TEST(WantedBossPages, TheListGoesByRoundAndLeavesOutWhatIsNotShown) {
  auto withRound = [](int32_t id, std::optional<int32_t> round, Manager::Instant end) {
    auto e = BossEventAt(id, kBossNow - 24h, end, ServerStatus::Running);
    // The round is read from Param, so it is created here. Leaving the round out tests an event
    // that does not name one.
    e->Param = CSON::New();
    if (round) e->Param->SetInt("round", *round);
    return e;
  };
  // Event 9 carries round 2 but ended eight days ago, so the status hides it and it is dropped. An
  // event without a round sorts before round 1, which puts id 0 first.
  const auto listed = CL_ArenaPvE::ListedEvents(
      {withRound(3, 3, kBossNow + 1h), withRound(1, 1, kBossNow + 1h), withRound(9, 2, kBossNow - 8 * 24h),
       withRound(2, 2, kBossNow + 1h), withRound(0, std::nullopt, kBossNow + 1h)},
      kBossNow);
  std::vector<int32_t> ids;
  for (const auto& e : listed) ids.push_back(e->Id);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(WantedBossPages, TheTicketAndTheMarkedRewardTier) {
  using Page = CL_ArenaPvE_RankingPage;
  struct Ticket {
    std::optional<int32_t> count;
    const char* item;
  };
  // The free limit is 2. Zero or one challenge used still takes the free ticket, and from the
  // second on the paid one is due. A missing count is treated like zero.
  for (const Ticket& t : {Ticket{std::nullopt, Page::ITEM_WANTED_BOSS_TICKET_FREE}, Ticket{0, Page::ITEM_WANTED_BOSS_TICKET_FREE},
                          Ticket{1, Page::ITEM_WANTED_BOSS_TICKET_FREE}, Ticket{2, Page::ITEM_WANTED_BOSS_TICKET_PAID},
                          Ticket{3, Page::ITEM_WANTED_BOSS_TICKET_PAID}}) {
    // The -1 only keeps a missing count apart from a real zero in the trace.
    SCOPED_TRACE(t.count.value_or(-1));
    // Compares the characters, since both sides are C strings and comparing them directly would
    // compare addresses.
    EXPECT_STREQ(Page::TicketItemId(t.count, 2), t.item);
  }
  // The ticket's line carries its count: the free challenges left of the day's, then the bought
  // tickets held once they are spent.
  EXPECT_EQ(Page::TicketLine("Ticket", std::nullopt, 2, 5), "Ticket  2/2");
  // The arguments are the name, the challenges used, the daily limit and the tickets held. One of
  // two used leaves 1/2, and the five held tickets do not show until both are spent.
  EXPECT_EQ(Page::TicketLine("Ticket", 1, 2, 5), "Ticket  1/2");
  EXPECT_EQ(Page::TicketLine("Ticket", 2, 2, 5), "Ticket  x5");
  EXPECT_EQ(Page::TicketLine("Ticket", 3, 2, 0), "Ticket  x0");
  std::vector<Manager::CRewardTier> tiers;
  // A tier's name is the last rank it covers, so these four reach from 1 to 1, 2 to 3, 4 to 10 and
  // 11 to 50.
  for (const char* name : {"1", "3", "10", "50"}) tiers.push_back({name, {}});
  // Rank 5 is beyond 3 and within 10, which is index 2. Rank 51 is beyond the last tier and marks
  // none.
  EXPECT_EQ(Page::MarkedTier(tiers, 5), 2u);
  EXPECT_EQ(Page::MarkedTier(tiers, 1), 0u);
  EXPECT_EQ(Page::MarkedTier(tiers, 51), std::nullopt);
  // The guild rows start one above the player's guild, from the first.
  std::vector<Manager::LeaderBoardRecord> guilds(7);
  // The ids run from 100 to 106, so a guild's id less 100 is its index.
  for (size_t i = 0; i < guilds.size(); ++i) guilds[i].Id = 100 + static_cast<int64_t>(i);
  // The first guild has none above it, so the start stays at 0 instead of stepping below it. Guild
  // 105 at index 5 starts at 4, and a guild that is not on the board starts from the top.
  EXPECT_EQ(Page::GuildRowsStart(guilds, 100), 0u);
  EXPECT_EQ(Page::GuildRowsStart(guilds, 105), 4u);
  EXPECT_EQ(Page::GuildRowsStart(guilds, 999), 0u);
  // A percentage tier, or one without a name, holds no rank.
  EXPECT_EQ(Page::MarkedTier({{"10%", {}}, {"", {}}, {"100", {}}}, 5), 2u);
}

}  // namespace
