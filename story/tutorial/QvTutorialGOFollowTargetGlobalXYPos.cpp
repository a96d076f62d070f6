/*
 * Lays one object tree over another by giving each node the global x and y of its counterpart
 * while keeping its own z, with counterparts paired by their order in a walk of the active nodes.
 */
#include "story/tutorial/QvTutorialGOFollowTargetGlobalXYPos.h"

#include <algorithm>

#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvTutorialGOFollowTargetGlobalXYPos);

namespace {
void FollowCollect(engine::Transform* at, std::vector<engine::Ref<engine::Transform>>& out) {
  // An inactive node ends its whole branch. Parents are listed before their children, so moving a
  // parent later cannot shift a child that has already been placed.
  if (!at || !at->gameObject()->activeInHierarchy()) return;
  out.emplace_back(at);
  for (int i = 0; i < at->childCount(); ++i) FollowCollect(at->GetChild(i), out);
}
}  // namespace

void QvTutorialGOFollowTargetGlobalXYPos::TriggerUpdateOnce() {
  // Both trees are walked only on the first call, so followTarget must be set before it, and nodes
  // added or activated afterwards are not followed.
  if (!captured_) {
    captured_ = true;
    FollowCollect(transform(), cloneButtonAllTransform);
    FollowCollect(followTarget.Get(), originalButtonAllTransform);
  }
  // If the trees differ in size, the nodes beyond the shorter list are left where they are.
  const size_t n = std::min(cloneButtonAllTransform.size(), originalButtonAllTransform.size());
  for (size_t i = 0; i < n; ++i) {
    engine::Transform* copy = cloneButtonAllTransform[i].Get();
    engine::Transform* real = originalButtonAllTransform[i].Get();
    if (!copy || !real || copy->IsPendingDestroy() || real->IsPendingDestroy()) continue;
    const engine::Vector3 to = real->position();
    copy->position({to.x, to.y, copy->position().z});
  }
}
