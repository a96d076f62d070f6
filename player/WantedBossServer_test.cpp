// The wanted-boss module against the local game server: the event list with its rewards by tier,
// the board query's form (the guild id only when it has a value), and board entries as the
// server may send them, including ones without a score and replies the client cannot read.
#include <gtest/gtest.h>

#include "net/CGameServer_WantedBoss.h"

#include "core/app/CGlobalManager.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using Role = server::GameApiServer::Role;
using Param = WantedBoss::FetchScoreParam;

// Logs in before each test and gives the tests two helpers: Board sends a score query, and
// LastForm reads back from the local server's request log the form that query carried. A test can
// so check both ends of one call, what was sent and what the client made of the reply.
class WantedBossServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    LocalServerFixture::SetUp();
    // The running test's name serves as the login name, so the tests here log in under different
    // names. A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
    // login.
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
  }
  static CGameServer::CWantedBoss* Boss() { return CGlobalManager::GameServer()->WantedBoss(); }
  // The loop runs on after a match, so the latest request to the path wins. The form stays empty
  // when the path was not requested.
  CGameServer::Form LastForm(const std::string& path) {
    CGameServer::Form form;
    for (auto& r : srv_.Requests())
      if (r.path == path) form = r.form;
    return form;
  }
  // Hands back the request object itself, so a caller can read the reply, the error code or the
  // text of a failed call from it.
  std::shared_ptr<CGameServer::CWantedBoss::CAPI_FetchScore> Board(Param param) {
    auto r = Boss()->API_FetchScore();
    Run(r->Request(param));
    return r;
  }
};

// The ended event comes first in the list and the running one second, so the single current id has
// to match the entry at index 1.
TEST_F(WantedBossServerTest, TheEventListNamesTheRunningEventAndItsRewards) {
  auto list = Boss()->API_FetchWantedBoss();
  EXPECT_TRUE(list->IgnoreQueue);
  Run(list->Request());
  ASSERT_TRUE(list->Respond) << list->ToString();
  // The sizes are asserted rather than expected, because the lines below index into these lists
  // and must not run on shorter ones.
  ASSERT_EQ(list->Respond->CurrentBossIds.size(), 1u);
  ASSERT_EQ(list->Respond->BossData.size(), 2u);
  const auto& running = list->Respond->BossData[1];
  EXPECT_EQ(running.Id, list->Respond->CurrentBossIds[0]);
  EXPECT_EQ(running.Status, WantedBoss::Status::Running);
  EXPECT_EQ(list->Respond->BossData[0].Status, WantedBoss::Status::Ended);
  EXPECT_LT(running.TimeStart, running.TimeEnd);
  ASSERT_EQ(running.RewardTable.Individual.size(), 3u);
  EXPECT_EQ(running.RewardTable.Individual[0].Tier, "1");
  ASSERT_EQ(running.RewardTable.Individual[0].Reward.Items.size(), 1u);
  EXPECT_EQ(running.RewardTable.Individual[0].Reward.Items[0].ItemId, "_Item_Crystal");
  EXPECT_EQ(running.RewardTable.Guild.size(), 2u);
  ASSERT_TRUE(running.Param);
  EXPECT_EQ(running.Param->GetString("bossUnitId", ""), "_EnUnit_WantedBoss01");
  EXPECT_EQ(LastForm("WantedBoss/API_fetchWantedBoss").count("enableLog"), 1u);
}

// Guild 0 is the telling case: the id is optional, and a client that tested the number instead of
// its presence would drop the field and ask for the whole board.
TEST_F(WantedBossServerTest, TheGuildIdIsSentOnlyWhenItHasAValue) {
  struct Case {
    const char* name;
    Param param;
    const char* guildField;  // nullptr: no field
    int32_t ranked;          // the sample hunters a new player finds on the board
  };
  const Case cases[] = {
      {"the whole board", {2, WantedBoss::QueryType::Top, 10, true, std::nullopt}, nullptr, 3},
      {"guild 0", {2, WantedBoss::QueryType::Around, 10, false, 0}, "0", 0},
      {"guild 42", {2, WantedBoss::QueryType::Self, 1, false, 42}, "42", 0},
  };
  for (const auto& c : cases) {
    auto board = Board(c.param);
    ASSERT_TRUE(board->Respond) << c.name << " " << board->ToString();
    // Read after Board has run, so the last logged form for this path belongs to the current case.
    const auto form = LastForm("UserWantedBossLeaderboard/API_fetchScore");
    EXPECT_EQ(form.at("wantedBossId"), "2") << c.name;
    EXPECT_EQ(form.at("query"), enumnames::Text(c.param.Query)) << c.name;
    EXPECT_EQ(form.at("fetchData"), c.param.FetchData ? "true" : "false") << c.name;
    EXPECT_EQ(form.count("guildId"), c.guildField ? 1u : 0u) << c.name;
    // A null guildField means the field must be absent; there is then neither a form entry to look
    // up nor a text to compare it with.
    if (c.guildField) {
      EXPECT_EQ(form.at("guildId"), c.guildField) << c.name;
    }
    // The player has not fought yet and has no rank: the board of players holds the server's
    // sample hunters only, the boards of guilds nobody (the hunters fight for no guild).
    EXPECT_EQ(board->Respond->Total, c.ranked) << c.name;
    EXPECT_FALSE(board->Respond->MyRank) << c.name;
    EXPECT_EQ(board->Respond->Ranks.size(), static_cast<size_t>(c.ranked)) << c.name;
  }
  EXPECT_EQ(Board({99, WantedBoss::QueryType::Top, 10, false, std::nullopt})->err, "ERROR_WANTED_BOSS_NOT_FOUND");
}

