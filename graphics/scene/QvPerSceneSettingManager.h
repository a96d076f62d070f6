#pragma once
// The graphics settings of the scene in view and its world-space fade-out shape, pushed into the
// scene's graphics managers when the manager is enabled and again every late frame. A scene's
// own view (an event map, a formation field) swaps its settings in while it shows and puts the
// previous ones back when it goes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/CScriptableObject.h"
#include "core/base/CSingleton.h"
#include "engine/assets/AssetRef.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"

// One scene's graphics settings, a data asset.
class QvPerSceneSettingScriptableObject : public CScriptableObject {
 public:
  explicit QvPerSceneSettingScriptableObject(std::string name = "") : name(std::move(name)) {}
  std::string name;
  // The far clipping plane of the scene's main camera.
  float farPlane = 16.0f;
  // The main camera clears to the sky when set, to a solid colour otherwise.
  bool renderSkybox = false;
  engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStart = 7.0f;
  float fogEnd = 14.0f;
  bool shouldExtendFogEndIfCameraZoomOut = true;
  float zoomLevelThresholdToStartExtendFogEnd = 0.0f;
  float totalExtendFogEndAmountIfCameraFullyZoomOut = 20.0f;
  float lightProbeStrength = 0.5f;
  engine::Color globalLightProbeColorMul{1.0f, 1.0f, 1.0f, 1.0f};
  float pencilShadowIntensityOffset = 0.0f;
  bool alwaysNeedPlanarReflection = false;
  engine::CameraClearFlags planarReflectionCameraClearFlags = engine::CameraClearFlags::SolidColor;
  engine::Color planarReflectionCameraClearColor{0.0f, 0.0f, 0.0f, 1.0f};
  engine::Color planarReflectionHeightFadeOutColor{0.0f, 0.0f, 0.0f, 1.0f};
  float planarReflectionHeightFadeMaxHeight = 8.0f;
  engine::Color planarReflectionLightProbeDynamicTintColor{1.0f, 1.0f, 1.0f, 1.0f};
  float planarReflectionStaticEnviWorldYStretchPowerCoeff = 1.5f;
  float planarReflectionWorldY = -0.012f;
  int32_t minResolutionX = 0;
  int32_t minResolutionY = 0;
  bool needThersholdExtractionFromMainRT = false;
  bool forceAlwaysRenderLDRExtractionIfBloomIsAllowed = false;
  bool useUE4BloomBlur = true;
  float UE4_bloomIntensity = 1.25f;
  float UE4_bloomSoftness = 2.0f;
  float UE4_extractionLDRThreshold = 0.75f;
  float UE4_extractionLDRIntensity = 0.25f;
  // Each up-sampling step adds its two pyramid levels by factor times tint.
  float UE4_upsampleAddFactorFromLessBlurrySource = 2.0f;
  engine::Color UE4_upsampleAddFactorTintColorFromLessBlurrySource{1.0f, 1.0f, 1.0f, 1.0f};
  float UE4_upsampleBlurSizeMultiplierOfLessBlurrySource = 2.0f;
  float UE4_upsampleAddFactorFromMoreBlurrySource = 1.5f;
  engine::Color UE4_upsampleAddFactorTintColorFromMoreBlurrySource{1.0f, 1.0f, 1.0f, 1.0f};
  float UE4_upsampleBlurSizeMultiplierOfMoreBlurrySource = 0.6666666f;
  // The scene's full-screen colour lookup strip (none: no grading) and its strength.
  engine::AssetRef<engine::Texture2D> finalFullScreenLutTexture;
  float finalFullScreenLutTexUsePercentage = 1.0f;
  // The surface colour lookup strip of scenery and characters (none: no correction).
  engine::AssetRef<engine::Texture2D> surfaceLutTexture;
  float surfaceLutAffectEnviPercentage = 1.0f;
  float surfaceLutAffectCharPercentage = 0.5f;
  float globalPointLightIntensityMultiplier = 1.0f;
  engine::Color globalPointLightColorMultiplier{1.0f, 1.0f, 1.0f, 1.0f};
  bool enableCharLOD = true;
  bool shouldReduceResolutionWhenBloomEnable = true;
  float dynamicResolutionPowerX = 1.0f;
  float dynamicResolutionPowerY = 1.0f;
  // A texture laid over the scenery from above (none: off).
  engine::AssetRef<engine::Texture2D> _GlobalXZProjectionTextureMul_Tex;
  // Its UV scale (x, y) and offset (z, w); set by code (templates read no 4-vectors).
  engine::Vector4 _GlobalXZProjectionTextureMul_TexUVMulAdd{1.0f, 1.0f, 0.0f, 0.0f};
  engine::Color _GlobalXZProjectionTextureMul_RGBMul{0.5f, 0.5f, 0.5f, 1.0f};
  float _GlobalXZProjectionTextureMul_ApplyRatio = 0.5f;
  engine::Vector2 _GlobalXZProjectionTextureMul_XZPanningSpeed{0.0f, 0.0f};
  engine::Vector2 _GlobalXZProjectionTextureMul_XZSinLoopMoveRange{0.0f, 0.0f};
  bool TurnOnSnow = false;
  float _GlobalTopDownSnowVertexExpandAmount = 0.025f;
  float _GlobalTopDownSnowTransitionMidPoint = 0.55f;
  float _GlobalTopDownSnowTransitionSoftness = 0.05f;
  bool forceChar2PassZPrepassAlphaRendering = false;
  bool forceThisSceneUse4XMSAA = false;
  float globalCharTex2DBias = 0.0f;

  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }

  static constexpr auto Fields() {
    using S = QvPerSceneSettingScriptableObject;
    return record::FieldList{CLIENT_FIELD(S, name),
                             CLIENT_FIELD(S, farPlane),
                             CLIENT_FIELD(S, renderSkybox),
                             CLIENT_FIELD(S, fogColor),
                             CLIENT_FIELD(S, fogStart),
                             CLIENT_FIELD(S, fogEnd),
                             CLIENT_FIELD(S, shouldExtendFogEndIfCameraZoomOut),
                             CLIENT_FIELD(S, zoomLevelThresholdToStartExtendFogEnd),
                             CLIENT_FIELD(S, totalExtendFogEndAmountIfCameraFullyZoomOut),
                             CLIENT_FIELD(S, lightProbeStrength),
                             CLIENT_FIELD(S, globalLightProbeColorMul),
                             CLIENT_FIELD(S, pencilShadowIntensityOffset),
                             CLIENT_FIELD(S, alwaysNeedPlanarReflection),
                             CLIENT_FIELD(S, planarReflectionCameraClearFlags),
                             CLIENT_FIELD(S, planarReflectionCameraClearColor),
                             CLIENT_FIELD(S, planarReflectionHeightFadeOutColor),
                             CLIENT_FIELD(S, planarReflectionHeightFadeMaxHeight),
                             CLIENT_FIELD(S, planarReflectionLightProbeDynamicTintColor),
                             CLIENT_FIELD(S, planarReflectionStaticEnviWorldYStretchPowerCoeff),
                             CLIENT_FIELD(S, planarReflectionWorldY),
                             CLIENT_FIELD(S, minResolutionX),
                             CLIENT_FIELD(S, minResolutionY),
                             CLIENT_FIELD(S, needThersholdExtractionFromMainRT),
                             CLIENT_FIELD(S, forceAlwaysRenderLDRExtractionIfBloomIsAllowed),
                             CLIENT_FIELD(S, useUE4BloomBlur),
                             CLIENT_FIELD(S, UE4_bloomIntensity),
                             CLIENT_FIELD(S, UE4_bloomSoftness),
                             CLIENT_FIELD(S, UE4_extractionLDRThreshold),
                             CLIENT_FIELD(S, UE4_extractionLDRIntensity),
                             CLIENT_FIELD(S, UE4_upsampleAddFactorFromLessBlurrySource),
                             CLIENT_FIELD(S, UE4_upsampleAddFactorTintColorFromLessBlurrySource),
                             CLIENT_FIELD(S, UE4_upsampleBlurSizeMultiplierOfLessBlurrySource),
                             CLIENT_FIELD(S, UE4_upsampleAddFactorFromMoreBlurrySource),
                             CLIENT_FIELD(S, UE4_upsampleAddFactorTintColorFromMoreBlurrySource),
                             CLIENT_FIELD(S, UE4_upsampleBlurSizeMultiplierOfMoreBlurrySource),
                             CLIENT_FIELD(S, finalFullScreenLutTexture),
                             CLIENT_FIELD(S, finalFullScreenLutTexUsePercentage),
                             CLIENT_FIELD(S, surfaceLutTexture),
                             CLIENT_FIELD(S, surfaceLutAffectEnviPercentage),
                             CLIENT_FIELD(S, surfaceLutAffectCharPercentage),
                             CLIENT_FIELD(S, globalPointLightIntensityMultiplier),
                             CLIENT_FIELD(S, globalPointLightColorMultiplier),
                             CLIENT_FIELD(S, enableCharLOD),
                             CLIENT_FIELD(S, shouldReduceResolutionWhenBloomEnable),
                             CLIENT_FIELD(S, dynamicResolutionPowerX),
                             CLIENT_FIELD(S, dynamicResolutionPowerY),
                             CLIENT_FIELD(S, _GlobalXZProjectionTextureMul_Tex),
                             CLIENT_FIELD(S, _GlobalXZProjectionTextureMul_RGBMul),
                             CLIENT_FIELD(S, _GlobalXZProjectionTextureMul_ApplyRatio),
                             CLIENT_FIELD(S, _GlobalXZProjectionTextureMul_XZPanningSpeed),
                             CLIENT_FIELD(S, _GlobalXZProjectionTextureMul_XZSinLoopMoveRange),
                             CLIENT_FIELD(S, TurnOnSnow),
                             CLIENT_FIELD(S, _GlobalTopDownSnowVertexExpandAmount),
                             CLIENT_FIELD(S, _GlobalTopDownSnowTransitionMidPoint),
                             CLIENT_FIELD(S, _GlobalTopDownSnowTransitionSoftness),
                             CLIENT_FIELD(S, forceChar2PassZPrepassAlphaRendering),
                             CLIENT_FIELD(S, forceThisSceneUse4XMSAA),
                             CLIENT_FIELD(S, globalCharTex2DBias)};
  }
};

