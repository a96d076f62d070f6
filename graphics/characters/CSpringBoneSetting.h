#pragma once
// The spring-bone settings of one character model (the secondary motion of hair and cloth): the
// global settings of the model's spring manager and the settings of each bone, keyed by the bone
// object's path in the model. Authored and loaded as a data asset whose part "setting" holds the
// record as text; it never changes at run time.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/app/Resources.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"

class CSpringBoneSetting {
 public:
  struct SpringManagerSetting {
    float dynamicRatio = 0.0f;
    float stiffnessForce = 0.0f;
    engine::AnimationCurve stiffnessCurve;
    float dragForce = 0.0f;
    engine::AnimationCurve dragCurve;
    // Kept with the asset; not read at run time.
    std::vector<std::string> springBonePaths;
    static constexpr auto Fields() {
      using S = SpringManagerSetting;
      return record::FieldList{CLIENT_FIELD(S, dynamicRatio), CLIENT_FIELD(S, stiffnessForce), CLIENT_FIELD(S, stiffnessCurve),
                               CLIENT_FIELD(S, dragForce),    CLIENT_FIELD(S, dragCurve),      CLIENT_FIELD(S, springBonePaths)};
    }
  };
  struct SpringBone {
    std::string GO_path;
    float StiffnessForce = 0.0f;
    float DragForce = 0.0f;
    engine::Vector3 SpringForce;
    float Threshold = 0.0f;
    bool AngleConstraint = false;
    std::string AngleTranfromSpace_path;
    engine::Vector3 AngleConstraintDirection;
    float AngleFactor = 0.0f;
    // Kept with the asset; the copy into a model does not read it.
    bool isUseEachBoneForceSettings = false;
    static constexpr auto Fields() {
      using B = SpringBone;
      return record::FieldList{CLIENT_FIELD(B, GO_path),          CLIENT_FIELD(B, StiffnessForce),
                        CLIENT_FIELD(B, DragForce),        CLIENT_FIELD(B, SpringForce),
                        CLIENT_FIELD(B, Threshold),        CLIENT_FIELD(B, AngleConstraint),
                        CLIENT_FIELD(B, AngleTranfromSpace_path), CLIENT_FIELD(B, AngleConstraintDirection),
                        CLIENT_FIELD(B, AngleFactor),      CLIENT_FIELD(B, isUseEachBoneForceSettings)};
    }
  };

  SpringManagerSetting SpringManager;
  std::vector<SpringBone> SpringBones;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CSpringBoneSetting, SpringManager), CLIENT_FIELD(CSpringBoneSetting, SpringBones)};
  }

  // Settings of more bones are refused.
  static constexpr size_t kMaxBones = 4096;
  static std::shared_ptr<CSpringBoneSetting> FromDataAsset(const engine::DataAsset& data);

  // The first bone entry whose path is exactly that path (letter case counts), or none.
  const SpringBone* GetSpringBone(const std::string& path) const;
};
