#pragma once
// The spring bones of a character model (hair and cloth that swing after the body) and the
// manager at the model's root that drives them once per late frame. A setting asset is copied in
// with assignWith.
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

class SpringManager;

// A sphere the tips of spring bones stay out of; its centre is its transform's position.
class SpringCollider : public engine::MonoBehaviour {
 public:
  float radius = 0.5f;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(SpringCollider, radius)}; }
};

// One bone of a swinging chain. Its tip (the child's position at rest) follows Verlet steps under
// stiffness, drag and a constant force, keeps the bone's length, stays out of the colliders and,
// when asked, inside a cone; the bone then turns toward the tip.
class SpringBone : public engine::MonoBehaviour {
 public:
  // The step of the simulation: the engine's fixed step, whatever the frame time.
  static constexpr float kFixedTimeStep = 0.02f;

  engine::Ref<engine::Transform> child;
  engine::Vector3 boneAxis{-1.0f, 0.0f, 0.0f};
  float radius = 0.05f;
  bool isUseEachBoneForceSettings = false;
  float stiffnessForce = 0.01f;
  float dragForce = 0.4f;
  engine::Vector3 springForce{0.0f, -0.0001f, 0.0f};
  std::vector<engine::Ref<SpringCollider>> colliders;
  bool debug = false;
  float threshold = 0.01f;
  float springLength = 0.0f;
  engine::Quaternion localRotation;
  engine::Ref<engine::Transform> trs;
  engine::Vector3 currTipPos;
  engine::Vector3 prevTipPos;
  engine::Ref<engine::Transform> org;
  engine::Ref<SpringManager> managerRef;
  bool angleConstraint = false;
  engine::Ref<engine::GameObject> angleTranfromSpace;
  engine::Vector3 angleConstraintDirection{-1.0f, 0.0f, 0.0f};
  float angleFactor = 0.8f;
  float angleLengthCos = 0.0f;
  float angleLengthSin = 0.0f;

  static constexpr auto Fields() {
    using B = SpringBone;
    return record::FieldList{CLIENT_FIELD(B, child),          CLIENT_FIELD(B, boneAxis),
                             CLIENT_FIELD(B, radius),         CLIENT_FIELD(B, isUseEachBoneForceSettings),
                             CLIENT_FIELD(B, stiffnessForce), CLIENT_FIELD(B, dragForce),
                             CLIENT_FIELD(B, springForce),    CLIENT_FIELD(B, colliders),
                             CLIENT_FIELD(B, debug),          CLIENT_FIELD(B, threshold),
                             CLIENT_FIELD(B, angleConstraint), CLIENT_FIELD(B, angleTranfromSpace),
                             CLIENT_FIELD(B, angleConstraintDirection), CLIENT_FIELD(B, angleFactor)};
  }

  void Awake() override;
  void Start() override;
  // Takes the rest length and tip from the child and the cone's sizes from angleFactor. Runs once
  // at start; a step of a bone that has not started yet runs it first.
  void SetUpAtStart();
  // Recomputes the cone axis and sizes after angleFactor changed.
  void UpdateAngleSizes();
  // One simulation step; the manager calls it.
  void UpdateSpring();

 private:
  bool started_ = false;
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
                      CLIENT_FIELD(M, springBones), CLIENT_FIELD(M, stiffnessCurve), CLIENT_FIELD(M, dragCurve)};
  }

  // Takes the setting's global values, and each bone the values of the setting's entry for its
  // path up to the model's "Group" object (bones without an entry keep theirs).
  void assignWith(const CSpringBoneSetting& setting);
  // The path of a bone below this object ("Hair/Hair_1"), empty for one outside it.
  std::string PathOf(const SpringBone& bone) const;
  // The object's name with its parents' names in front, up to and including the first parent
  // named stopName (when it is not empty), else up to the root.
  static std::string getGameObjectPath(const engine::GameObject* object, const std::string& stopName);
  // Spreads the base stiffness and drag over the chain by their curves.
  void UpdateParameters();
  void UpdateParameter(const std::string& fieldName, float baseValue, const engine::AnimationCurve& curve);

  void Start() override;
  void LateUpdate() override;
};
