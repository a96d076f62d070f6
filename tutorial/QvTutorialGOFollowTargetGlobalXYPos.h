#pragma once
// Keeps a button's copy on the real button: after every frame's updates each object of the copy
// takes the x and y of the matching object of the real one (the root its laid-out place in the
// tutorial layer), matched by their order in the subtree as captured on first use.
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class QvTutorialGOFollowTargetGlobalXYPos
    : public engine::Cloneable<QvTutorialGOFollowTargetGlobalXYPos, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Transform> followTarget;
  std::vector<engine::Ref<engine::Transform>> cloneButtonAllTransform;
  std::vector<engine::Ref<engine::Transform>> originalButtonAllTransform;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvTutorialGOFollowTargetGlobalXYPos, followTarget)}; }

  void TriggerUpdateOnce();

 protected:
  void LateUpdate() override { TriggerUpdateOnce(); }

 private:
  bool captured_ = false;
};
