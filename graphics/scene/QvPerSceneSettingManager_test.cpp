/*
 * Checks that settings and the fade-out shape arrive in the graphics managers, by filling a
 * settings object, applying it and reading the managers' fields back. The first tests build their
 * objects in code and trigger the application either directly or by stepping frames. The later
 * ones create the scene from a template text and from a content bundle, which also covers reading
 * the settings and applying them on enabling.
 */
#include "graphics/scene/QvPerSceneSettingManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "assets/bundles/Utility.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/render/Camera.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/Shader.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/lights/QvVertexPointLightManager.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

namespace {

using engine::Color;
using engine::Vector3;

// Offers five managers on a single object. The glow renderer, the planar reflection and the
// settings manager are left out, so each test adds the ones it needs and can also check what
// happens without them.
class PerSceneSettingTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::GameObject* go = engine::GameObject::Create("Graphics");
    envi = go->AddComponent<Qv_EnviromentGraphicsManager>();
    chars = go->AddComponent<Qv_CharGraphicsManager>();
    msaa = go->AddComponent<Qv_MSAA_Manager>();
    dynamic = go->AddComponent<QvDynamicResolutionManager>();
    lights = go->AddComponent<QvVertexPointLightManager>();
  }
  // Plain pointers into components that belong to the game object; the fixture does not delete
  // them.
  Qv_EnviromentGraphicsManager* envi = nullptr;
  Qv_CharGraphicsManager* chars = nullptr;
  Qv_MSAA_Manager* msaa = nullptr;
  QvDynamicResolutionManager* dynamic = nullptr;
  QvVertexPointLightManager* lights = nullptr;
};

// Follows three states: the scene's own settings, an override on top, and the override removed.
// Values are chosen to differ from the defaults, so a field that was not copied shows up.
TEST_F(PerSceneSettingTest, TheSceneSettingsReachEveryManagerAndAnOverrideWinsUntilCleared) {
  auto own = std::make_shared<QvPerSceneSettingScriptableObject>("Field");
  own->fogStart = 9.0f;
  own->fogEnd = 25.0f;
  own->globalPointLightColorMultiplier = Color(1, 0.5f, 1, 1);
  own->globalPointLightIntensityMultiplier = 2.0f;
  own->enableCharLOD = false;
  own->forceChar2PassZPrepassAlphaRendering = true;
  own->globalCharTex2DBias = -0.5f;
  own->dynamicResolutionPowerX = 0.5f;
  own->shouldReduceResolutionWhenBloomEnable = false;
  own->TurnOnSnow = true;
  own->forceThisSceneUse4XMSAA = true;
  // Leaves enableCharLOD and forceThisSceneUse4XMSAA at their defaults, the opposite of the
  // scene's values. The later checks on them prove that an override replaces the settings as a
  // whole and is not merged field by field.
  auto page = std::make_shared<QvPerSceneSettingScriptableObject>("Page");
  page->fogStart = 3.0f;
  page->farPlane = 40.0f;

  auto* scene = engine::GameObject::Create("Scene")->AddComponent<QvPerSceneSettingManager>();
  scene->sceneSetting = own;
  // Called directly, so these first checks do not depend on a frame being stepped.
  scene->ApplyPerSceneSettingToScene();
  EXPECT_FLOAT_EQ(envi->globalFogStart, 9.0f);
  EXPECT_FLOAT_EQ(envi->globalFogEnd, 25.0f);
  EXPECT_EQ(lights->globalPointLightMultiplier, Color(2, 1, 2, 2));
  EXPECT_FALSE(chars->enableCharLOD);
  EXPECT_TRUE(chars->sceneNeed2PassZPrePassTransparent);
  EXPECT_FLOAT_EQ(chars->SceneCharShaderTex2DBiasValue, -0.5f);
  EXPECT_FLOAT_EQ(dynamic->dynamicResolutionSceneXPower, 0.5f);
  EXPECT_FALSE(dynamic->shouldReduceResolutionWhenBloomEnable);
  EXPECT_TRUE(envi->_GlobalTopDownSnow);
  EXPECT_TRUE(msaa->ShouldSceneForceAtLeast4XMSAA());
  EXPECT_EQ(msaa->MSAAQualitySetting(), QvMSAAQuality::X4) << "the scene's demand raises Off";
  // The scene's settings do not touch farPlane, so this is the class default.
  EXPECT_FLOAT_EQ(scene->sceneFarPlaneSetting(), 16.0f);

  // A page's override: its values win in the next late frame, and the scene's come back after.
  scene->overrideSceneSetting = page;
  // No direct call this time: the late update has to pick up the override by itself.
  Step();
  EXPECT_FLOAT_EQ(envi->globalFogStart, 3.0f);
  EXPECT_FLOAT_EQ(scene->sceneFarPlaneSetting(), 40.0f);
  EXPECT_TRUE(chars->enableCharLOD);
  EXPECT_FALSE(msaa->ShouldSceneForceAtLeast4XMSAA());
  // With the scene's demand withdrawn the quality falls back to Off, so the demand raised the
  // result without replacing the chosen quality.
  EXPECT_EQ(Qv_MSAA_Manager::MSAAQuality::Off, msaa->MSAAQualitySetting());
  // An empty override makes CurrentSceneSetting() return sceneSetting again; nothing had to be
  // saved or restored.
  scene->overrideSceneSetting.reset();
  Step();
  EXPECT_FLOAT_EQ(envi->globalFogStart, 9.0f);
}

