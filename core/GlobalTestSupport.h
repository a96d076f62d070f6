#pragma once
// Test support: a fresh world with the client's scenes, a temporary persistent data path and the
// global manager's carrier scene loaded, on the deterministic frame loop.
#include <gtest/gtest.h>

#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "assets/loading/CObjLoaderProxy.h"
#include "assets/transfer/ReDoMainReq.h"
#include "core/CB_Coroutine.h"
#include "core/CGlobalManager.h"
#include "core/CPlayerPrefs.h"
#include "engine/Application.h"
#include "engine/EngineFixture.h"
#include "engine/InputSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/TempDir.h"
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
