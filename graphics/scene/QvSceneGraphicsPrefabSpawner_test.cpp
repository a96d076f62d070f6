/*
 * Runs the spawner against a template file on disk and a real camera rig, once with no lobby and
 * once with one. The fixture builds the rig, the setting and the file; Spawner() then makes the
 * object and steps one frame, after which the tests look at the scene roots, the rig and the
 * component itself.
 */
#include "graphics/scene/QvSceneGraphicsPrefabSpawner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/core/CB_Camera.h"
#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "lobby/shell/CLobbyManager.h"
#include "root/GraphicsHooks.h"

namespace {

class SceneGraphicsSpawnerTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Resources::SetRoot(dir_.path());
    // Nothing cached under an earlier root may answer for the file written below.
    engine::Resources::ClearCache();
    engine::DataAsset asset{"fx_fog", {std::make_shared<engine::TextAsset>(engine::TextAsset{"fx_fog", "name: Fog\n"})}};
    // The template goes through the real encoding into a file named after its id, so the spawner's
    // reference to fx_fog loads it by the ordinary path.
    std::ofstream(std::filesystem::path(dir_.path()) / "fx_fog.asset", std::ios::binary) << engine::Resources::Encode(asset);
    engine::GameObject* rigGo = engine::GameObject::Create("Rig");
    rig_ = rigGo->AddComponent<CB_Camera>();
    engine::GameObject* offset = engine::GameObject::Create("Offset");
    offset->transform()->SetParent(rigGo->transform(), false);
    rig_->m_offsetTransfrom = engine::Ref<engine::Transform>(offset->transform());
    auto* setting = engine::GameObject::Create("CameraSetting")->AddComponent<CB_CameraPerSceneSetting>();
    // Both values differ from the rig's untouched pose, so a rig that was never moved can't pass
    // for a placed one.
    setting->CameraPosition = {3.0f, 4.0f, -5.0f};
    setting->CameraRotation = {0.0f, 90.0f, 0.0f};
  }
  void TearDown() override {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
  // A spawner of the fog template, made and started.
  engine::GameObject* Spawner() {
    engine::GameObject* go = engine::GameObject::Create("SceneGraphics");
    // The object stays inactive while the list is filled; Awake reads spawnList just once, so
    // activation has to come after it.
    go->SetActive(false);
    go->AddComponent<QvSceneGraphicsPrefabSpawner>()->spawnList = {engine::AssetRef<engine::ObjectTemplate>{"fx_fog"}};
    go->SetActive(true);
    Step();
    return go;
  }
  // Counts root objects alone, so a copy placed under a parent would not be found.
  static int RootsNamed(const std::string& name) {
    int count = 0;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      if (root->name() == name) ++count;
    return count;
  }
  engine::TempDir dir_;
  CB_Camera* rig_ = nullptr;
};

TEST_F(SceneGraphicsSpawnerTest, OutsideTheLobbyItPlacesItsGraphicsAtTheRootMovesTheRigAndGoes) {
  engine::GameObject* go = Spawner();
  EXPECT_EQ(RootsNamed("Fog"), 1);
  EXPECT_EQ(rig_->transform()->localPosition(), engine::Vector3(3.0f, 4.0f, -5.0f));
  // A turn of 90 degrees about y takes forward (0, 0, 1) to (1, 0, 0), hence x near 1.
  const engine::Vector3 forward = rig_->m_offsetTransfrom->localRotation() * engine::Vector3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f) << "the offset is turned a quarter about the vertical";
  // A further frame lets the removal asked for in Start take effect.
  Step();
  EXPECT_EQ(go->GetComponent<QvSceneGraphicsPrefabSpawner>(), nullptr) << "it removes itself once started";
}

TEST_F(SceneGraphicsSpawnerTest, InsideTheLobbyItDoesNothing) {
  // The program asks the lobby through the hook the global manager installs; this test has none.
  GraphicsHooks::Install();
  engine::GameObject* lobbyGo = engine::GameObject::Create("Lobby");
  // The lobby object is inactive and its manager is set as the instance by hand, so the manager
  // need not start up for the check to find it.
  lobbyGo->SetActive(false);
  CLobbyManager::SetInstance(lobbyGo->AddComponent<CLobbyManager>());
  engine::GameObject* go = Spawner();
  // The same extra frame as in the other test, so a removal would have shown by now.
  Step();
  EXPECT_EQ(RootsNamed("Fog"), 0);
  EXPECT_EQ(rig_->transform()->localPosition(), engine::Vector3());
  EXPECT_NE(go->GetComponent<QvSceneGraphicsPrefabSpawner>(), nullptr);
}

}  // namespace
