#pragma once
// The shadow-map light's rig: aims the light (a tilt joint under a turn joint) and chooses what the
// light camera draws and which projection convention the sampling draws need, per use.
#include <cstdint>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "graphics/characters/QvCharWeaponShadowMapRenderer.h"

enum class QvCharWeaponShadowMapMode : int32_t { Victory = 0, UnitDetail = 1 };
CLIENT_ENUM(QvCharWeaponShadowMapMode, Victory, UnitDetail);

class QvCharWeaponShadowMapRootController : public engine::MonoBehaviour {
 public:
  using Mode = QvCharWeaponShadowMapMode;
  float lightDowntAngleInDegree = 37.5f;
  float lightRotateAngleInDegree = 180.0f;
  Mode mode = Mode::UnitDetail;
  engine::Ref<QvCharWeaponShadowMapRenderer> shadowMapRenderer;
  engine::Ref<engine::Transform> cameraUpRotationTransform;
  engine::Ref<engine::Transform> cameraYAxisRotationTransform;
  int32_t VictoryModeLayerMask = 0;
  int32_t UnitDetailModeLayerMask = 0;

  // One frame's choice.
  void Apply();

  static constexpr auto Fields() {
    using R = QvCharWeaponShadowMapRootController;
    return record::FieldList{CLIENT_FIELD(R, lightDowntAngleInDegree), CLIENT_FIELD(R, lightRotateAngleInDegree),
                             CLIENT_FIELD(R, mode), CLIENT_FIELD(R, shadowMapRenderer),
                             CLIENT_FIELD(R, cameraUpRotationTransform), CLIENT_FIELD(R, cameraYAxisRotationTransform),
                             CLIENT_FIELD(R, VictoryModeLayerMask), CLIENT_FIELD(R, UnitDetailModeLayerMask)};
  }

 protected:
  void Update() override { Apply(); }
};
