// After the login road the player stands in the lobby's shell: the top menu, the bottom menu, and
// the mailbox page, whose template comes from the content network's bundles, listing the mail the
// game server keeps for a new player.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/EmbeddedServer.h"
#include "battle/units/CB_UnitViewRef.h"
#include "core/app/BuildScenes.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/CL_MessageList.h"
#include "lobby/pages/CL_MessageListItem.h"
#include "lobby/pages/CL_MessagePage.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "lobby/presentations/Qv_DailyLoginShowJustReceivedItem.h"
#include "lobby/scene3d/CL_LoginEventPage.h"
#include "lobby/scene3d/CL_Tarnwick_Teammate.h"
#include "lobby/scene3d/CL_Tarnwick_TeammateManager.h"
#include "ui/widgets/IUI_Button.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "publish/boot/CTitleManager.h"
#include "publish/kits/CPublishManager.h"

namespace {

class EmbeddedLobbyTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(servers_.Start());
  }
  void TearDown() override {
    engine::BackgroundWorker::StopAndJoinAll();
    RuntimeServices::Shutdown();
    servers_.Stop();
    engine::WebRequest::SetTrustedCaFile("");
    EngineFixture::TearDown();
  }

  // Steps real frames, pressing Enter on the title once it can be, until done or the time is up.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      engine::GameObject* go = pressed_ ? nullptr : engine::GameObject::Find("CTitleManager");
      CTitleManager* title = go ? go->GetComponent<CTitleManager>() : nullptr;
      if (title && title->setup && title->serverData()) {
        title->SetPrivateAgree(true);
        title->PressEnter();
        pressed_ = true;
      }
    }
    return done();
  }

  engine::TempDir data_;
  embedded::EmbeddedServer servers_{data_.path() + "/local-server", CLIENT_CONTENT_NETWORK_DIR};
  bool pressed_ = false;
};

TEST_F(EmbeddedLobbyTest, AfterLoginTheLobbyShowsItsMenusTheTeamTheLoginBookAndTheMailboxWithTheServersMail) {
  engine::ResetRegistry::ResetAll();
  const std::string install = data_.path() + "/install";
  std::filesystem::create_directories(install);
  engine::Application::SetPersistentDataPath(install);
  engine::PlayerPrefs::Reload();
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  CPublishManager::SetEdition(CPublisher::NoPublisher);
  embedded::UseServerList(servers_.ServerListUrl(), servers_.CaFile(), servers_.ContentUrl());
  BuildScenes::Register();
  RuntimeServices::Install();
  BuildScenes::StartBootstrap();

  auto ready = [] {
    CLobbyManager* lobby = CLobbyManager::Instance();
    return engine::SceneManager::GetActiveScene().name() == "Lobby" && lobby && lobby->Ready();
  };
  ASSERT_TRUE(RunUntil(ready, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  CLobbyManager* lobby = CLobbyManager::Instance();
  ASSERT_TRUE(lobby->TopMenu);
  EXPECT_TRUE(lobby->TopMenu->gameObject()->activeInHierarchy());
  ASSERT_TRUE(lobby->BottomMenu);
  EXPECT_TRUE(lobby->BottomMenu->gameObject()->activeInHierarchy());
  EXPECT_TRUE(lobby->BottomMenu->IsOpened());

  // The teammates stand at their spots in the models the content network carries.
  auto spawned = [] {
    CL_Tarnwick_TeammateManager* team = CL_Tarnwick_TeammateManager::Instance();
    return team && !team->spawnedUnits.empty();
  };
  ASSERT_TRUE(RunUntil(spawned, std::chrono::seconds(30)));
  CL_Tarnwick_TeammateManager* team = CL_Tarnwick_TeammateManager::Instance();
  ASSERT_EQ(team->spawnedUnitId.size(), 3u) << "the starting team of three";
  ASSERT_EQ(team->spawnedUnits.size(), 3u);
  size_t standing = 0;
  for (size_t i = 0; i < team->spawnedUnits.size(); ++i) {
    const std::string& id = team->spawnedUnitId[i];
    CB_UnitViewRef* model = team->spawnedUnits[i].Get();
    ASSERT_NE(model, nullptr) << id;
    EXPECT_EQ(model->gameObject()->name(), "Model" + id) << "the model of the unit's own prefab id";
    engine::Transform* spot = model->transform()->parent();
    if (CL_Tarnwick_Teammate* at = spot ? spot->gameObject()->GetComponent<CL_Tarnwick_Teammate>() : nullptr) {
      EXPECT_EQ(at->Unitview.Get(), model) << id;
      ++standing;
    }
  }
  EXPECT_GE(standing, 2u) << "every spot of the set drawn holds one of the team";

  // The day's first login plays the login-bonus book over the lobby; the player presses through
  // the stamp, the close-up and the page.
  auto book = [&]() -> Qv_DailyLoginPrefabMasterController* {
    auto* page = dynamic_cast<CL_LoginEventPage*>(lobby->getPage("LoginEvent"));
    return page ? page->LoginEventController.Get() : nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return book() && book()->isRunning; }, std::chrono::seconds(30)));
  ASSERT_TRUE(RunUntil(
      [&] {
        Qv_DailyLoginPrefabMasterController* m = book();
        if (!m->isRunning) return true;
        if (auto* closeUp = m->showJustReceivedItemScript.Get()) closeUp->darkenButton->SimulateClickOnce();
        m->invisibleClickableInCheckingMode->SimulateClickOnce();
        for (int i = 0; i < 10; ++i) Step();
        return false;
      },
      std::chrono::seconds(60)));

  CUI_URL::Go("Lobby/Message", nullptr);
  auto welcome = [&]() -> CL_MessageListItem* {
    auto* page = dynamic_cast<CL_MessagePage*>(lobby->getPage("Message"));
    if (!page || !page->MessageList) return nullptr;
    for (const auto& row : page->MessageList->Rows())
      if (row && row->gameObject()->activeInHierarchy() && row->Message().Id == "mail_welcome") return row.Get();
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return welcome() != nullptr; }, std::chrono::seconds(30)));
  CL_MessageListItem* row = welcome();
  ASSERT_TRUE(row->MessageTitle);
  EXPECT_EQ(row->MessageTitle->text(), "Welcome");
  EXPECT_TRUE(lobby->getPage("Message")->gameObject()->activeInHierarchy());
}

}  // namespace
