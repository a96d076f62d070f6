#pragma once
// The scenes of the world: the build list, every scene made so far (loaded or unloaded), the
// active one, the loads and unloads waiting for their frame, and the scene events. Only engine
// sources include this header.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/loop/AsyncOperation.h"
#include "engine/scene/SceneManager.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace engine::detail {

class ObjectRegistry;

struct SceneData {
  int32_t handle = 0;
  std::string name;
  int32_t buildIndex = -1;
  bool loaded = false;
  std::vector<GameObject*> roots;
};

struct PendingLoad {
  std::shared_ptr<AsyncOperation> op;
  int32_t buildIndex = -1;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool unload = false;
  int32_t unloadHandle = 0;
  bool immediate = false;
  int32_t startFrame = 0;
};

class SceneRegistry {
 public:
  // Unloading a scene destroys its objects through the object registry.
  explicit SceneRegistry(ObjectRegistry& objects) : objects_(objects) {}

  // The build list.
  int32_t AddBuildScene(std::string name, SceneManager::BuildFunction build);
  int32_t buildSceneCount() const { return static_cast<int32_t>(buildScenes_.size()); }
  // The build index of the name, or -1.
  int32_t BuildIndexOf(const std::string& name) const;
  const std::string& BuildSceneName(int32_t buildIndex) const { return buildScenes_[static_cast<size_t>(buildIndex)].name; }

  // Every scene made so far, loaded or unloaded, in creation order.
  const std::vector<std::unique_ptr<SceneData>>& all() const { return scenes_; }
  SceneData* FindScene(int32_t handle);
  SceneData* ActiveScene() { return FindScene(activeHandle_); }
  int32_t activeHandle() const { return activeHandle_; }
  void SetActiveSceneHandle(int32_t handle);
  int32_t dontDestroyHandle() const { return dontDestroyHandle_; }
  // The scene a new object goes to: the one being built, else the active one when loaded, else
  // the first loaded one.
  int32_t TargetSceneHandle();

  // Queues a load or unload for UpdateSceneLoads.
  void Queue(PendingLoad load) { loads_.push_back(std::move(load)); }
  // Frame phase: completes the loads whose frame has come.
  void UpdateSceneLoads();

  Event<Scene, LoadSceneMode>& sceneLoaded() { return sceneLoaded_; }
  Event<Scene>& sceneUnloaded() { return sceneUnloaded_; }
  Event<Scene, Scene>& activeSceneChanged() { return activeSceneChanged_; }

  // Forgets every scene, load, build entry and event handler; makes the DontDestroyOnLoad scene
  // and an empty active one. The objects are gone already.
  void Reset();

 private:
  struct BuildScene {
    std::string name;
    SceneManager::BuildFunction build;
  };

  int32_t CreateScene(std::string name, int32_t buildIndex);
  void ActivateLoad(PendingLoad& load);
  void UnloadScene(SceneData* scene);

  ObjectRegistry& objects_;
  std::vector<BuildScene> buildScenes_;
  std::vector<std::unique_ptr<SceneData>> scenes_;
  std::vector<PendingLoad> loads_;
  int32_t activeHandle_ = 0;
  int32_t buildingHandle_ = 0;
  int32_t nextSceneHandle_ = 1;
  int32_t dontDestroyHandle_ = 0;
  Event<Scene, LoadSceneMode> sceneLoaded_;
  Event<Scene> sceneUnloaded_;
  Event<Scene, Scene> activeSceneChanged_;
};

}  // namespace engine::detail
