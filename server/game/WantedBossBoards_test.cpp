// The wanted-boss boards of guilds over the real wire: guilds ranked by the sum of their members'
// best scores, the board around a guild, and the members' board that only a member is answered.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "server/game/ForgedRequestTestSupport.h"
#include "player/CPlayerInfo.h"
#include "server/game/StageDesign.h"

namespace {

class WantedBossBoardsTest : public servertest::ForgedRequestFixture {
 protected:
  void SetUp() override {
    ForgedRequestFixture::SetUp();
    // Two guilds, the player in the first; fights of the player, of a guild mate, of a member of the
    // other guild, and of a player without a guild (who counts for no guild).
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      for (int64_t g : {kOwnGuild, kOtherGuild}) {
        t.Prepare("INSERT OR IGNORE INTO guilds (id, name, message, notice, auto_accept, public, type, icon, member_limit,"
                  " created_ms, updated_ms) VALUES (?1, ?2, '', '', 1, 1, 'normal', '', 30, 0, 0)")
            .Bind(1, g)
            .Bind(2, "boards-" + std::to_string(g) + "-" + account_)
            .Step();
      }
      t.Prepare("INSERT INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, 'member', 0)")
          .Bind(1, PlayerId())
          .Bind(2, kOwnGuild)
          .Step();
      t.Prepare("DELETE FROM wanted_boss_fight").Step();
      struct Fight {
        int64_t player, guild, score;
      };
      for (const Fight& f : {Fight{PlayerId(), kOwnGuild, 100}, Fight{PlayerId(), kOwnGuild, 80},
                             Fight{kMate, kOwnGuild, 50}, Fight{kRival, kOtherGuild, 120}, Fight{kLoner, 0, 500}})
        t.Prepare("INSERT INTO wanted_boss_fight (boss_id, player_id, guild_id, score, time, valid) VALUES (?, ?, ?, ?, 1, 'valid')")
            .Bind(1, server::StageDesign::kRunningWantedBoss)
            .Bind(2, f.player)
            .Bind(3, f.guild)
            .Bind(4, f.score)
            .Step();
    });
  }
  std::shared_ptr<CGameServer::ServerRespond> Board(const char* query, int64_t count, bool data, int64_t guild) {
    return Send("UserWantedBossLeaderboard/API_fetchScore",
                {{"wantedBossId", std::to_string(server::StageDesign::kRunningWantedBoss)},
                 {"query", query},
                 {"count", std::to_string(count)},
                 {"fetchData", data ? "true" : "false"},
                 {"guildId", std::to_string(guild)}});
  }
  static std::vector<std::pair<int64_t, int64_t>> Ranks(const CGameServer::ServerRespond& r) {
    std::vector<std::pair<int64_t, int64_t>> out;
    const auto reply = nlohmann::json::parse(r.mess.value_or("{}"));
    for (const auto& rank : reply.at("ranks"))
      out.emplace_back(rank.at("id").get<int64_t>(), rank.at("score").get<int64_t>());
    return out;
  }

  static constexpr int64_t kOwnGuild = 7101, kOtherGuild = 7102;
  static constexpr int64_t kMate = 990001, kRival = 990002, kLoner = 990003;
};

TEST_F(WantedBossBoardsTest, GuildsRankByTheirMembersBestScores) {
  using Pair = std::pair<int64_t, int64_t>;
  auto top = Board("top", 10, false, kOwnGuild);
  ASSERT_FALSE(top->isError()) << top->err;
  EXPECT_EQ(Ranks(*top), (std::vector<Pair>{{kOwnGuild, 150}, {kOtherGuild, 120}}));
  const auto topJson = nlohmann::json::parse(top->mess.value_or("{}"));
  EXPECT_EQ(topJson.at("total"), 2);
  EXPECT_EQ(topJson.at("myRank"), 1);
  EXPECT_TRUE(topJson.at("data").empty());

  auto around = Board("around", 1, false, kOtherGuild);
  ASSERT_FALSE(around->isError()) << around->err;
  EXPECT_EQ(Ranks(*around), (std::vector<Pair>{{kOtherGuild, 120}}));

  // The members' board of the player's own guild: every member's best, whatever the count.
  auto members = Board("around", 1, true, kOwnGuild);
  ASSERT_FALSE(members->isError()) << members->err;
  EXPECT_EQ(Ranks(*members), (std::vector<Pair>{{PlayerId(), 100}, {kMate, 50}}));
}

