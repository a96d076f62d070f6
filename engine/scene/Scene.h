#pragma once
// A scene value: a handle to a loaded (or formerly loaded) scene.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  Scene() = default;
  explicit Scene(int32_t handle) : handle_(handle) {}

  int32_t handle() const { return handle_; }
  // False for a default scene value or a handle the engine does not know.
  bool IsValid() const;
  const std::string& name() const;
  int32_t buildIndex() const;
  bool isLoaded() const;
  int32_t rootCount() const;
  std::vector<GameObject*> GetRootGameObjects() const;

  bool operator==(const Scene& o) const { return handle_ == o.handle_; }

 private:
  int32_t handle_ = 0;
};

}  // namespace engine
