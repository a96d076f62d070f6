#pragma once
// The component on a spawned unit model that points at its parts: the body-part helper and the
// animator that plays its motions.
#include "battle/units/CB_HierarchyHelper.h"
#include "engine/anim/Animator.h"
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CB_UnitViewRef : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_HierarchyHelper> hierarchyHelper;
  engine::Ref<engine::Animator> animator;

  static constexpr auto Fields() {
    return std::tuple{CLIENT_FIELD(CB_UnitViewRef, hierarchyHelper), CLIENT_FIELD(CB_UnitViewRef, animator)};
  }
};