class QvPerSceneSettingManager : public CSingleton<QvPerSceneSettingManager> {
 public:
  std::shared_ptr<QvPerSceneSettingScriptableObject> sceneSetting;
  // When set, used instead of the scene's own settings.
  std::shared_ptr<QvPerSceneSettingScriptableObject> overrideSceneSetting;
  // Off: geometry outside the shapes no longer fades (the fade colour is fully transparent).
  bool shouldEnableSceneFadeout = true;
  engine::Vector3 worldSpaceShapeFadeoutAABB_Center;
  // Per axis, the box's reach from the reference point: x toward the negative side, y toward
  // the positive side.
  engine::Vector2 worldSpaceShapeFadeoutAABB_XDirectionExtendDistance{100.0f, 100.0f};
  engine::Vector2 worldSpaceShapeFadeoutAABB_YDirectionExtendDistance{100.0f, 100.0f};
  engine::Vector2 worldSpaceShapeFadeoutAABB_ZDirectionExtendDistance{100.0f, 100.0f};
  float worldSpaceShapeFadeoutDistance = 2.0f;
  engine::Vector3 worldSpaceShapeFadeoutDistanceMultiplier{1.0f, 1.0f, 1.0f};
  engine::Vector3 worldSpaceShapeFadeoutSphere_Center;
  float worldSpaceShapeFadeoutSphere_ExtendDistance = 100.0f;
  float worldSpaceShapeFadeoutDistanceSphere = 2.0f;
  engine::Color worldSpaceShapeFadeoutLerpColor{0.05f, 0.05f, 0.05f, 1.0f};

