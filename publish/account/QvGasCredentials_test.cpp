#include "publish/account/QvGasCredentials.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "publish/account/QvJson.h"
#include "publish/account/QvPrefs.h"
#include "publish/account/QvSdk.h"
#include "server/AccountService.h"

namespace publish::account {
namespace {

struct Outcome {
  bool called = false;
  bool succeeded = false;
  ErrorCode code = ErrorCode::UnknownClientError;
  std::vector<std::string> messages;
};

class QvGasCredentialsTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir.path());
    engine::PlayerPrefs::Reload();
    QvPrefs::Environment("test");
    ASSERT_TRUE(service.Start());
    engine::WebRequest::SetTrustedCaFile(service.Tls().caCert);
    QvSdk::Init(QvSdkInitParam("game-a", service.RootUrl(), "test", nullptr), nullptr);
    gas = QvGasCredentials::LoadSavedInstance("game-a");
  }
  void TearDown() override {
    engine::PlayerPrefs::DeleteAll();
    EngineFixture::TearDown();
  }
  // Runs an operation and steps frames until it answered (10 s at most).
  Outcome Await(const std::function<void(QvResultCallback)>& op) {
    Outcome out;
    op([&out](bool s, ErrorCode c, const std::vector<std::string>& m) { out = {true, s, c, m}; });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!out.called && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(out.called);
    return out;
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (const auto& r : service.Requests()) out.push_back(r.path);
    return out;
  }
  Text StoredText(const char* key) { return QvPrefs::GetDevicePrefs(QvGasCredentials::kCategory, key, Text()); }

  engine::TempDir dir;
  server::AccountService service;
  std::shared_ptr<QvGasCredentials> gas;
};

const std::string kRegister = "/api/game-account/user/register";
const std::string kLogin = "/api/game-account/token/login";
const std::string kRefresh = "/api/game-account/token/refresh";

TEST_F(QvGasCredentialsTest, InitWithoutAnAccountSendsNothing) {
  auto out = Await([&](QvResultCallback cb) { gas->Init(cb); });
  EXPECT_TRUE(out.succeeded);
  EXPECT_EQ(out.code, ErrorCode::NoError);
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_FALSE(gas->HasLocalGuestAccount());
}

TEST_F(QvGasCredentialsTest, LoginOrderAcrossRuns) {
  // First run: an identity is made and registered; a second login needs no request.
  auto first = Await([&](QvResultCallback cb) { gas->Login(cb); });
  ASSERT_TRUE(first.succeeded) << (first.messages.empty() ? "" : first.messages[0]);
  EXPECT_TRUE(gas->IsLoggedIn());
  EXPECT_EQ(gas->ClientUserId->size(), 36u);
  EXPECT_EQ(gas->ClientUserSecret->size(), 32u);
  EXPECT_EQ(StoredText("IsGuest"), "True");
  EXPECT_EQ(StoredText("UserId"), std::to_string(*gas->UserId));
  EXPECT_EQ(StoredText("GameId"), "game-a");
  EXPECT_TRUE(Await([&](QvResultCallback cb) { gas->Login(cb); }).succeeded);
  EXPECT_EQ(Paths(), std::vector<std::string>{kRegister});

  // Next run: start-up refreshes the stored tokens.
  const std::string userName = *gas->UserName;
  gas = QvGasCredentials::LoadSavedInstance("game-a");
  EXPECT_FALSE(gas->IsLoggedIn());
  EXPECT_EQ(gas->UserName, userName);
  EXPECT_TRUE(gas->RefreshTokenExpiryTime.has_value());
  service.ClearRequests();
  EXPECT_TRUE(Await([&](QvResultCallback cb) { gas->Init(cb); }).succeeded);
  EXPECT_TRUE(gas->IsLoggedIn());
  EXPECT_EQ(Paths(), std::vector<std::string>{kRefresh});

  // A rejected refresh token: the secret login follows and only its result is reported.
  gas = QvGasCredentials::LoadSavedInstance("game-a");
  service.ExpireAllTokens();
  service.ClearRequests();
  auto fallback = Await([&](QvResultCallback cb) { gas->Login(cb); });
  EXPECT_TRUE(fallback.succeeded);
  EXPECT_EQ(fallback.code, ErrorCode::NoError);
  EXPECT_EQ(Paths(), (std::vector<std::string>{kRefresh, kLogin}));

  // A wrong secret: both fail, the flag is cleared, the service's code is passed on.
  gas = QvGasCredentials::LoadSavedInstance("game-a");
  gas->ClientUserSecret = "not-the-secret";
  service.ExpireAllTokens();
  auto refused = Await([&](QvResultCallback cb) { gas->Login(cb); });
  EXPECT_FALSE(refused.succeeded);
  EXPECT_EQ(refused.code, ErrorCode::IncorrectGasClientUserSecret);
  EXPECT_FALSE(gas->IsLoggedIn());
  EXPECT_TRUE(StoredText("Token").has_value());  // tokens are kept
}

