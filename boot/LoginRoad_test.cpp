// The main road, headless: the client's own scenes from the bootstrap through the prepare scene
// and the title to the lobby, against the local servers; then a second start of the same
// installation, with the store, the caches and the save files it left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "root/BuildScenes.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "engine/base/Debug.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "lobby/scene3d/CL_LoginEventPage.h"
#include "lobby/shell/CLobbyLoginEvent.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CLoginEvent.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "boot/COpeningManager.h"
#include "boot/CTitleManager.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "server/GameApiServer.h"

namespace {

using server::GameApiServer;

class LoginRoadTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(game_.Start());
    game_.SetServerList(R"({"loginServer":")" + game_.BaseUrl(GameApiServer::Role::Login) +
                        R"(","gameServerList":[["id","name","url","gameId","recommend"],["1","Local",")" +
                        game_.BaseUrl(GameApiServer::Role::Game) + R"(","vostrel",true]]})");
  }
  void TearDown() override {
    engine::BackgroundWorker::StopAndJoinAll();
    RuntimeServices::Shutdown();
    game_.Stop();
    EngineFixture::TearDown();
  }

  // One start of the client, as its executable does it, in a fresh process world over the same
  // installation folder. Returns after the lobby has been entered (or the time is up).
  void StartClient() {
    engine::BackgroundWorker::StopAndJoinAll();
    RuntimeServices::Shutdown();
    engine::ResetRegistry::ResetAll();
    engine::Application::SetPersistentDataPath(data_.path());
    engine::PlayerPrefs::Reload();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::WebRequest::SetTrustedCaFile(server::TestCertificates::Shared().caCert);
    const std::string list = game_.ServerListUrl();
    CPublishKitFactory::Override(CPublisher::NoPublisher, [list] {
      auto kit = std::make_shared<CPublishKit_NoPublish>();
      kit->PublishKitData = CPublishKitFactory::DefaultData(CPublisher::NoPublisher);
      kit->PublishKitData->GameServerListURL = list;
      return kit;
    });
    CPublishManager::SetEdition(CPublisher::NoPublisher);
    BuildScenes::Register();
    RuntimeServices::Install();
    BuildScenes::StartBootstrap();

    bool pressed = false;
    sawOpening_ = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    auto inLobby = [] {
      return engine::SceneManager::GetActiveScene().name() == "Lobby" && CGlobalManager::Lobby() &&
             !CGlobalManager::Lobby()->IsLoading();
    };
    while (std::chrono::steady_clock::now() < until && !inLobby()) {
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      sawOpening_ = sawOpening_ || engine::SceneManager::GetActiveScene().name() == COpeningManager::kSceneName;
      engine::GameObject* go = engine::GameObject::Find("CTitleManager");
      CTitleManager* title = go ? go->GetComponent<CTitleManager>() : nullptr;
      if (!pressed && title && title->setup && title->serverData()) {
        agreedAtStart_ = title->privateAgreeBtn;
        logoWired_ = title->logo.Get() != nullptr;
        if (CLocalization_AtlasSpriteAssigner* logo = title->logo.Get())
          if (auto* image = dynamic_cast<CUI_UGUIAtlasSpriteAssigner*>(logo->AtlasSpriteAssigner.Get()))
            if (image->Target() && image->Target()->sprite()) logoSprite_ = image->Target()->sprite()->name;
        title->SetPrivateAgree(true);
        title->PressEnter();
        pressed = true;
      }
    }
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");
  }

  static bool LoginBookPlaying() {
    CLobbyManager* lobby = CLobbyManager::Instance();
    auto* page = lobby ? dynamic_cast<CL_LoginEventPage*>(lobby->getPage("LoginEvent")) : nullptr;
    return page && page->LoginEventController && page->LoginEventController->isRunning;
  }
  static std::vector<std::string> HistoryUrls() {
    std::vector<std::string> urls;
    for (const auto& u : CGlobalManager::Lobby()->UrlHistory.Urls) urls.push_back(u.url);
    return urls;
  }

  engine::TempDir serverDir_;
  GameApiServer game_{serverDir_.path()};
  engine::TempDir data_;
  bool agreedAtStart_ = false;
  // The title's logo follows the language through the canvas's localised atlas sprite.
  bool logoWired_ = false;
  std::string logoSprite_;  // the logo's picture once the title was set up
  bool sawOpening_ = false;
};

