/*
 * Keeps the parent and child links of transforms usable and turns local values into world values
 * and back. Writing a local value only marks the transform and its descendants stale; the next
 * world read composes what is stale, from the farthest stale ancestor down. The world setters
 * convert through the parent and end in the local setters, so they take the same path. Sibling
 * order lives in the parent's child list or, for a root, in its scene's root list.
 */
#include "engine/object/Transform.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/object/World.h"

namespace engine {

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  if (p && (p == this || p->IsChildOf(this))) {
    Debug::LogError("A transform cannot be parented to itself or to one of its descendants.");
    return;
  }
  // Read before Reparent, since afterwards these would be composed from the new parent and the old
  // world pose would be lost.
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();
  detail::World::Get().objects().Reparent(gameObject(), p ? p->gameObject() : nullptr);
  if (worldPositionStays) {
    position(pos);
    rotation(rot);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // A zero parent scale can't be divided out, so that axis becomes 0. Otherwise a world scale of
    // 6 under a parent scale of 2 gives a local scale of 3.
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    localScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
  }
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Each step takes the first child with the name and never goes back to try a later one of the same
// name. For "A/B" the first pass matches A and moves start to 2, and the second matches B, finds
// no further slash and returns it.
Transform* Transform::Find(const std::string& path) const {
  // The path's names are compared in place: a look-up by path runs many times a frame, and a copy
  // of each name would cost more than the walk.
  const std::string_view whole = path;
  const Transform* current = this;
  size_t start = 0;
  while (current) {
    size_t slash = whole.find('/', start);
    const std::string_view part = whole.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : current->children_)
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    if (!next || slash == std::string::npos) return const_cast<Transform*>(next);
    current = next;
    start = slash + 1;
  }
  return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself; a null ancestor gives
// false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

namespace {
std::vector<GameObject*>* RootList(const Transform* t) {
  auto* scene = detail::World::Get().scenes().FindScene(t->gameObject()->scene().handle());
  return scene ? &scene->roots : nullptr;
}
}  // namespace

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  auto* roots = RootList(this);
  if (!roots) return 0;
  auto it = std::find(roots->begin(), roots->end(), gameObject());
  return static_cast<int>(it - roots->begin());
}

namespace {
template <class V, class T>
void MoveTo(V& list, T item, int index) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  const size_t from = static_cast<size_t>(it - list.begin());
  // The clamp lets any index through, and SetAsLastSibling relies on that. The index is the final
  // place, counted after the erase: moving A to 2 in A B C D leaves B C D, then gives B C A D.
  const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1));
  // An object already in its place leaves the order, and the lists gathered in it, as they are.
  if (at == from) return;
  detail::TouchHierarchy();
  list.erase(it);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    MoveTo(parent_->children_, this, index);
  } else if (auto* roots = RootList(this)) {
    MoveTo(*roots, gameObject(), index);
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// The flag is set before the descent, and a child already stale is passed over because everything
// below it is stale too.
void Transform::MarkWorldStale() {
  worldStale_ = true;
  for (Transform* c : children_)
    if (!c->worldStale_) c->MarkWorldStale();
}

void Transform::ComposeWorld() const {
  // The stale transforms from this one up to the first one kept (or past the root), nearest first;
  // they are composed from the farthest down, each from its parent's kept values.
  constexpr int kKept = 64;
  // The nearest 64 stale transforms fit on the stack and only deeper chains spill into the vector.
  // The spilled ones are the farther ancestors, so they are composed first; with 70 stale, 6
  // spill.
  const Transform* stale[kKept];
  std::vector<const Transform*> more;
  int n = 0;
  for (const Transform* at = this; at && at->worldStale_; at = at->parent_) {
    if (n < kKept)
      stale[n++] = at;
    else
      more.push_back(at);
  }
  auto compose = [](const Transform* c) {
    WorldPose& w = c->world_;
    if (const Transform* p = c->parent_) {
      const WorldPose& pw = p->world_;
      w.position = pw.position + pw.rotation * Vector3::Scale(pw.scale, c->localPosition_);
      w.rotation = pw.rotation * c->localRotation_;
      // Scales multiply axis by axis without regard to rotation, so skew from a rotated child
      // under an unevenly scaled parent is not represented.
      w.scale = Vector3::Scale(pw.scale, c->localScale_);
    } else {
      w = {c->localPosition_, c->localRotation_, c->localScale_};
    }
    c->worldStale_ = false;
  };
  for (auto it = more.rbegin(); it != more.rend(); ++it) compose(*it);
  for (int i = n - 1; i >= 0; --i) compose(stale[i]);
}

void Transform::position(Vector3 world) { localPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

void Transform::rotation(Quaternion world) {
  localRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  const WorldPose& pose = World();
  return pose.position + pose.rotation * Vector3::Scale(pose.scale, local);
}

// Undoes TransformPoint in reverse order: translation, rotation, then scale. Unrotated at x 10
// with scale 2, world x 16 gives (16 - 10) / 2 = 3. An axis with zero scale yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 v = Quaternion::Inverse(rotation()) * (world - position());
  Vector3 s = lossyScale();
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

}  // namespace engine
