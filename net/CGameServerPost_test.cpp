// The game server's request cycle against a scripted server: retries, re-login, boxes, the clock
// and the save-data sections.
#include "net/CGameServer.h"

#include <gtest/gtest.h>

#include "core/app/GlobalTestSupport.h"
#include "ui/popups/PopupTestSupport.h"
#include "net/CUserGameSession.h"
#include "net/WebTestSupport.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using nettest::ScriptedServer;
using Reply = ScriptedServer::Reply;

// The edition of these tests: its logins take two frames and are counted.
class TestKit : public CPublishKit_NoPublish {
 public:
  // An account login that spans frames, so that other requests can meet it while it is still
  // running.
  class Login : public ILoginOperation {
   public:
    explicit Login(TestKit* kit) : kit_(kit) {}
    const std::string& UserId() const override { return userId_; }
    const std::string& LoginPass() const override { return pass_; }
    engine::IEnumerator Request(LoginOperationParam) override {
      ++kit_->logins;
      co_yield nullptr;
      co_yield nullptr;
      // The failure appears after the two frames, as a late answer would; the ids below are filled
      // in either way.
      if (kit_->loginFails) err = "LOGIN_FAILED";
      userId_ = "u1";
      pass_ = "p1";
    }

   private:
    TestKit* kit_;
    std::string userId_, pass_;
  };
  // The second login step. It is counted when it starts, before any post, so a post that fails
  // still shows in the count.
  class GameLogin : public ILoginGameServerOperation {
   public:
    explicit GameLogin(TestKit* kit) : kit_(kit) {}
    const std::string& UserId() const override { return userId_; }
    engine::IEnumerator Request(std::string id, std::string pass) override {
      ++kit_->gameLogins;
      // The edition's game login posts through the game-server client, as the real ones do.
      if (!kit_->gameLoginPosts) co_return;
      CGameServer* gs = CGlobalManager::GameServer();
      auto respond = std::make_shared<CGameServer::ServerRespond>();
      CGameServer::Form form;
      form["id"] = id;
      form["loginPass"] = pass;
      // The post is not silent, so it goes through its own retries and can open its own box while
      // the outer re-login is still waiting for it.
      co_yield gs->StartCoroutine(gs->Post(respond, "/user/API_login", std::move(form), false));
    }

   private:
    TestKit* kit_;
    std::string userId_;
  };

  // The word class is needed here: inside the kit the method Login hides the nested class of the
  // same name.
  std::shared_ptr<ILoginOperation> Login() override { return std::make_shared<class Login>(this); }
  std::shared_ptr<ILoginGameServerOperation> LoginGameServer() override { return std::make_shared<GameLogin>(this); }
  engine::IEnumerator DownloadNewVersion() override {
    ++downloads;
    co_return;
  }

  int logins = 0, gameLogins = 0, downloads = 0;
  // Switches a test sets before or between requests; the login operations read them while they
  // run, so a change also reaches a request already under way.
  bool loginFails = false, gameLoginPosts = false;
};

// A section writer that records what it was given.
class Writer : public CGameServer::IGameServerSaveDataModule {
 public:
  // The log belongs to the caller and is shared by the writers, so its order shows the order in
  // which sections were merged.
  Writer(std::string key, std::vector<std::string>* log) : key_(std::move(key)), log_(log) {}
  std::string ModifiedKey() const override { return key_; }
  engine::IEnumerator OnSaveModified(std::string section) override {
    co_yield nullptr;  // a writer may take frames; the next one waits
    log_->push_back(key_ + "=" + section);
  }

 private:
  std::string key_;
  std::vector<std::string>* log_;
};