// Scripted replies replace the server's own answers here, first one readable entry with gaps and
// mixed spellings, then replies that must fail as a whole.
TEST_F(WantedBossServerTest, BoardEntriesAndRepliesTheClientCannotRead) {
  // The script has to be in place before Board sends its query. The entry leaves out the score,
  // names one unit's owner by text and the other's by number, and carries a battle record of free
  // shape.
  srv_.Script(Role::Game, "UserWantedBossLeaderboard/API_fetchScore",
              {server::GameApiServer::Reply{
                  .json = R"({"err":"","mess":{"total":2,"myRank":1,"myPercentile":50,)"
                          R"("ranks":[{"id":100100001,"score":9000.5,"rank":1}],)"
                          R"("data":[{"id":5,"wantedBossId":2,"time":1000,"userId":100100001,"guildId":7,)"
                          R"("team":{"units":[{"unitId":"u1","unitLevel":40,"owner":"support","ownerId":"9"},)"
                          R"({"unitId":"u2","owner":0}]},"battleRecord":{"anything":[1,2]},"valid":"suspicious"}]}})"}});
  auto board = Board({2, WantedBoss::QueryType::Top, 10, true, std::nullopt});
  ASSERT_TRUE(board->Respond) << board->ToString();
  EXPECT_EQ(board->Respond->Total, 2);
  ASSERT_EQ(board->Respond->Ranks.size(), 1u);
  EXPECT_EQ(board->Respond->Ranks[0].Id, 100100001);
  // The half point shows that the score is kept as a fraction; a whole-number field would give
  // 9000.
  EXPECT_DOUBLE_EQ(board->Respond->Ranks[0].Score, 9000.5);
  ASSERT_EQ(board->Respond->Data.size(), 1u);
  const auto& fight = board->Respond->Data[0];
  EXPECT_FALSE(fight.Score);  // no score is not a score of 0
  EXPECT_EQ(fight.GuildId, 7);
  EXPECT_EQ(fight.Valid, WantedBoss::ValidStatus::Suspicious);
  ASSERT_EQ(fight.Team.Units.size(), 2u);
  EXPECT_EQ(fight.Team.Units[0].Owner, WantedBoss::UnitOwner::Support);
  EXPECT_EQ(fight.Team.Units[0].OwnerId, "9");
  // The owner came as the number 0, while the first unit's came as the text "support"; both forms
  // must be read into the same enum.
  EXPECT_EQ(fight.Team.Units[1].Owner, WantedBoss::UnitOwner::Self);

  struct Bad {
    const char* name;
    const char* json;
  };
  const Bad bad[] = {
      {"no JSON object", R"({"err":"","mess":"board"})"},
      {"an unknown verdict", R"({"err":"","mess":{"data":[{"valid":"maybe"}]}})"},
      {"a fight time that is text", R"({"err":"","mess":{"data":[{"time":"noon"}]}})"},
      {"a guild without its date", R"({"err":"","mess":{"guildData":[{"id":1,"createdAt":"someday"}]}})"},
  };
  // The replies carry an empty err, so the error must come from reading the message. One bad field
  // is enough to leave no Respond at all.
  for (const auto& b : bad) {
    srv_.Script(Role::Game, "UserWantedBossLeaderboard/API_fetchScore", {server::GameApiServer::Reply{.json = b.json}});
    auto r = Board({2, WantedBoss::QueryType::Top, 10, true, std::nullopt});
    EXPECT_TRUE(r->isError()) << b.name;
    EXPECT_FALSE(r->Respond) << b.name;
  }

  srv_.Script(Role::Game, "WantedBoss/API_fetchWantedBoss",
              {server::GameApiServer::Reply{.json = R"({"err":"","mess":{"bossData":[{"id":3,"status":"awarding"}]}})"}});
  auto list = Boss()->API_FetchWantedBoss();
  Run(list->Request());
  ASSERT_TRUE(list->Respond) << list->ToString();
  ASSERT_EQ(list->Respond->BossData.size(), 1u);
  EXPECT_EQ(list->Respond->BossData[0].Status, WantedBoss::Status::Awarding);
  // Pins the enumerator's number beside its name, so reordering Status would show up here.
  EXPECT_EQ(static_cast<int>(list->Respond->BossData[0].Status), 3);
}

}  // namespace
