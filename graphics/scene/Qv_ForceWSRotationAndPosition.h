#pragma once
// Pins its object to a world-space pose every frame: the reference's position moved by a world
// offset, and a fixed world rotation (Euler degrees), whatever its parents do.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class Qv_ForceWSRotationAndPosition : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Transform> refPosTransform;
  engine::Vector3 forceRotationWS;
  engine::Vector3 forcePositionOffsetWS;

  static constexpr auto Fields() {
    using F = Qv_ForceWSRotationAndPosition;
    return record::FieldList{CLIENT_FIELD(F, refPosTransform), CLIENT_FIELD(F, forceRotationWS),
                             CLIENT_FIELD(F, forcePositionOffsetWS)};
  }

 protected:
  void Update() override;
};