TEST_F(LoginRoadTest, BootsToTheLobbyWithTheServersStateAndAgainFromItsOwnCacheAndSaves) {
  std::optional<engine::LogCapture> log(std::in_place);
  StartClient();
  EXPECT_FALSE(agreedAtStart_);
  EXPECT_TRUE(logoWired_);
  EXPECT_EQ(logoSprite_, "UI_TitleLogo_zh-cn") << "a first start's language, simplified Chinese, shows its plate";
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  ASSERT_NE(info, nullptr);
  const std::string playerId = info->AccountInfo()->PlayerId;
  EXPECT_FALSE(playerId.empty());
  EXPECT_TRUE(CGlobalManager::Publish()->IsLogined);
  ASSERT_NE(CGlobalManager::Lobby(), nullptr);
  EXPECT_FALSE(CGlobalManager::Lobby()->IsLoading());
  // The day's first login: once the lobby is ready it opens the login-bonus page, which claims
  // the bonus and plays the book over the lobby.
  ASSERT_TRUE(StepUntil(LoginBookPlaying));
  EXPECT_EQ(HistoryUrls(), std::vector<std::string>{"Lobby/LoginEvent"});
  EXPECT_TRUE(info->LoginEvent()->IsTodayLoginBonusGet());
  EXPECT_EQ(info->Inventory()->GetCoin()->Quantity, 10000 + 100) << "the starting coins and the first day's reward";
  EXPECT_TRUE(sawOpening_) << "a new player sees the opening before the lobby";
  EXPECT_TRUE(CGlobalManager::GameProgress()->GetFlag(COpeningManager::kOpeningFlag));
  EXPECT_FALSE(CGlobalManager::GameEvent()->GameEventCache().Count() == 0) << "the login fetched the server's game events";
  EXPECT_FALSE(CGlobalManager::GameEvent()->IsSettingUp());
  // The role report goes to the SDK whole, but the log line leaves out who the player is.
  const std::string playerName = info->AccountInfo()->PlayerName();
  EXPECT_TRUE(log->Contains("jsonParams = "));
  for (const engine::LogEntry& entry : log->Entries()) {
    EXPECT_EQ(entry.message.find(playerId), std::string::npos) << entry.message;
    if (!playerName.empty()) EXPECT_EQ(entry.message.find(playerName), std::string::npos) << entry.message;
  }
  log.reset();

  // The second start: the same player, the agreement remembered, the save files read back.
  ASSERT_FALSE(std::filesystem::is_empty(std::filesystem::path(data_.path()) / "sv"));
  StartClient();
  EXPECT_TRUE(agreedAtStart_) << "the agreement is kept in the store";
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId, playerId);
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->GetCoin()->Quantity, 10000 + 100);
  EXPECT_FALSE(sawOpening_) << "the opening is seen once";
  // Today's bonus was taken: the entry's promotions end without the login-bonus page.
  ASSERT_TRUE(StepUntil([] { return !CLobbyLoginEvent::ShouldShow; }));
  StepFrames(30);
  EXPECT_FALSE(LoginBookPlaying());
  EXPECT_EQ(HistoryUrls(), std::vector<std::string>{});
  // All but the prologue's lesson battle, which is that battle's to record, and the prologue's
  // completion, which waits for it.
  for (const char* flag : CGameProgressManager::kOpeningFlags) {
    const std::string_view f(flag);
    EXPECT_EQ(CGlobalManager::GameProgress()->GetFlag(flag), f != "_Stage_c00s02n" && f != CGameProgressManager::kPrologueModifier)
        << flag;
  }
}

}  // namespace