// Runs the client against the scripted server with the counting kit and one recording writer for
// each save-data key.
class GameServerPost : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    RunSetup();
    gm_ = gm;
    // The page matters because some error boxes are held back during battle.
    gm_->page = CGlobalManager::Page::Lobby;
    kit_ = std::make_shared<TestKit>();
    CGlobalManager::Publish()->publishKit = kit_;
    std::dynamic_pointer_cast<CPublishKit_NoPublish>(CGlobalManager::Publish()->publishKit)->GameServerData = IPublishKit::CGameServerData{.Url = "https://127.0.0.1:9/"};
    gs_ = CGlobalManager::GameServer();
    // Requests go to the script from here on, so the address above is never contacted.
    gs_->SetTransport(server_.transport);
    for (const char* key : CGameServer::kSaveDataKeys) writers_.push_back(std::make_unique<Writer>(key, &merged_));
    // The client is handed raw pointers, so TearDown has to unregister them before the writers are
    // destroyed.
    for (auto& w : writers_) gs_->RegisterSaveDataModule(w.get());
  }
  void TearDown() override {
    for (auto& w : writers_) gs_->UnregisterSaveDataModule(w.get());
    // The offset and zone are static and outlive the fixture's client; left alone, they would
    // carry over into the next test.
    CGameServer::SetServerTimeOffset(std::chrono::milliseconds(0));
    CGameServer::SetServerTimeZone("", std::chrono::minutes(0));
    PopupFixture::TearDown();
  }

  struct Running {
    std::shared_ptr<CGameServer::ServerRespond> respond;
    engine::Coroutine task;
  };
  // Starts the post without stepping any frames, so a test can have several requests open at the
  // same time.
  Running Start(const std::string& path, bool silent = false) {
    auto respond = std::make_shared<CGameServer::ServerRespond>();
    return {respond, gs_->StartCoroutine(gs_->Post(respond, path, {{"n", "1"}}, silent))};
  }
  // Steps until the request ends or a box is open.
  void RunUntilDoneOrBox(const Running& r, int maxFrames = 2000) {
    // It also gives up after maxFrames, so a test has to check IsDone or the boxes itself to know
    // why it stopped.
    for (int i = 0; i < maxFrames && !r.task.IsDone() && Boxes().empty(); ++i) Step();
  }
  // Answers a box once its opening is over.
  void PressOk(CUI_MessageBox* box) {
    for (int i = 0; i < 60 && !box->canPress(); ++i) Step();
    box->Ok->SimulateClickOnce();
  }
  std::vector<CUI_MessageBox*> Boxes() { return CGlobalManager::UIUtility()->OpenBoxes(); }
  // Counts the attempts that reached the server, retries included; a path that was not posted
  // gives 0.
  size_t Posts(const std::string& path) { return server_.received[path].size(); }

  CGlobalManager* gm_ = nullptr;
  std::shared_ptr<TestKit> kit_;
  CGameServer* gs_ = nullptr;
  ScriptedServer server_;
  std::vector<std::unique_ptr<Writer>> writers_;
  std::vector<std::string> merged_;
};

// Each post takes the next of the three replies. The first lists the mailbox before the user and
// hides another _user inside mess, to show that neither the reply's order nor nested members
// count.
TEST_F(GameServerPost, SectionsAreMergedInTheirOrderFromTheReplysOwnMembersAndNoneOnAnError) {
  server_.Script("UserStage/API_enter",
                 {Reply(R"({"err":"","mess":{"other":{"_user":{"name":"someone else"}}},)"
                   R"("_mailbox":{"clear":true},"_user":{"name":"me"},"_inventory":{"itemTbl":[["id"],["a"]]}})"),
                  Reply(R"({"err":"StageLocked","mess":{},"_user":{"name":"me"},"_mailbox":{}})"),
                  Reply(R"({"err":"","_user":["not","an","object"],"_inventory":{"clear":true}})")});
  auto ok = Start("UserStage/API_enter");
  RunUntilDoneOrBox(ok);
  ASSERT_TRUE(ok.task.IsDone());
  EXPECT_FALSE(ok.respond->isError()) << ok.respond->ToString();
  EXPECT_EQ(ok.respond->mess, R"({"other":{"_user":{"name":"someone else"}}})");
  EXPECT_EQ(merged_, (std::vector<std::string>{R"(_user={"name":"me"})", R"(_inventory={"itemTbl":[["id"],["a"]]})",
                                               R"(_mailbox={"clear":true})"}));

  merged_.clear();
  // The sections of this reply are well formed; the error alone keeps them from being merged.
  auto failed = Start("UserStage/API_enter");
  RunUntilDoneOrBox(failed);
  EXPECT_EQ(failed.respond->err, "StageLocked");
  EXPECT_TRUE(merged_.empty());

  // One section that is an array spoils the whole reply: the valid inventory beside it is not
  // merged either, and the error becomes Unknown.
  auto wrongType = Start("UserStage/API_enter");
  RunUntilDoneOrBox(wrongType);
  EXPECT_EQ(wrongType.respond->err, "Unknown");
  EXPECT_FALSE(wrongType.respond->mess);  // the reply has no "mess"
  EXPECT_TRUE(merged_.empty());
  EXPECT_EQ(Posts("UserStage/API_enter"), 3u);
}

