// Each kit logs in against the local servers: the login server (which checks the credential it
// receives), the game server, and for the studio kits the local account service.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/app/GlobalTestSupport.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/Debug.h"
#include "engine/net/WebRequest.h"
#include "net/CEngineWebTransport.h"
#include "net/CGameServer.h"
#include "net/CLoginServer.h"
#include "net/ServerListIns.h"
#include "publish/account/QvPrefs.h"
#include "publish/account/QvSdk.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishKit_Dovrel.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishKit_Steam.h"
#include "publish/kits/CPublishKit_Velmora.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/SDKConstData.h"
#include "server/AccountService.h"
#include "server/ContentServer.h"
#include "server/GameApiServer.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using publish::account::ErrorCode;
using server::GameApiServer;

// Runs the client against two local servers: game_ answers in both the login and the game role,
// and accounts_ is the account service. A test installs a kit with Make, walks the login with
// LoginRoad or single operations with Run, and then checks what the servers received. Nothing
// advances by itself: the client's coroutines move only while Pump steps frames.
class KitLoginTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    ASSERT_TRUE(game_.Start());
    ASSERT_TRUE(accounts_.Start());
    engine::WebRequest::SetTrustedCaFile(server::TestCertificates::Shared().caCert);
    // The first row of gameServerList names the columns and the second is the only server: id "1",
    // name "Local", gameId "vostrel". The tests that call Login directly pass the same id and
    // gameId.
    game_.SetServerList(R"({"loginServer":")" + game_.BaseUrl(GameApiServer::Role::Login) +
                        R"(","newsList":"https://news.example/","gameServerList":[["id","name","url","gameId"],["1","Local",")" +
                        game_.BaseUrl(GameApiServer::Role::Game) + R"(","vostrel"]]})");
    // Lets the game server ask the account service who owns a token, so a studio login is matched
    // against the tokens that accounts_ really issued.
    game_.SetAccountTokenOwner([this](const std::string& token) { return accounts_.AccountOfAccessToken(token); });
    // The account SDK keeps static state, so it is reset here and again in TearDown; otherwise one
    // test's login could carry over into the next.
    publish::account::QvSdk::EditorStaticReset();
    Boot();
    // The server list, game server and login server clients all share this one transport. The last
    // two are reached through the global manager, so this has to follow Boot.
    transport_ = std::make_shared<CEngineWebTransport>();
    ServerListIns::Clear();
    ServerListIns::SetTransport(transport_);
    CGlobalManager::GameServer()->SetTransport(transport_);
    CGlobalManager::LoginServer()->SetTransport(transport_);
  }
  void TearDown() override {
    publish::account::QvSdk::EditorStaticReset();
    game_.Stop();
    accounts_.Stop();
    GlobalManagerFixture::TearDown();
  }

  // Makes the edition's kit through the manager, pointed at the local servers.
  template <class Kit>
  std::shared_ptr<Kit> Make(CPublisher edition) {
    auto kit = std::make_shared<Kit>();
    // Starts from the edition's default settings and replaces only the two addresses and the
    // server code, so the other settings are those of the real edition.
    kit->PublishKitData = CPublishKitFactory::DefaultData(edition);
    kit->PublishKitData->GameServerListURL = game_.ServerListUrl();
    kit->PublishKitData->AccountServerProdURL = accounts_.RootUrl();
    kit->PublishKitData->ServerCode = "test";
    // Must come before the manager's Init, so that the factory hands out this very object. The
    // pointer comparison below proves that it did.
    CPublishKitFactory::Override(edition, [kit] { return kit; });
    CPublishManager::SetEdition(edition);
    CPublishManager* publish = CGlobalManager::Publish();
    auto init = publish->StartCoroutine(publish->Init());
    Pump([&] { return init.IsDone(); });
    EXPECT_EQ(publish->publishKit, kit);
    return kit;
  }

  // Steps frames until done holds or 20 seconds of real time have passed. dt is the game time
  // given to each frame, while the 1 ms sleep leaves the local servers real time to answer. The
  // condition is evaluated once more at the end, so it should have no side effects, and a timeout
  // fails the test without stopping it.
  void Pump(const std::function<bool()>& done, float dt = 0.016f) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < until) {
      Step(dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(done());
  }

  template <class Op, class... A>
  void Run(Op& op, A&&... args) {
    // The operation is held by reference, so the caller must keep it alive until Run returns.
    auto task = CGlobalManager::Instance()->StartCoroutine(op.Request(std::forward<A>(args)...));
    Pump([&] { return task.IsDone(); });
  }

  // The title's road into a server; the first error on it, or "" when the game server took the
  // login.
  std::string LoginRoad() {
    // The order matters: the server list supplies the login server address that Login needs,
    // SetGameServer sets up the game server that the last step logs in to, and Login yields the id
    // and pass for that step. The first error ends the walk, so a refused credential never reaches
    // the game server.
    std::shared_ptr<IPublishKit> kit = CGlobalManager::Publish()->publishKit;
    auto sdk = kit->LoginSdk();
    Run(*sdk, std::function<void(bool)>([](bool) {}));
    if (sdk->isError()) return sdk->err;
    auto list = kit->GetGameServerList();
    Run(*list);
    if (list->Respond().GameServerList.empty()) return "no servers";
    // Copied, because Respond returns a reference into the operation's list and the entry is still
    // needed in the later steps.
    const IPublishKit::CGameServerData server = list->Respond().GameServerList.front();
    kit->ApplyServerData(server);
    auto choose = kit->SetGameServer(server.Id);
    Run(*choose);
    if (choose->isError()) return choose->err;
    auto login = kit->Login();
    Run(*login, LoginOperationParam(false, server.Id, server.GameId));
    if (login->isError()) return login->err;
    // Kept before the game server is asked, so a test can read the id even if that last step
    // fails.
    userId_ = login->UserId();
    auto game = kit->LoginGameServer();
    Run(*game, login->UserId(), login->LoginPass());
    return game->err;
  }

  // The credential the login server received last.
  std::string LastAuth() {
    // Requests are scanned from first to last and each match overwrites the one before, which
    // leaves the newest. The result is empty if no login was sent.
    std::string auth;
    for (const auto& r : game_.Requests())
      if (r.role == GameApiServer::Role::Login && r.path == "User/API_login") auth = r.form.at("authStr");
    return auth;
  }

  // Must be declared before game_, which is built from its path; members are destroyed in reverse,
  // so the directory also outlives the server.
  engine::TempDir serverDir_;
  GameApiServer game_{serverDir_.path()};
  server::AccountService accounts_;
  std::shared_ptr<CEngineWebTransport> transport_;
  std::string userId_;
};

