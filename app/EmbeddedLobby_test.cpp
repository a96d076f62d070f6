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

TEST_F(EmbeddedLobbyTest, AfterLoginTheLobbyShowsItsMenusAndTheMailboxWithTheServersMail) {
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
