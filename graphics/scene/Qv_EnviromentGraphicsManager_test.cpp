/*
 * Checks what the scenery manager and the character manager make of their fields by reading back
 * the shader globals and maximum shader details that result. A test sets fields on a live
 * component, then calls the push method directly or lets Step run a frame, whose late part pushes
 * as well. Shader globals and keywords are shared static state, not members of a manager, so a
 * check reads what the latest push left behind. Other tests follow which manager is current, the
 * camera's clear colour and the way of a quality preset into the manager.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/core/CB_Camera.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Shader.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/scene/Qv_SetMainCameraClearColorToFogColor.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

namespace {

using engine::Color;
using engine::Shader;
using engine::Vector4;

class EnviromentGraphicsTest : public engine::testing::EngineFixture {
 protected:
  // Puts the manager on a fresh object. A second call does not replace the first manager: both
  // live on, which the test of stacked scenes relies on. The pointer is good only until its object
  // is destroyed.
  Qv_EnviromentGraphicsManager* Make() {
    return engine::GameObject::Create("Envi")->AddComponent<Qv_EnviromentGraphicsManager>();
  }
};

// The fog factor is published as 1 / (start - end), so it is negative while the end lies beyond
// the start: start 7 and end 11 give 1 / -4 = -0.25.
TEST_F(EnviromentGraphicsTest, FogEndGrowsWithTheBattleCameraZoomBeyondTheThreshold) {
  // The leftover light has to be in place before the manager starts, or the check for a zero
  // vector would not show that anything was reset.
  Shader::SetGlobalVector("_QvGlobalDirectionalLightColor", Vector4(1, 1, 1, 1));
  auto* envi = Make();
  Step();
  EXPECT_EQ(Shader::GetGlobalVector("_QvGlobalDirectionalLightColor"), Vector4()) << "the last scene's light is gone";
  envi->zoomLevelThresholdToStartExtendFogEnd = 0.5f;
  envi->SetGlobalShaderUniformVariable();
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalFogParamFinalMul"), 1.0f / (7.0f - 11.0f)) << "no battle camera";

  auto* camera = engine::GameObject::Create("Camera")->AddComponent<CB_Camera>();
  // Above the threshold of 0.5 the end moves out by 40 per unit of zoom: 0.75 gives 11 + 0.25 * 40
  // = 21 and 1.0 gives 11 + 0.5 * 40 = 31. A zoom of 0.4 is below the threshold, and with the
  // switch off the zoom is ignored, so both keep 11.
  struct Case {
    float zoom;
    bool extend;
    float end;
  } cases[] = {{0.75f, true, 21.0f}, {0.4f, true, 11.0f}, {1.0f, true, 31.0f}, {0.75f, false, 11.0f}};
  for (const Case& c : cases) {
    camera->m_cameraZoomLevel = c.zoom;
    envi->shouldExtendFogEndIfCameraZoomOut = c.extend;
    envi->SetGlobalShaderUniformVariable();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalFogParamFinalMul"), 1.0f / (7.0f - c.end)) << c.zoom << " " << c.extend;
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalFogStart"), 7.0f);
  }
}

// Each tint halves a different channel, so a halved channel in a result tells which tint went into
// it.
TEST_F(EnviromentGraphicsTest, TintsMultiplyAndTheFogAndFadeColoursLeaveTheSystemTintOut) {
  auto* envi = Make();
  envi->globalEffectEnviTintColor = Color(0.5f, 1, 1, 1);
  envi->globalEffectEnviTintColor2 = Color(1, 0.5f, 1, 1);
  envi->globalSystemEnviTintColor = Color(1, 1, 0.5f, 1);
  envi->globalFogColor = Color(1, 1, 1, 1);
  envi->worldSpaceShapeFadeoutLerpColor = Color(0.2f, 0.2f, 0.2f, 1);
  envi->globalDynamicShadowColor = Color(0.2f, 0.4f, 0.6f, 0.5f);
  // The bloom renderer has to exist before the push, which hands it the luminance of the combined
  // tint. For a grey of 0.5 that is 0.5 again, as luminance weights sum to one.
  auto* bloom = engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>();
  envi->SetGlobalShaderUniformVariable();
  EXPECT_EQ(Shader::GetGlobalVector("_GlobalEnviTintColor"), Vector4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(bloom->enviTintPerSceneBloomUsage, 0.5f) << "the scenery blooms by the tint's luminance";
  EXPECT_EQ(Shader::GetGlobalVector("_GlobalFogColor"), Vector4(0.5f, 0.5f, 1, 1));
  EXPECT_EQ(Shader::GetGlobalVector("_globalWorldSpaceShapeFogColorRGB"), Vector4(0.1f, 0.1f, 0.2f, 1));
  // The shadow colour is blended in from white by its own alpha, the alpha included.
  const Vector4 shadow = Shader::GetGlobalVector("_GlobalDynamicShadowColor");
  // Each component is 1 + (c - 1) * 0.5: 0.2 gives 0.6, 0.4 gives 0.7, 0.6 gives 0.8, and the
  // alpha of 0.5 gives 0.75.
  EXPECT_FLOAT_EQ(shadow.x, 0.6f);
  EXPECT_FLOAT_EQ(shadow.y, 0.7f);
  EXPECT_FLOAT_EQ(shadow.z, 0.8f);
  EXPECT_FLOAT_EQ(shadow.w, 0.75f);
}

// The pack holds the tint's luminance in x, half the ring's width in y, its middle radius in z and
// the pulse in w.
TEST_F(EnviromentGraphicsTest, TheTintCircleCapsItsRadiiAndPulsesOverOneSecond) {
  auto* envi = Make();
  envi->TintBaseOnTarget2DCircle_CenterPos = {1, 2, 3};
  // Both radii are extreme on purpose. The expected values are those of a maximum cut from 5000 to
  // 1000 and a minimum taken as -10: a half width of 505 and a middle of 495.
  envi->TintBaseOnTarget2DCircle_MinRadius = 0.005f;
  envi->TintBaseOnTarget2DCircle_MaxRadius = 5000.0f;
  envi->SetGlobalShaderUniformVariable();
  Vector4 pack = Shader::GetGlobalVector("tintColorByTargetXZCircleParamPack");
  EXPECT_FLOAT_EQ(pack.x, 1.0f) << "no tint while the circle is off";
  EXPECT_FLOAT_EQ(pack.y, (1000.0f + 10.0f) / 2.0f);
  EXPECT_FLOAT_EQ(pack.z, (-10.0f + 1000.0f) / 2.0f);
  EXPECT_EQ(Shader::GetGlobalVector("tintColorByTargetXZCircle2DCenterPos"), Vector4(1, 2, 3, 0));

  envi->globalShouldTintBaseOnTarget2DCircle = true;
  // These radii are used as they are: (4 - 2) / 2 = 1 and (2 + 4) / 2 = 3.
  envi->TintBaseOnTarget2DCircle_MinRadius = 2.0f;
  envi->TintBaseOnTarget2DCircle_MaxRadius = 4.0f;
  // Both seeds lie outside the pulse's range of -0.2 to 0, so the first sample replaces them.
  float low = 1.0f, high = -1.0f;
  // 70 frames of 1/60 s cover about 1.17 s, more than one whole pulse, so both extremes are
  // sampled whatever phase the clock starts in.
  for (int i = 0; i < 70; ++i) {
    Step(1.0f / 60.0f);
    envi->SetGlobalShaderUniformVariable();
    pack = Shader::GetGlobalVector("tintColorByTargetXZCircleParamPack");
    low = std::min(low, pack.w);
    high = std::max(high, pack.w);
  }
  EXPECT_NEAR(pack.x, 0.5f, 1e-5f) << "the grey's luminance";
  EXPECT_FLOAT_EQ(pack.y, 1.0f);
  EXPECT_FLOAT_EQ(pack.z, 3.0f);
  EXPECT_NEAR(low, -0.2f, 1e-3f);
  EXPECT_NEAR(high, 0.0f, 1e-3f);
}

TEST_F(EnviromentGraphicsTest, AProjectedTexturePansAndSwaysItsUVsAndKeepsTheSignOfItsOffset) {
  auto* envi = Make();
  envi->SetGlobalShaderUniformVariable();
  EXPECT_FALSE(Shader::IsKeywordEnabled("globalXZProjectionTexture_ON")) << "no texture";
  EXPECT_FALSE(envi->IsLightMapBaked());

  envi->_GlobalXZProjectDynamicShaderTex = std::make_shared<engine::Texture2D>(8, 8);
  envi->_GlobalXZProjectDynamicShaderTex_MulAdd = {2, 3, 0.2f, 0.4f};
  // The alpha of 1 does not reach the shader: the published w is the separate apply ratio, 0.7.
  envi->_GlobalXZProjectDynamicShaderTex_ApplyRGBRatio = Color(0.1f, 0.2f, 0.3f, 1);
  envi->_GlobalXZProjectionDynamicShaderTex_ApplyRatio = 0.7f;
  envi->_GlobalXZProjectionXZPanningSpeed = {-0.5f, 0.25f};
  // No sway in x leaves a pure pan there, while y gets the pan and the sway together.
  envi->_GlobalXZProjectionXZSinLoopMoveRange = {0, 0.1f};
  // Two seconds let the pan carry the x offset below zero: 0.2 - 0.5 * 2 = -0.8. The clock is read
  // back rather than assumed, and the assert stops the test if it has hardly moved.
  Step(1.0f);
  Step(1.0f);
  const float t = engine::Time::unscaledTime();
  ASSERT_GT(t, 1.9f);
  envi->SetGlobalShaderUniformVariable();
  EXPECT_TRUE(Shader::IsKeywordEnabled("globalXZProjectionTexture_ON"));
  const Vector4 uv = Shader::GetGlobalVector("_GlobalXZProjectDynamicShaderTex_MulAdd");
  EXPECT_FLOAT_EQ(uv.x, 2.0f);
  EXPECT_FLOAT_EQ(uv.y, 3.0f);
  EXPECT_NEAR(uv.z, 0.2f - 0.5f * t, 1e-4f) << "a negative pan stays negative (no wrap to 0..1)";
  EXPECT_LT(uv.z, 0.0f);
  // With t at 2 this is 0.4 + 0.1 * cos(1.05) + 0.5, about 0.95. fmod keeps the sign of its first
  // argument, so the same remainder leaves a negative offset negative.
  EXPECT_NEAR(uv.w, std::fmod(0.4f + 0.1f * std::cos(0.525f * t) + 0.25f * t, 1.0f), 1e-4f);
  EXPECT_EQ(Shader::GetGlobalVector("_GlobalXZProjectDynamicShaderTex_ApplyRGBRatio"), Vector4(0.1f, 0.2f, 0.3f, 0.7f));
  EXPECT_EQ(Shader::GetGlobalTexture2D("_GlobalXZProjectDynamicShaderTex"), envi->_GlobalXZProjectDynamicShaderTex);

  // A keyword stays set globally until something clears it, so the push without a texture has to
  // turn it off and not merely skip it.
  envi->_GlobalXZProjectDynamicShaderTex.reset();
  envi->SetGlobalShaderUniformVariable();
  EXPECT_FALSE(Shader::IsKeywordEnabled("globalXZProjectionTexture_ON"));
}

// A scene names its pencil-shadow picture; the shipped one is a small tile the shaders repeat,
// loaded once on the first frame. A name that is not there is said once and publishes nothing.
TEST_F(EnviromentGraphicsTest, TheScenesPencilShadowPictureIsLoadedByItsName) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  // The cache is emptied so that the picture comes from the root set above, not from an earlier
  // load.
  engine::Resources::ClearCache();
  auto* envi = Make();
  envi->globalTexturedShadowTextureId = "field_pencil_shadow";
  Step();
  const auto picture = Shader::GetGlobalTexture2D("_GloabalTexturedShadowTexture");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture, envi->globalTexturedShadowTexture);
  EXPECT_EQ(picture->width(), 32);
  EXPECT_EQ(picture->height(), 32);

  // The first manager goes at once, so only the second one runs in the steps below. The capture
  // opens before that one exists, to miss no warning.
  engine::Object::DestroyImmediate(envi->gameObject());
  engine::LogCapture log;
  envi = Make();
  envi->globalTexturedShadowTextureId = "no_such_picture";
  Step();
  // The second frame proves the "once": a lookup repeated every frame would log another warning.
  Step();
  EXPECT_EQ(log.Count(engine::LogType::Warning, "The textured shadow's picture no_such_picture is not there"), 1u);
  EXPECT_FALSE(envi->globalTexturedShadowTexture);
}

TEST_F(EnviromentGraphicsTest, KeywordsShaderDetailSnowAndTheDitheredClipFollowTheirSwitches) {
  auto* envi = Make();
  envi->globalTexturedShadowTexture = std::make_shared<engine::Texture2D>(4, 4);
  // With the Normal option the outline decides between 500 and 300. The two forced options get 100
  // and 0 although the outline is on.
  struct Case {
    QvEnviShaderOption option;
    bool outline;
    int32_t lod;
  } lods[] = {{QvEnviShaderOption::Normal, true, 500}, {QvEnviShaderOption::Normal, false, 300},
              {QvEnviShaderOption::ForcedOnlyLightmap, true, 100}, {QvEnviShaderOption::ForcedOnlyUnlit, true, 0}};
  for (const Case& c : lods) {
    envi->_ShaderOption = c.option;
    envi->RenderEnviromentOutline = c.outline;
    envi->SetGlobalShaderUniformVariable();
    EXPECT_EQ(envi->enviShaderMaximumLOD, c.lod);
  }
  // The globals read from here on come from the last case's push, with the snow, clip and render
  // switches still at their defaults.
  EXPECT_TRUE(Shader::IsKeywordEnabled("globalUseBakedLightMap_ON"));
  EXPECT_TRUE(Shader::IsKeywordEnabled("globalUseTexturedShadow_ON"));
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalTexturedShadowTextureScaleX"), 10.0f);
  EXPECT_EQ(Shader::GetGlobalTexture2D("_GloabalTexturedShadowTexture"), envi->globalTexturedShadowTexture);
  EXPECT_FALSE(Shader::IsKeywordEnabled("globalEnviClipObstacleInfrontOfTargetPos_ON"));
  // With the snow off its transition starts 9999 higher, at 9999.5 instead of 0.5. Floats of this
  // size lie about 0.001 apart, hence the wider tolerance.
  EXPECT_NEAR(Shader::GetGlobalFloat("_GlobalTopDownSnowTransitionSmoothStepStart"), 9999.5f, 1e-2f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalShouldDisableRenderEnviRelatedShader"), 0.0f);

  envi->useTexturedShadow = false;
  envi->_GlobalTopDownSnow = true;
  envi->globalShouldDoVelmoraScreenSpaceCircleBayerDitherClipValueGlobal = true;
  envi->ScreenSpaceCircleBayerDitherSpherePos = {1, 2, 3};
  envi->ScreenSpaceCircleBayerDitherScreenSpaceCircleMustShowRadius = 0.3f;
  // The published global is the inverse of this field: not allowed here means a disable value of 1
  // there.
  envi->globalShouldAllowRenderEnviRelatedShader = false;
  envi->SetGlobalShaderUniformVariable();
  EXPECT_FALSE(Shader::IsKeywordEnabled("globalUseTexturedShadow_ON"));
  EXPECT_NEAR(Shader::GetGlobalFloat("_GlobalTopDownSnowTransitionSmoothStepStart"), 0.5f, 1e-6f);
  EXPECT_NEAR(Shader::GetGlobalFloat("_GlobalTopDownSnowTransitionSmoothStepEnd"), 0.6f, 1e-6f);
  EXPECT_TRUE(Shader::IsKeywordEnabled("globalEnviClipObstacleInfrontOfTargetPos_ON"));
  EXPECT_EQ(Shader::GetGlobalVector("_global_ScreenSpaceCircleBayerDitherClip_MustShowSphereCenterWorldSpace"), Vector4(1, 2, 3, 0));
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalEnviClipObstacleInfrontOfTargetPos_ClipYHeight"), 0.2f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalShouldDisableRenderEnviRelatedShader"), 1.0f);
  envi->useCustomEnviClipObstacleInfrontOfTargetPos_ClipYHeight = true;
  envi->customEnviClipObstacleInfrontOfTargetPos_ClipYHeight = 1.5f;
  Step();  // the late frame pushes by itself
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalEnviClipObstacleInfrontOfTargetPos_ClipYHeight"), 1.5f);
}

TEST_F(EnviromentGraphicsTest, TheMainCameraClearsToTheFadeColourUnderTheTints) {
  auto* envi = Make();
  engine::GameObject* eye = engine::GameObject::Create("Eye");
  auto* camera = eye->AddComponent<engine::Camera>();
  auto* clear = eye->AddComponent<Qv_SetMainCameraClearColorToFogColor>();
  clear->mainCamera = camera;
  // The effect tint halves red, 0.4 to 0.2, and the system tint halves green, 0.6 to 0.3; blue
  // stays at 0.8. Unlike the shader's fade colour, the clear colour does include the system tint.
  envi->worldSpaceShapeFadeoutLerpColor = Color(0.4f, 0.6f, 0.8f, 1);
  envi->globalEffectEnviTintColor = Color(0.5f, 1, 1, 1);
  envi->globalSystemEnviTintColor = Color(1, 0.5f, 1, 1);
  Step();
  EXPECT_EQ(camera->backgroundColor(), Color(0.2f, 0.3f, 0.8f, 1));
  // The tint circle darkens the sky by its colour's luminance.
  envi->globalShouldTintBaseOnTarget2DCircle = true;
  // A grey of 0.5 scales the alpha along with the colour: blue goes from 0.8 to 0.4 and alpha from
  // 1 to 0.5.
  envi->TintBaseOnTarget2DCircle_MulColor = Color(0.5f, 0.5f, 0.5f, 1);
  Step();
  EXPECT_NEAR(camera->backgroundColor().b, 0.4f, 1e-5f);
  EXPECT_NEAR(camera->backgroundColor().a, 0.5f, 1e-5f);
}

// The newest manager is the current one, but the older one has to be remembered, since it becomes
// current again without being created anew.
TEST_F(EnviromentGraphicsTest, TheSceneBelowGetsItsManagerBackWhenTheSceneOnTopGoes) {
  auto* below = Make();
  auto* onTop = Make();
  EXPECT_EQ(Qv_EnviromentGraphicsManager::Current(), onTop);
  engine::Object::Destroy(onTop->gameObject());
  Step();
  EXPECT_EQ(Qv_EnviromentGraphicsManager::Current(), below);
  engine::Object::Destroy(below->gameObject());
  Step();
  EXPECT_EQ(Qv_EnviromentGraphicsManager::Current(), nullptr);
}

// No Step comes between applying a preset and the checks, so the settings have to reach the live
// manager directly. Both values go off and then on, so a default alone cannot satisfy the test.
TEST_F(EnviromentGraphicsTest, TheMiscQualityLevelSetsTheSceneryOutlineAndTexturedShadow) {
  auto* envi = Make();
  QvGraphicsSettingPreset misc;
  misc.renderEnviOutline = false;
  misc.useTexturedShadow = false;
  Qv_GraphicsSettingForPlayer::Instance().ApplyMiscQualityPreset(misc);
  EXPECT_FALSE(envi->RenderEnviromentOutline);
  EXPECT_FALSE(envi->useTexturedShadow);
  misc.renderEnviOutline = true;
  misc.useTexturedShadow = true;
  Qv_GraphicsSettingForPlayer::Instance().ApplyMiscQualityPreset(misc);
  EXPECT_TRUE(envi->RenderEnviromentOutline);
  EXPECT_TRUE(envi->useTexturedShadow);
}

using CharGraphicsTest = engine::testing::EngineFixture;

TEST_F(CharGraphicsTest, TheCharacterShadersDetailBiasAndSpringBoneSwitch) {
  auto* chars = engine::GameObject::Create("Chars")->AddComponent<Qv_CharGraphicsManager>();
  struct Case {
    QvCharShadowType shadow;
    bool outline;
    int32_t lod;
  } cases[] = {{QvCharShadowType::VertexPlanarStencil, true, 500}, {QvCharShadowType::VertexPlanarStencil, false, 400},
               {QvCharShadowType::CircularAlphaPlane, true, 300}, {QvCharShadowType::None, false, 200}};
  for (const Case& c : cases) {
    chars->CurrentShadowType = c.shadow;
    chars->RenderOutline = c.outline;
    chars->UpdateGlobalValues();
    EXPECT_EQ(chars->characterStandardMaximumLOD, c.lod) << static_cast<int>(c.shadow) << " " << c.outline;
  }
  engine::LogCapture capture;
  // The value 7 matches none of the shadow types used above. The manager must answer with -1 and
  // one error rather than keep the 200 of the last case.
  chars->CurrentShadowType = static_cast<QvCharShadowType>(7);
  chars->UpdateGlobalValues();
  EXPECT_EQ(chars->characterStandardMaximumLOD, -1);
  EXPECT_EQ(capture.Count(engine::LogType::Error, "Character shader LOD, unexpected code reached."), 1u);

  // The transparent variant: two passes while any demand holds.
  EXPECT_EQ(chars->characterTransparentMaximumLOD, 200) << "the quality level's default asks for it";
  // Two flags can ask for the second pass. With this one off and the scene's not yet set the
  // detail drops to 100; the scene's flag alone brings it back to 200.
  chars->shouldUse2PassZPrePassTransparent = false;
  chars->UpdateGlobalValues();
  EXPECT_EQ(chars->characterTransparentMaximumLOD, 100);
  chars->sceneNeed2PassZPrePassTransparent = true;
  chars->UpdateGlobalValues();
  EXPECT_EQ(chars->characterTransparentMaximumLOD, 200);

  // The debug offset is added after the smaller bias is chosen: min(-2, -0.5) + 0.25 = -1.75.
  chars->SystemCharShaderTex2DBiasValue = -2.0f;
  chars->SceneCharShaderTex2DBiasValue = -0.5f;
  chars->_GlobalCharShaderTex2DBiasValueDebugOffset = 0.25f;
  chars->globalOutlineWidthOffsetExtraAdd = 0.1f;
  Step();
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalCharShaderTex2DBiasValue"), -1.75f) << "the smaller bias";
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalOutlineMultiplierOffset"), 0.1f) << "outside a battle page";

  int changes = 0;
  chars->OnEnableSpringBoneChanges.Add([&] { ++changes; });
  // The switch is already on at this point, so this call is no change; only the later call with
  // false may raise the event.
  chars->EnableSpringBones(true);
  EXPECT_EQ(changes, 0) << "the same value raises nothing";
  chars->EnableSpringBones(false);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(chars->EnableSpringBones());
}

}  // namespace