TEST_F(KitLoginTest, TheNoPublishKitsDevelopmentLoginIsTakenOnlyInDevelopmentMode) {
  auto kit = Make<CPublishKit_NoPublish>(CPublisher::NoPublisher);
  EXPECT_EQ(LoginRoad(), "");
  EXPECT_TRUE(CGlobalManager::Publish()->IsSdkLoginDone);
  EXPECT_EQ(userId_, "100100100");
  // An exact text comparison: it holds only while the kit writes "id" before "code", an order that
  // sorted JSON would turn round.
  EXPECT_EQ(LastAuth(), R"({"id":"100100100","code":""})");
  EXPECT_EQ(kit->NewsListUrl, "https://news.example/");
  EXPECT_EQ(kit->GameServerURL(), game_.BaseUrl(GameApiServer::Role::Game));
  // Each operation on the road that opens a loading box has to close it again, or this fails.
  EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown());

  // The address and server list from the road above are still in place, so a single new login is
  // enough. It is a new operation because the old one still holds the accepted user id.
  game_.SetDevelopmentMode(false);
  auto login = kit->Login();
  Run(*login, LoginOperationParam(false, "1", "vostrel"));
  EXPECT_EQ(login->err, GameApiServer::kLoginRefused);
  EXPECT_EQ(login->UserId(), "");
}

