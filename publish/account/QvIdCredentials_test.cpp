#include "publish/account/QvIdCredentials.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "publish/account/QvCoroutineRunner.h"
#include "publish/account/QvGasCredentials.h"
#include "publish/account/QvPrefs.h"
#include "publish/account/QvRequests.h"
#include "publish/account/QvSdk.h"
#include "server/AccountService.h"

namespace publish::account {
namespace {

struct Outcome {
  bool called = false;
  bool succeeded = false;
  ErrorCode code = ErrorCode::UnknownClientError;
};

class QvIdCredentialsTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir.path());
    engine::PlayerPrefs::Reload();
    QvPrefs::Environment("test");
    ASSERT_TRUE(service.Start());
    engine::WebRequest::SetTrustedCaFile(service.Tls().caCert);
    QvSdk::Init(QvSdkInitParam("game-a", service.RootUrl(), "test", nullptr), nullptr);
    id = QvIdCredentials::LoadSavedInstance("game-a");
  }
  void TearDown() override {
    engine::PlayerPrefs::DeleteAll();
    EngineFixture::TearDown();
  }
  void Pump(const bool& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(done);
  }
  Outcome Await(const std::function<void(QvResultCallback)>& op) {
    Outcome out;
    op([&out](bool s, ErrorCode c, const std::vector<std::string>&) { out = {true, s, c}; });
    Pump(out.called);
    return out;
  }
  // Turns the logged-in guest studio id into the named account "player01" bound to a new game
  // account of game-a.
  void RegisterNamed() {
    auto gas = QvGasCredentials::LoadSavedInstance("game-a");
    ASSERT_TRUE(Await([&](QvResultCallback cb) { gas->Login(cb); }).succeeded);
    QvIdRegisterAndBindRequest body;
    body.UserName = "player01";
    body.Password = "password1";
    body.ConfirmPassword = "password1";
    body.QvGasToken = gas->Token;
    body.GameId = "game-a";
    auto req = std::make_shared<IdRegisterAndBindRequest>();
    req->AuthToken = id->Token.value_or("");
    bool done = false;
    req->Callback = [&done](auto&) { done = true; };
    QvCoroutineRunner::HandleCoroutine(req->Request(body));
    Pump(done);
    ASSERT_TRUE(req->Data && req->Data->Succeeded);
  }
  Text StoredText(const char* key) { return QvPrefs::GetDevicePrefs(QvIdCredentials::kCategory, key, Text()); }

  engine::TempDir dir;
  server::AccountService service;
  std::shared_ptr<QvIdCredentials> id;
};

TEST_F(QvIdCredentialsTest, GuestLoginThenTokenLoginAfterARestart) {
  ASSERT_TRUE(id->GuestId.has_value());  // made at load
  EXPECT_EQ(StoredText("GuestId"), id->GuestId);
  EXPECT_FALSE(id->IsLoggedIn());
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->GuestLogin(cb); }).succeeded);
  EXPECT_TRUE(id->IsLoggedIn());
  EXPECT_TRUE(id->IsGuest);
  EXPECT_FALSE(id->IsQvIdBound());
  const Text access = id->AccessToken;

  service.ClearRequests();
  EXPECT_TRUE(Await([&](QvResultCallback cb) { id->GuestLogin(cb); }).succeeded);
  EXPECT_TRUE(service.Requests().empty());

  id = QvIdCredentials::LoadSavedInstance("game-a");
  EXPECT_FALSE(id->IsGuest);  // not read at load; the relogin's reply sets it
  EXPECT_EQ(id->AccessToken, access);
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->LoginWithQvIdToken(cb); }).succeeded);
  EXPECT_TRUE(id->IsGuest);
  EXPECT_EQ(id->AccessToken, access);
  EXPECT_EQ(StoredText("AccessToken"), access);

  // A studio id saved by the reply is also in the store's file.
  EXPECT_TRUE(std::filesystem::exists(QvPrefs::SaveFilePath()));
}

