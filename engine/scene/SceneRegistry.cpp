/*
 * Keeps the table of scenes and carries out queued loads and unloads as frames pass.
 * UpdateSceneLoads picks the entries that are due and hands each to ActivateLoad, which destroys
 * old scenes, runs the build function, raises the events and completes the operation. An unloaded
 * scene keeps its entry until Reset, so its handle can still be looked up. Build functions and
 * event handlers may queue more work, so queue entries are copied out before they run.
 */
#include "engine/scene/SceneRegistry.h"

#include <algorithm>
#include <exception>

#include "engine/base/Debug.h"
#include "engine/base/FreePages.h"
#include "engine/base/Guarded.h"
#include "engine/loop/Time.h"
#include "engine/object/ObjectRegistry.h"

namespace engine::detail {

int32_t SceneRegistry::AddBuildScene(std::string name, SceneManager::BuildFunction build) {
  buildScenes_.push_back({std::move(name), std::move(build)});
  return buildSceneCount() - 1;
}

int32_t SceneRegistry::BuildIndexOf(const std::string& name) const {
  // The first match wins, so of two entries with one name only the earlier is found.
  for (size_t i = 0; i < buildScenes_.size(); ++i)
    if (buildScenes_[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

SceneData* SceneRegistry::FindScene(int32_t handle) {
  for (auto& s : scenes_)
    if (s->handle == handle) return s.get();
  return nullptr;
}

int32_t SceneRegistry::TargetSceneHandle() {
  if (buildingHandle_) return buildingHandle_;
  SceneData* active = ActiveScene();
  if (active && active->loaded) return activeHandle_;
  // A single load unloads the active scene before its successor exists, so objects made in between
  // need another home.
  for (auto& s : scenes_)
    if (s->loaded && s->handle != dontDestroyHandle_) return s->handle;
  return dontDestroyHandle_;
}

int32_t SceneRegistry::CreateScene(std::string name, int32_t buildIndex) {
  TouchHierarchy();
  auto scene = std::make_unique<SceneData>();
  scene->handle = nextSceneHandle_++;
  scene->name = std::move(name);
  scene->buildIndex = buildIndex;
  scene->loaded = true;
  int32_t handle = scene->handle;
  scenes_.push_back(std::move(scene));
  return handle;
}

void SceneRegistry::SetActiveSceneHandle(int32_t handle) {
  if (handle == activeHandle_) return;
  Scene previous(activeHandle_);
  // Set before the event, so handlers that ask for the active scene get the new one.
  activeHandle_ = handle;
  Guarded([&] { activeSceneChanged_.Invoke(previous, Scene(handle)); });
}

void SceneRegistry::UnloadScene(SceneData* scene) {
  TouchHierarchy();
  // A copy, since destroying a root can run code that changes the scene's own list.
  auto roots = scene->roots;
  for (GameObject* go : roots) objects_.DestroyIfLive(go);
  scene->roots.clear();
  scene->loaded = false;
  TouchHierarchy();
  Guarded([&] { sceneUnloaded_.Invoke(Scene(scene->handle)); });
}

void SceneRegistry::ActivateLoad(PendingLoad& load) {
  if (load.unload) {
    SceneData* scene = FindScene(load.unloadHandle);
    if (scene && scene->loaded) {
      UnloadScene(scene);
      ReturnFreePages();
      if (activeHandle_ == scene->handle)
        for (auto& s : scenes_)
          if (s->loaded && s->handle != dontDestroyHandle_) {
            SetActiveSceneHandle(s->handle);
            break;
          }
    }
    load.op->Complete();
    return;
  }
  if (load.mode == LoadSceneMode::Single) {
    std::vector<SceneData*> loaded;
    for (auto& s : scenes_)
      if (s->loaded && s->handle != dontDestroyHandle_) loaded.push_back(s.get());
    for (SceneData* s : loaded) UnloadScene(s);
    if (!loaded.empty()) ReturnFreePages();
  }
  const BuildScene& entry = buildScenes_[static_cast<size_t>(load.buildIndex)];
  int32_t handle = CreateScene(entry.name, load.buildIndex);
  // Copied because the build function may register more scenes, which can move the entries and
  // leave the reference dangling.
  auto build = entry.build;
  int32_t previousBuilding = buildingHandle_;
  buildingHandle_ = handle;
  if (build) Guarded([&] { build(Scene(handle)); });
  buildingHandle_ = previousBuilding;
  if (load.mode == LoadSceneMode::Single) {
    SetActiveSceneHandle(handle);
    Time::MarkLevelLoaded();
  }
  Guarded([&] { sceneLoaded_.Invoke(Scene(handle), load.mode); });
  load.op->Complete();
}

void SceneRegistry::UpdateSceneLoads() {
  const int32_t frame = Time::frameCount();
  // Plain loads complete in the first frame after they were asked for, in order.
  for (size_t i = 0; i < loads_.size();) {
    if (loads_[i].immediate && loads_[i].startFrame < frame) {
      PendingLoad load = loads_[i];
      // Removed before it runs, because ActivateLoad can lead to new entries that move the vector;
      // the scan then restarts at 0.
      loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
      ActivateLoad(load);
      i = 0;
    } else {
      ++i;
    }
  }
  // Asynchronous operations run one at a time, in the order they were started.
  for (;;) {
    // Only the head of the line is looked at: a load held back by allowSceneActivation also stops
    // the loads and unloads behind it.
    auto it = std::find_if(loads_.begin(), loads_.end(), [](const PendingLoad& l) { return !l.immediate; });
    if (it == loads_.end() || it->startFrame >= frame) return;
    // With startFrame 0, a load gets 0.9 in frame 1 and activates in frame 2 at the earliest.
    if (!it->unload && it->op->progress() < 0.9f) {
      it->op->SetProgress(0.9f);
      it->startFrame = frame;  // activation in a later frame
      return;
    }
    if (!it->unload && !it->op->allowSceneActivation()) return;
    PendingLoad load = *it;
    loads_.erase(it);
    ActivateLoad(load);
  }
}

void SceneRegistry::Reset() {
  TouchHierarchy();
  loads_.clear();
  buildScenes_.clear();
  scenes_.clear();
  sceneLoaded_.Clear();
  sceneUnloaded_.Clear();
  activeSceneChanged_.Clear();
  buildingHandle_ = 0;
  // nextSceneHandle_ keeps counting, so a handle from before the reset matches no new scene.
  dontDestroyHandle_ = CreateScene("DontDestroyOnLoad", -1);
  activeHandle_ = CreateScene("Untitled", -1);
}

}  // namespace engine::detail
