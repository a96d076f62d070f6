#include "publish/account/QvRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "publish/account/QvCoroutineRunner.h"
#include "publish/account/QvRequests.h"
#include "server/AccountService.h"
#include "server/ContentServer.h"

namespace publish::account {
namespace {

class QvRequestTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir.path());
    engine::PlayerPrefs::Reload();
    ASSERT_TRUE(service.Start());
    engine::WebRequest::SetTrustedCaFile(service.Tls().caCert);
    QvSdk::Init(QvSdkInitParam("game-a", service.RootUrl(), "test", nullptr), nullptr);
  }
  void TearDown() override {
    engine::PlayerPrefs::DeleteAll();
    EngineFixture::TearDown();
  }

  // Starts the request on the runner and steps frames until its callback ran (10 s at most).
  template <class Req, class... Body>
  std::shared_ptr<Req> Run(std::shared_ptr<Req> req, Body&&... body) {
    bool called = false;
    req->Callback = [&called](auto&) { called = true; };
    QvCoroutineRunner::HandleCoroutine(req->Request(std::forward<Body>(body)...));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!called && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(called);
    return req;
  }

  std::string GuestToken() {
    QvIdGuestRegisterRequest body;
    body.GuestId = "guest-1";
    auto r = Run(std::make_shared<IdRegisterGuestRequest>(), body);
    return r->Data && r->Data->Data ? r->Data->Data->Token.value_or("") : "";
  }

  engine::TempDir dir;
  server::AccountService service;
};

TEST_F(QvRequestTest, GameAccountRegisterAndLoginWithoutAuthorization) {
  GuestRegisterRequest reg;
  reg.ClientUserId = "client-1";
  reg.ClientUserSecret = "secret-1";
  reg.GameId = "game";
  auto req = std::make_shared<GasRegisterGuestRequest>();
  req->AuthToken = "   ";
  Run(req, reg);
  ASSERT_FALSE(req->IsError()) << req->Error.value_or("");
  ASSERT_TRUE(req->Data && req->Data->Succeeded && req->Data->Data);
  const auto& account = *req->Data->Data;
  EXPECT_TRUE(account.IsGuest);
  EXPECT_EQ(account.GameId, "game");

  QvGasTokenRequest login{account.UserName, "secret-1"};
  auto again = Run(std::make_shared<GasLoginRequest>(), login);
  ASSERT_TRUE(again->Data && again->Data->Succeeded);
  EXPECT_EQ(again->Data->Data->UserId, account.UserId);
  EXPECT_NE(again->Data->Data->Token, account.Token);

  QvGasTokenRequest wrong{account.UserName, "secret-2"};
  auto refused = Run(std::make_shared<GasLoginRequest>(), wrong);
  EXPECT_FALSE(refused->IsError());
  ASSERT_TRUE(refused->Data);
  EXPECT_FALSE(refused->Data->Succeeded);
  EXPECT_EQ(refused->Data->Code, static_cast<int32_t>(ErrorCode::IncorrectGasClientUserSecret));
  EXPECT_FALSE(refused->Data->Data.has_value());

  auto log = service.Requests();
  ASSERT_EQ(log.size(), 3u);
  for (const auto& r : log) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.contentType, "application/json-patch+json");
    EXPECT_EQ(r.accept, "*/*");
    EXPECT_FALSE(r.hasAuthorization);  // a blank token sends no header
  }
  EXPECT_EQ(log[0].path, "/api/game-account/user/register");
}

TEST_F(QvRequestTest, UnauthorizedReplyKeepsItsBodyButNoData) {
  auto req = Run(std::make_shared<IdGetSelfRequest>());
  EXPECT_TRUE(req->IsHttpError);
  EXPECT_FALSE(req->IsNetworkError);
  EXPECT_EQ(req->ResponseCode, 401);
  EXPECT_NE(req->Text.find("\"Code\":1001"), std::string::npos);
  EXPECT_FALSE(req->Data.has_value());
  EXPECT_FALSE(req->Headers.empty());
}