TEST_F(GameServerPost, ANetworkErrorIsRetriedForTenSecondsThenOneBox) {
  // The single scripted failure answers each attempt until a new script replaces it.
  server_.Script("UserStage/API_enter", {Reply::Failure(500)});
  auto r = Start("UserStage/API_enter");
  RunUntilDoneOrBox(r);
  ASSERT_FALSE(r.task.IsDone());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0]->MessageText(), "ERROR_NETWORK_RETRY");
  // One attempt about every half second (plus a frame or two of its own) during ten seconds.
  EXPECT_GE(Posts("UserStage/API_enter"), 17u);
  // Ten seconds hold 20 pauses of half a second, so with the first attempt there can be 21 posts;
  // the lower bound of 17 leaves room for the frames each attempt takes.
  EXPECT_LE(Posts("UserStage/API_enter"), 21u);
  EXPECT_GE(engine::Time::time(), 10.0f);
  // More frames must not stack a second box on the one that is waiting.
  StepFrames(30);
  EXPECT_EQ(Boxes().size(), 1u);

  // After the box: a re-login and a new window; the server is back.
  server_.Script("UserStage/API_enter", {Reply(R"({"err":"","mess":{}})")});
  // The press leads to one account login and one game login before the request is sent again.
  PressOk(Boxes()[0]);
  RunUntilDoneOrBox(r);
  ASSERT_TRUE(r.task.IsDone());
  EXPECT_FALSE(r.respond->isError());
  EXPECT_EQ(kit_->logins, 1);
  EXPECT_EQ(kit_->gameLogins, 1);
}

// The game server is down for 30 s while the login server answers: the request's re-login posts
// the game login, whose own retry box must not wait for the re-login it belongs to.
TEST_F(GameServerPost, AReLoginWhileTheGameServerIsDownNeverWaitsOnItself) {
  // Makes the re-login itself depend on the game server, which is what could make it wait on
  // itself.
  kit_->gameLoginPosts = true;
  // The first refusal starts the re-login; from then on both paths fail until the scripts are
  // replaced.
  server_.Script("UserA/API_get", {Reply(R"({"err":"NotLogined"})"), Reply::Failure(500)});
  server_.Script("user/API_login", {Reply::Failure(500)});
  auto r = Start("UserA/API_get");
  const float down = engine::Time::time() + 30.0f;
  int32_t boxes = 0;
  // The bound turns an endless wait into a failed assertion instead of a test that hangs.
  for (int32_t i = 0; i < 20000 && !r.task.IsDone(); ++i) {
    if (engine::Time::time() >= down) {
      // The game server is back.
      server_.Script("UserA/API_get", {Reply(R"({"err":"","mess":{}})")});
      server_.Script("user/API_login", {Reply(R"({"err":"","mess":{}})")});
    }
    // Boxes are answered as they appear, whichever request opened them, so the only thing that
    // could still block is the re-login.
    if (!Boxes().empty()) {
      ++boxes;
      PressOk(Boxes()[0]);
    }
    Step();
  }
  ASSERT_TRUE(r.task.IsDone()) << "the request still waits after " << engine::Time::time() << " s";
  EXPECT_FALSE(r.respond->isError()) << r.respond->ToString();
  // With ten-second retry windows inside a 30-second outage, a single box would mean that some
  // retry had stalled.
  EXPECT_GE(boxes, 2);
  EXPECT_GE(kit_->logins, 2);
  EXPECT_FALSE(Posts("user/API_login") == 0);
}

