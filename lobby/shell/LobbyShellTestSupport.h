#pragma once
// Test support for the lobby shell: a booted global manager, built-in page templates in a fresh
// folder (one per registered page, read through the game's own template reader), the lobby shell
// built as the lobby scene builds it, and the steps to reach a ready lobby.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/GlobalTestSupport.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

namespace lobby_testing {

// The page class of each registered key, as the page's template names it.
inline const std::vector<std::pair<std::string, std::string>>& PageClasses() {
  static const std::vector<std::pair<std::string, std::string>> classes = {
      {"Forge", "CL_ForgePage"},
      {"StageSelect", "CL_StageSelectPage"},
      {"TeamEdit", "CL_TeamEditPage"},
      {"Team", "CL_TeamPage"},
      {"Lottery", "CL_LotteryPage"},
      {"Warehouse", "CL_WarehousePage"},
      {"Arena", "CL_ArenaPage"},
      {"Shop", "CL_ShopPage"},
      {"ItemInventory", "CL_ItemInventoryPage"},
      {"WeaponInventory", "CL_WeaponInventoryPage"},
      {"Friend", "CL_FriendPage"},
      {"Setting", "CL_SettingPage"},
      {"Mission", "CL_MissionPage"},
      {"Chat", "CL_ChatPage"},
      {"Message", "CL_MessagePage"},
      {"Store", "CL_StorePage"},
      {"BundleStore", "CBundleStoreView"},
      {"News", "CL_NewsPage"},
      {"FirstTimeIAP", "CL_FirstTimeIAPPage"},
      {"LoginEvent", "CL_LoginEventPage"},
      {"PlayerInfo", "CL_PlayerInfoPage"},
      {"Event", "CL_EventPage"},
      {"Instruction", "CL_InstructionPage"},
  };
  return classes;
}

// The player holds a flag, as its grant from the server leaves it in the inventory.
inline void OwnFlag(const std::string& flag) {
  CPlayerInfo::CInventory::SavedItem item;
  item.InvId = "inv-" + flag;
  item.ItemId = flag;
  item.Quantity = 1;
  CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, CPlayerInfo::CInventory::EItemType::flag,
                                                       CPlayerInfo::CInventory::EInventoryType::REGULAR);
}

class LobbyShellFixture : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    ASSERT_NE(Boot(), nullptr);
    // Pages load their templates once the bundle front end is up (its id list here lists nothing),
    // through the player-loop runner.
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
  }
  void TearDown() override {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    GlobalManagerFixture::TearDown();
  }

  // A built-in template: one object carrying the component type.
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }
  // The templates of every registered page, under the page manager's template ids.
  void WriteAllPageTemplates() {
    for (const auto& [key, type] : PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
  }

  CGlobalManager::CLobbyScene::CLobbyUrlHistory& History() { return *CLobbyManager::History(); }

  // Builds the shell and steps until the page manager is ready.
  CLobbyManager* EnterLobby() {
    CLobbyManager* manager = CLobbySceneBuilder::Build();
    for (int i = 0; i < 200 && !manager->Ready(); ++i) Step();
    EXPECT_TRUE(manager->Ready());
    StepFrames(2);  // the shell's parts start their own work a frame after the lobby is ready
    return manager;
  }
  // Navigates and steps until no page load is pending (a page load lasts at least 0.8 s).
  void GoAndSettle(const std::string& url, std::shared_ptr<CSON> cson = nullptr) {
    CUI_URL::Go(url, cson);
    Settle();
  }
  void Settle(int frames = 120) { StepFrames(frames, 1.0f / 60.0f); }

  engine::TempDir resources_;
};

}  // namespace lobby_testing
