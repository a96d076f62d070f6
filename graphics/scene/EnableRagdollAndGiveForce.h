#pragma once
// A test tool with two on-screen buttons: "kill" switches the characters' animators off and throws
// the rigid bodies around a point outward, "unkill" switches the animators on again.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

class EnableRagdollAndGiveForce : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<engine::Animator>> targetCharAnimators;
  engine::Ref<engine::Transform> forceExplodePoint;
  float forceIntensity = 1.0f;
  float radius = 1.0f;
  float uplifeModify = 0.0f;
  engine::ForceMode forceMode = engine::ForceMode::Impulse;

  static constexpr const char* kKillLabel = "kill";
  static constexpr const char* kUnkillLabel = "unkill";

  void Kill();
  void Unkill();

  static constexpr auto Fields() {
    using E = EnableRagdollAndGiveForce;
    return record::FieldList{CLIENT_FIELD(E, targetCharAnimators), CLIENT_FIELD(E, forceExplodePoint),
                             CLIENT_FIELD(E, forceIntensity),      CLIENT_FIELD(E, radius),
                             CLIENT_FIELD(E, uplifeModify),        CLIENT_FIELD(E, forceMode)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGUI();
  int32_t guiHandler_ = 0;
};
