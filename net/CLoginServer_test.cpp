// The login-server client and the server list it takes its address from, against scripted
// servers.
#include "net/CLoginServer.h"

#include <gtest/gtest.h>

#include "core/app/GlobalTestSupport.h"
#include "ui/popups/PopupTestSupport.h"
#include "net/CGameServer.h"
#include "net/ServerListIns.h"
#include "net/WebTestSupport.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "services/analytics/TASDKHelper.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using nettest::ScriptedServer;
using Reply = ScriptedServer::Reply;

class ListKit : public CPublishKit_NoPublish {
 public:
  std::string BuildVersion() override { return "45"; }
  std::string LoginServerURL() override { return "https://127.0.0.3:7/"; }
  std::string GameServerListURL() override { return "https://127.0.0.5:1/list.json"; }
};

const char* kList = R"({"loginServer":"https://127.0.0.4:7/",
  "gameServerList":[["id","url"],["1","https://127.0.0.1:9/"]],
  "versions":{"1.2.0":{"newsList":"https://news-app.example/","loginServer":"https://app.example/"}},
  "verCodes":{"45":{"loginServer":"https://127.0.0.4:8/"}}})";

class LoginServerTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    RunSetup();
    engine::Application::SetVersion("1.2.0");
    CGlobalManager::Publish()->publishKit = std::make_shared<ListKit>();
    ServerListIns::Clear();
    ServerListIns::SetTransport(list_.transport);
    login_ = CGlobalManager::LoginServer();
    login_->SetTransport(loginServer_.transport);
    changes_ = 0;
    CGlobalManager::Publish()->OnChangeShowCustomBtn.Add([this] { ++changes_; });
  }
  void TearDown() override {
    ServerListIns::SetTransport(nullptr);
    ServerListIns::Clear();
    PopupFixture::TearDown();
  }

  void PressOk(CUI_MessageBox* box) {
    for (int i = 0; i < 60 && !box->canPress(); ++i) Step();
    box->Ok->SimulateClickOnce();
  }

  std::shared_ptr<CLoginServer::CAPI_Login> Login(const std::string& authStr, const std::string& serverId) {
    auto request = login_->API_Login();
    auto task = login_->StartCoroutine(request->Request(authStr, serverId));
    for (int i = 0; i < 200 && !task.IsDone(); ++i) Step();
    EXPECT_TRUE(task.IsDone());
    return request;
  }

  ScriptedServer list_;
  ScriptedServer loginServer_{CRsaKeyPair::Generate(1024)};
  CLoginServer* login_ = nullptr;
  int changes_ = 0;
};

TEST_F(LoginServerTest, TheLoginGoesToTheListsLoginServerWithItsOwnKey) {
  list_.ScriptGet("list.json", {Reply(kList)});
  loginServer_.Script("User/API_login", {Reply(R"({"err":"","mess":{"userId":"42","pass":"x","SHOWCUSTOMBTN":true}})"),
                                         Reply(R"({"err":"","mess":{"userId":"42"}})")});
  auto first = Login("token-1", "");
  EXPECT_FALSE(first->isError()) << first->ToString();
  EXPECT_EQ(login_->Domain(), "https://127.0.0.4:8/");  // the bundle version's override wins
  EXPECT_EQ(loginServer_.keyFetches, 1);
  ASSERT_EQ(loginServer_.received["User/API_login"].size(), 1u);
  CWebEnvelope::Form sent = loginServer_.received["User/API_login"][0];
  EXPECT_EQ(sent, (CWebEnvelope::Form{{"authStr", "token-1"}, {"channel_id", "1"}, {"channel_name", "Android"}}));
  EXPECT_TRUE(CGlobalManager::Publish()->ShowCustomBtn);
  EXPECT_EQ(changes_, 1);

  auto second = Login("token-2", "7");
  EXPECT_EQ(loginServer_.received["User/API_login"][1].at("serverId"), "7");
  EXPECT_EQ(second->mess, R"({"userId":"42"})");
  EXPECT_FALSE(CGlobalManager::Publish()->ShowCustomBtn);
  EXPECT_EQ(changes_, 2);
  EXPECT_EQ(list_.getCounts["list.json"], 1);  // the list is fetched once per run
  EXPECT_EQ(ServerListIns::Instance()->server->newsList, "https://news-app.example/");
}

TEST_F(LoginServerTest, AnEmptyAuthenticationTextIsAnErrorAndSendsNothing) {
  auto request = Login("", "1");
  EXPECT_EQ(request->err, CLoginServer::ERROR_EMPTY_AUTH);
  EXPECT_TRUE(list_.transport->sent.empty());
  EXPECT_TRUE(loginServer_.transport->sent.empty());
  // The log request sends nothing either.
  auto log = login_->API_Log();
  auto task = login_->StartCoroutine(log->Request("cat", CSON::New()));
  Step();
  EXPECT_TRUE(task.IsDone());
  EXPECT_TRUE(loginServer_.transport->sent.empty());
}