// Covers the arithmetic of the Fadeout helpers, first with the symmetric defaults and then with
// uneven reaches.
TEST_F(PerSceneSettingTest, TheFadeOutBoxIsMadeFromItsExtentsAndTurningItOffClearsOnlyTheAlpha) {
  auto* scene = engine::GameObject::Create("Scene")->AddComponent<QvPerSceneSettingManager>();
  scene->sceneSetting = std::make_shared<QvPerSceneSettingScriptableObject>("Field");
  scene->ApplyPerSceneSettingToScene();
  // Equal reaches of 100 on both sides leave the centre on the reference point and give a half
  // extent of 100.
  EXPECT_EQ(envi->worldSpaceShapeFadeoutAABBCenter, Vector3(0, 0, 0));
  EXPECT_EQ(envi->worldSpaceShapeFadeoutAABBSize, Vector3(100, 100, 100));

  scene->worldSpaceShapeFadeoutAABB_Center = {1, 0, 0};
  // Around x = 1 these reaches span -9 to 31, hence the centre 11 and the half extent 20 expected
  // below. Y and Z keep their defaults and must not change.
  scene->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance = {10, 30};
  scene->worldSpaceShapeFadeoutDistance = 3.0f;
  // Multiplied by the distance 3 this gives (3, 6, 1.5), one fade distance per axis.
  scene->worldSpaceShapeFadeoutDistanceMultiplier = {1, 2, 0.5f};
  scene->shouldEnableSceneFadeout = false;
  scene->ApplyPerSceneSettingToScene();
  EXPECT_EQ(envi->worldSpaceShapeFadeoutAABBCenter, Vector3(11, 0, 0));
  EXPECT_EQ(envi->worldSpaceShapeFadeoutAABBSize, Vector3(20, 100, 100));
  EXPECT_EQ(envi->worldSpaceShapeFadeoutDistance, Vector3(3, 6, 1.5f));
  EXPECT_EQ(envi->worldSpaceShapeFadeoutLerpColor, Color(0.05f, 0.05f, 0.05f, 0.0f));

  // The environment's push carries the shape to the shaders.
  envi->SetGlobalShaderUniformVariable();
  EXPECT_EQ(engine::Shader::GetGlobalVector("_globalWorldSpaceShapeFogAABBCenterXYZ"), engine::Vector4(11, 0, 0, 0));
  // The shader value holds reciprocals of the distances: the y distance is 3 * 2 = 6, so 1 / 6 is
  // expected.
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalVector("_globalWorldSpaceShapeFogDistanceAABBRcpXYZ_SphereRcpW").y, 1.0f / 6.0f);
}