TEST_F(QvGasCredentialsTest, AnIdentityWhoseRegistrationWasLostRegistersAgain) {
  ASSERT_TRUE(Await([&](QvResultCallback cb) { gas->Login(cb); }).succeeded);
  const Text id = gas->ClientUserId;
  const int32_t userId = *gas->UserId;
  QvPrefs::DeleteDevicePrefs(QvGasCredentials::kCategory, "UserName");
  gas = QvGasCredentials::LoadSavedInstance("game-a");
  service.ClearRequests();
  ASSERT_TRUE(Await([&](QvResultCallback cb) { gas->Login(cb); }).succeeded);
  EXPECT_EQ(Paths(), std::vector<std::string>{kRegister});
  EXPECT_EQ(gas->ClientUserId, id);
  EXPECT_EQ(gas->UserId, userId);
}

TEST_F(QvGasCredentialsTest, NewAccountForTheDefaultGameAndClearing) {
  ASSERT_TRUE(Await([&](QvResultCallback cb) { gas->StartNewGasAccount(std::string(), cb); }).succeeded);
  auto sent = QvJson::FromJson<GuestRegisterRequest>(service.Requests().back().body);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->GameId, "game-a");
  EXPECT_EQ(sent->LoginChannel, "velmora");
  EXPECT_EQ(sent->ClientUserId, gas->ClientUserId);

  gas->ClearLocalSave();
  EXPECT_FALSE(gas->HasLocalGuestAccount());
  EXPECT_FALSE(gas->HasOnlineGuestAccount());
  EXPECT_FALSE(gas->IsLoggedIn());
  for (const char* key : {"ClientUserId", "ClientUserSecret", "UserId", "UserName", "Token", "RefreshToken",
                          "RefreshTokenExpiryTime", "IsGuest", "GameId"})
    EXPECT_FALSE(StoredText(key).has_value()) << key;
}

TEST_F(QvGasCredentialsTest, DeleteSendsTheRecordsTokenAndFailuresAreNetworkErrors) {
  ASSERT_TRUE(Await([&](QvResultCallback cb) { gas->Login(cb); }).succeeded);
  QvGasDeleteSelfRequest data;
  data.Token = "someone-elses";
  auto refused = Await([&](QvResultCallback cb) { gas->DeleteAccount(data, cb); });
  EXPECT_FALSE(refused.succeeded);
  EXPECT_EQ(refused.code, ErrorCode::InvalidGasClientToken);
  // The token went out in the body; the service keeps no token it was sent.
  EXPECT_NE(service.Requests().back().body.find("Token"), std::string::npos);
  EXPECT_EQ(service.Requests().back().body.find("someone-elses"), std::string::npos);

  QvGasDeleteSelfRequest own;
  own.ShouldDelete = true;
  auto deleted = Await([&](QvResultCallback cb) { gas->DeleteAccount(own, cb); });
  EXPECT_TRUE(deleted.succeeded);
  EXPECT_TRUE(gas->HasOnlineGuestAccount());  // nothing cleared on the device

  service.Stop();
  gas = QvGasCredentials::LoadSavedInstance("game-a");
  auto down = Await([&](QvResultCallback cb) { gas->Init(cb); });
  EXPECT_FALSE(down.succeeded);
  EXPECT_EQ(down.code, ErrorCode::UnknownNetworkError);
  ASSERT_EQ(down.messages.size(), 1u);
  EXPECT_FALSE(down.messages[0].empty());
}

}  // namespace
}  // namespace publish::account
