// The client's server API over the engine's web request against the local game and login
// server, over HTTPS with the test CA.
#include "server/GameApiServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/app/GlobalTestSupport.h"
#include "engine/net/WebRequest.h"
#include "net/CEngineWebTransport.h"
#include "net/CGameServer.h"
#include "net/CLoginServer.h"
#include "net/CUserGameSession.h"
#include "net/ServerListIns.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"

namespace server {
namespace {

class LocalKit : public CPublishKit_NoPublish {
 public:
  explicit LocalKit(std::string list) : list_(std::move(list)) {}
  std::string GameServerListURL() override { return list_; }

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
    CGlobalManager::Publish()->publishKit = std::make_shared<LocalKit>(srv_.ServerListUrl());
    std::dynamic_pointer_cast<CPublishKit_NoPublish>(CGlobalManager::Publish()->publishKit)->GameServerData = IPublishKit::CGameServerData{.Url = srv_.BaseUrl(GameApiServer::Role::Game)};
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

  // One database for the suite: its key pairs are made once.
  static const engine::TempDir& Data() {
    static const engine::TempDir dir;
    return dir;
  }
  GameApiServer srv_{Data().path()};
  std::shared_ptr<CEngineWebTransport> transport_;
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
  EXPECT_EQ(request->mess, R"({"id":"100100122","pass":"local"})");
  EXPECT_EQ(login->Domain(), srv_.BaseUrl(GameApiServer::Role::Login));
  EXPECT_EQ(login->PUBLIC_KEY, srv_.PublicKeyBase64(GameApiServer::Role::Login));
  EXPECT_NE(login->PUBLIC_KEY, srv_.PublicKeyBase64(GameApiServer::Role::Game));
  EXPECT_EQ(login->Cookie(), "login=1; Path=/");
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

}  // namespace
}  // namespace server