// With no settings object the shape still has to arrive, while the values that come from settings
// stay as they were.
TEST_F(PerSceneSettingTest, WithoutSettingsOnlyTheShapeIsAppliedAndTheLineIsLoggedOnce) {
  // Capturing starts before the component exists, so a line logged on enabling is counted together
  // with those from the frames.
  engine::LogCapture capture;
  // Differs from the settings default of 7, so applying default settings by mistake would be
  // noticed.
  envi->globalFogStart = 5.0f;
  auto* scene = engine::GameObject::Create("Scene")->AddComponent<QvPerSceneSettingManager>();
  scene->worldSpaceShapeFadeoutSphere_ExtendDistance = 12.0f;
  // Several frames are needed to show that the message is not repeated by each late update.
  StepFrames(3);
  EXPECT_FLOAT_EQ(envi->worldSpaceShapeFadeoutSphereSize, 12.0f);
  EXPECT_FLOAT_EQ(envi->globalFogStart, 5.0f) << "the previous values are kept";
  EXPECT_EQ(capture.Count(engine::LogType::Log, "No perSceneSetting assigned, abort ApplyPerSceneSettingToScene()!"), 1u);
}

// Checks the glow and reflection values first, then destroys the glow renderer and checks that the
// steps after it still take effect.
TEST_F(PerSceneSettingTest, TheGlowAndReflectionTakeTheSceneValuesAndASceneWithoutAGlowKeepsTheRest) {
  auto own = std::make_shared<QvPerSceneSettingScriptableObject>("Field");
  own->UE4_bloomIntensity = 0.8f;
  own->UE4_bloomSoftness = 3.0f;
  own->needThersholdExtractionFromMainRT = true;
  own->forceAlwaysRenderLDRExtractionIfBloomIsAllowed = true;
  own->UE4_extractionLDRThreshold = 0.9f;
  own->UE4_extractionLDRIntensity = 0.4f;
  own->useUE4BloomBlur = false;
  own->UE4_upsampleAddFactorFromLessBlurrySource = 2.0f;
  // Uneven channels show that each one is scaled by itself: times the factor 2 they become (2, 1,
  // 0.5, 1).
  own->UE4_upsampleAddFactorTintColorFromLessBlurrySource = Color(1, 0.5f, 0.25f, 0.5f);
  // The tint for this source stays white, so the factor itself is expected in all four channels.
  own->UE4_upsampleAddFactorFromMoreBlurrySource = 0.5f;
  own->UE4_upsampleBlurSizeMultiplierOfLessBlurrySource = 1.5f;
  own->UE4_upsampleBlurSizeMultiplierOfMoreBlurrySource = 0.25f;
  own->alwaysNeedPlanarReflection = true;
  own->planarReflectionCameraClearFlags = engine::CameraClearFlags::Skybox;
  own->globalPointLightIntensityMultiplier = 3.0f;
  own->forceThisSceneUse4XMSAA = true;
  own->_GlobalXZProjectionTextureMul_TexUVMulAdd = {2, 2, 0.1f, 0.2f};
  own->_GlobalXZProjectionTextureMul_ApplyRatio = 0.3f;

  engine::GameObject* glowObject = engine::GameObject::Create("Glow");
  auto* bloom = glowObject->AddComponent<QvBloomDepthRTRenderer>();
  auto* planar = engine::GameObject::Create("Planar")->AddComponent<QvPlanarReflectionRender>();
  // The reflection's camera is set before the settings are applied, since the clear flags are
  // written to it only if the reference is filled.
  planar->planarReflectionCamera = engine::GameObject::Create("Mirror")->AddComponent<engine::Camera>();
  auto* scene = engine::GameObject::Create("Scene")->AddComponent<QvPerSceneSettingManager>();
  scene->sceneSetting = own;
  scene->ApplyPerSceneSettingToScene();
  EXPECT_FLOAT_EQ(bloom->bloomIntensity, 0.8f);
  EXPECT_FLOAT_EQ(bloom->bloomSoftness, 3.0f);
  EXPECT_TRUE(bloom->sceneNeedExtractFromMainRTIntoBloomBuffer);
  EXPECT_TRUE(bloom->forceCurrentSceneToAlwaysRenderLDRExtractionIfBloomIsAllowed);
  EXPECT_FLOAT_EQ(bloom->extractFromLDRBloomThreshold, 0.9f);
  EXPECT_FLOAT_EQ(bloom->extractFromLDRBloomIntensity, 0.4f);
  EXPECT_FALSE(bloom->useUE4BloomBlur);
  EXPECT_EQ(bloom->UE4_upsampleAddFactorColorFromLessBlurrySource, Color(2, 1, 0.5f, 1)) << "tint times factor, alpha too";
  EXPECT_EQ(bloom->UE4_upsampleAddFactorColorFromMoreBlurrySource, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(bloom->UE4_upsampleBlurSizeMultiplierOfLessBlurrySource, 1.5f);
  EXPECT_FLOAT_EQ(bloom->UE4_upsampleBlurSizeMultiplierOfMoreBlurrySource, 0.25f);
  EXPECT_EQ(planar->planarReflectionCamera.Get()->clearFlags(), engine::CameraClearFlags::Skybox);
  EXPECT_EQ(envi->_GlobalXZProjectDynamicShaderTex_MulAdd, engine::Vector4(2, 2, 0.1f, 0.2f));
  EXPECT_FLOAT_EQ(envi->_GlobalXZProjectionDynamicShaderTex_ApplyRatio, 0.3f);
  EXPECT_FALSE(envi->_GlobalXZProjectDynamicShaderTex) << "no texture named";

  // Without a glow renderer the later steps still run, with one warning for the whole scene.
  engine::LogCapture capture;
  // The renderer is destroyed and a frame stepped before the instance is asserted to be gone; the
  // checks below mean something only in that state.
  engine::Object::Destroy(glowObject);
  Step();
  ASSERT_EQ(QvBloomDepthRTRenderer::Instance(), nullptr);
  // Set against the scene's value on purpose, so the true expected below can only come from a new
  // application.
  planar->sceneNeedPlanarReflection = false;
  // The component holds the same object through its shared pointer, so this edit reaches the next
  // application without assigning sceneSetting again. White times 2 gives the (2, 2, 2, 2)
  // expected below.
  own->globalPointLightIntensityMultiplier = 2.0f;
  StepFrames(3);
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "QvBloomDepthRTRenderer not found in scene, abort"), 1u);
  EXPECT_TRUE(planar->sceneNeedPlanarReflection);
  EXPECT_EQ(lights->globalPointLightMultiplier, Color(2, 2, 2, 2));
  EXPECT_TRUE(msaa->ShouldSceneForceAtLeast4XMSAA());
}