// The same failure that is retried for ten seconds elsewhere ends a silent request after one post,
// with the error left to the caller.
TEST_F(GameServerPost, SilentRequestsReturnAtOnce) {
  server_.Script("UserGameSession/API_session", {Reply::Failure(500)});
  auto r = Start("UserGameSession/API_session", true);
  RunUntilDoneOrBox(r);
  ASSERT_TRUE(r.task.IsDone());
  EXPECT_EQ(r.respond->err, "ERROR_NETWORK");
  EXPECT_EQ(Posts("UserGameSession/API_session"), 1u);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(GameServerPost, ParallelRequestsShareOneReLogin) {
  for (const char* path : {"UserA/API_get", "UserB/API_get", "UserC/API_get"})
    server_.Script(path, {Reply(R"({"err":"NotLogined"})"), Reply(R"({"err":"","mess":{}})")});
  // An HTTP 401 has to be handled like a NotLogined reply and join the same re-login.
  server_.Script("UserD/API_get", {Reply::Failure(401), Reply(R"({"err":"","mess":{}})")});
  std::vector<Running> running;
  for (const char* path : {"UserA/API_get", "UserB/API_get", "UserC/API_get", "UserD/API_get"})
    running.push_back(Start(path));
  // A fixed number of frames is stepped because four requests run at once and the usual helper
  // watches just one.
  for (int i = 0; i < 300; ++i) Step();
  for (const auto& r : running) {
    ASSERT_TRUE(r.task.IsDone());
    EXPECT_FALSE(r.respond->isError()) << r.respond->ToString();
  }
  // Four refusals, one login: the login lasts two frames, and the requests refused meanwhile wait
  // for its result.
  EXPECT_EQ(kit_->logins, 1);
  EXPECT_EQ(kit_->gameLogins, 1);
  // Two posts per path: the refused one and its repeat after the login.
  EXPECT_EQ(Posts("UserA/API_get"), 2u);
  EXPECT_EQ(Posts("UserD/API_get"), 2u);
}

// A refusal of the login itself goes back to the caller; answering it with a re-login would start
// the login from within itself.
TEST_F(GameServerPost, NoReLoginOnTheLoginPath) {
  server_.Script("User/API_login", {Reply(R"({"err":"NotLogined"})")});
  auto login = Start("User/API_login");
  RunUntilDoneOrBox(login);
  EXPECT_EQ(login.respond->err, "NotLogined");
  EXPECT_EQ(kit_->logins, 0);
}

// A login that keeps failing is tried again every half second; after the network window the
// player is asked, and once the login works the request goes through.
TEST_F(GameServerPost, AFailedReLoginIsRetriedEveryHalfSecondWithTheRetryBox) {
  kit_->loginFails = true;
  // Far more refusals than a ten-second window can use up, so the script cannot run out and change
  // the outcome.
  std::vector<Reply> refusals(200, Reply(R"({"err":"NotLogined"})"));
  server_.Script("UserA/API_get", refusals);
  auto r = Start("UserA/API_get");
  const float start = engine::Time::time();
  while (engine::Time::time() - start < 5.0f && !r.task.IsDone() && Boxes().empty()) Step();
  EXPECT_FALSE(r.task.IsDone()) << "a failed login does not end the request: " << r.respond->ToString();
  EXPECT_TRUE(Boxes().empty()) << "inside the window no box is shown";
  // Each round takes the login's frames, the post and the half-second pause.
  EXPECT_GE(kit_->logins, 5);
  // Five seconds hold ten half-second pauses, so at most 11 rounds fit when the first one starts
  // at once.
  EXPECT_LE(kit_->logins, 11);
  // Together with the next check this pins the logins to the number of posts or one fewer, the odd
  // one being a refusal whose login has not started yet.
  EXPECT_LE(static_cast<size_t>(kit_->logins), Posts("UserA/API_get")) << "a login after each refusal";
  EXPECT_GE(static_cast<size_t>(kit_->logins) + 1, Posts("UserA/API_get"));

  RunUntilDoneOrBox(r);
  ASSERT_EQ(Boxes().size(), 1u) << "the window has passed";
  // The box may come no earlier than the full window, measured from the first post.
  EXPECT_GE(engine::Time::time() - start, CGameServer::kNetworkRetrySeconds);
  EXPECT_EQ(Boxes()[0]->MessageText(), "ERROR_NETWORK_RETRY");
  const int32_t beforeBox = kit_->logins;
  StepFrames(60);
  EXPECT_EQ(kit_->logins, beforeBox) << "nothing is tried while the box waits";

  kit_->loginFails = false;
  // The new script still refuses once, so the request has to get through a working re-login before
  // it can succeed.
  server_.Script("UserA/API_get", {Reply(R"({"err":"NotLogined"})"), Reply(R"({"err":"","mess":{}})")});
  PressOk(Boxes()[0]);
  RunUntilDoneOrBox(r);
  ASSERT_TRUE(r.task.IsDone());
  EXPECT_FALSE(r.respond->isError()) << r.respond->ToString();
}

TEST_F(GameServerPost, VersionExpireShowsItsBoxOnlyOutsideBattle) {
  server_.Script("UserA/API_get", {Reply(R"({"err":"VersionExpire"})")});
  // In battle the error goes straight back to the caller and the request ends without a box.
  gm_->page = CGlobalManager::Page::Battle;
  auto inBattle = Start("UserA/API_get");
  RunUntilDoneOrBox(inBattle);
  ASSERT_TRUE(inBattle.task.IsDone());
  EXPECT_EQ(inBattle.respond->err, "VersionExpire");
  EXPECT_TRUE(Boxes().empty());

  gm_->page = CGlobalManager::Page::Lobby;
  auto lobby = Start("UserA/API_get");
  RunUntilDoneOrBox(lobby);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0]->MessageText(), "VersionExpire");
  // The request stays open behind the box, and the download must not start before the press.
  StepFrames(10);
  EXPECT_FALSE(lobby.task.IsDone());
  PressOk(Boxes()[0]);
  StepFrames(3);
  EXPECT_EQ(kit_->downloads, 1);
  // A long wait shows that the request neither finishes nor starts the download a second time.
  StepFrames(300);
  EXPECT_FALSE(lobby.task.IsDone()) << "the player is sent to the new version; the request never completes";
  EXPECT_EQ(kit_->downloads, 1);
}

