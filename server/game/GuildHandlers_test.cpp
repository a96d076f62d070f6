// The guild module's refusals and the account it keeps in step: blank names in Unicode terms are
// refused with nothing changed, and creating, joining and leaving a guild reach the player's
// account in the reply and after a new login. Each rank is refused what it may not do, founding
// and renaming take their cost, and a player has at most ten applications waiting.
#include <gtest/gtest.h>

#include "net/CGameServer_Guild.h"
#include "player/CPlayerInfo_CInventory.h"
#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/PlayerStore.h"

namespace {

using Module = CGameServer::CGuild;

// Drives the guild requests of the game server end to end and compares what the player's account,
// the database rows and the holdings show before and after. The first fixture sends mainly through
// the client's request objects and reads the guild from the client's account. The second sends
// forms by path as whichever role logged in last, and reads the guild tables directly. Logging in
// therefore comes before each request that must come from another player, and a refusal is proved
// by its error code together with unchanged snapshots.
class GuildHandlersTest : public servertest::ForgedRequestFixture {
 protected:
  static Module* Api() { return CGlobalManager::GameServer()->Guild(); }
  // Hands back the finished request object, so the caller can read both its error and the new
  // guild's id in Respond.
  std::shared_ptr<Module::CAPI_Create> Create(std::string name, bool autoAccept) {
    auto r = Api()->API_Create();
    Run(r->Request(Module::CreateGuildParam{std::move(name), autoAccept, true, "hello", "", {}, "pve"}));
    return r;
  }
  // Reads the client's copy of the account, not the database, so a right value here means the
  // server's reply or the login carried it. 0 stands for no guild.
  static int32_t AccountGuild() { return CGlobalManager::PlayerInfo()->AccountInfo()->Guild; }
};

TEST_F(GuildHandlersTest, ANameOfBlanksInUnicodeTermsIsRefusedWithNothingChanged) {
  const std::string before = Holdings();
  // Ideographic, no-break, em, thin and mathematical spaces are multi-byte in UTF-8, so a check
  // for ASCII blanks alone would let the first four names through; only the last is plain space
  // and tab.
  for (const char* blank : {"\u3000\u3000", "\u00a0", "\u2003 \u2009", "\u205f\u3000", " \t"}) {
    CWebBase::Form form{{"name", blank}, {"message", ""}, {"notice", ""}, {"autoAccept", "false"},
                        {"public", "true"}, {"icon", "{}"}, {"type", "pve"}};
    EXPECT_EQ(Send("Guild/API_create", form)->err, "ERROR_GUILD_NAME_INVALID") << blank;
  }
  // The snapshot from before the loop covers all five attempts, so a cost taken by any one of them
  // shows here.
  EXPECT_EQ(Holdings(), before);
  EXPECT_EQ(AccountGuild(), 0);
}

TEST_F(GuildHandlersTest, CreatingJoiningAndLeavingAGuildReachTheAccount) {
  // Automatic acceptance is on because the join further down must make a member at once, with no
  // master to accept it.
  auto made = Create("O" + player_, true);
  ASSERT_FALSE(made->isError()) << made->ToString();
  ASSERT_TRUE(made->Respond);
  const int32_t guild = static_cast<int32_t>(made->Respond->Id);
  ASSERT_NE(guild, 0);
  EXPECT_EQ(AccountGuild(), guild) << "known from the reply";
  const std::string master = player_;
  // The same account must give the same player again; otherwise the next check would read another
  // player's guild.
  ASSERT_EQ(LogIn(account_), master);
  EXPECT_EQ(AccountGuild(), guild) << "known after a new login";

  // A second account starts at 0, which shows that the guild of the player logged in before does
  // not linger in the client.
  ASSERT_FALSE(LogIn(account_ + "-member").empty());
  EXPECT_EQ(AccountGuild(), 0);
  auto join = Api()->API_Join();
  Run(join->Request(guild));
  ASSERT_FALSE(join->isError()) << join->ToString();
  EXPECT_EQ(AccountGuild(), guild);
  auto quit = Api()->API_Quit();
  Run(quit->Request());
  ASSERT_FALSE(quit->isError()) << quit->ToString();
  EXPECT_EQ(AccountGuild(), 0);
  // The check after quitting covers the client's copy; this login asks the server again, so a
  // membership left in the tables would show.
  ASSERT_FALSE(LogIn(account_ + "-member").empty());
  EXPECT_EQ(AccountGuild(), 0);
}

}  // namespace