TEST_F(KitLoginTest, TheStudioKitLogsInWithARealTokenOnAFreshInstall) {
  // Records the licence as agreed beforehand, so that the login does not stop to wait for it.
  engine::PlayerPrefs::SetInt("toggle_privateAgreeBtn", 1);
  Make<CPublishKit_Velmora>(CPublisher::Velmora);
  // Opened after Make, so it covers the login road and not the kit's start.
  engine::LogCapture log;
  EXPECT_EQ(LoginRoad(), "");
  EXPECT_TRUE(CGlobalManager::Publish()->IsSdkLoginDone);
  const std::string auth = LastAuth();
  // Looks for a token without a value as well as for a quoted one, so a credential sent before the
  // token was there would fail the test.
  EXPECT_EQ(auth.find("\"Token\":null"), std::string::npos) << auth;
  EXPECT_NE(auth.find("\"Token\":\""), std::string::npos);
  // The login server answers with the player it made for the account: the fresh server's first.
  EXPECT_EQ(userId_, "100100100");
  // The credential never reaches the log.
  EXPECT_FALSE(log.Contains(auth));

  // The account SDK's logout clears the flag.
  publish::account::QvSdk::Instance()->Logout();
  EXPECT_FALSE(CGlobalManager::Publish()->IsSdkLoginDone);
}

// On a fresh install the kit's own guest login is the facade's login: once it succeeds the SDK
// login is done, so the title can fetch its server list and enter at the first press.
TEST_F(KitLoginTest, TheStudioKitsFirstSdkLoginIsDoneOnceItsGuestLoginSucceeds) {
  Make<CPublishKit_Velmora>(CPublisher::Velmora);
  auto sdk = CGlobalManager::Publish()->publishKit->LoginSdk();
  // Optional, so that a callback that was never called can be told from one called with false.
  std::optional<bool> reported;
  Run(*sdk, std::function<void(bool)>([&](bool done) { reported = done; }));
  EXPECT_FALSE(sdk->isError()) << sdk->err;
  EXPECT_EQ(reported, std::optional<bool>(true));
  EXPECT_TRUE(CGlobalManager::Publish()->IsSdkLoginDone);
  EXPECT_TRUE(publish::account::QvSdk::Instance()->IsGasGuest());
}

TEST_F(KitLoginTest, TheStudioLoginEndsWithAnErrorWhenTheLicenceIsNeverAgreed) {
  Make<CPublishKit_Velmora>(CPublisher::Velmora);
  auto login = CGlobalManager::Publish()->publishKit->Login();
  auto task = CGlobalManager::Instance()->StartCoroutine(login->Request(LoginOperationParam(false, "1", "vostrel")));
  // Ends on the user id, which appears before the operation is finished: the login server has
  // answered but the agreement is still open.
  Pump([&] { return task.IsDone() || !login->UserId().empty(); });
  EXPECT_FALSE(task.IsDone());  // logged in to the login server, waiting for the agreement
  // Each frame now counts as a whole second, so a minute of game time takes 60 steps and the wait
  // for the agreement ends well within Pump's real-time limit.
  Pump([&] { return task.IsDone(); }, 1.0f);
  EXPECT_EQ(login->err, CPublishKit_Velmora::ERROR_LICENSE_NOT_AGREED);
  // The id that was visible halfway is cleared again, so a caller cannot go on with a login that
  // failed.
  EXPECT_EQ(login->UserId(), "");
}

TEST_F(KitLoginTest, TheDesktopKitIsTheStudioKitWithItsOwnStartLine) {
  engine::PlayerPrefs::SetInt("toggle_privateAgreeBtn", 1);
  // Opened before Make, because the start line is written while the kit initializes.
  engine::LogCapture log;
  Make<CPublishKit_Steam>(CPublisher::Steam);
  EXPECT_TRUE(log.Contains("steam publish kit initialized."));
  EXPECT_EQ(LoginRoad(), "");
}

