#pragma once
// The camera rig of a wanted-boss view: the scale its boss model takes, and the camera's pose
// eased toward a closer pose on screens narrower than 16:9 (reached at 4:3), so the boss stays in
// frame on tablets.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

class CL_WorldBossCameraPrefab : public engine::MonoBehaviour {
 public:
  float targetUnitPrefabScale = 1.0f;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Transform> aspect_4_3_CameraTransformOverride;
  engine::Vector3 originalCameraPosition;
  engine::Quaternion originalCameraRotation;

  float TargetUnitPrefabScale() const { return targetUnitPrefabScale; }

  // How far toward the 4:3 pose a screen of this width / height puts a camera: 0 at 16:9 and
  // wider, 1 at 4:3 and narrower.
  static float NarrowScreenWeight(float aspect);
  // Places the camera between its own pose and the override's local pose by the screen's weight;
  // at 16:9 or wider, or without an override, the camera is left as it is.
  static void FitCameraToScreenShape(engine::Transform* camera, engine::Vector3 originalPosition,
                                     engine::Quaternion originalRotation, const engine::Transform* override4_3,
                                     float aspect);
  // The current screen's width / height (1 for a screen of no height).
  static float ScreenAspect();

  static constexpr auto Fields() {
    using C = CL_WorldBossCameraPrefab;
    return record::FieldList{CLIENT_FIELD(C, targetUnitPrefabScale), CLIENT_FIELD(C, cam),
                             CLIENT_FIELD(C, aspect_4_3_CameraTransformOverride)};
  }

 protected:
  void Awake() override;
  void LateUpdate() override;
};
