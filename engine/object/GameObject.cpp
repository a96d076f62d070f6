/*
 * Creates scene objects, owns their components and searches the loaded scenes by name. Creation,
 * activation and attaching go to the object registry of detail::World, while turning a transform
 * into a RectTransform is done here by relinking the hierarchy. The transform is kept in the first
 * slot of the component list, and transform_ points at that same object.
 */
#include "engine/object/GameObject.h"

#include "engine/object/RectTransform.h"
#include "engine/object/World.h"

namespace engine {

// The list owns the transform and transform_ only points into it. Being pushed first, it can be
// replaced at components_[0] by AddRectTransform and is destroyed last by the destructor, which
// pops from the back.
GameObject::GameObject(std::string name, bool rect) : Object(std::move(name)) {
  std::unique_ptr<Transform> t;
  if (rect)
    t = std::make_unique<RectTransform>();
  else
    t = std::make_unique<Transform>();
  t->gameObject_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Scripts go before the transform they may still look at.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
  auto& world = detail::World::Get();
  return world.objects().NewGameObject(std::move(name), world.scenes().TargetSceneHandle(), false);
}

GameObject* GameObject::Create(std::string name, Scene scene) {
  return detail::World::Get().objects().NewGameObject(std::move(name), scene.handle(), false);
}

GameObject* GameObject::CreateUI(std::string name, Transform* parent) {
  auto& world = detail::World::Get();
  GameObject* go = world.objects().NewGameObject(std::move(name), world.scenes().TargetSceneHandle(), true);
  if (parent) go->transform_->SetParent(parent, false);
  return go;
}

Scene GameObject::scene() const { return Scene(sceneHandle_); }

void GameObject::SetActive(bool value) { detail::World::Get().objects().SetActive(this, value); }

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  detail::World::Get().objects().Attach(this, std::move(component), true);
}

RectTransform* GameObject::AddRectTransform() {
  if (auto* rt = dynamic_cast<RectTransform*>(transform_)) return rt;
  detail::TouchHierarchy();
  auto rt = std::make_unique<RectTransform>();
  Transform* old = transform_;
  rt->gameObject_ = this;
  rt->localPosition(old->localPosition());
  rt->localRotation(old->localRotation());
  rt->localScale(old->localScale());
  rt->parent_ = old->parent_;
  rt->children_ = old->children_;
  for (Transform* child : rt->children_) child->parent_ = rt.get();
  // Overwriting the slot in place keeps the sibling order. A root needs no such step, because
  // scenes list GameObjects and not transforms.
  if (old->parent_)
    for (auto& sibling : old->parent_->children_)
      if (sibling == old) sibling = rt.get();
  // The children's kept world values stay right, but a stale parent marks its whole tree stale.
  rt->MarkWorldStale();
  RectTransform* raw = rt.get();
  transform_ = raw;
  // This destroys the old transform, so it must follow the last use of old and the relinking of
  // its parent and children.
  components_[0] = std::move(rt);
  return raw;
}

GameObject* GameObject::ParentObject() const {
  Transform* p = transform_->parent();
  return p ? p->gameObject() : nullptr;
}

GameObject* GameObject::Find(const std::string& name) {
  GameObject* found = nullptr;
  for (auto& scene : detail::World::Get().scenes().all()) {
    if (!scene->loaded) continue;
    for (GameObject* root : scene->roots) {
      root->VisitHierarchy(false, [&](const GameObject* go) {
        // Returning true ends the walk, so of several active objects with one name the first in
        // scene, root and depth-first order wins.
        if (go->name() == name) found = const_cast<GameObject*>(go);
        return found != nullptr;
      });
      if (found) return found;
    }
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::AllRootGameObjects() {
  std::vector<GameObject*> out;
  for (auto& scene : detail::World::Get().scenes().all())
    if (scene->loaded) out.insert(out.end(), scene->roots.begin(), scene->roots.end());
  return out;
}

}  // namespace engine