TEST_F(KitLoginTest, ThePublisherKitSendsTheSdksUserAndTokenAndOnlyAnAllowedPairIsTaken) {
  LoginModel test;
  test.status = 1;
  test.uid = "dv-user";
  test.token = "dv-token";
  // Provides the answer that the SDK login gives in this test. It is set before Make, whose Init
  // starts the SDK.
  SDKConstData::offDeviceTestLogin = test;
  Make<CPublishKit_Dovrel>(CPublisher::Dovrel);
  EXPECT_TRUE(CPublishKit_Dovrel::SdkReady());

  // The local login server refuses the pair until it is told to take it.
  EXPECT_EQ(LoginRoad(), GameApiServer::kLoginRefused);
  // The server's log keeps the credential with its token withheld.
  EXPECT_EQ(LastAuth(), R"({"LoginType":2,"GameId":"vostrel","uid":"dv-user","Token":"<withheld>","appId":"100210"})");
  game_.AllowPublisherLogin("dv-user", "dv-token");
  CGlobalManager::Publish()->IsSdkLoginDone = false;
  EXPECT_EQ(LoginRoad(), "");
  EXPECT_EQ(userId_, "100100100");
  // Shows that a successful SDK answer is stored for other code and not only used for the
  // credential.
  ASSERT_NE(SDKConstData::loginModel, nullptr);
  EXPECT_EQ(SDKConstData::loginModel->uid, "dv-user");
  EXPECT_EQ(SDKConstData::serverId, "1");

  // A failed SDK login is a cancelled login.
  SDKConstData::offDeviceTestLogin.reset();
  // With the flag cleared, Login has to run the SDK step itself, and the error of that step must
  // come out as the login's own.
  CGlobalManager::Publish()->IsSdkLoginDone = false;
  auto login = CGlobalManager::Publish()->publishKit->Login();
  Run(*login, LoginOperationParam(false, "1", "vostrel"));
  EXPECT_EQ(login->err, "ERROR_LOGIN_CANCEL");
}

TEST_F(KitLoginTest, TheNewVersionLinkFollowsTheChannelThenThePlatformAndOpensOnlyHttps) {
  server::ContentServer cdn;
  ASSERT_TRUE(cdn.Start());
  cdn.PutFile("apps.json", std::string(R"({"def":"https://def.example/","Android":"https://android.example/"})"));
  cdn.PutFile("plain.json", std::string(R"({"def":"http://plain.example/"})"));
  // Valid JSON, but its value is not a string, so the document is refused before any key is looked
  // up.
  cdn.PutFile("odd.json", std::string(R"({"def":1})"));
  auto kit = Make<CPublishKit_NoPublish>(CPublisher::NoPublisher);
  // Makes the platform key "Android", which the first document has beside "def".
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  engine::LogCapture log;
  for (const char* doc : {"apps.json", "plain.json", "odd.json"}) {
    kit->AppDownloadUrl = cdn.BaseUrl() + doc;
    auto task = CGlobalManager::Instance()->StartCoroutine(kit->DownloadNewVersion());
    Pump([&] { return task.IsDone(); });
  }
  // No key for the app channel ("Dovrel"): the platform key wins over "def".
  EXPECT_EQ(engine::Application::OpenedURLs(), std::vector<std::string>{"https://android.example/"});
  EXPECT_TRUE(log.Contains("The download address is not https; not opened"));
  EXPECT_TRUE(log.Contains("Get download list error: "));
  EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown());
  cdn.Stop();
}

// Cancel and NoError give no text at all, even with messages present. Other known codes give their
// name and then each message on its own line. A code without a name gives an empty text, which
// differs from no text.
TEST(VelmoraErrorBoxTest, TextsByTheRules) {
  struct Case {
    ErrorCode code;
    std::optional<std::vector<std::string>> messages;
    std::optional<std::string> text;
  };
  // Absent messages and an empty list are separate cases below, and both must give the bare name
  // without a trailing line break.
  const std::vector<std::string> two{"first", "second"};
  for (const Case& c : {Case{ErrorCode::Cancel, two, std::nullopt}, Case{ErrorCode::NoError, std::nullopt, std::nullopt},
                        Case{ErrorCode::UnknownNetworkError, two, "UnknownNetworkError\nfirst\nsecond"},
                        Case{ErrorCode::Unauthorized, std::nullopt, "Unauthorized"},
                        Case{ErrorCode::Unauthorized, two, "Unauthorized\nfirst\nsecond"},
                        Case{ErrorCode::Unauthorized, std::vector<std::string>{}, "Unauthorized"},
                        Case{ErrorCode::UnknownNetworkError, std::vector<std::string>{}, "UnknownNetworkError"},
                        Case{static_cast<ErrorCode>(4242), std::nullopt, ""}})
    EXPECT_EQ(CPublishKit_Velmora::ErrorBoxText(c.code, c.messages), c.text) << static_cast<int>(c.code);
}

}  // namespace
