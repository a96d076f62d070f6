#pragma once
// The scene-wide graphics managers that cinematics switch for a moment and put back: the
// characters' shader settings, the environment's see-through clip around a point, multisampling,
// automatic dynamic resolution, the scene's visual root and whether the main camera draws 3D UI. Each is a single instance of
// its scene and may be absent; Current() is null then. Nothing is drawn: the state is what a
// renderer or a test reads.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "graphics/settings/QvGraphicsSettingPresets.h"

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
  // The texture bias a close-up viewer gives the character shaders of its scene while it shows.
  float SceneCharShaderTex2DBiasValue = 0.0f;
  float globalOutlineWidthOffsetExtraAdd = 0.0f;
  // The depth pre-pass drawn before the transparent parts of characters, forced for close-ups.
  bool forceUse2PassZPrePassTransparent = false;
  static constexpr auto Fields() { return record::FieldList{}; }
};

// Dynamic resolution: the share of the main 3D target that the cameras draw into, lowered while
// the game is under load (60 frames per second forced, a radial blur, a fast camera, bloom) and
// raised again when it is not. The cameras draw into the bottom-left XScale × YScale part of the
// target, and shaders read the scale from "_globalDynamicResolutionUVScale".
class QvDynamicResolutionManager : public QvSceneSingle<QvDynamicResolutionManager> {
 public:
  static constexpr double sqrt_50Percent = 0.70710678118654752;
  // What one frame's update reads from the rest of the game.
  struct FrameInputs {
    float deltaTime = 0.0f;
    bool isMetal = false;
    bool postProcessThisFrame = true;
    bool force60Fps = false;
    // The running radial blur's intensity, when one runs.
    std::optional<float> radialBlurIntensity;
    engine::Vector3 cameraPosition;
    bool bloomNeeded = false;
    int32_t mainRTHeight = 720;
  };

  float _customResolutionMultiplier = 1.0f;
  bool shouldApplyAutoDynamicResolution = true;
  float dynamicResolutionSceneXPower = 1.0f;
  float dynamicResolutionSceneYPower = 1.0f;
  bool shouldReduceResolutionWhenBloomEnable = true;
  int32_t minDynamicResolutionHeight = 720;

  float XScale() const { return XScale_; }
  void XScale(float v) { XScale_ = v; }
  float YScale() const { return YScale_; }
  void YScale(float v) { YScale_ = v; }
  engine::Vector2 lastFrameXYScale() const { return lastFrameXYScale_; }
  double frameRateFactor() const { return factor_; }
  // Stores the multiplier clamped to 0..1.
  void SetCustomResolution(float multiplier);

  // One frame: the scales from the inputs, then the shader vector.
  void KickUpdateValue(const FrameInputs& in);
  // The scales alone (1 and 1 on Metal, without dynamic resolution or without post-processing).
  void UpdateScaleValueNow(const FrameInputs& in);
  // The shader vector from the current scales.
  void SetAllCameraToCorrectDynamicResolution();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvDynamicResolutionManager, shouldApplyAutoDynamicResolution),
                             CLIENT_FIELD(QvDynamicResolutionManager, dynamicResolutionSceneXPower),
                             CLIENT_FIELD(QvDynamicResolutionManager, dynamicResolutionSceneYPower),
                             CLIENT_FIELD(QvDynamicResolutionManager, shouldReduceResolutionWhenBloomEnable),
                             CLIENT_FIELD(QvDynamicResolutionManager, minDynamicResolutionHeight)};
  }

 private:
  float XScale_ = 0.0f;
  float YScale_ = 0.0f;
  engine::Vector2 lastFrameXYScale_{1.0f, 1.0f};
  double factor_ = 1.0;
  engine::Vector3 lastCameraPos_;
  bool hasLastCameraPos_ = false;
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
  // The tint effects give the environment for a while (white: none).
  engine::Color globalEffectEnviTintColor{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr auto Fields() { return record::FieldList{}; }
};

// How many multisampling samples the 3D image gets: always in the main render target, and in a
// frame-buffer stand-in when a UI page with 3D models asks for it. A scene or the system may force
// at least four samples.
class Qv_MSAA_Manager : public QvSceneSingle<Qv_MSAA_Manager> {
 public:
  using MSAAQuality = QvMSAAQuality;
  bool allowFrameBufferMSAA = true;
  bool ShouldSystemForceAtLeast4XMSAA = false;
  bool ShouldSceneForceAtLeast4XMSAA = false;
  bool ShouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess = false;

  // The choice as read: with either force flag X8 stays X8 and anything else reads X4.
  MSAAQuality MSAAQualitySetting() const;
  // A changed value is stored and applied.
  void MSAAQualitySetting(MSAAQuality value);
  bool ShouldForceAtLeast4XMSAA() const { return ShouldSystemForceAtLeast4XMSAA || ShouldSceneForceAtLeast4XMSAA; }

  // Applies the choice: the main target's samples (with post-processing) or the frame buffer's.
  void updateMSAA();
  // A page with 3D models asks for multisampling in the frame buffer while it shows, and gives
  // the request back; the requests of several pages add up.
  void TurnOnFrameBufferMSAA();
  void TurnOffFrameBufferMSAA();
  int32_t frameBufferMSAARequests = 0;
  int32_t updates = 0;
  int32_t renderTextureAntiAliasing = 1;
  int32_t frameBufferSamples = 0;
  static constexpr auto Fields() { return record::FieldList{}; }

 private:
  MSAAQuality _msaaQuality = MSAAQuality::Off;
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
