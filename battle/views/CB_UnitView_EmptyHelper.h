#pragma once
// The visual of a unit that has no model of its own: when it starts, the template named by the
// unit's design parameter "GeneratePrefabId" is placed under it, and a renderer the template names
// for the selection outline draws the unit's outline. CB_UnitView_AnimationHelper is an empty
// marker that model templates may carry.
#include <tuple>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CB_UnitViewRef;

class CB_UnitView_EmptyHelper : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_UnitViewRef> UnitViewRef;
  // The visual placed, or null.
  engine::GameObject* Generated() const { return generated_.Get(); }

 protected:
  void Start() override;

 private:
  engine::Ref<engine::GameObject> generated_;
};

class CB_UnitView_AnimationHelper : public engine::MonoBehaviour {};
