#pragma once
// Test support: a fresh world with the client's scenes, a temporary persistent data path and the
// global manager's carrier scene loaded, on the deterministic frame loop.
#include <gtest/gtest.h>

#include "core/app/CGlobalManager.h"
#include "engine/app/Application.h"
#include "engine/testing/EngineFixture.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TempDir.h"

namespace client_testing {

class GlobalManagerFixture : public engine::testing::EngineFixture {
 protected:
  // The engine fixture puts every registered static back (ResetRegistry); the store then opens
  // in a fresh folder.
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir_.path());
    RegisterScenes();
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
