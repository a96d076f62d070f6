#include "tutorial/QvTutorialGOFollowTargetGlobalXYPos.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "ui/tutorial/QvTutorialLayout.h"

CLIENT_REGISTER_COMPONENT(QvTutorialGOFollowTargetGlobalXYPos);

namespace {
void FollowCollect(engine::Transform* at, std::vector<engine::Ref<engine::Transform>>& out) {
  if (!at || !at->gameObject()->activeInHierarchy()) return;
  out.emplace_back(at);
  for (int i = 0; i < at->childCount(); ++i) FollowCollect(at->GetChild(i), out);
}
}  // namespace

void QvTutorialGOFollowTargetGlobalXYPos::TriggerUpdateOnce() {
  if (!captured_) {
    captured_ = true;
    FollowCollect(transform(), cloneButtonAllTransform);
    FollowCollect(followTarget.Get(), originalButtonAllTransform);
  }
  const size_t n = std::min(cloneButtonAllTransform.size(), originalButtonAllTransform.size());
  for (size_t i = 0; i < n; ++i) {
    engine::Transform* copy = cloneButtonAllTransform[i].Get();
    engine::Transform* real = originalButtonAllTransform[i].Get();
    if (!copy || !real || copy->IsPendingDestroy() || real->IsPendingDestroy()) continue;
    // The copy's root stands on a full-screen root of the tutorial layer: it takes the real
    // root's laid-out place; below it, each object takes its match's place in its parent, so the
    // copy is laid out as the real one is.
    const engine::Vector3 to = i == 0 ? qv_tutorial_layout::PivotOf(real) : real->localPosition();
    const engine::Vector3 own = copy->localPosition();
    copy->localPosition({to.x, to.y, own.z});
  }
}
