#pragma once
// A scene object: a transform, a list of components, an active flag, a layer, a tag and a scene.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/scene/Scene.h"

namespace engine {

class Transform;
class MonoBehaviour;

namespace detail {
class ObjectRegistry;
}

class GameObject final : public Object {
 public:
  // Creates an object at the root of the active scene (or of the scene being loaded).
  static GameObject* Create(std::string name = "New Game Object");
  // Creates an object at the root of the given scene (the active one when it is not loaded).
  static GameObject* Create(std::string name, Scene scene);
  // Creates an object whose transform is a RectTransform.
  static GameObject* CreateUI(std::string name, Transform* parent = nullptr);

  ~GameObject() override;

  Transform* transform() const { return transform_; }
  Scene scene() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  int32_t layer() const { return layer_; }
  void layer(int32_t value) { layer_ = value; }
  const std::string& tag() const { return tag_; }
  void tag(std::string value) { tag_ = std::move(value); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }

  // Adds a component; on an active object a script gets Awake and, when enabled, OnEnable inside
  // this call. Adding a RectTransform turns the transform into one and returns it.
  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "a component type");
    if constexpr (std::is_same_v<T, class RectTransform>) {
      return AddRectTransform();
    } else if constexpr (std::is_same_v<T, Transform>) {
      return transform_;
    } else {
      auto owned = std::make_unique<T>();
      T* raw = owned.get();
      Attach(std::move(owned));
      return raw;
    }
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object's or a descendant's component, depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitHierarchy(includeInactive, [&](const GameObject* go) {
      found = go->GetComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitHierarchy(includeInactive, [&](const GameObject* go) {
      for (T* t : go->GetComponents<T>()) out.push_back(t);
      return false;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->ParentObject())
      if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Finds an active object by name in the loaded scenes.
  static GameObject* Find(const std::string& name);
  // The root objects of every loaded scene and the surviving objects, in scene order.
  static std::vector<GameObject*> AllRootGameObjects();
  // The components of that type on every object of the loaded scenes and the surviving objects.
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* root : AllRootGameObjects())
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
  }

 private:
  friend class detail::ObjectRegistry;
  friend class Object;
  friend class Transform;
  explicit GameObject(std::string name, bool rect);

  void Attach(std::unique_ptr<Component> component);
  class RectTransform* AddRectTransform();
  GameObject* ParentObject() const;
  template <class F>
  bool VisitHierarchy(bool includeInactive, F&& f) const;

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  int32_t layer_ = 0;
  std::string tag_ = "Untagged";
  int32_t sceneHandle_ = 0;
};

}  // namespace engine

#include "engine/object/Transform.h"

namespace engine {

template <class F>
bool GameObject::VisitHierarchy(bool includeInactive, F&& f) const {
  if (!includeInactive && !activeInHierarchy_) return false;
  if (f(this)) return true;
  for (Transform* child : transform_->children_)
    if (child->gameObject()->VisitHierarchy(includeInactive, f)) return true;
  return false;
}

template <class T>
T* Object::Instantiate(const T* original, Transform* parent) {
  static_assert(std::is_base_of_v<Component, T>, "a component type");
  if (!original || !original->gameObject()) return nullptr;
  // The clone's component of the same type and rank as the original among its object's.
  auto same = original->gameObject()->template GetComponents<T>();
  size_t rank = 0;
  while (rank < same.size() && same[rank] != original) ++rank;
  GameObject* clone = Instantiate(original->gameObject(), parent);
  auto found = clone->template GetComponents<T>();
  return rank < found.size() ? found[rank] : nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}

}  // namespace engine
