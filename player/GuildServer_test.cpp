// Guilds against the local game server: the server applies the same text rules as the client's
// pages, and a guild's life from its creation through applications, roles and members leaving
// to its end, with what each player may do in it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/CGameServer_Guild.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using Module = CGameServer::CGuild;
using Role = GuildMember::GuildRole;
using Status = UserGuildRequest::ERequestStatus;

// Sends guild requests through the client's API objects to a local game server and checks the
// replies, the error codes and the forms that were sent. LogIn decides who acts: the requests
// after it are made as that player, so one test can play applicant, member and master in turn. The
// last test turns to the guild cache, which it drives with a clock of its own while counting the
// fetches that reach the server.
class GuildServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    LocalServerFixture::SetUp();
    // The running test's name prefixes the login ids, so "_master" in one test is a different
    // account from "_master" in another.
    base_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  // Signs in twice: the login server answers with JSON holding an id and a pass, which the game
  // server's login then takes. The id returned is the one guild members are looked up by, not the
  // name passed in. The same name leads back to the same account, which is how a test switches
  // between its players.
  std::string LogIn(const std::string& who) {
    CLoginServer* login = CGlobalManager::LoginServer();
    auto request = login->API_Login();
    RunUntilDone(login->StartCoroutine(request->Request(nlohmann::json{{"id", base_ + who}, {"code", ""}}.dump(), "")));
    EXPECT_FALSE(request->isError()) << request->ToString();
    nlohmann::json mess = nlohmann::json::parse(request->mess.value_or("{}"));
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    Run(game->Request(mess.at("id").get<std::string>(), mess.at("pass").get<std::string>(), true));
    EXPECT_FALSE(game->isError()) << game->ToString();
    return mess.at("id").get<std::string>();
  }
  Module* guild() { return CGlobalManager::GameServer()->Guild(); }
  // Returns a finished request, so callers can read Respond or err at once. Failure is left to
  // them, since some expect it.
  std::shared_ptr<Module::CAPI_Create> Create(std::string name, bool autoAccept = false, std::string intro = "hello",
                                              std::string notice = "") {
    auto r = guild()->API_Create();
    Run(r->Request(Module::CreateGuildParam{std::move(name), autoAccept, true, std::move(intro), std::move(notice), {}, "pve"}));
    return r;
  }
  template <class R>
  std::string ErrOf(std::shared_ptr<R> r) {
    return r->err;
  }
  // Later matches overwrite earlier ones, so the newest form sent to the path remains; it is empty
  // when none was sent.
  std::optional<CGameServer::Form> LastForm(const std::string& path) {
    std::optional<CGameServer::Form> form;
    for (auto& r : srv_.Requests())
      if (r.path == path) form = r.form;
    return form;
  }
  std::string base_;
};

TEST_F(GuildServerTest, TheServerKeepsTheSameNameRulesAsThePages) {
  LogIn("_master");
  // One character in three UTF-8 bytes. Nine of them make 27 bytes and pass below, while 15 ASCII
  // bytes are refused, so the name limit is not a byte count.
  const std::string cjk = "\xE5\x85\xAC";
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // The name rows leave the other two texts empty, and the last two rows share a short plain name,
  // so each row's error points at one field.
  struct Case {
    const char* what;
    std::string name, intro, notice;
    const char* err;
  } cases[] = {
      {"15 ASCII", repeat("b", 15), "", "", "ERROR_GUILD_NAME_INVALID"},
      {"10 CJK", repeat(cjk, 10), "", "", "ERROR_GUILD_NAME_INVALID"},
      {"a tag", "<b>Owls</b>", "", "", "ERROR_GUILD_NAME_INVALID"},
      {"blanks", "   ", "", "", "ERROR_GUILD_NAME_INVALID"},
      {"a long introduction", "Owls", repeat("i", 31), "", "ERROR_GUILD_INTRO_INVALID"},
      {"a long notice", "Owls", "", repeat("n", 201), "ERROR_GUILD_NOTICE_INVALID"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Guild::NameValid(c.name) && Guild::IntroductionValid(c.intro) && Guild::NoticeValid(c.notice)) << c.what;
    EXPECT_EQ(ErrOf(Create(c.name, false, c.intro, c.notice)), c.err) << c.what;
  }
  // What the pages accept, the server accepts: 9 CJK characters and an unclosed "<".
  auto cjkGuild = Create(base_.substr(0, 0) + repeat(cjk, 9));
  ASSERT_TRUE(cjkGuild->Respond) << cjkGuild->ToString();
  EXPECT_EQ(cjkGuild->Respond->Name, repeat(cjk, 9));
  EXPECT_EQ(LastForm("Guild/API_create")->at("icon"),
            R"({"flagColorId":"fc0001","baseId":"bs0001","baseColorId":"bc0001","emblemId":"es0001"})");
  // The player must be out of the first guild before creating another, or the answer would be
  // ERROR_GUILD_ALREADY_JOINED.
  auto dismissed = guild()->API_Dismiss();
  Run(dismissed->Request());
  ASSERT_TRUE(dismissed->Respond) << dismissed->ToString();
  // The remainder has at most five digits, so the name stays within seven characters and only the
  // "<" is on trial.
  auto tagless = Create("a<" + std::to_string(std::hash<std::string>()(base_) % 100000));
  ASSERT_TRUE(tagless->Respond) << tagless->ToString();
}

