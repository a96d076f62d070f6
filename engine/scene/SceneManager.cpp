#include "engine/scene/SceneManager.h"

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"
#include "engine/object/World.h"

namespace engine {

namespace {

detail::World& W() { return detail::World::Get(); }

int32_t IndexOf(const std::string& name) {
  auto& scenes = W().buildScenes;
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

std::shared_ptr<AsyncOperation> Queue(int32_t buildIndex, LoadSceneMode mode, bool immediate,
                                      const std::string& what) {
  if (buildIndex < 0 || buildIndex >= static_cast<int32_t>(W().buildScenes.size())) {
    Debug::LogError("Scene '" + what +
                    "' couldn't be loaded because it has not been added to the build settings.");
    return nullptr;
  }
  detail::PendingLoad load;
  load.op = std::make_shared<AsyncOperation>();
  load.buildIndex = buildIndex;
  load.mode = mode;
  load.immediate = immediate;
  load.startFrame = Time::frameCount();
  W().loads.push_back(load);
  return load.op;
}

}  // namespace

int32_t SceneManager::RegisterScene(const std::string& name, BuildFunction build) {
  W().buildScenes.push_back({name, std::move(build)});
  return static_cast<int32_t>(W().buildScenes.size()) - 1;
}

int32_t SceneManager::sceneCountInBuildSettings() { return static_cast<int32_t>(W().buildScenes.size()); }

std::string SceneManager::GetSceneNameByBuildIndex(int32_t buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) return {};
  return W().buildScenes[static_cast<size_t>(buildIndex)].name;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  Queue(IndexOf(name), mode, true, name);
}

void SceneManager::LoadScene(int32_t buildIndex, LoadSceneMode mode) {
  Queue(buildIndex, mode, true, "#" + std::to_string(buildIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  return Queue(IndexOf(name), mode, false, name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int32_t buildIndex, LoadSceneMode mode) {
  return Queue(buildIndex, mode, false, "#" + std::to_string(buildIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  auto* data = W().FindScene(scene.handle());
  if (!data || !data->loaded || data->handle == W().dontDestroyHandle()) return nullptr;
  if (sceneCount() <= 1) {
    Debug::LogWarning("Unloading the last loaded scene " + data->name + " is not supported.");
    return nullptr;
  }
  detail::PendingLoad load;
  load.op = std::make_shared<AsyncOperation>();
  load.unload = true;
  load.unloadHandle = data->handle;
  load.startFrame = Time::frameCount();
  W().loads.push_back(load);
  return load.op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  return UnloadSceneAsync(GetSceneByName(name));
}

Scene SceneManager::GetActiveScene() { return Scene(W().activeHandle); }

bool SceneManager::SetActiveScene(Scene scene) {
  auto* data = W().FindScene(scene.handle());
  if (!data || !data->loaded || data->handle == W().dontDestroyHandle()) return false;
  W().SetActiveSceneHandle(data->handle);
  return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : W().scenes)
    if (s->loaded && s->handle != W().dontDestroyHandle() && s->name == name) return Scene(s->handle);
  return Scene();
}

Scene SceneManager::GetSceneByBuildIndex(int32_t buildIndex) {
  for (auto& s : W().scenes)
    if (s->loaded && s->handle != W().dontDestroyHandle() && s->buildIndex == buildIndex && buildIndex >= 0)
      return Scene(s->handle);
  return Scene();
}

int32_t SceneManager::sceneCount() {
  int32_t n = 0;
  for (auto& s : W().scenes)
    if (s->loaded && s->handle != W().dontDestroyHandle()) ++n;
  return n;
}

Scene SceneManager::GetSceneAt(int32_t index) {
  int32_t n = 0;
  for (auto& s : W().scenes)
    if (s->loaded && s->handle != W().dontDestroyHandle())
      if (n++ == index) return Scene(s->handle);
  return Scene();
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
  auto* data = W().FindScene(scene.handle());
  if (!go || !data || !data->loaded) return;
  if (go->transform()->parent()) {
    Debug::LogError("Only root game objects can be moved to another scene.");
    return;
  }
  W().RemoveRoot(go);
  W().SetSceneRecursive(go, data->handle);
  data->roots.push_back(go);
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return W().sceneLoaded; }
Event<Scene>& SceneManager::sceneUnloaded() { return W().sceneUnloaded; }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return W().activeSceneChanged; }

}  // namespace engine