// A scene's settings as its template writes them, read through the template reader.
TEST_F(PerSceneSettingTest, ATemplateCarriesTheSettingsInline) {
  // The settings are written inline as a nested map using the names listed in Fields(), and a
  // two-element list fills the Vector2 reach.
  const char* text =
      "name: Scene\ncomponents:\n  - type: QvPerSceneSettingManager\n    fields:\n"
      "      sceneSetting: {name: Lobby, farPlane: 30, fogColor: [0.1, 0.2, 0.3, 1], forceThisSceneUse4XMSAA: true,\n"
      "                     finalFullScreenLutTexture: lut_Grade, surfaceLutTexture: lut_Surface}\n"
      "      worldSpaceShapeFadeoutAABB_XDirectionExtendDistance: [10, 30]\n";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("Scene", text, "Scene.template.yaml", error);
  ASSERT_TRUE(tpl) << error;
  // No frame is stepped after this, so the fog colour and the multisampling demand checked below
  // must come from the application on enabling.
  engine::GameObject* made = tpl->Instantiate();
  ASSERT_TRUE(made);
  auto* scene = made->GetComponent<QvPerSceneSettingManager>();
  ASSERT_TRUE(scene && scene->sceneSetting);
  EXPECT_EQ(QvPerSceneSettingManager::Instance(), scene);
  EXPECT_FLOAT_EQ(scene->sceneFarPlaneSetting(), 30.0f);
  EXPECT_EQ(envi->globalFogColor, Color(0.1f, 0.2f, 0.3f, 1)) << "applied when enabled";
  EXPECT_TRUE(msaa->ShouldSceneForceAtLeast4XMSAA());
  // The asset reference keeps the id from the template, so it can be checked without the texture
  // being loaded.
  EXPECT_EQ(scene->sceneSetting->finalFullScreenLutTexture.id, "lut_Grade");
  EXPECT_EQ(scene->sceneSetting->surfaceLutTexture.id, "lut_Surface");
  // The ids sit inside the nested settings map, so this shows that collecting them reaches below
  // the component's own fields.
  const std::vector<std::string>& named = tpl->assetIds();
  EXPECT_NE(std::find(named.begin(), named.end(), "lut_Surface"), named.end()) << "named for the loader to fetch first";
}