  const std::shared_ptr<QvPerSceneSettingScriptableObject>& CurrentSceneSetting() const {
    return overrideSceneSetting ? overrideSceneSetting : sceneSetting;
  }
  // The far plane of the current settings (the engine's default without any).
  float sceneFarPlaneSetting() const;
  engine::Vector3 FadeoutAABBCenter() const;
  // Half the box's size per axis.
  engine::Vector3 FadeoutAABBSize() const;
  engine::Vector3 FadeoutDistance() const;
  engine::Color FinalFadeoutColor() const;

  // Pushes the current settings and the fade-out shape into the scene's managers.
  void ApplyPerSceneSettingToScene();
  // Pushes the fade-out shape and the snow band straight into the shader values.
  void UpdateSceneFadeoutToGPU();

  static constexpr auto Fields() {
    using M = QvPerSceneSettingManager;
    return record::FieldList{CLIENT_FIELD(M, sceneSetting),
                             CLIENT_FIELD(M, shouldEnableSceneFadeout),
                             CLIENT_FIELD(M, worldSpaceShapeFadeoutAABB_Center),
                             CLIENT_FIELD(M, worldSpaceShapeFadeoutAABB_XDirectionExtendDistance),
                             CLIENT_FIELD(M, worldSpaceShapeFadeoutAABB_YDirectionExtendDistance),
                             CLIENT_FIELD(M, worldSpaceShapeFadeoutAABB_ZDirectionExtendDistance),
                             CLIENT_FIELD(M, worldSpaceShapeFadeoutDistance),
                             CLIENT_FIELD(M, worldSpaceShapeFadeoutDistanceMultiplier),
                             CLIENT_FIELD(M, worldSpaceShapeFadeoutSphere_Center),
                             CLIENT_FIELD(M, worldSpaceShapeFadeoutSphere_ExtendDistance),
                             CLIENT_FIELD(M, worldSpaceShapeFadeoutDistanceSphere),
                             CLIENT_FIELD(M, worldSpaceShapeFadeoutLerpColor)};
  }

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  bool loggedMissingSetting_ = false;
  bool loggedMissingEnvi_ = false;
  bool loggedMissingBloom_ = false;
};
