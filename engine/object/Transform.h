#pragma once
// Position, rotation and scale of a game object, and its place in the object hierarchy.
#include <vector>

#include "engine/object/Component.h"
#include "engine/base/Math.h"

namespace engine {

namespace detail {
class ObjectRegistry;
}

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override = default;

  Transform* parent() const { return parent_; }
  // Moves this object under the parent (null: to the root of its scene). With worldPositionStays
  // the world position, rotation and scale are kept; otherwise the local values are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  void parent(Transform* p) { SetParent(p, true); }
  Transform* root() const;

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  Vector3 localPosition() const { return localPosition_; }
  void localPosition(Vector3 v) {
    localPosition_ = v;
    WorldMoved();
  }
  Quaternion localRotation() const { return localRotation_; }
  void localRotation(Quaternion q) {
    localRotation_ = q;
    WorldMoved();
  }
  Vector3 localScale() const { return localScale_; }
  void localScale(Vector3 v) {
    localScale_ = v;
    WorldMoved();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void localEulerAngles(Vector3 e) { localRotation(Quaternion::Euler(e)); }

  Vector3 position() const { return World().position; }
  void position(Vector3 world);
  Quaternion rotation() const { return World().rotation; }
  void rotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void eulerAngles(Vector3 e) { rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const { return World().scale; }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

 private:
  friend class GameObject;
  friend class detail::ObjectRegistry;

  // The world position, rotation and scale, composed from the parent's world values and the local
  // ones. It is kept between reads and marked stale whenever a local value or a parent changes:
  // a stale transform's descendants are all stale too, so marking stops at one already stale.
  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
  };
  const WorldPose& World() const {
    if (worldStale_) ComposeWorld();
    return world_;
  }
  void ComposeWorld() const;
  void WorldMoved() {
    if (!worldStale_) MarkWorldStale();
  }
  // Marks this transform and every descendant not yet marked.
  void MarkWorldStale();

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  mutable WorldPose world_;
  mutable bool worldStale_ = true;
};

}  // namespace engine