TEST_F(GameServerPost, MaintenanceClearsTheSessionAndKillsTheRequestsAround) {
  // The reply sets a cookie along with the error, so the empty cookie below shows that the session
  // is cleared after the reply's own cookie is taken.
  server_.Script("UserA/API_get", {Reply(R"({"err":"Maintain"})").Cookie("sid=9"),
                                   Reply(R"({"err":"","mess":{}})")});
  auto empty = Start("UserA/API_get");
  RunUntilDoneOrBox(empty);
  ASSERT_TRUE(empty.task.IsDone());
  EXPECT_EQ(empty.respond->err, "Maintain");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(gs_->Cookie(), "");
  // No frame is stepped in between, so this request falls into the short time after the
  // maintenance reply: it ends with its own error and is not sent, which leaves the post count at
  // 1.
  auto killed = Start("UserA/API_get");
  RunUntilDoneOrBox(killed);
  EXPECT_EQ(killed.respond->err, "ERROR_KILL_BY_SYSTEM");
  EXPECT_EQ(Posts("UserA/API_get"), 1u);

  // Ten frames later requests go out again, as the next reply being received shows.
  StepFrames(10);
  // With a message in mess the player sees that text; the first reply had none and showed no box.
  server_.Script("UserB/API_get", {Reply(R"({"err":"Maintain","mess":{"message":"Back at noon"}})")});
  auto withText = Start("UserB/API_get");
  RunUntilDoneOrBox(withText);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0]->MessageText(), "Back at noon");
  PressOk(Boxes()[0]);
  RunUntilDoneOrBox(withText);
  EXPECT_TRUE(withText.task.IsDone());
}