TEST_F(QvRequestTest, BearerGetHasNoBodyNorContentType) {
  std::string token = GuestToken();
  ASSERT_FALSE(token.empty());
  service.ClearRequests();
  auto me = std::make_shared<IdGetSelfRequest>();
  me->AuthToken = token;
  Run(me);
  ASSERT_TRUE(me->Data && me->Data->Succeeded && me->Data->Data);
  EXPECT_TRUE(me->Data->Data->IsGuest);
  EXPECT_EQ(me->Data->Data->GuestId, "guest-1");
  auto log = service.Requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].contentType, "");
  EXPECT_EQ(log[0].body, "");
  EXPECT_TRUE(log[0].hasAuthorization);

  service.ExpireAllTokens();
  auto expired = std::make_shared<IdGetSelfRequest>();
  expired->AuthToken = token;
  EXPECT_EQ(Run(expired)->ResponseCode, 401);
}

TEST_F(QvRequestTest, MetadataIsStampedAndDeleteCarriesABody) {
  QvIdGuestRegisterRequest body;
  body.GuestId = "guest-2";
  body.LoginChannel = "mine";
  body.Platform = "mine";
  auto reg = Run(std::make_shared<IdRegisterGuestRequest>(), body);
  ASSERT_TRUE(reg->Data && reg->Data->Data);
  auto sent = QvJson::FromJson<QvIdGuestRegisterRequest>(service.Requests().back().body);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->LoginChannel, "velmora");
  EXPECT_EQ(sent->Platform, QvUtils::GetPlatform());
  EXPECT_EQ(sent->BundleId, QvUtils::GetBundleId());

  auto del = std::make_shared<IdDeleteSelfRequest>();
  del->AuthToken = reg->Data->Data->Token.value();
  QvIdDeleteSelfRequest shouldDelete;
  shouldDelete.ShouldDelete = true;
  Run(del, shouldDelete);
  ASSERT_TRUE(del->Data && del->Data->Data);
  EXPECT_TRUE(del->Data->Data->IsDeleted);
  auto last = service.Requests().back();
  EXPECT_EQ(last.method, "DELETE");
  EXPECT_EQ(last.contentType, "application/json-patch+json");
  EXPECT_NE(last.body.find("\"ShouldDelete\":true"), std::string::npos);
}

TEST_F(QvRequestTest, NullBodyGivesNoDataAndAnUnreachableServiceIsANetworkError) {
  server::ContentServer files;
  ASSERT_TRUE(files.Start());
  files.PutFile("api/qvid/user/me", std::string("null"));
  std::string base = files.BaseUrl();  // ends in "/"
  QvSdk::Instance()->ApiRootUrl(base.substr(0, base.size() - 1));
  auto nullReply = Run(std::make_shared<IdGetSelfRequest>());
  EXPECT_FALSE(nullReply->IsError());
  EXPECT_EQ(nullReply->ResponseCode, 200);
  EXPECT_EQ(nullReply->Text, "null");
  EXPECT_FALSE(nullReply->Data.has_value());

  // A root URL ending in "/" is joined as it stands.
  QvSdk::Instance()->ApiRootUrl(base);
  Run(std::make_shared<IdGetSelfRequest>());
  EXPECT_EQ(files.Requests().back().path, "//api/qvid/user/me");

  int32_t port = service.Port();
  service.Stop();
  QvSdk::Instance()->ApiRootUrl("https://localhost:" + std::to_string(port));
  auto down = Run(std::make_shared<IdGetSelfRequest>());
  EXPECT_TRUE(down->IsNetworkError);
  EXPECT_TRUE(down->Error.has_value());
  EXPECT_FALSE(down->Data.has_value());
}

TEST_F(QvRequestTest, ADestroyedRunnerIsMadeAnew) {
  QvCoroutineRunner* first = QvCoroutineRunner::Instance();
  EXPECT_EQ(QvCoroutineRunner::Instance(), first);
  EXPECT_EQ(first->gameObject()->name(), "QvCoroutineRunner");
  engine::Object::DestroyImmediate(first->gameObject());
  QvCoroutineRunner* second = QvCoroutineRunner::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Run(std::make_shared<IdGetSelfRequest>())->ResponseCode, 401);
}

}  // namespace
}  // namespace publish::account
