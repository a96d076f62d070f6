// The client's server API over the engine's web request against the local game and login
// server, over HTTPS with the test CA.
#include "server/GameApiServer.h"

#include <malloc.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/app/GlobalTestSupport.h"
#include "engine/app/Application.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/TempDir.h"
#include "net/CEngineWebTransport.h"
#include "net/CGameServer.h"
#include "net/CLoginServer.h"
#include "net/CUserGameSession.h"
#include "net/CRsaKeyPair.h"
#include "net/RsaHelper.h"
#include "net/ServerListIns.h"
#include "publish/account/QvJson.h"
#include "publish/account/QvRecords.h"
#include "publish/account/QvResult.h"
#include "server/AccountService.h"
#include "server/GameHandlers.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"

namespace server {
namespace {

// Handlers of paths only these tests use: a counter per player kept in its own table.
SERVER_GAME_TABLES("CREATE TABLE IF NOT EXISTS test_counts (player_id INTEGER PRIMARY KEY, n INTEGER NOT NULL)");

GameHandlers::Reply Count(const GameHandlers::Request& request) {
  int64_t add = request.Int("add");
  int64_t n = 0;
  request.Write([&](GameDatabase::Transaction& t) {
    t.Prepare("INSERT INTO test_counts (player_id, n) VALUES (?, ?) ON CONFLICT(player_id) DO UPDATE SET n = n + ?")
        .Bind(1, request.PlayerId())
        .Bind(2, add)
        .Bind(3, add)
        .Run();
    auto read = t.Prepare("SELECT n FROM test_counts WHERE player_id = ?");
    read.Bind(1, request.PlayerId());
    if (read.Step()) n = read.Int(0);
  });
  GameHandlers::Reply reply =
      GameHandlers::Reply::Ok(nlohmann::json{{"mess", {{"player", request.PlayerId()}, {"n", n}}}}.dump());
  reply.encrypt = request.Bool("encrypt", false);
  return reply;
}
SERVER_GAME_HANDLER("Test/API_count", Count);
SERVER_GAME_HANDLER("/Test/API_fail", [](const GameHandlers::Request&) -> GameHandlers::Reply {
  throw std::runtime_error("a fault in a handler");
});
SERVER_GAME_HANDLER("Test/API_array", [](const GameHandlers::Request&) { return GameHandlers::Reply::Ok("[1]"); });
SERVER_GAME_HANDLER("Test/API_refuse", [](const GameHandlers::Request&) {
  return GameHandlers::Reply::Error("ERROR_NOT_ENOUGH", R"({"mess":{"need":3}})");
});

// The no-publish edition against the local servers, counting its logins.
class LocalKit : public CPublishKit_NoPublish {
 public:
  explicit LocalKit(std::string list) : list_(std::move(list)) {}
  std::string GameServerListURL() override { return list_; }
  std::shared_ptr<ILoginOperation> Login() override {
    ++logins;
    return CPublishKit_NoPublish::Login();
  }

  // The account the no-publish edition logs in with: the login server's device user id.
  static std::string Account() { return CGlobalManager::LoginServer()->UserId; }
  int logins = 0;

