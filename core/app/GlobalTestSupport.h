#pragma once
// Test support: a fresh world with the client's scenes, a temporary persistent data path and the
// global manager's carrier scene loaded, on the deterministic frame loop.
#include <gtest/gtest.h>

#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "assets/loading/CObjLoaderProxy.h"
#include "assets/transfer/ReDoMainReq.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/app/Application.h"
#include "engine/testing/EngineFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TempDir.h"
#include "publish/kits/CPublishManager.h"
#include "services/analytics/TASDKHelper.h"

namespace client_testing {

class GlobalManagerFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::ResetForTests();
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::PlayerPrefs::Reload();
    CPlayerPrefs::ResetCachesForTests();
    engine::InputSystem::ResetForTests();
    CGlobalManager::_editor_CleanCache();
    CB_Coroutine::Clear();
    AssetBundleDownloader::ResetForTests();
    CAssetBundleManager::SceneLoaderConcrete::ResetForTests();
    CObjLoaderProxy::ResetForTests();
    ReDoMainReq::ResetForTests();
    TASDKHelper::ResetForTests();
    CPublishManager::SetKitFactory(nullptr);
    RegisterScenes();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    CGlobalManager::_editor_CleanCache();
    CPublishManager::SetKitFactory(nullptr);
    engine::InputSystem::ResetForTests();
    engine::PlayerPrefs::Reload();
    CPlayerPrefs::ResetCachesForTests();
    engine::Application::ResetForTests();
  }

  // Build index 0 carries the persistent object; the others are built in, empty.
  virtual void RegisterScenes() {
    engine::SceneManager::RegisterScene("Carrier", [](engine::Scene) { CGlobalManager::CreatePersistentObject(); });
    for (const char* name : {"InterScene", "Title", "Prepare", "Lobby", "BattleLoader", "Other"})
      engine::SceneManager::RegisterScene(name, [](engine::Scene) {});
  }

  // Loads the carrier scene and steps until it is there.
  CGlobalManager* Boot() {
    engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single);
    Step();
    return CGlobalManager::Instance();
  }

  engine::TempDir dir_;
};

}  // namespace client_testing