TEST_F(GuildServerTest, AGuildFromItsCreationToItsEnd) {
  const std::string name = "G" + std::to_string(std::hash<std::string>()(base_) % 1000000);
  // These logins collect the three ids. The master's comes last because the guild belongs to
  // whoever is signed in when it is created.
  const std::string applicant = LogIn("_applicant");
  const std::string member = LogIn("_member");
  const std::string master = LogIn("_master");

  auto created = Create(name);
  ASSERT_TRUE(created->Respond) << created->ToString();
  const Guild g = *created->Respond;
  EXPECT_TRUE(g.IsGuildMaster(master));
  EXPECT_EQ(g.MemberCount, 1);
  EXPECT_EQ(ErrOf(Create(name + "x")), "ERROR_GUILD_ALREADY_JOINED");

  // Applications wait for the master.
  LogIn("_applicant");
  EXPECT_EQ(ErrOf(Create(name)), "ERROR_GUILD_NAME_USED");
  auto join = guild()->API_Join();
  Run(join->Request(g.Id));
  ASSERT_TRUE(join->Respond) << join->ToString();
  EXPECT_EQ(join->Respond->Status, Status::PENDING);
  EXPECT_EQ(LastForm("Guild/API_join")->at("guildId"), std::to_string(g.Id));
  auto cancel = guild()->API_CancelRequest();
  // Cancelling takes a list: for guild 42 the form holds "[42]", where joining sent a plain "42".
  Run(cancel->Request({g.Id}));
  ASSERT_TRUE(cancel->Respond) << cancel->ToString();
  EXPECT_EQ(cancel->Respond->at(0).Status, Status::CANCELLED);
  EXPECT_EQ(LastForm("Guild/API_cancelRequest")->at("guildIds"), "[" + std::to_string(g.Id) + "]");
  // Applies again after the cancellation, so that with the next player's application the master
  // finds two waiting.
  Run(guild()->API_Join()->Request(g.Id));
  LogIn("_member");
  Run(guild()->API_Join()->Request(g.Id));
  auto notOfficer = guild()->API_FetchGuildRequests();
  Run(notOfficer->Request());
  EXPECT_EQ(notOfficer->err, "ERROR_GUILD_NOT_JOINED");

  LogIn("_master");
  auto pending = guild()->API_FetchGuildRequests();
  Run(pending->Request());
  ASSERT_TRUE(pending->Respond) << pending->ToString();
  EXPECT_EQ(pending->Respond->size(), 2u);
  auto accept = guild()->API_AcceptRequest();
  Run(accept->Request(member, true));
  ASSERT_TRUE(accept->Respond) << accept->ToString();
  EXPECT_TRUE(accept->Respond->IsGuildMember(member));
  auto reject = guild()->API_AcceptRequest();
  Run(reject->Request(applicant, false));
  ASSERT_TRUE(reject->Respond) << reject->ToString();
  EXPECT_EQ(LastForm("Guild/API_acceptRequest")->at("accept"), "false");
  EXPECT_FALSE(reject->Respond->IsGuildMember(applicant));
  EXPECT_TRUE(reject->Respond->Requests.empty());

  // Roles: a vice master handles members but can neither rename nor edit the guild; the master
  // cannot leave the guild without a master.
  auto appoint = guild()->API_AppointViceGuildMaster();
  Run(appoint->Request(member));
  ASSERT_TRUE(appoint->Respond) << appoint->ToString();
  EXPECT_TRUE(appoint->Respond->IsViceGuildMaster(member));
  auto quitMaster = guild()->API_Quit();
  Run(quitMaster->Request());
  EXPECT_EQ(quitMaster->err, "ERROR_GUILD_MASTER_CANNOT_QUIT");
  LogIn("_member");
  auto rename = guild()->API_Rename();
  Run(rename->Request(name + "y"));
  EXPECT_EQ(rename->err, "ERROR_GUILD_PERMISSION_DENIED");
  // The same edited clone is sent twice, first by the vice master and then by the master, so only
  // the role explains the different answers.
  Guild edited = appoint->Respond->DeepClone();
  edited.Notice = "Raid at nine";
  auto viceUpdate = guild()->API_Update();
  Run(viceUpdate->Request(edited));
  EXPECT_EQ(viceUpdate->err, "ERROR_GUILD_PERMISSION_DENIED") << "editing the guild is the master's";
  LogIn("_master");
  auto update = guild()->API_Update();
  Run(update->Request(edited));
  ASSERT_TRUE(update->Respond) << update->ToString();
  EXPECT_EQ(update->Respond->Notice, "Raid at nine");
  EXPECT_EQ(appoint->Respond->Notice, "");  // the clone was changed, not the guild it came from
  LogIn("_member");
  auto kickMaster = guild()->API_Kick();
  Run(kickMaster->Request(master));
  EXPECT_EQ(kickMaster->err, "ERROR_GUILD_PERMISSION_DENIED");

  LogIn("_master");
  auto transfer = guild()->API_TransferGuildMaster();
  // Must come before the quit, which was refused above while this player was still the master.
  Run(transfer->Request(member));
  ASSERT_TRUE(transfer->Respond) << transfer->ToString();
  EXPECT_TRUE(transfer->Respond->IsGuildMaster(member));
  EXPECT_FALSE(transfer->Respond->IsGuildMaster(master));
  auto quit = guild()->API_Quit();
  Run(quit->Request());
  ASSERT_TRUE(quit->Respond) << quit->ToString();
  EXPECT_EQ(quit->Respond->Status, Status::QUITED);
  ASSERT_TRUE(quit->Respond->Guild);
  EXPECT_EQ(quit->Respond->Guild->MemberCount, 1);

  auto fetch = guild()->API_Fetch();
  // An unknown id is left out of the reply and does not fail it: two ids asked, one guild
  // returned.
  Run(fetch->Request({g.Id, 999999999}));
  ASSERT_TRUE(fetch->Respond) << fetch->ToString();
  ASSERT_EQ(fetch->Respond->size(), 1u);
  EXPECT_EQ(fetch->Respond->at(0).GuildMaster()->Id, std::stoll(member));

  LogIn("_member");
  auto dismiss = guild()->API_Dismiss();
  Run(dismiss->Request());
  ASSERT_TRUE(dismiss->Respond) << dismiss->ToString();
  EXPECT_FALSE(dismiss->Respond->Active);
  auto gone = guild()->API_Fetch();
  Run(gone->Request({g.Id}));
  ASSERT_TRUE(gone->Respond);
  EXPECT_TRUE(gone->Respond->empty());
}

}  // namespace

