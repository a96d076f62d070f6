#pragma once
// Orbits its object about the world's up axis through a target at `speed` degrees a second,
// always looking at the target.
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class CamRotate : public engine::MonoBehaviour {
 public:
  float speed = 1.0f;
  engine::Ref<engine::Transform> target;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CamRotate, speed), CLIENT_FIELD(CamRotate, target)}; }

 protected:
  void Update() override;
};