TEST_F(GameServerPost, BannedShowsTheDateWhenTheReplyHasOne) {
  // The key is written in capitals on purpose: the date has to be found although its case differs
  // from type.
  server_.Script("UserA/API_get", {Reply(R"({"err":"Banned","mess":{"type":"cheat","EXPIRE":"2026-12-31T16:30:05Z"}})")});
  auto dated = Start("UserA/API_get");
  RunUntilDoneOrBox(dated);
  ASSERT_EQ(Boxes().size(), 1u);
  using namespace std::chrono;
  // The expected text is worked out from the UTC expiry in the device's own zone, so the test
  // holds wherever it runs. At UTC+9, 16:30:05 on 12/31/2026 becomes 01/01/2027 01:30:05.
  auto expire = sys_days(2026y / December / 31d) + hours(16) + minutes(30) + seconds(5);
  auto local = expire + CTime::LocalOffsetAt(duration_cast<milliseconds>(expire.time_since_epoch()).count());
  auto day = floor<days>(local);
  year_month_day ymd(day);
  hh_mm_ss<milliseconds> hms(duration_cast<milliseconds>(local - day));
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", unsigned(ymd.month()), unsigned(ymd.day()),
                int(ymd.year()), int(hms.hours().count()), int(hms.minutes().count()), int(hms.seconds().count()));
  // Only the date is searched for, because the box may carry other words around it.
  EXPECT_NE(Boxes()[0]->MessageText().find(text), std::string::npos) << Boxes()[0]->MessageText();
  PressOk(Boxes()[0]);
  RunUntilDoneOrBox(dated);
  EXPECT_EQ(dated.respond->err, "Banned");

  StepFrames(10);
  // Without an expiry the box falls back to the plain error text.
  server_.Script("UserB/API_get", {Reply(R"({"err":"Banned","mess":{}})")});
  auto undated = Start("UserB/API_get");
  RunUntilDoneOrBox(undated);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0]->MessageText(), "Banned");
}

TEST_F(GameServerPost, AnAccountThatIsNotAllowedSeesOneBoxAndTheRequestStops) {
  server_.Script("UserA/API_get", {Reply(R"({"err":"ERROR_ACCOUNT_NOT_ALLOWED"})")});
  auto r = Start("UserA/API_get");
  RunUntilDoneOrBox(r);
  ASSERT_EQ(Boxes().size(), 1u);
  // After the press the request ends with its error: no second box, no re-login round and no
  // second post.
  PressOk(Boxes()[0]);
  StepFrames(5);
  EXPECT_TRUE(r.task.IsDone());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(r.respond->err, "ERROR_ACCOUNT_NOT_ALLOWED");
  EXPECT_EQ(Posts("UserA/API_get"), 1u);
}

TEST_F(GameServerPost, TheServerZoneIsTheEditionsUntilAReplyNamesOne) {
  if (!kit_->PublishKitData) kit_->PublishKitData = std::make_shared<CPublishKitData>();
  kit_->PublishKitData->TimeZone = "Tokyo Standard Time";
  // The fallback differs from Tokyo's nine hours on purpose, so an offset of 9 proves that the
  // zone was resolved and 5 that it was not.
  kit_->PublishKitData->TimeZoneOffsetFallback = 5;
  const auto now = CGameServer::DeviceNow();
  EXPECT_EQ(CGameServer::GetServerTimeZone().Id(), "Tokyo Standard Time");
  EXPECT_TRUE(CGameServer::GetServerTimeZone().Resolved());
  EXPECT_EQ(CGameServer::GetServerTimeZone().OffsetAt(now), std::chrono::hours(9));

  // A reply that names another zone makes it the server's, and the edition keeps it.
  auto reply = [&](const std::string& zone) {
    // The time member is left out, so these replies change the zone and leave the clock's offset
    // alone.
    server_.Script("UserA/API_get", {Reply(R"({"err":"","mess":{},"_time":{"timezone":")" + zone + R"("}})")});
    auto r = Start("UserA/API_get");
    RunUntilDoneOrBox(r);
    EXPECT_FALSE(r.respond->isError()) << r.respond->ToString();
  };
  reply("America/New_York");
  EXPECT_EQ(CGameServer::GetServerTimeZone().Id(), "America/New_York");
  // The name is written back into the edition's data, so a later read of the edition gives the
  // server's zone.
  EXPECT_EQ(kit_->PublishKitData->TimeZone, "America/New_York");
  // A zone nobody knows keeps the edition's fallback offset.
  reply("Nowhere/Atlantis");
  EXPECT_FALSE(CGameServer::GetServerTimeZone().Resolved());
  EXPECT_EQ(CGameServer::GetServerTimeZone().OffsetAt(now), std::chrono::hours(5));
}

