#include "core/BuildScenes.h"

#include "core/Bootstrap.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

namespace BuildScenes {

void Register() {
  // Build scene 0 carries the persistent objects of the client.
  engine::SceneManager::RegisterScene("Main", [](engine::Scene) {});
}

void StartBootstrap() { engine::GameObject::Create("Bootstrap")->AddComponent<Bootstrap>(); }

}  // namespace BuildScenes
