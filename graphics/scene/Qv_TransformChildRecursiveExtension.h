#pragma once
// Searches and walks over a transform tree by name: breadth first (a direct child wins over any
// deeper one, as cut-ins look up their anchors), depth first (the first child's subtree before
// the next child), and an action run on an object and everything below it, inactive ones included.
// Beside them, the clearing of a parent that renderers do before they place a new model.
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Qv_TransformChildRecursiveExtension {
 public:
  static engine::Transform* FindChildBreathFirstRecursive(const engine::Transform* parent, const std::string& name);
  static engine::Transform* FindDepthreathFirstRecursive(const engine::Transform* parent, const std::string& name);
  // The object first, then each descendant depth first; nothing for none.
  static void RunOnChildrenRecursive(engine::GameObject* object, const std::function<void(engine::GameObject*)>& action);
  // Takes every child off the parent at once, so that an object placed under it next is its only
  // child straight away (destruction waits for the end of the frame), and destroys them. Nothing
  // for none.
  static void DetachAndDestroyChildren(engine::Transform* parent);
};