TEST_F(GameServerPost, TheClockFollowsTheRepliesAndTheCookieOnlyChangesWithTheServer) {
  // The zone is chosen by hand here, so the edition's zone is not loaded over it.
  CGameServer::SetServerTimeZone("Asia/Shanghai", std::chrono::hours(9));
  auto serverTime = CGameServer::DeviceNow() + std::chrono::hours(2);
  server_.Script("UserA/API_get",
                 {Reply(R"({"err":"","mess":[1,2],"_time":{"time":)" +
                        std::to_string(serverTime.time_since_epoch().count()) + "}}")
                      .Cookie("sid=1")});
  auto r = Start("UserA/API_get");
  RunUntilDoneOrBox(r);
  EXPECT_EQ(r.respond->mess, "[1,2]");
  // Two hours are 7200 s; the tolerance covers the time that passes between building the reply and
  // applying it.
  EXPECT_NEAR(std::chrono::duration<double>(CGameServer::ServerTimeOffset()).count(), 7200.0, 2.0);
  // The reply names no zone, so the one set at the start must survive.
  EXPECT_EQ(CGameServer::GetServerTimeZone().Id(), "Asia/Shanghai");
  EXPECT_EQ(gs_->Cookie(), "sid=1");

  auto respond = std::make_shared<CGameServer::ServerRespond>();
  // A repeated set-up with the same address keeps the session.
  auto same = gs_->StartCoroutine(gs_->ReSetup(respond));
  StepFrames(2);
  EXPECT_EQ(gs_->Cookie(), "sid=1");
  std::dynamic_pointer_cast<CPublishKit_NoPublish>(CGlobalManager::Publish()->publishKit)->GameServerData = IPublishKit::CGameServerData{.Url = "https://127.0.0.2:9/"};
  // The new address counts as another server, so the old cookie must not be sent to it, and the
  // key is empty again.
  auto other = gs_->StartCoroutine(gs_->ReSetup(respond));
  StepFrames(2);
  EXPECT_EQ(gs_->Cookie(), "");
  EXPECT_EQ(gs_->Domain(), "https://127.0.0.2:9/");
  EXPECT_TRUE(gs_->PUBLIC_KEY.empty());
}

}  // namespace

namespace {

// An empty component that gives the owner object something to run the coroutine on.
class SessionOwner : public engine::MonoBehaviour {};

TEST_F(GameServerPost, TheSessionPostsAtOnceThenEveryIntervalUntilItsOwnerIsGone) {
  // One reply for each expected post: products, a failure, and a success without mess.
  server_.Script("UserGameSession/API_session",
                 {Reply(R"({"err":"","mess":{"product":[{"itemId":"gem","type":"item","quantity":3}]}})"),
                  Reply::Failure(500),
                  Reply(R"({"err":""})")});
  engine::GameObject* owner = engine::GameObject::Create("lobby");
  auto* host = owner->AddComponent<SessionOwner>();
  auto session = gs_->UserSession()->API_session();
  host->StartCoroutine(session->Sync(owner, CGameServer::CUserGameSession::kInterval, true));
  auto posts = [&] { return Posts("UserGameSession/API_session"); };
  // Five steps of 0.25 s make 1.25 s, enough for the immediate first post and far short of a
  // second one.
  StepFrames(5, 0.25f);
  ASSERT_EQ(posts(), 1u);
  ASSERT_EQ(session->Respond.product.size(), 1u);
  EXPECT_EQ(session->Respond.product[0].itemId, "gem");
  EXPECT_EQ(session->Respond.product[0].quantity, 3);
  EXPECT_EQ(server_.received["UserGameSession/API_session"][0].at("enableLog"), "true");
  EXPECT_EQ(server_.received["UserGameSession/API_session"][0].count("log.role_id"), 1u);

  // Four steps make a second: 205 s more, 206.25 s in all, bring no new post, and the 6 s after
  // that, up to 212.25 s, must bring the second.
  StepFrames(4 * 205, 0.25f);
  EXPECT_EQ(posts(), 1u);
  StepFrames(4 * 6, 0.25f);
  EXPECT_EQ(posts(), 2u);  // failed, silently: no box, no retry
  EXPECT_TRUE(Boxes().empty());
  // The failed post leaves the products of the last good reply in place.
  EXPECT_EQ(session->Respond.product.size(), 1u);
  StepFrames(4 * 211, 0.25f);
  EXPECT_EQ(posts(), 3u);

  engine::Object::Destroy(owner);
  // 500 s would hold two more intervals, so an unchanged count shows that the loop ended with its
  // owner.
  StepFrames(4 * 500, 0.25f);
  EXPECT_EQ(posts(), 3u);
}

}  // namespace
