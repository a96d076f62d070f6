/*
 * Runs the account facade against a local account service and checks start-up, guest logins,
 * logout, deletion and network failure. Start stands for an application restart: it drops the
 * instance and builds it again, so a second call shows what the first run really stored. Pump
 * steps the engine until an answer has arrived, and Await uses it to turn a callback operation
 * into a plain success value. The service's request list shows which calls a start-up made.
 */
#include "publish/account/QvSdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/Debug.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "publish/account/QvGasCredentials.h"
#include "publish/account/QvPrefs.h"
#include "server/AccountService.h"

namespace publish::account {
namespace {

class QvSdkTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The data path must point at the temporary directory before the preferences are reloaded, or
    // they would come from the previous path.
    engine::Application::SetPersistentDataPath(dir.path());
    engine::PlayerPrefs::Reload();
    ASSERT_TRUE(service.Start());
    // Needs the started service; its certificate authority lets the client accept the local TLS
    // connection.
    engine::WebRequest::SetTrustedCaFile(service.Tls().caCert);
  }
  void TearDown() override {
    engine::PlayerPrefs::DeleteAll();
    EngineFixture::TearDown();
  }
  // Gives up after 15 seconds of real time, so a lost callback fails the test instead of hanging
  // it.
  void Pump(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done() && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(done());
  }
  // A new run: the instance is forgotten and made again from what the device stored.
  QvSdk* Start(bool* loggedIn = nullptr) {
    // Without the reset, Init would keep the old object and its credentials, and nothing would be
    // read back from the device.
    QvSdk::EditorStaticReset();
    QvPrefs::Init();
    bool called = false;
    QvSdk* sdk = QvSdk::Init(QvSdkInitParam("game-a", service.RootUrl(), "test",
                                            [this](ErrorCode c, const std::vector<std::string>&) { messages.push_back(c); }),
                             [&](bool ok, QvSdk& s) {
                               called = true;
                               insideInited = s.Inited();
                               if (loggedIn) *loggedIn = ok;
                             });
    // Waits for Inited as well as the callback, because the flag is set only after the callback
    // returns.
    Pump([&] { return called && sdk->Inited(); });
    return sdk;
  }
  // Returns the operation's own success value; it stays false when no answer comes in time.
  bool Await(const std::function<void(QvResultCallback)>& op) {
    bool called = false, ok = false;
    op([&](bool s, ErrorCode, const std::vector<std::string>&) {
      called = true;
      ok = s;
    });
    Pump([&] { return called; });
    return ok;
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (const auto& r : service.Requests()) out.push_back(r.path);
    return out;
  }

  engine::TempDir dir;
  server::AccountService service;
  std::vector<ErrorCode> messages;
  // Starts as true so that the false expected later can only have been written by the init
  // callback.
  bool insideInited = true;
};

// With no recorded login type, Setup ends right after the game-account step and no relogin is
// tried. The auth text is still well formed, with a null token and the Guest type.
TEST_F(QvSdkTest, AFreshInstallInitialisesWithoutRequests) {
  bool loggedIn = true;
  QvSdk* sdk = Start(&loggedIn);
  EXPECT_FALSE(loggedIn);
  EXPECT_FALSE(insideInited);  // still false inside the callback
  EXPECT_TRUE(sdk->Inited());
  EXPECT_FALSE(sdk->IsLogin());
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(sdk->GetAuthJson(), R"({"Token":null,"GameId":"game-a","LoginType":"Guest"})");
}

TEST_F(QvSdkTest, GameAccountGuestAcrossRuns) {
  QvSdk* sdk = Start();
  ASSERT_TRUE(Await([&](QvResultCallback cb) { sdk->LoginAsGasGuest(cb); }));
  EXPECT_EQ(sdk->CurrentLoginType, ClientLoginType::Guest);
  EXPECT_FALSE(sdk->IsSdkLoggedIn());  // only the relogin of initialisation sets it
  EXPECT_TRUE(sdk->IsGasGuest());
  // An explicit game id replaces the default in the text, while the token still comes from the
  // game account.
  EXPECT_EQ(sdk->GetAuthJson(std::string("other")),
            R"({"Token":")" + *sdk->GasCredentials->Token + R"(","GameId":"other","LoginType":"Guest"})");
  EXPECT_EQ(sdk->GetDefaultGasUserId(), sdk->GasCredentials->UserId);

  // Drops the login's own requests, so that the list compared below holds only those of the second
  // start.
  service.ClearRequests();
  bool loggedIn = false;
  sdk = Start(&loggedIn);
  EXPECT_TRUE(loggedIn);
  EXPECT_TRUE(sdk->IsLogin());
  EXPECT_TRUE(sdk->IsGasLoggedIn());
  // The refresh of the game-account step; the relogin then answers without a request.
  EXPECT_EQ(Paths(), std::vector<std::string>{"/api/game-account/token/refresh"});
}