TEST_F(WantedBossBoardsTest, AnotherGuildsMembersAreNotAnswered) {
  const std::string before = Holdings();
  for (int64_t guild : {kOtherGuild, int64_t{0}}) {
    SCOPED_TRACE(guild);
    EXPECT_EQ(Board("around", 1, true, guild)->err, "ERROR_GUILD_NOT_JOINED");
  }
  EXPECT_EQ(Holdings(), before);
}

}  // namespace

#include <set>
#include <tuple>

#include "server/game/PlayerStore.h"

namespace {

// An ended event's tiers come by mail for the final ranks, each once; the running event's do not.
TEST_F(WantedBossBoardsTest, AnEndedEventsTiersAreMailedOnceForTheFinalRanks) {
  const int64_t ended = 1;  // the default calendar's previous event, ended a week ago
  server::GameDatabase db(Data().path() + "/server.sqlite");
  db.Write([&](server::GameDatabase::Transaction& t) {
    // The player third of four (tier "10"), the player's guild first (tier "1").
    for (auto [player, guild, score] : {std::tuple{kLoner, int64_t{0}, int64_t{500}}, std::tuple{kRival, kOtherGuild, int64_t{120}},
                                        std::tuple{PlayerId(), kOwnGuild, int64_t{100}}, std::tuple{kMate, kOwnGuild, int64_t{50}}})
      t.Prepare("INSERT INTO wanted_boss_fight (boss_id, player_id, guild_id, score, time, valid) VALUES (?, ?, ?, ?, 1, 'valid')")
          .Bind(1, ended)
          .Bind(2, player)
          .Bind(3, guild)
          .Bind(4, score)
          .Step();
  });
  auto mails = [&] {
    std::set<std::string> ids;
    db.Read([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare("SELECT mail_id FROM user_mails WHERE player_id = ? AND mail_id LIKE 'wanted_boss%'");
      q.Bind(1, PlayerId());
      while (q.Step()) ids.insert(q.Text(0));
    });
    return ids;
  };
  auto crystals = [&] {
    int32_t n = 0;
    db.Read([&](server::GameDatabase::Transaction& t) {
      auto item = server::PlayerStore::FindItem(t, PlayerId(), "_Item_Crystal", "item");
      n = item ? item->quantity : 0;
    });
    return n;
  };
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(Send("UserMailbox/API_fetch", {})->isError());
  const std::set<std::string> want{"wanted_boss_reward_1", "wanted_boss_guild_reward_1"};
  EXPECT_EQ(mails(), want) << "the running event's fights earn nothing yet";
  auto exp = [&] {
    int64_t n = -1;
    db.Read([&](server::GameDatabase::Transaction& t) {
      if (auto account = server::PlayerStore::Find(t, PlayerId())) n = account->exp;
    });
    return n;
  };
  const int32_t before = crystals();
  const int64_t expBefore = exp();
  auto collect = Send("UserMailbox/API_collect", {{"mailId", nlohmann::json(std::vector<std::string>(want.begin(), want.end())).dump()}});
  ASSERT_FALSE(collect->isError()) << collect->ToString();
  EXPECT_EQ(crystals(), before + 150 + 200);
  // The tiers' experience (300 each) goes to the account, and the reply tells the client.
  EXPECT_EQ(exp(), expBefore + 300 + 300);
  EXPECT_EQ(nlohmann::json::parse(collect->mess.value_or("{}")).value("exp", int64_t{0}), 600);
  EXPECT_GT(CPlayerInfo::GetAccountLevelFromTotalExp(static_cast<int32_t>(exp())),
            CPlayerInfo::GetAccountLevelFromTotalExp(static_cast<int32_t>(expBefore)))
      << "the player rises a level on it";
  // Collected, they are never sent again.
  ASSERT_FALSE(Send("UserMailbox/API_fetch", {})->isError());
  EXPECT_EQ(mails(), want);
  EXPECT_EQ(Send("UserMailbox/API_collect", {{"mailId", nlohmann::json::array({"wanted_boss_reward_1"}).dump()}})->err,
            "ERROR_MAIL_COLLECTED");
  EXPECT_EQ(crystals(), before + 350);
  EXPECT_EQ(exp(), expBefore + 600) << "a refused collect grants no experience";
}

// A player without a valid fight in the ended event gets no mail.
TEST_F(WantedBossBoardsTest, NoFightNoTierNoMail) {
  server::GameDatabase db(Data().path() + "/server.sqlite");
  db.Write([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT INTO wanted_boss_fight (boss_id, player_id, guild_id, score, time, valid) VALUES (1, ?, 0, 999, 1, 'invalid')")
        .Bind(1, PlayerId())
        .Step();
  });
  ASSERT_FALSE(Send("UserMailbox/API_fetch", {})->isError());
  int64_t n = -1;
  db.Read([&](server::GameDatabase::Transaction& t) {
    auto q = t.Prepare("SELECT COUNT(*) FROM user_mails WHERE player_id = ? AND mail_id LIKE 'wanted_boss%'");
    q.Bind(1, PlayerId());
    if (q.Step()) n = q.Int(0);
  });
  EXPECT_EQ(n, 0);
}

}  // namespace

