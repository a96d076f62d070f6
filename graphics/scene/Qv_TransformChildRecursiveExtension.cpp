/*
 * Searches, visits and empties the tree below a transform by walking its child lists recursively.
 * The searches return the first match or null and do not test the starting transform itself.
 */
#include "graphics/scene/Qv_TransformChildRecursiveExtension.h"

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

// Tests all direct children before going deeper, then searches one child's whole subtree after
// another. With children A and B, a match at A/C/X is therefore returned before one at B/X.
engine::Transform* Qv_TransformChildRecursiveExtension::FindChildBreathFirstRecursive(const engine::Transform* parent,
                                                                                       const std::string& name) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->GetChild(i);
    if (child && child->gameObject()->name() == name) return child;
  }
  for (int i = 0; i < parent->childCount(); ++i)
    if (engine::Transform* hit = FindChildBreathFirstRecursive(parent->GetChild(i), name)) return hit;
  return nullptr;
}

engine::Transform* Qv_TransformChildRecursiveExtension::FindDepthreathFirstRecursive(const engine::Transform* parent,
                                                                                      const std::string& name) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->GetChild(i);
    if (!child) continue;
    if (child->gameObject()->name() == name) return child;
    // The child's subtree is finished before its next sibling is tested, so a deep match under the
    // first child wins over the second child itself.
    if (engine::Transform* hit = FindDepthreathFirstRecursive(child, name)) return hit;
  }
  return nullptr;
}

void Qv_TransformChildRecursiveExtension::RunOnChildrenRecursive(engine::GameObject* object,
                                                                 const std::function<void(engine::GameObject*)>& action) {
  if (!object || !action) return;
  // The object comes before its children, so children that the action adds to it are visited too.
  action(object);
  engine::Transform* t = object->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (engine::Transform* child = t->GetChild(i)) RunOnChildrenRecursive(child->gameObject(), action);
}

void Qv_TransformChildRecursiveExtension::DetachAndDestroyChildren(engine::Transform* parent) {
  if (!parent) return;
  // The children are collected first because detaching shortens the list: walking it by index
  // meanwhile would skip every second child.
  std::vector<engine::Transform*> children;
  children.reserve(static_cast<size_t>(parent->childCount()));
  for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i));
  for (engine::Transform* child : children) {
    if (!child) continue;
    // Destroy is deferred, so detaching first is what leaves the parent empty as soon as this
    // returns.
    child->SetParent(nullptr, false);
    engine::Object::Destroy(child->gameObject());
  }
}