 private:
  std::string list_;
};

class GameApiServerTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    ASSERT_TRUE(srv_.Start());
    engine::WebRequest::SetTrustedCaFile(TestCertificates::Shared().caCert);
    srv_.SetServerList(R"({"loginServer":")" + srv_.BaseUrl(GameApiServer::Role::Login) +
                       R"(","gameServerList":[["id","name","url"],["1","Local",")" +
                       srv_.BaseUrl(GameApiServer::Role::Game) + R"("]]})");
    Boot();
    kit_ = std::make_shared<LocalKit>(srv_.ServerListUrl());
    CGlobalManager::Publish()->publishKit = kit_;
    kit_->GameServerData = IPublishKit::CGameServerData{.Url = srv_.BaseUrl(GameApiServer::Role::Game)};
    transport_ = std::make_shared<CEngineWebTransport>();
    ServerListIns::Clear();
    ServerListIns::SetTransport(transport_);
    CGlobalManager::GameServer()->SetTransport(transport_);
    CGlobalManager::LoginServer()->SetTransport(transport_);
  }
  void TearDown() override {
    ServerListIns::SetTransport(nullptr);
    ServerListIns::Clear();
    srv_.Stop();
    engine::WebRequest::SetTrustedCaFile("");
    GlobalManagerFixture::TearDown();
  }

  // Steps frames (with a little real time for the server's threads) until the task ends.
  void RunUntilDone(const engine::Coroutine& task, double seconds = 20) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!task.IsDone() && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.IsDone());
  }

  // The login server's login of an account, then the game server's login with its id and pass:
  // afterwards the game-server client carries the session's cookie. Returns the player id.
  std::string LogIn(const std::string& account) {
    CLoginServer* login = CGlobalManager::LoginServer();
    auto request = login->API_Login();
    const std::string credential = nlohmann::json{{"id", account}, {"code", ""}}.dump();
    RunUntilDone(login->StartCoroutine(request->Request(credential, "")));
    EXPECT_FALSE(request->isError()) << request->ToString();
    auto mess = nlohmann::json::parse(request->mess.value_or("null"));
    CGameServer* gs = CGlobalManager::GameServer();
    auto r = std::make_shared<CGameServer::ServerRespond>();
    RunUntilDone(gs->StartCoroutine(gs->Post(
        r, "/user/API_login", {{"id", mess["id"].get<std::string>()}, {"loginPass", mess["pass"].get<std::string>()}},
        true)));
    EXPECT_FALSE(r->isError()) << r->ToString();
    return mess["id"].get<std::string>();
  }

  // The login server's answer to a credential: its error code, and the player id it gave.
  std::pair<std::string, std::string> LoginWith(const std::string& credential) {
    CLoginServer* login = CGlobalManager::LoginServer();
    auto request = login->API_Login();
    RunUntilDone(login->StartCoroutine(request->Request(credential, "")));
    auto mess = nlohmann::json::parse(request->mess.value_or("null"), nullptr, false);
    return {request->err, mess.is_object() ? mess.value("id", "") : ""};
  }

  // One silent post of the game-server client; the reply record.
  std::shared_ptr<CGameServer::ServerRespond> Post(const std::string& path, CWebEnvelope::Form form = {}) {
    CGameServer* gs = CGlobalManager::GameServer();
    auto r = std::make_shared<CGameServer::ServerRespond>();
    RunUntilDone(gs->StartCoroutine(gs->Post(r, path, std::move(form), true)));
    return r;
  }

  // A POST of raw bytes to a game server; the reply's "err" (and its "mess" in mess).
  std::string RawPost(const std::string& path, std::vector<uint8_t> body, const std::string& cookie = "",
                      GameApiServer* to = nullptr, nlohmann::json* mess = nullptr) {
    IWebTransport::Request request;
    request.method = "POST";
    request.url = (to ? to : &srv_)->BaseUrl(GameApiServer::Role::Game) + path;
    if (!cookie.empty()) request.headers.emplace_back("cookie", cookie);
    request.body = std::move(body);
    request.contentType = "application/octet-stream";
    request.timeoutSeconds = 20;
    auto exchange = transport_->Send(std::move(request));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!exchange->IsDone() && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!exchange->IsDone()) return "no reply";
    const auto& bytes = exchange->Result().body;
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (mess && json.is_object() && json.contains("mess")) *mess = json["mess"];
    return json.is_object() && json.contains("err") ? json["err"].get<std::string>() : "no JSON";
  }

  // An envelope of the form under a public key.
  static std::vector<uint8_t> Envelope(const std::string& publicKey, const std::string& json) {
    RsaHelper rsa;
    rsa.Init(publicKey);
    AesGcmHelper::Key key = AesGcmHelper::GenerateRandomKey();
    AesGcmHelper::Iv iv = AesGcmHelper::GenerateRandomIV();
    CWebEnvelope::Parts parts;
    parts.body = AesGcmHelper::Encrypt(json, key, iv);
    parts.wrappedKey = rsa.RsaEncrypt(key.data(), key.size());
    parts.wrappedIv = rsa.RsaEncrypt(iv.data(), iv.size());
    return CWebEnvelope::Write(parts);
  }

  // One database for the suite: its key pairs are made once.
  static const engine::TempDir& Data() {
    static const engine::TempDir dir;
    return dir;
  }
  GameApiServer srv_{Data().path()};
  std::shared_ptr<CEngineWebTransport> transport_;
  std::shared_ptr<LocalKit> kit_;
};