#include <algorithm>

#include "server/game/PvpStore.h"
#include "server/game/WantedBossBoards.h"

namespace {

using WantedBossSampleHuntersTest = servertest::ForgedRequestFixture;

// A new player finds the running event's board ranked before its own first fight: the sample
// hunters (the arena's sample rival first) by their scores, each fight with a team of its own
// starting units led by another unit, so the podium stands three different units. Seeding again,
// as every new player's login does, adds no second fight.
TEST_F(WantedBossSampleHuntersTest, ANewPlayersBoardRanksTheSampleHuntersWithTheirTeams) {
  const auto board = [&] {
    auto top = Send("UserWantedBossLeaderboard/API_fetchScore",
                    {{"wantedBossId", std::to_string(server::StageDesign::kRunningWantedBoss)},
                     {"query", "top"},
                     {"count", "10"},
                     {"fetchData", "true"}});
    EXPECT_FALSE(top->isError()) << top->err;
    return nlohmann::json::parse(top->mess.value_or("{}"));
  };
  const auto first = board();
  int64_t rival = 0;
  server::GameDatabase db(Data().path() + "/server.sqlite");
  db.Write([&](server::GameDatabase::Transaction& t) {
    rival = server::PvpStore::EnsureSampleRival(t, 0);
    server::WantedBossBoards::EnsureSampleFights(t, 0);
  });
  EXPECT_EQ(board(), first) << "seeded once";

  ASSERT_EQ(first.at("ranks").size(), 3u) << first.dump();
  EXPECT_TRUE(first.at("myRank").is_null()) << "the player has not fought yet";
  std::vector<int64_t> scores;
  std::vector<std::string> leaders;
  for (size_t i = 0; i < 3; ++i) {
    const auto& rank = first.at("ranks")[i];
    const auto& fight = first.at("data")[i];
    SCOPED_TRACE(fight.dump());
    EXPECT_EQ(rank.at("rank"), static_cast<int64_t>(i) + 1);
    EXPECT_NE(rank.at("id").get<int64_t>(), PlayerId());
    EXPECT_EQ(fight.at("userId"), rank.at("id"));
    EXPECT_EQ(fight.at("valid"), "valid");
    scores.push_back(rank.at("score").get<int64_t>());
    const auto& units = fight.at("team").at("units");
    ASSERT_EQ(units.size(), 3u) << "the hunter's three starting units";
    for (const auto& unit : units) EXPECT_GE(unit.at("unitLevel").get<int32_t>(), 1);
    leaders.push_back(units[0].at("unitId").get<std::string>());
  }
  EXPECT_EQ(first.at("ranks")[0].at("id"), rival);
  EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend())) << "best first";
  std::sort(leaders.begin(), leaders.end());
  EXPECT_EQ(std::unique(leaders.begin(), leaders.end()), leaders.end()) << "three different units lead";
}

}  // namespace