namespace {

// A guild with a master, two vice masters, a member and an applicant waiting, all of one test's
// accounts; each forged request is sent by the player it names and must leave every guild row
// as it was.
class GuildForgedRequestTest : public servertest::ForgedRequestFixture {
 protected:
  // Makes the role's player the sender of the requests that follow and returns its id. The account
  // name is fixed for a role, so a second call returns to the same player.
  std::string Who(const std::string& role) { return LogIn(account_ + "-" + role); }
  std::string GuildName(const std::string& salt) {
    // The remainder keeps the name to at most ten characters, "G" and up to nine digits, while
    // account and salt keep names of different tests and guilds apart.
    return "G" + std::to_string(std::hash<std::string>()(account_ + salt) % 1000000000);
  }
  // With automatic acceptance off by default, a join stays a waiting application until someone
  // accepts it, which the rank and limit tests rely on.
  static CWebBase::Form GuildForm(const std::string& name, const char* autoAccept = "false") {
    return {{"name", name},          {"message", "hello"}, {"notice", "welcome"}, {"autoAccept", autoAccept},
            {"public", "true"},      {"icon", "{}"},       {"type", "pve"}};
  }
  // The id is looked up by name, so the name must be unique. It stays 0 when no row was made, and
  // callers assert on that, since a fatal assertion cannot be used in a function that returns a
  // value.
  int64_t CreateGuild(const std::string& name, const char* autoAccept = "false") {
    auto made = Send("Guild/API_create", GuildForm(name, autoAccept));
    EXPECT_FALSE(made->isError()) << made->ToString();
    int64_t id = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare("SELECT id FROM guilds WHERE name = ?");
      q.Bind(1, name);
      if (q.Step()) id = q.Int(0);
    });
    return id;
  }
  // Every row kept of the guild: its record, its members and its applications.
  std::string GuildRows(int64_t id) {
    std::string out;
    OnServer([&](server::GameDatabase::Transaction& t) {
      // Whole rows are selected so that a change in any column shows, and the row order is fixed
      // so that two snapshots of unchanged tables give the same text.
      for (const char* sql : {"SELECT * FROM guilds WHERE id = ?", "SELECT * FROM guild_members WHERE guild_id = ? ORDER BY rowid",
                              "SELECT * FROM guild_requests WHERE guild_id = ? ORDER BY rowid"}) {
        auto q = t.Prepare(sql);
        q.Bind(1, id);
        while (q.Step()) {
          for (int32_t c = 0; c < q.ColumnCount(); ++c) out += (q.IsNull(c) ? std::string("null") : q.Text(c)) + " ";
          out += "\n";
        }
      }
    });
    return out;
  }
  int64_t GuildsNamed(const std::string& name) {
    int64_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare("SELECT COUNT(*) FROM guilds WHERE name = ?");
      q.Bind(1, name);
      if (q.Step()) n = q.Int(0);
    });
    return n;
  }
  int32_t Coins(const std::string& pid) {
    int32_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      n = server::PlayerStore::FindItem(t, std::stoll(pid), "_Item_GCoin_001", "item").value_or(server::PlayerStore::Item{}).quantity;
    });
    return n;
  }
  // Adds the difference to what is held, which may be negative: from 499 to 500 it adds 1. Only
  // the database is changed here.
  void SetCoins(const std::string& pid, int32_t count) {
    const int32_t held = Coins(pid);
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(pid), "_Item_GCoin_001", "item", count - held);
    });
  }
};

