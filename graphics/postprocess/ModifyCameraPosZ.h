#pragma once
// Keeps its object at the local position it started at, moved by a set distance along local z.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class ModifyCameraPosZ : public engine::MonoBehaviour {
 public:
  float posZ = 0.0f;
  engine::Vector3 originalLocalPos;
  void setPosZ(float z) { posZ = z; }

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(ModifyCameraPosZ, posZ)}; }

 protected:
  void Start() override;
  void Update() override;
};
