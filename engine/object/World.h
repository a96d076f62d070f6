#pragma once
// The engine's internal state: every live object, the scripts to update, the running step tasks,
// pending destructions and the scenes. Only engine sources include this header.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/loop/AsyncOperation.h"
#include "engine/loop/IEnumerator.h"
#include "engine/base/Ref.h"
#include "engine/scene/SceneManager.h"

namespace engine {
class GameObject;
class MonoBehaviour;
class Component;
}  // namespace engine

namespace engine::detail {

struct CoroutineState {
  enum class Wait { Frame, Seconds, EndOfFrame, Custom, Task, Operation };
  MonoBehaviour* owner = nullptr;
  IEnumerator root;
  std::vector<IEnumerator> stack;
  Wait wait = Wait::Frame;
  int32_t frame = 0;
  double until = 0.0;
  std::shared_ptr<CustomYieldInstruction> custom;
  std::shared_ptr<CoroutineState> target;
  std::shared_ptr<AsyncOperation> operation;
  std::vector<std::weak_ptr<CoroutineState>> waiters;
  bool done = false;
  bool running = false;
};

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

struct PendingDestroy {
  Ref<Object> object;
  double time = 0.0;
};

class World {
 public:
  static World& Get();

  // Objects.
  GameObject* NewGameObject(std::string name, int32_t sceneHandle, bool rect);
  void Attach(GameObject* go, std::unique_ptr<Component> component, bool runHooks);
  void SetActive(GameObject* go, bool value);
  void SetEnabled(MonoBehaviour* mb, bool value);
  void RefreshActive(GameObject* go, bool runHooks);
  void DestroyLater(Object* obj, float delay);
  void DestroyNow(Object* obj);
  void DontDestroyOnLoad(Object* obj);
  GameObject* Clone(const GameObject* original, Transform* parent);
  void Reparent(GameObject* go, GameObject* newParent, int32_t sceneHandle);
  GameObject* CloneTree(const GameObject* src, GameObject* parent, int32_t sceneHandle);
  void SetSceneRecursive(GameObject* go, int32_t handle);

  // Step tasks.
  Coroutine StartCoroutine(MonoBehaviour* owner, IEnumerator routine);
  void Stop(const std::shared_ptr<CoroutineState>& state);
  void StopAll(MonoBehaviour* owner);

  // Scenes.
  SceneData* FindScene(int32_t handle);
  SceneData* ActiveScene();
  int32_t TargetSceneHandle();
  int32_t dontDestroyHandle() const { return dontDestroyHandle_; }

  // Frame phases.
  void RunStartsAndUpdates();
  void ResumeCoroutines();
  void RunLateUpdates();
  void ResumeEndOfFrame();
  void RunDeferredDestroys();
  void UpdateSceneLoads();

  void Reset();

  // Scene manager state.
  struct BuildScene {
    std::string name;
    SceneManager::BuildFunction build;
  };
  std::vector<BuildScene> buildScenes;
  std::vector<std::unique_ptr<SceneData>> scenes;  // loaded and unloaded, in creation order
  std::vector<PendingLoad> loads;
  int32_t activeHandle = 0;
  int32_t buildingHandle = 0;
  Event<Scene, LoadSceneMode> sceneLoaded;
  Event<Scene> sceneUnloaded;
  Event<Scene, Scene> activeSceneChanged;
  bool inFrame = false;

  int32_t CreateScene(std::string name, int32_t buildIndex);
  void RemoveRoot(GameObject* go);

  World();
  void Advance(const std::shared_ptr<CoroutineState>& state);
  void Finish(const std::shared_ptr<CoroutineState>& state);
  void Activate(GameObject* go);
  void Deactivate(GameObject* go);
  void CallHook(MonoBehaviour* mb, void (MonoBehaviour::*hook)());
  void Register(MonoBehaviour* mb);
  void Unregister(MonoBehaviour* mb);
  void DestroyGameObject(GameObject* go, bool topLevel);
  void DestroyComponent(Component* c);
  void ActivateLoad(PendingLoad& load);
  void UnloadScene(SceneData* scene);
  void SetActiveSceneHandle(int32_t handle);
  void Compact();

  std::unordered_set<GameObject*> objects_;
  std::vector<MonoBehaviour*> behaviours_;
  bool behavioursDirty_ = false;
  std::vector<std::shared_ptr<CoroutineState>> coroutines_;
  bool coroutinesDirty_ = false;
  bool inEndOfFrame_ = false;
  std::vector<PendingDestroy> destroys_;
  std::vector<PendingDestroy> destroysScratch_;
  int32_t nextSceneHandle_ = 1;
  int32_t dontDestroyHandle_ = 0;
  bool resetting_ = false;
};

}  // namespace engine::detail