TEST_F(GameApiServerTest, TwoPostsInARowEachDecryptTheirOwnReply) {
  srv_.Script(GameApiServer::Role::Game, "UserA/API_get", {{.json = R"({"err":"","mess":{"n":1}})", .encrypt = true}});
  srv_.Script(GameApiServer::Role::Game, "UserB/API_get", {{.json = R"({"err":"","mess":{"n":2}})", .encrypt = true}});
  CGameServer* gs = CGlobalManager::GameServer();
  auto a = std::make_shared<CGameServer::ServerRespond>();
  auto b = std::make_shared<CGameServer::ServerRespond>();
  auto ta = gs->StartCoroutine(gs->Post(a, "UserA/API_get", {{"x", "1"}}, false));
  auto tb = gs->StartCoroutine(gs->Post(b, "UserB/API_get", {{"x", "2"}}, false));
  RunUntilDone(ta);
  RunUntilDone(tb);
  EXPECT_FALSE(a->isError()) << a->ToString();
  EXPECT_EQ(a->mess, R"({"n":1})");
  EXPECT_EQ(b->mess, R"({"n":2})");
  EXPECT_EQ(gs->PUBLIC_KEY, srv_.PublicKeyBase64(GameApiServer::Role::Game));
  auto log = srv_.Requests();
  ASSERT_EQ(log.size(), 2u);
  for (const auto& r : log) EXPECT_EQ(r.form.at("x"), r.path == "UserA/API_get" ? "1" : "2");
}

TEST_F(GameApiServerTest, TheLoginGoesThroughTheServerListToTheLoginServer) {
  CLoginServer* login = CGlobalManager::LoginServer();
  auto request = login->API_Login();
  auto task = login->StartCoroutine(request->Request(R"({"id":"100100122","code":""})", ""));
  RunUntilDone(task);
  EXPECT_FALSE(request->isError()) << request->ToString();
  auto mess = nlohmann::json::parse(request->mess.value_or("null"));
  EXPECT_FALSE(mess["id"].get<std::string>().empty());
  EXPECT_EQ(mess["pass"].get<std::string>().size(), 48u);
  EXPECT_EQ(login->Domain(), srv_.BaseUrl(GameApiServer::Role::Login));
  EXPECT_EQ(login->PUBLIC_KEY, srv_.PublicKeyBase64(GameApiServer::Role::Login));
  EXPECT_NE(login->PUBLIC_KEY, srv_.PublicKeyBase64(GameApiServer::Role::Game));
  EXPECT_EQ(login->Cookie(), "session=" + mess["pass"].get<std::string>() + "; Path=/; HttpOnly");
}

TEST_F(GameApiServerTest, ALoggedInPlayerReachesTheHandlersUnderItsOwnSession) {
  // Before any login, and with a cookie the server never gave, a handler is not reached.
  std::string gameKey = srv_.PublicKeyBase64(GameApiServer::Role::Game);
  EXPECT_EQ(Post("Test/API_count", {{"add", "1"}})->err, "NotLogined");
  EXPECT_EQ(RawPost("Test/API_count", Envelope(gameKey, R"({"add":"1"})"), "session=forged; Path=/"), "NotLogined");
  EXPECT_EQ(Post("/user/API_login", {{"id", "100100100"}, {"loginPass", "guess"}})->err, "NotLogined");

  std::string first = LogIn("account-a");
  auto r = Post("Test/API_count", {{"add", "2"}});
  ASSERT_FALSE(r->isError()) << r->ToString();
  EXPECT_EQ(nlohmann::json::parse(r->mess.value_or("null")), (nlohmann::json{{"player", std::stoll(first)}, {"n", 2}}));
  r = Post("Test/API_count", {{"add", "3"}, {"encrypt", "true"}});
  EXPECT_EQ(nlohmann::json::parse(r->mess.value_or("null"))["n"], 5);
  EXPECT_EQ(srv_.Requests().back().playerId, std::stoll(first));

  // The same account is the same player with a new session; another account another player.
  EXPECT_EQ(LogIn("account-a"), first);
  std::string second = LogIn("account-b");
  EXPECT_NE(second, first);
  EXPECT_EQ(nlohmann::json::parse(Post("Test/API_count", {{"add", "1"}})->mess.value_or("null"))["n"], 1);

  // A handler's own error code comes with its "mess"; nothing else of the reply is lost.
  r = Post("Test/API_refuse");
  EXPECT_EQ(r->err, "ERROR_NOT_ENOUGH");

  srv_.ExpireSessions();
  EXPECT_EQ(Post("Test/API_count", {{"add", "1"}})->err, "NotLogined");
}