// The lobby's 3D scene as the content network serves it: its settings reach its managers, its sky
// is the colour its scenery fades into, and dynamic resolution scales its 3D camera.
using LobbySceneGraphicsTest = engine::testing::EngineFixture;

// Runs against the real content directory, so it depends on the lobby bundle being there for the
// current platform and on the values stored in it. A deliberate change to the lobby's fog, sky
// colour, far plane or glow threshold has to be repeated here.
TEST_F(LobbySceneGraphicsTest, TheLobbySceneCarriesItsSettingsAndItsManagers) {
  // Opened before the scene is built, so warnings logged while its components are being enabled
  // count too.
  engine::LogCapture capture;
  const std::string path = std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" +
                           AssetBundles::Utility::GetPlatformName() + "/scenes_lobby";
  std::string error;
  auto bundle = engine::AssetBundle::LoadFromFile("scenes_lobby", path, 0, error);
  // Stops the test with the loader's message, as the lines below use the bundle directly.
  ASSERT_NE(bundle, nullptr) << error;
  auto scene = bundle->LoadAsset<engine::SceneAsset>("TarnwickA_001 v7");
  ASSERT_NE(scene, nullptr);
  scene->Build();
  Step();
  QvPerSceneSettingManager* settings = QvPerSceneSettingManager::Instance();
  ASSERT_TRUE(settings && settings->sceneSetting);
  EXPECT_EQ(settings->sceneSetting->name, "TarnwickLobby");
  ASSERT_NE(Qv_EnviromentGraphicsManager::Current(), nullptr);
  EXPECT_FLOAT_EQ(Qv_EnviromentGraphicsManager::Current()->globalFogStart, 18.0f);
  QvDynamicResolutionManager* dynamic = QvDynamicResolutionManager::Current();
  ASSERT_NE(dynamic, nullptr);
  // Asserted before the first element is read, and it fixes that exactly one camera is scaled.
  ASSERT_EQ(dynamic->cameras.size(), 1u);
  engine::Camera* eye = dynamic->cameras[0].Get();
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(eye->gameObject()->name(), "Eye");
  EXPECT_FLOAT_EQ(eye->farClipPlane(), 60.0f);
  EXPECT_EQ(eye->backgroundColor(), Color(0.45f, 0.62f, 0.8f, 1)) << "the sky is the fade colour";
  const QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance();
  ASSERT_NE(bloom, nullptr);
  EXPECT_TRUE(bloom->sceneNeedExtractFromMainRTIntoBloomBuffer) << "the sun glows";
  EXPECT_FLOAT_EQ(bloom->extractFromLDRBloomThreshold, 0.88f);
  // Both missing-manager warnings, for the environment and for the glow renderer, contain this
  // phrase, so one check covers the two.
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "not found in scene"), 0u);
}

}  // namespace