TEST_F(GuildForgedRequestTest, EachRankIsRefusedWhatItMayNotDoAndNothingChanges) {
  const std::string vice = Who("vice"), vice2 = Who("vice2"), member = Who("member"), applicant = Who("applicant");
  // The master logs in last because the guild is founded by the current player; the other ids are
  // gathered first for the cases below.
  const std::string master = Who("master");
  const std::string name = GuildName("ranks");
  const int64_t id = CreateGuild(name);
  ASSERT_NE(id, 0);
  for (const auto& role : {"vice", "vice2", "member"}) {
    Who(role);
    ASSERT_FALSE(Send("Guild/API_join", {{"guildId", std::to_string(id)}})->isError()) << role;
  }
  Who("master");
  for (const auto& pid : {vice, vice2, member})
    ASSERT_FALSE(Send("Guild/API_acceptRequest", {{"id", pid}, {"accept", "true"}})->isError());
  // Both must be accepted members before they can be appointed, hence the separate pass.
  for (const auto& pid : {vice, vice2}) ASSERT_FALSE(Send("Guild/API_appointViceGuildMaster", {{"id", pid}})->isError());
  // This application is never accepted, so the cases have a player who is waiting but not in the
  // guild.
  Who("applicant");
  ASSERT_FALSE(Send("Guild/API_join", {{"guildId", std::to_string(id)}})->isError());

  // Each case is refused without a trace, so their order does not matter. The update case asks for
  // automatic acceptance, which differs from the stored setting, so a change that slipped through
  // would alter the rows.
  struct Case {
    const char* who;
    const char* path;
    CWebBase::Form form;
    const char* err;
  } cases[] = {
      {"vice", "Guild/API_kick", {{"id", vice2}}, "ERROR_GUILD_PERMISSION_DENIED"},
      {"vice", "Guild/API_kick", {{"id", master}}, "ERROR_GUILD_PERMISSION_DENIED"},
      {"vice", "Guild/API_kick", {{"id", vice}}, "ERROR_GUILD_PERMISSION_DENIED"},
      {"member", "Guild/API_acceptRequest", {{"id", applicant}, {"accept", "true"}}, "ERROR_GUILD_PERMISSION_DENIED"},
      {"member", "Guild/API_kick", {{"id", applicant}}, "ERROR_GUILD_PERMISSION_DENIED"},
      {"vice", "Guild/API_rename", {{"name", name + "x"}}, "ERROR_GUILD_PERMISSION_DENIED"},
      {"vice", "Guild/API_update", GuildForm(name, "true"), "ERROR_GUILD_PERMISSION_DENIED"},
      {"vice", "Guild/API_transferGuildMaster", {{"id", vice}}, "ERROR_GUILD_PERMISSION_DENIED"},
      {"vice", "Guild/API_revokeViceGuildMaster", {{"id", vice2}}, "ERROR_GUILD_PERMISSION_DENIED"},
      {"vice", "Guild/API_dismiss", {}, "ERROR_GUILD_PERMISSION_DENIED"},
      {"applicant", "Guild/API_fetchGuildRequests", {}, "ERROR_GUILD_NOT_JOINED"},
      {"master", "Guild/API_dismiss", {}, "ERROR_GUILD_NOT_EMPTY"},
      {"master", "Guild/API_quit", {}, "ERROR_GUILD_MASTER_CANNOT_QUIT"},
      {"master", "Guild/API_kick", {{"id", master}}, "ERROR_GUILD_PERMISSION_DENIED"},
  };
  for (const auto& c : cases) {
    const std::string who = Who(c.who);
    // Taken after the login, so that anything the login itself changes is not blamed on the
    // request.
    const std::string rows = GuildRows(id), holdings = Holdings(who);
    EXPECT_EQ(Send(c.path, c.form)->err, c.err) << c.who << " " << c.path;
    EXPECT_EQ(GuildRows(id), rows) << c.who << " " << c.path;
    EXPECT_EQ(Holdings(who), holdings) << c.who << " " << c.path;
  }

  // What the ranks may do still works: a vice master puts out an ordinary member, and the master
  // left alone dismisses the guild.
  Who("vice");
  EXPECT_FALSE(Send("Guild/API_kick", {{"id", member}})->isError());
  Who("master");
  // With the member already out, removing both vice masters leaves the master alone, which
  // dismissal requires.
  for (const auto& pid : {vice, vice2}) ASSERT_FALSE(Send("Guild/API_kick", {{"id", pid}})->isError());
  auto dismissed = Send("Guild/API_dismiss", {});
  EXPECT_FALSE(dismissed->isError()) << dismissed->ToString();
  // Empty text means the record, the members and the applicant's waiting request are all gone; a
  // waiting request does not hold up the dismissal.
  EXPECT_EQ(GuildRows(id), "");
}

