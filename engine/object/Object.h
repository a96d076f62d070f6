#pragma once
// Base of every engine object: a name, an instance id and a liveness cell that weak handles read.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

namespace detail {
class ObjectRegistry;
}

class GameObject;
class Transform;

class Object {
 public:
  Object();
  explicit Object(std::string name);
  // A copy is a new object: same name, its own id and liveness.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& name() const { return name_; }
  void name(std::string value) { name_ = std::move(value); }
  int32_t GetInstanceID() const { return instanceId_; }
  // True once Destroy was asked for this object (it still lives until the end of the frame).
  bool IsPendingDestroy() const { return pendingDestroy_; }

  // Destroys the object at the end of the current frame, or at the first frame end at least
  // `delay` seconds of scaled time later. A game object takes its children and components along.
  static void Destroy(Object* obj, float delay = 0.0f);
  static void DestroyImmediate(Object* obj);
  // Keeps the object's root game object alive across single scene loads.
  static void DontDestroyOnLoad(Object* obj);
  // Clones a game object tree with its components; the clone's root is named "<name>(Clone)".
  static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
  // Clones the component's game object tree and returns the clone's matching component.
  template <class T>
  static T* Instantiate(const T* original, Transform* parent = nullptr);

  // The cell weak handles share: holds this object until it is destroyed, then null.
  const std::shared_ptr<Object*>& LivenessCell() const { return cell_; }

 private:
  friend class GameObject;
  friend class detail::ObjectRegistry;
  friend class Component;
  std::string name_;
  int32_t instanceId_;
  bool pendingDestroy_ = false;
  std::shared_ptr<Object*> cell_;
};

}  // namespace engine
