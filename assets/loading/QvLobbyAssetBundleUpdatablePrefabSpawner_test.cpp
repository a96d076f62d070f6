/*
 * Steps a lobby scene holding a scene cache and a spawner through its loads and judges the outcome
 * by the names of the scene's root objects. Templates are written as asset files into a temporary
 * resources folder, each with a root name that tells which one was instantiated. A test must write
 * its templates and set the server id before the lobby is entered, because the spawner chooses its
 * template id in Awake.
 */
#include "assets/loading/QvLobbyAssetBundleUpdatablePrefabSpawner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/app/GlobalTestSupport.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

class SpawnerTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    // The cache is created before the spawner, whose load goes through it; the expected root names
    // follow this order, with the instantiated template last.
    engine::SceneManager::RegisterScene("Lobby2", [](engine::Scene) {
      engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
      engine::GameObject::Create("Spawner")->AddComponent<QvLobbyAssetBundleUpdatablePrefabSpawner>();
    });
    Boot();
    // The lobby opens after the bundle front end is up; its id list here lists nothing.
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
  }
  void TearDown() override {
    engine::Resources::ClearCache();
    GlobalManagerFixture::TearDown();
  }

  // A template among the built-in resources whose root object is named after it.
  void WriteTemplate(const std::string& id, const std::string& rootName) {
    engine::DataAsset asset;
    asset.name = id;
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{id, "name: " + rootName + "\n"}));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a load reads it.
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }

  // Loads the lobby beside the active scene and gives the loads time to end.
  engine::Scene EnterLobby() {
    engine::SceneManager::LoadScene("Lobby2", engine::LoadSceneMode::Additive);
    StepFrames(20);
    return engine::SceneManager::GetSceneByName("Lobby2");
  }
  static std::vector<std::string> RootNames(engine::Scene scene) {
    std::vector<std::string> names;
    for (engine::GameObject* go : scene.GetRootGameObjects()) names.push_back(go->name());
    return names;
  }

  engine::TempDir resources_;
};

using Names = std::vector<std::string>;

TEST_F(SpawnerTest, TheServersOwnTemplateWinsOverTheCommonOne) {
  WriteTemplate("LobbyAssetBundleUpdatablePrefab", "Common");
  WriteTemplate("LobbyAssetBundleUpdatablePrefab_s7", "ForS7");
  engine::PlayerPrefs::SetString("LastServerId", "s7");
  engine::Scene lobby = EnterLobby();
  // Made in the lobby's scene, though another scene is the active one.
  EXPECT_EQ(RootNames(lobby), (Names{"SceneCache", "Spawner", "ForS7"}));
  EXPECT_EQ(engine::GameObject::Find("Common"), nullptr);
}

TEST_F(SpawnerTest, TheCommonTemplateServesWithoutAServerTemplateOrAServer) {
  WriteTemplate("LobbyAssetBundleUpdatablePrefab", "Common");
  // With "s7" the server's template is tried, found missing and replaced by the common one; with
  // an empty id the common one is asked for at once.
  for (const char* server : {"s7", ""}) {
    engine::PlayerPrefs::SetString("LastServerId", server);
    engine::Scene lobby = EnterLobby();
    EXPECT_EQ(RootNames(lobby), (Names{"SceneCache", "Spawner", "Common"})) << "server '" << server << "'";
    // The first lobby must be gone before the second pass, which finds its scene by the same name.
    engine::SceneManager::UnloadSceneAsync(lobby);
    StepFrames(2);
  }
}

TEST_F(SpawnerTest, WithoutAnyTemplateNothingIsMade) {
  // With a server id set, both the server's and the common template are tried, and the second miss
  // does not fall back again.
  engine::PlayerPrefs::SetString("LastServerId", "s7");
  engine::LogCapture log;
  engine::Scene lobby = EnterLobby();
  EXPECT_EQ(RootNames(lobby), (Names{"SceneCache", "Spawner"}));
}

TEST_F(SpawnerTest, ALobbyLeftBeforeTheTemplateCameMakesNothing) {
  WriteTemplate("LobbyAssetBundleUpdatablePrefab", "Common");
  engine::SceneManager::LoadScene("Lobby2", engine::LoadSceneMode::Additive);
  Step();
  engine::SceneManager::UnloadSceneAsync("Lobby2");
  // As many frames as EnterLobby allows, so a completion that still made something would show up
  // here.
  StepFrames(20);
  EXPECT_EQ(engine::GameObject::Find("Common"), nullptr);
}

}  // namespace