namespace {

TEST_F(GuildServerTest, TheCacheFetchesWhatItLacksAndKeepsItForTwoMinutes) {
  LogIn("_cached");
  const std::string name = "C" + std::to_string(std::hash<std::string>()(base_) % 1000000);
  auto created = Create(name);
  ASSERT_TRUE(created->Respond) << created->ToString();
  const int64_t id = created->Respond->Id;

  auto now = CDateTimeOffset(std::chrono::milliseconds(1767000000000LL));
  // The clock reads now by reference, so each += below moves the cache's time without waiting.
  CacheClock::Set([&] { return now; });
  auto cache = CGlobalManager::PlayerInfo()->GuildCache();
  auto fetches = [&] {
    size_t n = 0;
    for (auto& r : srv_.Requests()) n += r.path == "Guild/API_fetch";
    return n;
  };
  std::map<int64_t, std::shared_ptr<Guild>> got;
  int answers = 0;
  // Takes which by value because the callback may run long after ask has returned, once a reply
  // arrives. An unknown guild still counts as an answer, with a null pointer.
  auto ask = [&](int64_t which) {
    cache->Get(which, [&, which](const std::optional<std::string>&, std::shared_ptr<Guild> g) {
      got[which] = g;
      ++answers;
    }, false);
  };
  ask(id);
  ask(id + 1000000);  // unknown to the server
  // The deadline uses real time, because now stands still during the loop; Step lets the replies
  // come in.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (answers < 2 && std::chrono::steady_clock::now() < until) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(answers, 2);
  ASSERT_TRUE(got[id]);
  EXPECT_EQ(got[id]->Name, name);
  EXPECT_FALSE(got[id + 1000000]);
  const size_t fetched = fetches();
  // The two ids may travel in one fetch or in two, so only a minimum is checked and the count
  // becomes the baseline for later.
  EXPECT_GE(fetched, 1u);

  // Within two minutes from the cache, after them from the server.
  now += std::chrono::seconds(119);
  ask(id);
  EXPECT_EQ(answers, 3);  // at once, without a request
  EXPECT_EQ(fetches(), fetched);
  // 119 + 2 = 121 seconds since the first answers, just past the 120 the cache keeps a guild, so
  // one more fetch is due.
  now += std::chrono::seconds(2);
  ask(id);
  until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (answers < 4 && std::chrono::steady_clock::now() < until) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(answers, 4);
  EXPECT_EQ(fetches(), fetched + 1);
  CacheClock::Set(nullptr);
}

}  // namespace