TEST_F(QvIdCredentialsTest, GetSelfUpdateAndPasswordLogin) {
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->GuestLogin(cb); }).succeeded);
  RegisterNamed();
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->GetSelf(cb); }).succeeded);
  EXPECT_EQ(id->UserName, "player01");  // the record's custom user name
  ASSERT_TRUE(id->UserUuid.has_value());
  EXPECT_EQ(id->UserUuid->size(), 36u);  // the record's own user name is the uuid
  EXPECT_FALSE(id->IsGuest);
  EXPECT_TRUE(id->IsBoundToDefaultGame());
  ASSERT_TRUE(id->GetGameBinding());
  EXPECT_FALSE(id->GetGameBinding(std::string("Game-A")).has_value());

  UpdateAccountParam wrong;
  wrong.UserName = "player02";
  wrong.CurrentPassword = "nope-nope";
  id->QvGasBindings = std::vector<QvGasBinding>{};
  auto refused = Await([&](QvResultCallback cb) { id->UpdateQvIdAccount(wrong, cb); });
  EXPECT_FALSE(refused.succeeded);
  EXPECT_EQ(refused.code, ErrorCode::IncorrectPasswordOrInvalidNewPassword);
  EXPECT_EQ(id->UserName, "player01");
  EXPECT_TRUE(id->QvGasBindings->empty());

  UpdateAccountParam update = wrong;
  update.CurrentPassword = "password1";
  update.Email = "p@example.org";
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->UpdateQvIdAccount(update, cb); }).succeeded);
  EXPECT_EQ(id->UserName, "player02");
  EXPECT_EQ(id->Email, "p@example.org");
  EXPECT_EQ(id->QvGasBindings->size(), 1u);

  id->Logout();
  EXPECT_FALSE(id->IsLoggedIn());
  EXPECT_FALSE(id->GuestId.has_value());
  EXPECT_FALSE(StoredText("AccessToken").has_value());
  EXPECT_FALSE(id->QvGasBindings.has_value());
  EXPECT_EQ(id->Email, "p@example.org");  // kept in memory

  auto bad = Await([&](QvResultCallback cb) { id->LoginWithPassword("player02", "password2", cb); });
  EXPECT_EQ(bad.code, ErrorCode::IncorrectPassword);
  EXPECT_FALSE(id->IsLoggedIn());
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->LoginWithPassword("player02", "password1", cb); }).succeeded);
  EXPECT_TRUE(id->IsLoggedIn());
  EXPECT_EQ(id->UserName, "player02");
}

TEST_F(QvIdCredentialsTest, GuestLoginWithoutAGuestIdClearsTheOldIdFirst) {
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->GuestLogin(cb); }).succeeded);
  const Text firstUuid = id->UserUuid;
  id->AccessToken.reset();
  id->GuestId.reset();
  service.ClearRequests();
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->GuestLogin(cb); }).succeeded);
  EXPECT_NE(id->UserUuid, firstUuid);  // a new guest studio id
  EXPECT_EQ(service.Requests().size(), 1u);
}

TEST_F(QvIdCredentialsTest, ProviderRefusalsAndDeletion) {
  QvIdFacebookLoginRequest fb;
  fb.FbAccessToken = "from-the-provider";
  auto refused = Await([&](QvResultCallback cb) { id->FacebookLogin(fb, cb); });
  EXPECT_FALSE(refused.succeeded);
  EXPECT_EQ(refused.code, ErrorCode::InvalidFacebookToken);
  EXPECT_FALSE(id->IsLoggedIn());

  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->GuestLogin(cb); }).succeeded);
  QvIdDeleteSelfRequest del;
  del.ShouldDelete = true;
  EXPECT_TRUE(Await([&](QvResultCallback cb) { id->DeleteAccount(del, cb); }).succeeded);
  EXPECT_TRUE(id->IsLoggedIn());  // nothing changes on the device
  auto gone = Await([&](QvResultCallback cb) { id->GetSelf(cb); });
  EXPECT_FALSE(gone.succeeded);
  EXPECT_EQ(gone.code, ErrorCode::UnknownNetworkError);  // the token was revoked: 401
}

}  // namespace
}  // namespace publish::account
