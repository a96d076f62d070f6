/*
 * Copies one scene's graphics settings and its fade-out shape into the managers that draw the
 * scene. ApplyPerSceneSettingToScene() does the work: it runs once on enabling and again each late
 * frame, looking its targets up anew and skipping those that are absent. The shape comes from this
 * component's own fields through the Fadeout helpers, while the rest comes from
 * CurrentSceneSetting(), where an override wins. UpdateSceneFadeoutToGPU() reuses the same helpers
 * to reach the shader values without going through a manager object.
 */
#include "graphics/scene/QvPerSceneSettingManager.h"

#include "assets/CAssetResolver.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/render/Camera.h"
#include "graphics/lights/QvVertexPointLightManager.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

CLIENT_REGISTER_COMPONENT(QvPerSceneSettingManager);

// Without settings the value is read from a freshly constructed settings object, so the fallback
// follows the default in the class (16) and needs no second constant here.
float QvPerSceneSettingManager::sceneFarPlaneSetting() const {
  const auto& setting = CurrentSceneSetting();
  return setting ? setting->farPlane : QvPerSceneSettingScriptableObject().farPlane;
}

// Moves the reference point by half the difference of the two reaches, because the box need not be
// symmetric around it. With c.x = 1 and reaches 10 and 30 the box spans -9 to 31, and the result
// is 1 + (30 - 10) / 2 = 11.
engine::Vector3 QvPerSceneSettingManager::FadeoutAABBCenter() const {
  const engine::Vector3 c = worldSpaceShapeFadeoutAABB_Center;
  const auto& x = worldSpaceShapeFadeoutAABB_XDirectionExtendDistance;
  const auto& y = worldSpaceShapeFadeoutAABB_YDirectionExtendDistance;
  const auto& z = worldSpaceShapeFadeoutAABB_ZDirectionExtendDistance;
  return {c.x + (x.y - x.x) / 2.0f, c.y + (y.y - y.x) / 2.0f, c.z + (z.y - z.x) / 2.0f};
}

// The two reaches add up to the full width, so half their sum is the half extent: 10 and 30 give
// 20. It pairs with FadeoutAABBCenter(), not with the raw reference point.
engine::Vector3 QvPerSceneSettingManager::FadeoutAABBSize() const {
  const auto& x = worldSpaceShapeFadeoutAABB_XDirectionExtendDistance;
  const auto& y = worldSpaceShapeFadeoutAABB_YDirectionExtendDistance;
  const auto& z = worldSpaceShapeFadeoutAABB_ZDirectionExtendDistance;
  return {(x.x + x.y) / 2.0f, (y.x + y.y) / 2.0f, (z.x + z.y) / 2.0f};
}

engine::Vector3 QvPerSceneSettingManager::FadeoutDistance() const {
  const engine::Vector3 m = worldSpaceShapeFadeoutDistanceMultiplier;
  return {worldSpaceShapeFadeoutDistance * m.x, worldSpaceShapeFadeoutDistance * m.y, worldSpaceShapeFadeoutDistance * m.z};
}

// Switching the fade off clears the alpha alone; the colour channels keep their values, and the
// stored field is untouched because c is a copy.
engine::Color QvPerSceneSettingManager::FinalFadeoutColor() const {
  engine::Color c = worldSpaceShapeFadeoutLerpColor;
  c.a *= shouldEnableSceneFadeout ? 1.0f : 0.0f;
  return c;
}

// The base class goes first, then the values are applied at once, so the managers already hold
// them before the first late frame.
void QvPerSceneSettingManager::OnEnable() {
  CSingleton<QvPerSceneSettingManager>::OnEnable();
  ApplyPerSceneSettingToScene();
}

// Applying again each frame is what makes a changed field, a swapped override or a manager created
// later take effect without any notification. It also means that a value written straight into one
// of these manager fields lasts only until the next application.
void QvPerSceneSettingManager::LateUpdate() { ApplyPerSceneSettingToScene(); }