TEST_F(GuildForgedRequestTest, FoundingAndRenamingTakeTheirCostOrNothing) {
  constexpr int32_t kCreateCost = 1000, kRenameCost = 500;  // the sample's "Guild" constants
  const std::string master = Who("master");
  const std::string name = GuildName("cost");
  // One coin short, 999 of 1000, to test the exact edge of the cost.
  SetCoins(master, kCreateCost - 1);
  const std::string poor = Holdings(master);
  EXPECT_EQ(Send("Guild/API_create", GuildForm(name))->err, "ERROR_MATERIAL_NOT_ENOUGH");
  EXPECT_EQ(Holdings(master), poor);
  EXPECT_EQ(GuildsNamed(name), 0);

  // 1499 coins pay for the founding and leave 499, one short of the renaming cost tried next.
  SetCoins(master, kCreateCost + kRenameCost - 1);
  const int64_t id = CreateGuild(name);
  ASSERT_NE(id, 0);
  EXPECT_EQ(Coins(master), kRenameCost - 1);
  // The check above reads the database; this one reads the client's inventory, which must agree
  // without a new login.
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_GCoin_001", CPlayerInfo::CInventory::EItemType::item,
                                                                  CPlayerInfo::CInventory::EInventoryType::REGULAR),
            kRenameCost - 1)
      << "the reply tells the client what was taken";

  const std::string rows = GuildRows(id), before = Holdings(master);
  EXPECT_EQ(Send("Guild/API_rename", {{"name", name + "r"}})->err, "ERROR_MATERIAL_NOT_ENOUGH");
  EXPECT_EQ(GuildRows(id), rows);
  EXPECT_EQ(Holdings(master), before);
  // Exactly the cost must be enough, and it leaves 0.
  SetCoins(master, kRenameCost);
  EXPECT_FALSE(Send("Guild/API_rename", {{"name", name + "r"}})->isError());
  EXPECT_EQ(Coins(master), 0);
  // With no coins left, the renaming can succeed only if it is free. The switch goes back right
  // after the request, before any check, so it does not stay on.
  srv_.SetFreeRename(true);
  auto free = Send("Guild/API_rename", {{"name", name + "f"}});
  srv_.SetFreeRename(false);
  EXPECT_FALSE(free->isError()) << free->ToString();
  EXPECT_EQ(Coins(master), 0);
}

TEST_F(GuildForgedRequestTest, TheEleventhWaitingApplicationIsRefused) {
  std::vector<int64_t> guilds;
  // Each guild is founded by an account of its own. No coins are set, so a new account must
  // already hold the founding cost.
  for (int i = 0; i < 11; ++i) {
    Who("m" + std::to_string(i));
    guilds.push_back(CreateGuild(GuildName("limit" + std::to_string(i))));
    ASSERT_NE(guilds.back(), 0);
  }
  const std::string applicant = Who("applicant");
  for (int i = 0; i < 10; ++i)
    ASSERT_FALSE(Send("Guild/API_join", {{"guildId", std::to_string(guilds[i])}})->isError()) << i;
  // Applying again to a guild already asked is no new application.
  EXPECT_FALSE(Send("Guild/API_join", {{"guildId", std::to_string(guilds[0])}})->isError());
  // Guilds 0 to 9 fill the ten places, and the repeated application to guild 0 took none. Guild 10
  // is still unasked, so its rows must not gain a request.
  const std::string before = Holdings(applicant), rows = GuildRows(guilds[10]);
  EXPECT_EQ(Send("Guild/API_join", {{"guildId", std::to_string(guilds[10])}})->err, "ERROR_GUILD_REQUEST_LIMIT");
  EXPECT_EQ(Holdings(applicant), before);
  EXPECT_EQ(GuildRows(guilds[10]), rows);
  // A cancelled application frees its place.
  ASSERT_FALSE(Send("Guild/API_cancelRequest", {{"guildIds", "[" + std::to_string(guilds[3]) + "]"}})->isError());
  // Nine applications wait after the cancellation, so the same guild that was refused now takes
  // the tenth place.
  EXPECT_FALSE(Send("Guild/API_join", {{"guildId", std::to_string(guilds[10])}})->isError());
}

}  // namespace
