#pragma once
// The live game objects of the world and their lifecycle: creation, activation, the behaviours to
// start and update, clones, reparenting and destruction (at once or deferred to the end of the
// frame). Only engine sources include this header.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Component;
class GameObject;
class MonoBehaviour;
class Object;
class Transform;
}  // namespace engine

namespace engine::detail {

class SceneRegistry;
class TaskScheduler;

// Counts the changes a walk of the loaded scenes' objects would see: objects made, moved,
// reordered or destroyed, components added or removed, scenes made or unloaded. A list gathered
// by such a walk stays true while the count is the same.
uint64_t HierarchyVersion();
void TouchHierarchy();

// Counts the changes that may let a behaviour run its frame hooks or stop it: behaviours enabled
// or disabled, objects activated or deactivated, behaviours registered, started or gone. Which
// behaviours a frame loop's pass may call stays the same while the count does.
void TouchRunnable();

class ObjectRegistry {
 public:
  // Objects live in the scenes' root lists; a behaviour's step tasks stop with it.
  ObjectRegistry(SceneRegistry& scenes, TaskScheduler& tasks) : scenes_(scenes), tasks_(tasks) {}

  GameObject* NewGameObject(std::string name, int32_t sceneHandle, bool rect);
  void Attach(GameObject* go, std::unique_ptr<Component> component, bool runHooks);
  void SetActive(GameObject* go, bool value);
  void SetEnabled(MonoBehaviour* mb, bool value);
  void DestroyLater(Object* obj, float delay);
  void DestroyNow(Object* obj);
  // Destroys the object unless it was destroyed already (the pointer is not followed then).
  void DestroyIfLive(GameObject* go);
  void DontDestroyOnLoad(Object* obj);
  GameObject* Clone(const GameObject* original, Transform* parent);
  void Reparent(GameObject* go, GameObject* newParent);
  // Moves a root object to another scene's root list.
  void MoveToScene(GameObject* go, int32_t sceneHandle);
  // A behaviour that goes away on its own leaves the update list.
  void Unregister(MonoBehaviour* mb);

  // Frame phases.
  void RunStartsAndUpdates();
  void RunLateUpdates();
  void RunDeferredDestroys();

  // Deletes every object without calling its hooks.
  void Reset();

 private:
  struct PendingDestroy {
    Ref<Object> object;
    double time = 0.0;
  };

  void RefreshActive(GameObject* go);
  // Records each source object with its clone in made.
  GameObject* CloneTree(const GameObject* src, GameObject* parent, int32_t sceneHandle,
                        std::vector<std::pair<const GameObject*, GameObject*>>& made);
  void SetSceneRecursive(GameObject* go, int32_t handle);
  void RemoveRoot(GameObject* go);
  void Activate(GameObject* go);
  void Deactivate(GameObject* go);
  void CallHook(MonoBehaviour* mb, void (MonoBehaviour::*hook)());
  void Register(MonoBehaviour* mb);
  void DestroyGameObject(GameObject* go, bool topLevel);
  void DestroyComponent(Component* c);
  void Compact();

  SceneRegistry& scenes_;
  TaskScheduler& tasks_;
  std::unordered_set<GameObject*> objects_;
  std::vector<MonoBehaviour*> behaviours_;
  bool behavioursDirty_ = false;
  // Parts of behaviours_ in its order (that of registration), each kept for one pass of the frame
  // loop so that the pass looks only at the behaviours it may call: those not started yet, and
  // those whose Update or LateUpdate is not known to be empty. A behaviour gone leaves a null
  // (dirty) until the list is compacted before its pass.
  struct HookList {
    std::vector<MonoBehaviour*> items;
    bool dirty = false;
    // The places in items of the behaviours its last pass called, while that pass saw no change
    // that may let another one run or stop one (TouchRunnable): kept for the count it was made
    // at. A pass that begins at the same count calls the same behaviours, in the same order, and
    // skips the walk over those that cannot run (the behaviours of hidden pages and idle objects).
    std::vector<uint32_t> ran;
    uint64_t ranAt = ~uint64_t{0};
  };
  // One pass over a hook list: the behaviours started, whose hook is not known to be empty and
  // that run their frame hooks, in the list's order, as far as the list reached when it began.
  void RunPass(HookList& list, bool MonoBehaviour::*empty, void (MonoBehaviour::*hook)());
  static void ListAdd(HookList& list, MonoBehaviour* mb, size_t MonoBehaviour::*slot);
  static void ListRemove(HookList& list, MonoBehaviour* mb, size_t MonoBehaviour::*slot);
  // Drops the nulls and the behaviours the pass no longer needs (keep says which stay).
  static void ListCompact(HookList& list, size_t MonoBehaviour::*slot, bool (*keep)(const MonoBehaviour*));
  HookList unstarted_;
  // The count at which a pass over the unstarted behaviours last found none to start and saw no
  // change: until it changes, none of them can start.
  uint64_t nothingToStartAt_ = ~uint64_t{0};
  std::vector<uint32_t> ranScratch_;
  HookList updaters_;
  HookList lateUpdaters_;
  std::vector<PendingDestroy> destroys_;
  std::vector<PendingDestroy> destroysScratch_;
};

}  // namespace engine::detail