TEST_F(GameApiServerTest, WhatTheServerCannotReadGetsAnErrorReply) {
  LogIn("account-c");
  // Refused before the session counts: an unknown path, and bodies that are no envelope under
  // the game server's key.
  EXPECT_EQ(Post("Nowhere/API_none")->err, "ERROR_UNKNOWN_PATH");
  std::string gameKey = srv_.PublicKeyBase64(GameApiServer::Role::Game);
  std::string loginKey = srv_.PublicKeyBase64(GameApiServer::Role::Login);
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
  } cases[] = {
      {"no body", {}},
      {"random bytes", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"the login server's key", Envelope(loginKey, R"({"add":"1"})")},
      {"a form member that is no text", Envelope(gameKey, R"({"add":1})")},
      {"a form that is no object", Envelope(gameKey, R"(["add"])")},
  };
  for (auto& c : cases) EXPECT_EQ(RawPost("Test/API_count", c.body), "ERROR_BAD_REQUEST") << c.what;
  // A valid envelope without a session cookie.
  EXPECT_EQ(RawPost("Test/API_count", Envelope(gameKey, R"({"add":"1"})")), "NotLogined");

  // Form fields a handler cannot read as what it needs, and handlers that fail.
  for (const char* add : {"", "abc", "1.5", " 1", "99999999999999999999"})
    EXPECT_EQ(Post("Test/API_count", {{"add", add}})->err, "ERROR_BAD_FIELD") << '"' << add << '"';
  EXPECT_EQ(Post("Test/API_count")->err, "ERROR_BAD_FIELD");
  EXPECT_EQ(Post("Test/API_count", {{"add", "1"}, {"encrypt", "yes"}})->err, "ERROR_BAD_FIELD");
  EXPECT_EQ(Post("Test/API_fail")->err, "ERROR_SERVER");
  EXPECT_EQ(Post("Test/API_array")->err, "ERROR_SERVER");
  // The server still serves.
  EXPECT_FALSE(Post("Test/API_count", {{"add", "1"}})->isError());
}

TEST_F(GameApiServerTest, AnExpiredSessionLogsTheClientInAgainAndTheRequestGoesThrough) {
  std::string player = LogIn(LocalKit::Account());
  ASSERT_FALSE(Post("Test/API_count", {{"add", "1"}})->isError());
  srv_.ExpireSessions();
  CGameServer* gs = CGlobalManager::GameServer();
  auto r = std::make_shared<CGameServer::ServerRespond>();
  RunUntilDone(gs->StartCoroutine(gs->Post(r, "Test/API_count", {{"add", "1"}}, false)));
  ASSERT_FALSE(r->isError()) << r->ToString();
  EXPECT_EQ(kit_->logins, 1);
  EXPECT_EQ(nlohmann::json::parse(r->mess.value_or("null"))["player"], std::stoll(player));
}

// The rows of the client's reply table that need a real HTTP peer: what libcurl makes of an HTTP
// error status, a labelled but broken gzip body, a body that is not JSON, a slow reply.
TEST_F(GameApiServerTest, ScriptedErrorRepliesEndInTheClientsErrorCodes) {
  using Reply = GameApiServer::Reply;
  struct Case {
    const char* what;
    Reply reply;
    std::string err;  // "*" for the transport's own text
  } cases[] = {
      {"HTTP 500", {.json = "oops", .status = 500}, "ERROR_NETWORK"},
      {"HTTP 503", {.json = R"({"err":""})", .status = 503}, "ERROR_NETWORK"},
      {"HTTP 401", {.json = R"({"err":""})", .status = 401}, "*"},
      {"not JSON", {.json = "<html>", .plain = true}, "Unknown"},
      {"labelled gzip, not JSON", {.json = "\x1f\x8b garbage", .badGzip = true}, "Unknown"},
      {"labelled gzip, plain JSON", {.json = R"({"err":"","mess":{"a":1}})", .badGzip = true}, ""},
      {"an error code", {.json = R"({"err":"LoginExpire","mess":{}})"}, "LoginExpire"},
      {"enciphered", {.json = R"({"err":"","mess":{"a":2}})", .encrypt = true}, ""},
      {"enciphered error", {.json = R"({"err":"Banned"})", .encrypt = true}, "Banned"},
      {"slow", {.json = R"({"err":"","mess":{"a":3}})", .delayMs = 1500}, ""},
  };
  CGameServer* gs = CGlobalManager::GameServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    srv_.Script(GameApiServer::Role::Game, "UserA/API_get", {c.reply});
    auto r = std::make_shared<CGameServer::ServerRespond>();
    auto task = gs->StartCoroutine(gs->Post(r, "UserA/API_get", {}, true));
    // The frames go on while the request is out, and the app keeps running in the background.
    int frames = 0, inBackground = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!task.IsDone() && std::chrono::steady_clock::now() < until) {
      Step();
      ++frames;
      inBackground += engine::Application::runInBackground();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.IsDone());
    if (c.err == "*") {
      EXPECT_TRUE(r->isError());
      EXPECT_NE(r->err, "ERROR_NETWORK");
    } else {
      EXPECT_EQ(r->err, c.err) << r->ToString();
    }
    if (c.err.empty()) {
      EXPECT_TRUE(r->mess && r->mess->find("\"a\"") != std::string::npos) << r->ToString();
    }
    if (c.reply.delayMs > 0) {
      EXPECT_GT(frames, 100);
      EXPECT_GT(inBackground, frames / 2);
    }
  }
}

