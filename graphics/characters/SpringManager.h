#pragma once
// The spring bones of a character model (hair and cloth that swing after the body) and the
// manager at the model's root that drives them. Nothing is simulated here: the settings are the
// state a later simulation or a test reads. A setting asset is copied in with assignWith.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CSpringBoneSetting;

class SpringBone : public engine::MonoBehaviour {
 public:
  float stiffnessForce = 0.0f;
  float dragForce = 0.0f;
  engine::Vector3 springForce;
  float threshold = 0.0f;
  bool angleConstraint = false;
  engine::Ref<engine::GameObject> angleTransformSpace;
  engine::Vector3 angleConstraintDirection;
  float angleFactor = 0.0f;

  static constexpr auto Fields() {
    using B = SpringBone;
    return record::FieldList{CLIENT_FIELD(B, stiffnessForce), CLIENT_FIELD(B, dragForce), CLIENT_FIELD(B, springForce),
                      CLIENT_FIELD(B, threshold), CLIENT_FIELD(B, angleConstraint), CLIENT_FIELD(B, angleFactor)};
  }
};

class SpringManager : public engine::MonoBehaviour {
 public:
  // 0 stops the simulation.
  float dynamicRatio = 1.0f;
  // The simulation runs only while this is set.
  bool shouldUpdate = true;
  float stiffnessForce = 0.0f;
  engine::AnimationCurve stiffnessCurve;
  float dragForce = 0.0f;
  engine::AnimationCurve dragCurve;
  std::vector<engine::Ref<SpringBone>> springBones;

  static constexpr auto Fields() {
    using M = SpringManager;
    return record::FieldList{CLIENT_FIELD(M, dynamicRatio), CLIENT_FIELD(M, stiffnessForce), CLIENT_FIELD(M, dragForce),
                      CLIENT_FIELD(M, springBones)};
  }

  // Takes the setting's global values, and each bone the values of the setting's entry for its
  // path below this object (bones without an entry keep theirs).
  void assignWith(const CSpringBoneSetting& setting);
  // The path of a bone below this object ("Hair/Hair_1"), empty for one outside it.
  std::string PathOf(const SpringBone& bone) const;
};
