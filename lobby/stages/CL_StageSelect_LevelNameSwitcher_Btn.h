#pragma once
// A label on the turning difficulty ring that stays upright: after every frame's updates it turns
// itself back by the ring's own turn.
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class CL_StageSelect_LevelNameSwitcher_Btn : public engine::MonoBehaviour {
 public:
  // The turning object whose rotation the label cancels; the parent's parent (the ring) when the
  // template names none.
  engine::Ref<engine::Transform> Rotator;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StageSelect_LevelNameSwitcher_Btn, Rotator)}; }

 protected:
  void LateUpdate() override;
};