TEST_F(LoginServerTest, WithoutALoginServerInTheListTheKitsAddressIsUsed) {
  list_.ScriptGet("list.json", {Reply(R"({"gameServerList":[]})")});
  loginServer_.Script("User/API_login", {Reply(R"({"err":"NotLogined"})")});
  auto request = Login("token", "");
  EXPECT_EQ(login_->Domain(), "https://127.0.0.3:7/");
  EXPECT_EQ(request->err, "NotLogined");  // silent, and never a re-login on the login path
  EXPECT_EQ(loginServer_.received["User/API_login"].size(), 1u);
}

TEST_F(LoginServerTest, AFailedListIsTriedThreeTimesReportedAndFetchedAgainNextTime) {
  list_.ScriptGet("list.json", {Reply::Failure(0)});
  auto list = ServerListIns::Instance();
  auto task = login_->StartCoroutine(list->Request());
  StepFrames(20);
  ASSERT_TRUE(task.IsDone());
  EXPECT_EQ(list->err, "timeout");
  EXPECT_FALSE(list->server);
  EXPECT_EQ(list_.getCounts["list.json"], 3);
  ASSERT_EQ(TASDKHelper::Events().size(), 1u);
  EXPECT_EQ(TASDKHelper::Events()[0].first, "req_server_list_err");
  EXPECT_EQ(TASDKHelper::Events()[0].second.at("err"), "timeout");
  for (const auto& ex : list_.transport->sent) EXPECT_EQ(ex->request.stallSeconds, ServerListIns::kStallSeconds);

  list_.ScriptGet("list.json", {Reply("")});
  task = login_->StartCoroutine(list->Request());
  StepFrames(5);
  EXPECT_EQ(list->err, "content empty.");
  EXPECT_EQ(list_.getCounts["list.json"], 4);

  // A silent login whose list fails stays not set up and is not sent: it ends with the list's error.
  auto request = Login("token", "");
  EXPECT_EQ(request->err, "content empty.");
  EXPECT_FALSE(login_->IsSetUp());
  EXPECT_TRUE(loginServer_.transport->sent.empty());
}

TEST_F(LoginServerTest, TheListErrorIsShownThenARetryWhenNotSilent) {
  list_.ScriptGet("list.json", {Reply("not json"), Reply(kList)});
  auto respond = std::make_shared<CLoginServer::ServerRespond>();
  auto task = login_->StartCoroutine(login_->Setup(respond, false));
  StepFrames(3);
  auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  PressOk(boxes[0]);
  StepFrames(2);
  boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0]->MessageText().find("ERROR_NETWORK_RETRY"), std::string::npos) << boxes[0]->MessageText();
  PressOk(boxes[0]);
  StepFrames(5);
  EXPECT_TRUE(task.IsDone());
  EXPECT_TRUE(login_->IsSetUp());
  EXPECT_EQ(list_.getCounts["list.json"], 2);
}

TEST_F(LoginServerTest, TheGameAndLoginServersKeepTheirOwnKeys) {
  list_.ScriptGet("list.json", {Reply(kList)});
  loginServer_.Script("User/API_login", {Reply(R"({"err":"","mess":{}})")});
  ScriptedServer game;
  game.Script("UserA/API_get", {Reply(R"({"err":"","mess":{}})").Encrypted()});
  std::dynamic_pointer_cast<CPublishKit_NoPublish>(CGlobalManager::Publish()->publishKit)->GameServerData = IPublishKit::CGameServerData{.Url = "https://127.0.0.1:9/"};
  CGameServer* gs = CGlobalManager::GameServer();
  gs->SetTransport(game.transport);
  for (int round = 0; round < 2; ++round) {
    auto login = Login("token", "");
    EXPECT_FALSE(login->isError()) << login->ToString();
    auto respond = std::make_shared<CGameServer::ServerRespond>();
    auto task = gs->StartCoroutine(gs->Post(respond, "UserA/API_get", {}, false));
    for (int i = 0; i < 100 && !task.IsDone(); ++i) Step();
    EXPECT_FALSE(respond->isError()) << respond->ToString();
  }
  EXPECT_NE(gs->PUBLIC_KEY, login_->PUBLIC_KEY);
  EXPECT_EQ(game.keyFetches, 1);
  EXPECT_EQ(loginServer_.keyFetches, 1);
}

}  // namespace
