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
#include "engine/app/PlayerPrefs.h"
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

// Whether logging in with a studio id that is bound to a game account of this game asks before
// the device's guest game account is given up, and what each answer stores.
TEST_F(QvIdCredentialsTest, OverrideQuestionTruthTable) {
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->GuestLogin(cb); }).succeeded);
  RegisterNamed();  // player01, bound to game account A of game-a
  auto gasA = QvGasCredentials::Instance();

  struct Case {
    const char* name;
    bool sameGameAccount;         // the device plays on A itself
    std::optional<bool> isGuest;  // the device's game account's IsGuest
    const char* defaultGame;      // the studio id's default game
    bool asked;
    bool answer;
  };
  const Case cases[] = {
      {"other guest account, declined", false, true, "game-a", true, false},
      {"other guest account, accepted", false, true, "game-a", true, true},
      {"the same game account", true, true, "game-a", false, false},
      {"a game account that is no guest", false, false, "game-a", false, false},
      {"IsGuest without a value", false, std::nullopt, "game-a", false, false},
      {"no binding for this game", false, true, "game-z", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    id->Logout();
    id = QvIdCredentials::LoadSavedInstance(c.defaultGame);
    ASSERT_TRUE(Await([&](QvResultCallback cb) { id->GuestLogin(cb); }).succeeded);
    auto gas = QvGasCredentials::LoadSavedInstance("game-a");
    if (c.sameGameAccount) {
      gas = gasA;
    } else {
      ASSERT_TRUE(Await([&](QvResultCallback cb) { gas->StartNewGasAccount(cb); }).succeeded);
      gas->IsGuest = c.isGuest;
    }
    QvSdk* sdk = QvSdk::Instance();
    sdk->QvIdCredentials = id;
    sdk->GasCredentials = gas;
    sdk->SaveLoginType(ClientLoginType::QvIdGuest);
    const Text tokenBefore = id->Token, accessBefore = id->AccessToken;

    QvIdLoginAndBindRequest data;
    data.UserName = "player01";
    data.Password = "password1";
    data.QvGasToken = gas->Token;
    data.GameId = "game-a";
    bool asked = false, called = false, ok = false;
    ErrorCode code = ErrorCode::NoError;
    std::vector<std::string> messages;
    std::function<void(bool)> answer;
    sdk->PasswordLoginAndBind(
        data,
        [&](bool s, ErrorCode c2, const std::vector<std::string>& m) {
          called = true;
          ok = s;
          code = c2;
          messages = m;
        },
        [&](std::function<void(bool)> a) {
          asked = true;
          answer = std::move(a);
        });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!asked && !called && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(asked, c.asked);
    if (asked) {
      EXPECT_FALSE(called);  // nothing happens until the answer
      EXPECT_EQ(id->Token, tokenBefore);
      StepFrames(3);
      answer(c.answer);
      answer(!c.answer);  // a second answer is ignored
    }
    ASSERT_TRUE(called);
    const bool stored = !asked || c.answer;
    EXPECT_EQ(ok, stored);
    if (stored) {
      EXPECT_NE(id->AccessToken, accessBefore);
      EXPECT_EQ(id->UserName, "player01");
      EXPECT_EQ(sdk->CurrentLoginType, ClientLoginType::QvId);
      EXPECT_EQ(QvPrefs::GetDevicePrefs(QvIdCredentials::kCategory, "AccessToken", Text()), id->AccessToken);
    } else {
      EXPECT_EQ(code, ErrorCode::UnknownNetworkError);
      EXPECT_EQ(messages, std::vector<std::string>{"UserCancelled"});
      EXPECT_EQ(id->Token, tokenBefore);
      EXPECT_EQ(id->AccessToken, accessBefore);
      EXPECT_EQ(QvPrefs::GetDevicePrefs(QvIdCredentials::kCategory, "AccessToken", Text()), accessBefore);
      EXPECT_EQ(sdk->CurrentLoginType, ClientLoginType::QvIdGuest);
    }
  }
}

TEST_F(QvIdCredentialsTest, BindingsKeepOrClearTheirIds) {
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->GuestLogin(cb); }).succeeded);
  auto gas = QvGasCredentials::LoadSavedInstance("game-a");
  ASSERT_TRUE(Await([&](QvResultCallback cb) { gas->Login(cb); }).succeeded);
  EXPECT_FALSE(id->IsBoundToDefaultGame());
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->BindQvGasAccount(gas->Token, gas->GameId, cb); }).succeeded);
  EXPECT_EQ(id->QvGasUserId, gas->UserId);
  EXPECT_EQ(id->QvGasUsername, gas->UserName);
  EXPECT_FALSE(id->IsBoundToDefaultGame());  // until GetSelf
  ASSERT_TRUE(Await([&](QvResultCallback cb) { id->GetSelf(cb); }).succeeded);
  EXPECT_TRUE(id->IsBoundToDefaultGame());

  id->SteamId = "steam-1";
  auto unbind = Await([&](QvResultCallback cb) { id->UnbindSteamAccount(cb); });
  EXPECT_FALSE(unbind.succeeded);
  EXPECT_EQ(unbind.code, ErrorCode::AccountNotBoundToSteam);
  EXPECT_EQ(id->SteamId, "steam-1");  // a refused unbind keeps the id
  auto bind = Await([&](QvResultCallback cb) { id->BindFacebookAccount("fb-token", cb); });
  EXPECT_EQ(bind.code, ErrorCode::InvalidFacebookToken);
  EXPECT_FALSE(id->IsFacebookBound());
  const auto& sent = service.Requests();
  auto unbindRequest = sent[sent.size() - 2];
  EXPECT_EQ(unbindRequest.body, "{}");
  EXPECT_EQ(unbindRequest.contentType, "application/json-patch+json");
  EXPECT_TRUE(unbindRequest.hasAuthorization);
}

}  // namespace
}  // namespace publish::account