TEST_F(GameApiServerTest, AServerErrorIsRetriedUntilTheServerAnswers) {
  srv_.Script(GameApiServer::Role::Game, "UserA/API_get",
              {{.json = "", .status = 500}, {.json = "", .status = 500}, {.json = R"({"err":"","mess":{"ok":true}})"}});
  CGameServer* gs = CGlobalManager::GameServer();
  auto r = std::make_shared<CGameServer::ServerRespond>();
  RunUntilDone(gs->StartCoroutine(gs->Post(r, "UserA/API_get", {}, false)));
  EXPECT_FALSE(r->isError()) << r->ToString();
  EXPECT_EQ(r->mess, R"({"ok":true})");
  size_t posts = 0;
  for (const auto& q : srv_.Requests()) posts += q.path == "UserA/API_get";
  EXPECT_EQ(posts, 3u);
}

TEST_F(GameApiServerTest, AnAnsweredLoginIsAlreadyInTheDatabase) {
  std::string player = LogIn("account-d");
  ASSERT_FALSE(Post("Test/API_count", {{"add", "7"}})->isError());
  // A second server on the same files while the first still runs: what the first answered is
  // committed (the session and the count), so a server killed now would lose none of it.
  GameApiServer second(Data().path());
  ASSERT_TRUE(second.Start());
  std::string cookie = CGlobalManager::GameServer()->Cookie();
  srv_.Stop();
  nlohmann::json mess;
  EXPECT_EQ(RawPost("Test/API_count", Envelope(srv_.PublicKeyBase64(GameApiServer::Role::Game), R"({"add":"1"})"),
                    cookie, &second, &mess),
            "");
  EXPECT_EQ(mess, (nlohmann::json{{"player", std::stoll(player)}, {"n", 8}}));
}

TEST_F(GameApiServerTest, BadRepliesEndInTheirErrorsAndTheKeyOutlivesARestart) {
  srv_.Script(GameApiServer::Role::Game, "UserA/API_get",
              {{.json = "<html>", .plain = true}, {.json = R"({"err":""})", .badGzip = true}});
  CGameServer* gs = CGlobalManager::GameServer();
  auto r = std::make_shared<CGameServer::ServerRespond>();
  RunUntilDone(gs->StartCoroutine(gs->Post(r, "UserA/API_get", {}, true)));
  EXPECT_EQ(r->err, "Unknown");
  r->Reset();
  RunUntilDone(gs->StartCoroutine(gs->Post(r, "UserA/API_get", {}, true)));
  EXPECT_FALSE(r->isError()) << r->ToString();  // labelled gzip but plain JSON: read as it came
  r->Reset();
  RunUntilDone(gs->StartCoroutine(gs->Post(r, "Nowhere/API_none", {}, true)));
  EXPECT_EQ(r->err, "ERROR_UNKNOWN_PATH");

  std::string key = srv_.PublicKeyBase64(GameApiServer::Role::Game);
  srv_.Stop();
  GameApiServer again(Data().path());
  ASSERT_TRUE(again.Start());
  EXPECT_EQ(again.PublicKeyBase64(GameApiServer::Role::Game), key);
}

