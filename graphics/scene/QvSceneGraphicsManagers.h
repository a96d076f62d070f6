#pragma once
// The scene-wide graphics managers that cinematics switch for a moment and put back: the
// characters' shader settings, the environment's see-through clip around a point, multisampling,
// automatic dynamic resolution, the scene's visual root and whether the main camera draws 3D UI. Each is a single instance of
// its scene and may be absent; Current() is null then. Nothing is drawn: the state is what a
// renderer or a test reads.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/characters/Qv_CharGraphicsController.h"

template <class T>
class QvSceneSingle : public engine::MonoBehaviour {
 public:
  static T* Current();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class Qv_CharGraphicsManager : public QvSceneSingle<Qv_CharGraphicsManager> {
 public:
  // The graphics controllers of every character of the scene, in creation order.
  std::vector<Qv_CharGraphicsController*> AllCharRenderer() const;
  float SystemCharShaderTex2DBiasValue = 0.0f;
  float globalOutlineWidthOffsetExtraAdd = 0.0f;
  // The depth pre-pass drawn before the transparent parts of characters, forced for close-ups.
  bool forceUse2PassZPrePassTransparent = false;
  static constexpr auto Fields() { return record::FieldList{}; }
};

// Whether the render resolution follows the frame time by itself.
class QvDynamicResolutionManager : public QvSceneSingle<QvDynamicResolutionManager> {
 public:
  bool shouldApplyAutoDynamicResolution = true;
  static constexpr auto Fields() { return record::FieldList{}; }
};

class Qv_EnviromentGraphicsManager : public QvSceneSingle<Qv_EnviromentGraphicsManager> {
 public:
  bool globalShouldDoVelmoraScreenSpaceCircleBayerDitherClipValueGlobal = false;
  engine::Vector3 ScreenSpaceCircleBayerDitherSpherePos;
  float ScreenSpaceCircleBayerDitherScreenSpaceCircleMustShowRadius = 0.0f;
  float ScreenSpaceCircleBayerDitherScreenSpaceFadeoutSpeed = 0.0f;
  bool useCustomEnviClipObstacleInfrontOfTargetPos_ClipYHeight = false;
  float customEnviClipObstacleInfrontOfTargetPos_ClipYHeight = 0.0f;
  bool globalShouldAllowRenderEnviRelatedShader = true;
  // The tint the environment is drawn with (white: none); the battle darkens it while new units
  // are shown.
  engine::Color globalSystemEnviTintColor{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr auto Fields() { return record::FieldList{}; }
};

class Qv_MSAA_Manager : public QvSceneSingle<Qv_MSAA_Manager> {
 public:
  bool ShouldSystemForceAtLeast4XMSAA = false;
  // Applies the choice (counted).
  void updateMSAA() { ++updates; }
  int32_t updates = 0;
  static constexpr auto Fields() { return record::FieldList{}; }
};

class Qv_SceneVisualRoot : public QvSceneSingle<Qv_SceneVisualRoot> {
 public:
  static constexpr auto Fields() { return record::FieldList{}; }
};

class QvCameraCullingMaskManager {
 public:
  static bool shouldMainCameraRender3DUI();
  static void shouldMainCameraRender3DUI(bool on);
};