// The stored type and the stored token are made to disagree on purpose; the token has to win.
TEST_F(QvSdkTest, StudioIdGuestReloginsByTokenAndUpgradesARecordedGuest) {
  QvSdk* sdk = Start();
  ASSERT_TRUE(Await([&](QvResultCallback cb) { sdk->LoginAsQvIdGuest(cb); }));
  EXPECT_EQ(sdk->CurrentLoginType, ClientLoginType::QvIdGuest);
  EXPECT_TRUE(sdk->IsQvIdGuest());
  EXPECT_FALSE(sdk->IsGasGuest());
  EXPECT_EQ(sdk->GetAuthJson(), R"({"Token":")" + *sdk->QvIdCredentials->Token + R"(","GameId":"game-a","LoginType":"QvId"})");

  sdk->SaveLoginType(ClientLoginType::Guest);  // recorded Guest while a studio-id token is stored
  service.ClearRequests();
  bool loggedIn = false;
  sdk = Start(&loggedIn);
  EXPECT_TRUE(loggedIn);
  EXPECT_EQ(sdk->CurrentLoginType, ClientLoginType::QvId);
  // Token login first, then the account record: the two steps of ReLogin for a type other than
  // Guest.
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/api/qvid/token/token-login", "/api/qvid/user/me"}));
  // The recorded type is now QvId, yet the account remains a guest, because that flag comes from
  // the studio id and not from the type.
  EXPECT_TRUE(sdk->QvIdCredentials->IsGuest);
}

// Covers the refusal when no type is recorded, then a real deletion and the traces it must leave.
TEST_F(QvSdkTest, LogoutOrderAndDeletion) {
  QvSdk* sdk = Start();
  std::vector<std::string> order;
  sdk->OnLoginStatusChanged.Add([&] { order.push_back("status"); });
  sdk->OnLogout.Add([&] { order.push_back("logout"); });

  // Nobody logged in: refused at once.
  engine::LogCapture log;
  std::optional<bool> refused;
  sdk->DeleteAccount([&](bool ok) { refused = ok; });
  // The answer has already come without a pump, so the refusal is synchronous.
  EXPECT_EQ(refused, false);
  EXPECT_TRUE(log.Contains("Can't delete account, not login or unknown ClientLoginType"));

  ASSERT_TRUE(Await([&](QvResultCallback cb) { sdk->LoginAsGasGuest(cb); }));
  std::optional<bool> deleted;
  sdk->DeleteAccount([&](bool ok) {
    order.push_back("deleted");
    deleted = ok;
  });
  Pump([&] { return deleted.has_value(); });
  EXPECT_EQ(deleted, true);
  // Neither the refused deletion nor the guest login adds an entry. All three come from the
  // deletion: Logout raises its two events before the caller's callback runs.
  EXPECT_EQ(order, (std::vector<std::string>{"status", "logout", "deleted"}));
  EXPECT_FALSE(sdk->CurrentLoginType.has_value());
  EXPECT_FALSE(sdk->GasCredentials->HasLocalGuestAccount());
  // Reads the saved data back from the device preferences, not from memory, to show that the
  // cleared type was really written.
  auto saved = QvPrefs::SaveDataFromJson(*QvPrefs::Decrypt(engine::PlayerPrefs::GetString("0_QvPrefs.SaveData.Data")));
  ASSERT_TRUE(saved);
  // The key joins the environment, the category and the entry name. It is still present, with a
  // null value, as SaveLoginType writes it.
  EXPECT_FALSE(saved->StringMap.at("test_QvSdk_ClientLoginType").has_value());
}

// The service stops between two starts, so the second one finds a stored guest but no server.
TEST_F(QvSdkTest, FailuresAtInitialisationReachOnMessage) {
  QvSdk* sdk = Start();
  ASSERT_TRUE(Await([&](QvResultCallback cb) { sdk->LoginAsGasGuest(cb); }));
  service.Stop();
  bool loggedIn = true;
  sdk = Start(&loggedIn);
  EXPECT_FALSE(loggedIn);
  EXPECT_FALSE(sdk->IsGasLoggedIn());
  // The game-account step and the relogin each tried and each reported.
  EXPECT_EQ(messages, (std::vector<ErrorCode>{ErrorCode::UnknownNetworkError, ErrorCode::UnknownNetworkError}));
  // A failed relogin must not erase the record, or the next start would have nothing to log in
  // with.
  EXPECT_EQ(sdk->CurrentLoginType, ClientLoginType::Guest);  // kept
}

}  // namespace
}  // namespace publish::account