TEST_F(GameApiServerTest, TheSessionPostsAtOnceAndAfterTheInterval) {
  // The server's log keeps only requests of a live session.
  LogIn("account-session-posts");
  engine::GameObject* owner = engine::GameObject::Create("lobby");
  CGameServer* gs = CGlobalManager::GameServer();
  auto session = gs->UserSession()->API_session();
  gs->StartCoroutine(session->Sync(owner, CGameServer::CUserGameSession::kInterval, true));
  auto sessions = [&] {
    int n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == "UserGameSession/API_session";
    return n;
  };
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sessions() < 1 && std::chrono::steady_clock::now() < until) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(sessions(), 1);
  StepFrames(4 * 205, 0.25f);
  EXPECT_EQ(sessions(), 1);
  until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sessions() < 2 && std::chrono::steady_clock::now() < until) {
    Step(0.25f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(sessions(), 2);
  engine::Object::Destroy(owner);
  StepFrames(4 * 500, 0.25f);
  EXPECT_EQ(sessions(), 2);
}

TEST_F(GameApiServerTest, EachStudioAccountIsItsOwnPlayerAndTheDevelopmentLoginCanBeSwitchedOff) {
  AccountService accounts;
  ASSERT_TRUE(accounts.Start());
  srv_.SetAccountTokenOwner([&accounts](const std::string& token) { return accounts.AccountOfAccessToken(token); });
  static int runs = 0;
  ++runs;
  auto guestToken = [&](const std::string& guest) {
    auto r = engine::WebRequest::Send(accounts.RootUrl() + "/api/qvid/user/guest-register", "POST",
                                      nlohmann::json{{"GuestId", guest}}.dump(), "application/json");
    r->SendWebRequest();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!r->isDone() && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto reply = publish::account::QvJson::FromJson<publish::account::ResultOf<publish::account::QvIdTokenResponse>>(r->text());
    return reply && reply->Data && reply->Data->Token ? *reply->Data->Token : std::string();
  };
  auto credential = [](const std::string& token) { return nlohmann::json{{"Token", token}, {"GameId", "vostrel"}}.dump(); };
  const std::string a = guestToken("guest-a-" + std::to_string(runs)), b = guestToken("guest-b-" + std::to_string(runs));
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  const auto first = LoginWith(credential(a));
  ASSERT_EQ(first.first, "");
  EXPECT_EQ(LoginWith(credential(a)).second, first.second) << "the same account is the same player";
  const auto other = LoginWith(credential(b));
  ASSERT_EQ(other.first, "");
  EXPECT_NE(other.second, first.second) << "another account of the game is another player";
  EXPECT_EQ(LoginWith(credential("forged-token")).first, GameApiServer::kLoginRefused);
  accounts.ExpireAllTokens();
  EXPECT_EQ(LoginWith(credential(a)).first, GameApiServer::kLoginRefused);

  EXPECT_EQ(LoginWith(R"({"id":"dev-account","code":""})").first, "");
  srv_.SetDevelopmentMode(false);
  EXPECT_EQ(LoginWith(R"({"id":"dev-account","code":""})").first, GameApiServer::kLoginRefused);
  srv_.SetDevelopmentMode(true);
  accounts.Stop();
}

TEST_F(GameApiServerTest, ALogoutEndsItsSession) {
  LogIn("account-logout");
  ASSERT_FALSE(Post("Test/API_count", {{"add", "1"}})->isError());
  const std::string cookie = CGlobalManager::GameServer()->Cookie();
  ASSERT_FALSE(Post("User/API_logout")->isError());
  EXPECT_EQ(Post("Test/API_count", {{"add", "1"}})->err, "NotLogined");
  EXPECT_EQ(RawPost("Test/API_count", Envelope(srv_.PublicKeyBase64(GameApiServer::Role::Game), R"({"add":"1"})"), cookie),
            "NotLogined");
}

// What the process holds: the allocator first gives back the free memory it keeps for later, which
// depends on how many worker threads happened to run at once, not on what the server kept.
int64_t ServerProcessResidentBytes() {
  malloc_trim(0);
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

// The request log keeps only what passed the path and session checks, a prefix of each form, and
// no secret: thirty 10 MiB envelopes to an unknown path with no session leave nothing behind.
TEST_F(GameApiServerTest, TheRequestLogKeepsNothingOfRefusedRequestsAndNoSecret) {
  const std::string gameKey = srv_.PublicKeyBase64(GameApiServer::Role::Game);
  const std::string big = nlohmann::json{{"x", std::string(size_t{10} << 20, 'a')}}.dump();
  const size_t before = srv_.Requests().size();
  EXPECT_EQ(RawPost("No/API_such", Envelope(gameKey, big)), "ERROR_UNKNOWN_PATH");
  const int64_t baseline = ServerProcessResidentBytes();
  for (int i = 0; i < 29; ++i) {
    EXPECT_EQ(RawPost(i % 2 ? "No/API_such" : "Test/API_count", Envelope(gameKey, big), "session=forged"),
              i % 2 ? "ERROR_UNKNOWN_PATH" : "NotLogined");
  }
  // Keeping them would hold about 290 MiB; what the worker threads' allocations leave resident
  // for a while varies with the machine's load (up to some 60 MiB beside a busy loop on every core).
  EXPECT_LT(ServerProcessResidentBytes() - baseline, int64_t{100} << 20);
  EXPECT_EQ(Post("/user/API_login", {{"id", "100100100"}, {"loginPass", "guess"}})->err, "NotLogined");
  EXPECT_EQ(srv_.Requests().size(), before) << "a refused request was logged";

  // A player's own requests are logged, each value cut to its prefix, the passes withheld.
  LogIn("account-log");
  ASSERT_FALSE(Post("Test/API_count", {{"add", "1"}, {"note", std::string(100000, 'n')}})->isError());
  bool sawLogin = false, sawCount = false;
  for (const auto& r : srv_.Requests()) {
    for (const auto& [key, value] : r.form) EXPECT_LE(value.size(), GameApiServer::kLoggedValueBytes) << key;
    if (r.path == "user/API_login") {
      sawLogin = true;
      EXPECT_EQ(r.form.at("loginPass"), "<withheld>");
    }
    if (r.path == "Test/API_count") {
      sawCount = true;
      EXPECT_EQ(r.form.at("add"), "1");
      EXPECT_EQ(r.form.at("note"), std::string(GameApiServer::kLoggedValueBytes, 'n'));
    }
  }
  EXPECT_TRUE(sawLogin);
  EXPECT_TRUE(sawCount);
  // A credential's token member is withheld, its other members kept in their order.
  LoginWith(R"({"id":"account-log","Token":"secret-token-1","code":""})");
  EXPECT_EQ(srv_.Requests().back().form.at("authStr"), R"({"id":"account-log","Token":"<withheld>","code":""})");
}

// A reply goes out in the gzip form exactly as the HTTP layer's own compressor writes it, and only
// when the client asks for gzip alone; other codings are the layer's. A scripted reply of each
// size is posted with each Accept-Encoding, the body taken as it comes off the wire.
TEST_F(GameApiServerTest, RepliesAreGzipEncodedAsTheHttpLayerEncodesThem) {
  std::string large = R"({"err":"","mess":{"rows":[)";
  for (int i = 0; i < 9000; ++i) large += (i ? "," : "") + std::to_string(i * 7919 % 100003);
  large += "]}}";
  ASSERT_GT(large.size(), size_t{40} << 10);  // past the layer's 16 KiB buffer
  const std::string gameKey = srv_.PublicKeyBase64(GameApiServer::Role::Game);
  httplib::SSLClient http("localhost", std::stoi(srv_.BaseUrl(GameApiServer::Role::Game).substr(18)));
  http.set_ca_cert_path(TestCertificates::Shared().caCert.c_str());
  http.enable_server_certificate_verification(true);
  http.set_keep_alive(true);
  http.set_decompress(false);
  auto layerGzip = [](const std::string& text) {
    std::string out;
    httplib::detail::gzip_compressor gz;
    EXPECT_TRUE(gz.compress(text.data(), text.size(), true, [&](const char* d, size_t n) {
      out.append(d, n);
      return true;
    }));
    return out;
  };
  auto inflate = [](const std::string& body) {
    std::string out;
    httplib::detail::gzip_decompressor gz;
    EXPECT_TRUE(gz.decompress(body.data(), body.size(), [&](const char* d, size_t n) {
      out.append(d, n);
      return true;
    }));
    return out;
  };
  struct Case {
    const char* acceptEncoding;  // "" sends none
    const char* coding;          // the Content-Encoding expected, "" none
  };
  const Case cases[] = {{"gzip", "gzip"}, {"", ""}, {"deflate", ""}, {"br, gzip", "br"}, {"gzip, deflate", "gzip"}};
  for (const std::string& json : {std::string(R"({"err":"","mess":{}})"), large}) {
    srv_.Script(GameApiServer::Role::Game, "Test/API_scripted", {GameApiServer::Reply{.json = json}});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.acceptEncoding) + ", " + std::to_string(json.size()) + " bytes");
      httplib::Headers headers;
      if (*c.acceptEncoding) headers.emplace("Accept-Encoding", c.acceptEncoding);
      const std::vector<uint8_t> body = Envelope(gameKey, R"({"a":"1"})");
      auto res = http.Post("/Test/API_scripted", headers, reinterpret_cast<const char*>(body.data()), body.size(),
                           "application/octet-stream");
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 200);
      EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
      EXPECT_EQ(res->get_header_value_count("Content-Type"), 1u);
      EXPECT_EQ(res->get_header_value("Content-Encoding"), c.coding);
      EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(res->body.size()));
      const std::string coding = c.coding;
      if (coding == "br") continue;
      const std::string text = coding == "gzip" ? inflate(res->body) : res->body;
      auto reply = nlohmann::json::parse(text, nullptr, false);
      ASSERT_TRUE(reply.is_object()) << text.substr(0, 80);
      EXPECT_TRUE(reply.contains("_time"));
      EXPECT_EQ(reply["mess"], nlohmann::json::parse(json)["mess"]);
      if (coding == "gzip") EXPECT_EQ(res->body, layerGzip(text)) << "the gzip bytes differ from the layer's own";
    }
  }
  // An error reply the server writes itself is encoded the same way.
  httplib::Headers gzip = {{"Accept-Encoding", "gzip"}};
  auto res = http.Post("/No/API_such", gzip, "not an envelope", "application/octet-stream");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(nlohmann::json::parse(inflate(res->body), nullptr, false).value("err", ""), "ERROR_BAD_REQUEST");
  EXPECT_EQ(res->body, layerGzip(inflate(res->body)));
}