void QvPerSceneSettingManager::ApplyPerSceneSettingToScene() {
  Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current();
  // The shape belongs to this component and not to the settings asset, so it is applied ahead of
  // the settings check and works without any settings.
  if (envi) {
    envi->worldSpaceShapeFadeoutAABBCenter = FadeoutAABBCenter();
    envi->worldSpaceShapeFadeoutAABBSize = FadeoutAABBSize();
    envi->worldSpaceShapeFadeoutDistance = FadeoutDistance();
    envi->worldSpaceShapeFadeoutSphereCenter = worldSpaceShapeFadeoutSphere_Center;
    envi->worldSpaceShapeFadeoutSphereSize = worldSpaceShapeFadeoutSphere_ExtendDistance;
    envi->worldSpaceShapeFadeoutDistanceSphere = worldSpaceShapeFadeoutDistanceSphere;
    envi->worldSpaceShapeFadeoutLerpColor = FinalFadeoutColor();
  }
  // This is a copy of the shared pointer although CurrentSceneSetting() returns a reference. It
  // keeps the object behind s alive to the end of the function, even if the member is reassigned
  // meanwhile.
  const auto setting = CurrentSceneSetting();
  // Leaving here keeps whatever the managers received last; nothing is reset to defaults.
  if (!setting) {
    // Once per spell without settings: the application runs every late frame.
    if (!loggedMissingSetting_) engine::Debug::Log("No perSceneSetting assigned, abort ApplyPerSceneSettingToScene()!");
    loggedMissingSetting_ = true;
    return;
  }
  // Cleared once settings are present, so losing them again later logs a new line.
  loggedMissingSetting_ = false;
  const QvPerSceneSettingScriptableObject& s = *setting;

  Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
  // The framework and its camera may each be missing; either case skips the camera values and the
  // rest goes on.
  if (QvGeneralPostProcessFramework* framework = post ? post->postprocesFrameworkScript() : nullptr) {
    if (engine::Camera* camera = framework->Cam()) {
      camera->farClipPlane(s.farPlane);
      camera->clearFlags(s.renderSkybox ? engine::CameraClearFlags::Skybox : engine::CameraClearFlags::SolidColor);
    }
  }

  if (envi) {
    envi->globalFogColor = s.fogColor;
    envi->globalFogStart = s.fogStart;
    envi->globalFogEnd = s.fogEnd;
    envi->shouldExtendFogEndIfCameraZoomOut = s.shouldExtendFogEndIfCameraZoomOut;
    envi->zoomLevelThresholdToStartExtendFogEnd = s.zoomLevelThresholdToStartExtendFogEnd;
    envi->totalExtendFogEndAmountIfCameraFullyZoomOut = s.totalExtendFogEndAmountIfCameraFullyZoomOut;
    envi->globalLightProbeStrength = s.lightProbeStrength;
    envi->globalLightProbeColorMul = s.globalLightProbeColorMul;
    envi->globalTexturedShadowLerpOffset = s.pencilShadowIntensityOffset;
  } else if (!loggedMissingEnvi_) {
    engine::Debug::LogWarning("Qv_EnviromentGraphicsManager not found in scene");
    // Nothing clears this flag, so the warning appears at most once in the life of this component,
    // even if the environment manager comes and goes.
    loggedMissingEnvi_ = true;
  }

  // A scene without a glow renderer skips just this block; the steps below still run.
  if (QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance()) {
    bloom->bloomIntensity = s.UE4_bloomIntensity;
    bloom->bloomSoftness = s.UE4_bloomSoftness;
    bloom->sceneNeedExtractFromMainRTIntoBloomBuffer = s.needThersholdExtractionFromMainRT;
    bloom->forceCurrentSceneToAlwaysRenderLDRExtractionIfBloomIsAllowed = s.forceAlwaysRenderLDRExtractionIfBloomIsAllowed;
    bloom->extractFromLDRBloomThreshold = s.UE4_extractionLDRThreshold;
    bloom->extractFromLDRBloomIntensity = s.UE4_extractionLDRIntensity;
    bloom->useUE4BloomBlur = s.useUE4BloomBlur;
    // Folds factor and tint into the single colour the renderer takes. Alpha is scaled too: tint
    // (1, 0.5, 0.25, 0.5) with factor 2 gives (2, 1, 0.5, 1).
    const auto scaled = [](engine::Color tint, float factor) {
      return engine::Color(tint.r * factor, tint.g * factor, tint.b * factor, tint.a * factor);
    };
    bloom->UE4_upsampleAddFactorColorFromLessBlurrySource =
        scaled(s.UE4_upsampleAddFactorTintColorFromLessBlurrySource, s.UE4_upsampleAddFactorFromLessBlurrySource);
    bloom->UE4_upsampleAddFactorColorFromMoreBlurrySource =
        scaled(s.UE4_upsampleAddFactorTintColorFromMoreBlurrySource, s.UE4_upsampleAddFactorFromMoreBlurrySource);
    bloom->UE4_upsampleBlurSizeMultiplierOfLessBlurrySource = s.UE4_upsampleBlurSizeMultiplierOfLessBlurrySource;
    bloom->UE4_upsampleBlurSizeMultiplierOfMoreBlurrySource = s.UE4_upsampleBlurSizeMultiplierOfMoreBlurrySource;
  } else if (!loggedMissingBloom_) {
    // The battle fields draw no glow: one line per field, not one per frame.
    engine::Debug::LogWarning("QvBloomDepthRTRenderer not found in scene, abort");
    loggedMissingBloom_ = true;
  }

  if (QvPlanarReflectionRender* planar = QvPlanarReflectionRender::Instance()) {
    planar->sceneNeedPlanarReflection = s.alwaysNeedPlanarReflection;
    // The mirror camera is a separate reference that may be empty, so it has its own check while
    // the other reflection values are set regardless.
    if (engine::Camera* camera = planar->planarReflectionCamera.Get()) camera->clearFlags(s.planarReflectionCameraClearFlags);
    planar->planarReflectionCameraClearColor = s.planarReflectionCameraClearColor;
    planar->planarReflectionWorldY = s.planarReflectionWorldY;
    planar->planarReflectionHeightFadeColor = s.planarReflectionHeightFadeOutColor;
    planar->planarReflectionheightFadeMaxHeight = s.planarReflectionHeightFadeMaxHeight;
    planar->planarReflectionLightProbeDynamicTintColor = s.planarReflectionLightProbeDynamicTintColor;
    planar->planarReflectionStaticEnviWorldYStretchPowerCoeff = s.planarReflectionStaticEnviWorldYStretchPowerCoeff;
    planar->minX = s.minResolutionX;
    planar->minY = s.minResolutionY;
  }

  if (QvTKPostProcessMaterialControl* control = post ? post->postprocessMaterialScript.Get() : nullptr) {
    // The material control converts the grading strip once per strip name, not per frame.
    control->constantSceneLUT2D = CAssetResolver::Get(s.finalFullScreenLutTexture);
    control->constantSceneLUTLerpPercentage = s.finalFullScreenLutTexUsePercentage;
  }

  // Each setter evaluates the lookup again, so a strip assigned while the share is still 0 takes
  // effect from the next application.
  // A strip the content does not hold reads as none: the correction is released.
  const std::shared_ptr<const engine::Texture2D> surfaceLut = CAssetResolver::Get(s.surfaceLutTexture);
  if (envi) {
    envi->EnviShaderBaseColorLut(surfaceLut);
    envi->EnviShaderBaseColorLutUsePercentage(s.surfaceLutAffectEnviPercentage);
  }
  // Characters share the scenery's strip but have their own percentage, so the two can be
  // corrected to different degrees.
  if (Qv_CharGraphicsManager* chars = Qv_CharGraphicsManager::Current()) {
    chars->CharShaderBaseColorLut(surfaceLut);
    chars->CharShaderBaseColorLutUsePercentage(s.surfaceLutAffectCharPercentage);
  }

  // Colour and intensity are multiplied into one value, alpha included: (0.5, 1, 1, 1) at
  // intensity 3 becomes (1.5, 3, 3, 3).
  if (QvVertexPointLightManager* lights = QvVertexPointLightManager::Instance()) {
    const engine::Color c = s.globalPointLightColorMultiplier;
    const float k = s.globalPointLightIntensityMultiplier;
    lights->globalPointLightMultiplier = {c.r * k, c.g * k, c.b * k, c.a * k};
  }

  if (Qv_CharGraphicsManager* chars = Qv_CharGraphicsManager::Current()) {
    chars->enableCharLOD = s.enableCharLOD;
    chars->sceneNeed2PassZPrePassTransparent = s.forceChar2PassZPrepassAlphaRendering;
    chars->SceneCharShaderTex2DBiasValue = s.globalCharTex2DBias;
  }

  if (QvDynamicResolutionManager* dynamic = QvDynamicResolutionManager::Current()) {
    dynamic->shouldReduceResolutionWhenBloomEnable = s.shouldReduceResolutionWhenBloomEnable;
    dynamic->dynamicResolutionSceneXPower = s.dynamicResolutionPowerX;
    dynamic->dynamicResolutionSceneYPower = s.dynamicResolutionPowerY;
  }

  if (envi) {
    // Assigned even when no texture is named, so changing to settings without one removes the
    // texture of the previous settings.
    envi->_GlobalXZProjectDynamicShaderTex = CAssetResolver::Get(s._GlobalXZProjectionTextureMul_Tex);
    envi->_GlobalXZProjectDynamicShaderTex_MulAdd = s._GlobalXZProjectionTextureMul_TexUVMulAdd;
    envi->_GlobalXZProjectDynamicShaderTex_ApplyRGBRatio = s._GlobalXZProjectionTextureMul_RGBMul;
    envi->_GlobalXZProjectionDynamicShaderTex_ApplyRatio = s._GlobalXZProjectionTextureMul_ApplyRatio;
    envi->_GlobalXZProjectionXZPanningSpeed = s._GlobalXZProjectionTextureMul_XZPanningSpeed;
    envi->_GlobalXZProjectionXZSinLoopMoveRange = s._GlobalXZProjectionTextureMul_XZSinLoopMoveRange;
    envi->_GlobalTopDownSnow = s.TurnOnSnow;
    envi->_GlobalTopDownSnowVertexExpandAmount = s._GlobalTopDownSnowVertexExpandAmount;
    envi->_GlobalTopDownSnowTransitionMidPoint = s._GlobalTopDownSnowTransitionMidPoint;
    envi->_GlobalTopDownSnowTransitionSoftness = s._GlobalTopDownSnowTransitionSoftness;
  }

  // Passed on when false as well, which withdraws the demand made by earlier settings.
  if (Qv_MSAA_Manager* msaa = Qv_MSAA_Manager::Current()) msaa->ShouldSceneForceAtLeast4XMSAA(s.forceThisSceneUse4XMSAA);
}

// Goes through static functions of the environment manager, so it needs no instance of it. The
// sphere's centre is the last argument, apart from the sphere's size and fade distance.
void QvPerSceneSettingManager::UpdateSceneFadeoutToGPU() {
  Qv_EnviromentGraphicsManager::UpdateSceneFadeoutUniformToGPU(FadeoutAABBCenter(), FadeoutAABBSize(),
                                                               worldSpaceShapeFadeoutSphere_ExtendDistance, FinalFadeoutColor(),
                                                               FadeoutDistance(), worldSpaceShapeFadeoutDistanceSphere,
                                                               worldSpaceShapeFadeoutSphere_Center);
  if (sceneSetting)
    Qv_EnviromentGraphicsManager::UpdateSceneSnowUniformToGPU(sceneSetting->TurnOnSnow, sceneSetting->_GlobalTopDownSnowTransitionMidPoint,
                                                              sceneSetting->_GlobalTopDownSnowTransitionSoftness);
}
