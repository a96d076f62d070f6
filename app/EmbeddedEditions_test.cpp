// Every edition the client offers logs in from the title to the lobby against the local server
// set, on a fresh installation and again on its second start: the studio editions through the
// account service (whose account the second start finds again), the publisher edition through the
// SDK's stand-in, the edition without publisher through the development login.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "app/EmbeddedServer.h"
#include "root/BuildScenes.h"
#include "core/app/CGlobalManager.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "boot/CTitleManager.h"
#include "publish/kits/CPublishManager.h"
#include "server/PublisherSdkStandIn.h"
#include "services/analytics/TASDKHelper.h"

namespace {

class EditionRoadTest : public engine::testing::EngineFixture, public ::testing::WithParamInterface<CPublisher> {
 protected:
  void TearDown() override {
    Shutdown();
    EngineFixture::TearDown();
  }

  void Shutdown() {
    engine::BackgroundWorker::StopAndJoinAll();
    RuntimeServices::Shutdown();
    if (servers_) servers_->Stop();
    servers_.reset();
  }

  // One start of the client with its own server set, as the executable does it, in a fresh
  // process world over the same installation folder. True once the lobby is entered.
  bool StartClient() {
    Shutdown();
    engine::ResetRegistry::ResetAll();
    engine::Application::SetPersistentDataPath(data_.path());
    engine::PlayerPrefs::Reload();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    servers_ = std::make_unique<embedded::EmbeddedServer>(data_.path() + "/local-server", CLIENT_CONTENT_NETWORK_DIR);
    if (!servers_->Start()) return false;
    embedded::UseServerList(servers_->ServerListUrl(), servers_->CaFile(), servers_->ContentUrl(), servers_->AccountUrl());
    CPublishManager::SetEdition(GetParam());
    if (GetParam() == CPublisher::Dovrel) embedded::UsePublisherSdk(servers_->PublisherSdk());
    BuildScenes::Register();
    RuntimeServices::Install();
    BuildScenes::StartBootstrap();

    bool pressed = false;
    WaitBudget budget(std::chrono::seconds(90));
    auto inLobby = [] {
      return engine::SceneManager::GetActiveScene().name() == "Lobby" && CGlobalManager::Lobby() &&
             !CGlobalManager::Lobby()->IsLoading();
    };
    while (!budget.Spent() && !inLobby()) {
      Step();
      budget.Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      engine::GameObject* go = engine::GameObject::Find("CTitleManager");
      CTitleManager* title = go ? go->GetComponent<CTitleManager>() : nullptr;
      if (!pressed && title && title->setup && title->serverData()) {
        title->SetPrivateAgree(true);
        title->PressEnter();
        pressed = true;
      }
    }
    return inLobby();
  }

  // What the publisher edition's login told the SDK and the analytics service: the role report
  // whole, in its key order, and the SDK user on the events that carry one.
  void ExpectPublisherReports(const std::string& playerId, bool newPlayer) {
    server::PublisherSdkStandIn& sdk = *servers_->PublisherSdk();
    EXPECT_EQ(sdk.ParamsOf("sdkLogin").size(), 1u);
    const std::vector<std::string> roles = sdk.ParamsOf("sdkRoleInfo");
    ASSERT_EQ(roles.size(), 1u);
    const std::string name = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName();
    const std::string level = std::to_string(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerLevel());
    EXPECT_EQ(roles.front(), R"({"roleId":")" + playerId + R"(","serverId":"1","roleName":")" + name + R"(","roleLevel":")" +
                                 level + R"(","serverName":"Local","isNewPlayer":)" + (newPlayer ? "true" : "false") + "}");
    std::map<std::string, TASDKHelper::Values> events;
    for (const auto& [event, values] : TASDKHelper::Events()) events[event] = values;
    ASSERT_TRUE(events.count("wait_load_db"));
    EXPECT_EQ(events["wait_load_db"]["uid"], sdk.Uid());
    const std::string* costTime = events["wait_load_db"]["costTime"].Text();
    ASSERT_NE(costTime, nullptr) << "a decimal text";
    EXPECT_TRUE(std::regex_match(*costTime, std::regex(R"([0-9]+\.[0-9]{3})"))) << *costTime;
    EXPECT_EQ(events["click_enter"]["uid"], sdk.Uid());
    EXPECT_EQ(events["sdk_login"]["uid"], sdk.Uid());
    // Truth values and counts go as their own types, not as texts.
    EXPECT_EQ(events["sdk_login"]["success"], TASDKValue(true));
    for (const char* role : {"role", "tutorial_check"}) {
      SCOPED_TRACE(role);
      EXPECT_EQ(events[role]["roleId"], playerId);
      EXPECT_EQ(events[role]["isNewPlayer"], TASDKValue(newPlayer));
      EXPECT_FALSE(events[role]["gameUrl"].empty());
    }
  }

  engine::TempDir data_;
  std::unique_ptr<embedded::EmbeddedServer> servers_;
};

TEST_P(EditionRoadTest, LogsInToTheLobbyOnTheFirstAndTheSecondStart) {
  std::optional<engine::LogCapture> log(std::in_place);
  ASSERT_TRUE(StartClient()) << "first start";
  EXPECT_TRUE(CGlobalManager::Publish()->IsLogined);
  EXPECT_FALSE(log->Contains("URL has no scheme"));
  const std::string playerId = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  EXPECT_FALSE(playerId.empty());
  if (GetParam() == CPublisher::Dovrel) ExpectPublisherReports(playerId, true);
  log.emplace();

  const bool second = StartClient();
  if (!second) {
    const auto& entries = log->Entries();
    std::string tail;
    for (size_t i = entries.size() > 60 ? entries.size() - 60 : 0; i < entries.size(); ++i) tail += entries[i].message + "\n";
    ADD_FAILURE() << "second start ended in scene \"" << engine::SceneManager::GetActiveScene().name() << "\":\n" << tail;
  }
  ASSERT_TRUE(second) << "second start";
  // The same account logs in again: the same player.
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId, playerId);
  EXPECT_FALSE(log->Contains("URL has no scheme"));
  if (GetParam() == CPublisher::Dovrel) ExpectPublisherReports(playerId, false);
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionRoadTest,
                         ::testing::Values(CPublisher::NoPublisher, CPublisher::Velmora, CPublisher::VelmoraEN,
                                           CPublisher::Steam, CPublisher::Dovrel),
                         [](const ::testing::TestParamInfo<CPublisher>& info) { return enumnames::Text(info.param); });

}  // namespace