// The public keys a server on that data folder hands out, game then login, with the key folder
// given (none when empty).
std::pair<std::string, std::string> KeysServedFrom(const std::string& data, const std::string& keyFolder) {
  GameApiServer server(data);
  if (!keyFolder.empty()) server.SetKeyFolder(keyFolder);
  EXPECT_TRUE(server.Start());
  return {server.PublicKeyBase64(GameApiServer::Role::Game), server.PublicKeyBase64(GameApiServer::Role::Login)};
}

mode_t KeyFileModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(GameApiServerKeyFolder, NewDataFoldersTakeTheKeptKeysAndADataFolderKeepsItsOwn) {
  const engine::TempDir root;
  const std::string folder = root.path() + "/keys";
  const auto first = KeysServedFrom(root.path() + "/a", folder);
  EXPECT_NE(first.first, first.second) << "the game and the login server share a key";
  EXPECT_EQ(KeysServedFrom(root.path() + "/b", folder), first) << "a new data folder made keys of its own";
  EXPECT_EQ(KeyFileModeOf(folder) & 0777, 0700u);
  for (const char* name : {"game.pem", "login.pem"}) {
    const mode_t mode = KeyFileModeOf(folder + "/" + name);
    EXPECT_TRUE(S_ISREG(mode)) << name;
    EXPECT_EQ(mode & 0777, 0600u) << name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2)
      << "a part-written file was left behind";
  // Without the folder a new data folder makes its own; a data folder that holds keys keeps them
  // whatever folder it is given.
  const auto own = KeysServedFrom(root.path() + "/c", "");
  EXPECT_NE(own.first, first.first);
  EXPECT_NE(own.second, first.second);
  EXPECT_EQ(KeysServedFrom(root.path() + "/c", folder), own);
}

