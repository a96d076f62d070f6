/*
 * Registers the built-in scenes together with the code that fills them, and creates the Bootstrap
 * object.
 */
#include "core/app/BuildScenes.h"

#include "core/app/Bootstrap.h"
#include "core/app/CGlobalManager.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "publish/boot/CPrepareManager.h"
#include "publish/boot/CTitleManager.h"

namespace BuildScenes {

void Register() {
  // One registered scene is enough to skip the whole list, so a repeated call adds no duplicates.
  if (engine::SceneManager::sceneCountInBuildSettings() > 0) return;
  // Registration order matters to code that loads scenes by index.
  engine::SceneManager::RegisterScene("Prepare", [](engine::Scene) {
    // Comes before CPrepareManager, so the managers are reachable when that component wakes.
    CGlobalManager::CreatePersistentObject();
    engine::GameObject::Create("CPrepareManager")->AddComponent<CPrepareManager>();
  });
  engine::SceneManager::RegisterScene("InterScene", [](engine::Scene) {});
  engine::SceneManager::RegisterScene("Title", [](engine::Scene) {
    engine::GameObject::Create("CTitleManager")->AddComponent<CTitleManager>();
  });
  engine::SceneManager::RegisterScene("Lobby", [](engine::Scene) { CLobbySceneBuilder::Build(); });
  engine::SceneManager::RegisterScene("BattleLoader", [](engine::Scene) {});
}

void StartBootstrap() { engine::GameObject::Create("Bootstrap")->AddComponent<Bootstrap>(); }

}  // namespace BuildScenes
