/*
 * Turns scene requests into entries on the registry's queue and answers lookups over the scenes it
 * holds. Loads and unloads are only queued here, and the caller follows them through the returned
 * operation. Lookups and counts skip scenes that are not loaded and the don't-destroy scene.
 */
#include "engine/scene/SceneManager.h"

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"
#include "engine/object/World.h"

namespace engine {

namespace {

detail::SceneRegistry& Scenes() { return detail::World::Get().scenes(); }

// Shared by all four load calls. An index outside the build list is logged and gives null, so
// callers of the async forms must check the result; what only names the scene in that message.
std::shared_ptr<AsyncOperation> Queue(int32_t buildIndex, LoadSceneMode mode, bool immediate,
                                      const std::string& what) {
  if (buildIndex < 0 || buildIndex >= Scenes().buildSceneCount()) {
    Debug::LogError("Scene '" + what +
                    "' couldn't be loaded because it has not been added to the build settings.");
    return nullptr;
  }
  detail::PendingLoad load;
  // The queue entry and the caller share this operation.
  load.op = std::make_shared<AsyncOperation>();
  load.buildIndex = buildIndex;
  load.mode = mode;
  load.immediate = immediate;
  load.startFrame = Time::frameCount();
  Scenes().Queue(load);
  return load.op;
}

}  // namespace

int32_t SceneManager::RegisterScene(const std::string& name, BuildFunction build) {
  return Scenes().AddBuildScene(name, std::move(build));
}

int32_t SceneManager::sceneCountInBuildSettings() { return Scenes().buildSceneCount(); }

std::string SceneManager::GetSceneNameByBuildIndex(int32_t buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) return {};
  return Scenes().BuildSceneName(buildIndex);
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  // The operation is dropped, so a failed load shows only in the log.
  Queue(Scenes().BuildIndexOf(name), mode, true, name);
}

void SceneManager::LoadScene(int32_t buildIndex, LoadSceneMode mode) {
  Queue(buildIndex, mode, true, "#" + std::to_string(buildIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  return Queue(Scenes().BuildIndexOf(name), mode, false, name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int32_t buildIndex, LoadSceneMode mode) {
  return Queue(buildIndex, mode, false, "#" + std::to_string(buildIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  auto* data = Scenes().FindScene(scene.handle());
  // The don't-destroy scene can't be unloaded, nor can one that is already gone.
  if (!data || !data->loaded || data->handle == Scenes().dontDestroyHandle()) return nullptr;
  // At least one ordinary scene has to stay loaded. The don't-destroy scene is not in this count,
  // so it can't stand in for the last one.
  if (sceneCount() <= 1) {
    Debug::LogWarning("Unloading the last loaded scene " + data->name + " is not supported.");
    return nullptr;
  }
  detail::PendingLoad load;
  load.op = std::make_shared<AsyncOperation>();
  load.unload = true;
  load.unloadHandle = data->handle;
  load.startFrame = Time::frameCount();
  Scenes().Queue(load);
  return load.op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  // When no loaded scene has the name, the default Scene with handle 0 is passed on.
  return UnloadSceneAsync(GetSceneByName(name));
}

Scene SceneManager::GetActiveScene() { return Scene(Scenes().activeHandle()); }

bool SceneManager::SetActiveScene(Scene scene) {
  auto* data = Scenes().FindScene(scene.handle());
  // The active scene must be loaded and can't be the don't-destroy scene.
  if (!data || !data->loaded || data->handle == Scenes().dontDestroyHandle()) return false;
  Scenes().SetActiveSceneHandle(data->handle);
  return true;
}

// The first match in registry order wins when several loaded scenes share a name.
Scene SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : Scenes().all())
    if (s->loaded && s->handle != Scenes().dontDestroyHandle() && s->name == name) return Scene(s->handle);
  return Scene();
}

// A negative index finds nothing, even if a scene's own build index is negative.
Scene SceneManager::GetSceneByBuildIndex(int32_t buildIndex) {
  for (auto& s : Scenes().all())
    if (s->loaded && s->handle != Scenes().dontDestroyHandle() && s->buildIndex == buildIndex && buildIndex >= 0)
      return Scene(s->handle);
  return Scene();
}

int32_t SceneManager::sceneCount() {
  int32_t n = 0;
  for (auto& s : Scenes().all())
    if (s->loaded && s->handle != Scenes().dontDestroyHandle()) ++n;
  return n;
}

// Counts by the same rule as sceneCount, so indexes 0 to sceneCount() - 1 are filled. With a
// loaded, an unloaded and another loaded scene, index 1 gives the third. Other indexes give the
// default Scene.
Scene SceneManager::GetSceneAt(int32_t index) {
  int32_t n = 0;
  for (auto& s : Scenes().all())
    if (s->loaded && s->handle != Scenes().dontDestroyHandle())
      if (n++ == index) return Scene(s->handle);
  return Scene();
}

// Unlike SetActiveScene, this accepts the don't-destroy scene as a target.
void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
  auto* data = Scenes().FindScene(scene.handle());
  if (!go || !data || !data->loaded) return;
  // A child belongs to its parent's hierarchy, so it must be detached before it can move.
  if (go->transform()->parent()) {
    Debug::LogError("Only root game objects can be moved to another scene.");
    return;
  }
  detail::World::Get().objects().MoveToScene(go, data->handle);
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return Scenes().sceneLoaded(); }
Event<Scene>& SceneManager::sceneUnloaded() { return Scenes().sceneUnloaded(); }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return Scenes().activeSceneChanged(); }

}  // namespace engine