TEST(GameApiServerKeyFolder, AKeptKeyThatCannotBeTrustedIsMadeAgain) {
  const std::string valid = CRsaKeyPair::Generate(2048)->PrivateKeyPem();
  struct Case {
    const char* what;
    std::string text;
    mode_t mode;
    bool link;
  };
  const Case cases[] = {
      {"damaged text", "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n", 0600, false},
      {"a key too short", CRsaKeyPair::Generate(1024)->PrivateKeyPem(), 0600, false},
      {"a key others may read", valid, 0644, false},
      {"a link to a key", valid, 0600, true},
      {"an empty file", "", 0600, false},
  };
  for (const Case& c : cases) {
    const engine::TempDir root;
    const std::string folder = root.path() + "/keys";
    std::filesystem::create_directories(folder);
    const std::string planted = root.path() + "/planted.pem";
    {
      std::FILE* f = std::fopen(planted.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(c.text.data(), 1, c.text.size(), f);
      std::fclose(f);
    }
    ::chmod(planted.c_str(), c.mode);
    const std::string kept = folder + "/game.pem";
    if (c.link)
      std::filesystem::create_symlink(planted, kept);
    else
      std::filesystem::copy_file(planted, kept);
    ::chmod(kept.c_str(), c.mode);
    const std::string served = KeysServedFrom(root.path() + "/data", folder).first;
    if (c.text == valid) EXPECT_NE(served, CRsaKeyPair::FromPrivateKeyPem(valid)->PublicKeyBase64()) << c.what;
    // The file is made again, private, with the key the server uses.
    EXPECT_TRUE(S_ISREG(KeyFileModeOf(kept))) << c.what;
    EXPECT_EQ(KeyFileModeOf(kept) & 0777, 0600u) << c.what;
    std::ifstream in(kept);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<CRsaKeyPair> again;
    ASSERT_NO_THROW(again = CRsaKeyPair::FromPrivateKeyPem(text)) << c.what;
    EXPECT_EQ(again->KeyBits(), 2048) << c.what;
    EXPECT_EQ(again->PublicKeyBase64(), served) << c.what;
    EXPECT_EQ(KeysServedFrom(root.path() + "/other", folder).first, served) << c.what << ": the key made again is not kept";
  }
}

}  // namespace
}  // namespace server
