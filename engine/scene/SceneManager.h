#pragma once
// Scenes built by code, registered by name and build index; single and additive loads.
#include <functional>
#include <memory>
#include <string>

#include "engine/loop/AsyncOperation.h"
#include "engine/base/Event.h"
#include "engine/scene/Scene.h"

namespace engine {

enum class LoadSceneMode : int32_t { Single = 0, Additive = 1 };

class SceneManager {
 public:
  using BuildFunction = std::function<void(Scene)>;

  // Adds a scene to the build; returns its build index (the next free one). The build function
  // creates the scene's objects; objects it creates go into the scene being loaded.
  static int32_t RegisterScene(const std::string& name, BuildFunction build);
  static int32_t sceneCountInBuildSettings();
  // The registered name of a build index, or empty.
  static std::string GetSceneNameByBuildIndex(int32_t buildIndex);

  // Starts a load that completes at the start of the next frame. Unknown scenes log an error.
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int32_t buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Starts a load that runs over frames: progress reaches 0.9 in the first frame, the scene is
  // activated in a later frame once allowSceneActivation is set. Loads run one after another.
  // Returns null (and logs an error) for an unknown scene.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int32_t buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // Unloads a loaded scene in the next frame; null when the scene is not loaded or the last one.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

  static Scene GetActiveScene();
  // Makes a loaded scene the active one (new objects go there); false when it is not loaded.
  static bool SetActiveScene(Scene scene);
  static Scene GetSceneByName(const std::string& name);
  static Scene GetSceneByBuildIndex(int32_t buildIndex);
  // The loaded scenes, in load order (the scene of surviving objects is not among them).
  static int32_t sceneCount();
  static Scene GetSceneAt(int32_t index);
  // Moves a root game object into another loaded scene.
  static void MoveGameObjectToScene(class GameObject* go, Scene scene);

  static Event<Scene, LoadSceneMode>& sceneLoaded();
  static Event<Scene>& sceneUnloaded();
  static Event<Scene, Scene>& activeSceneChanged();
};

}  // namespace engine
