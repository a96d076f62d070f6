/*
 * Checks the shadow map renderer and its rig against a light camera that the fixture builds: when
 * the pass may run, what one render allocates and publishes to the shaders, how the light matrix
 * changes with the device, and what the rig chooses per mode. The tests share one character
 * manager, one orthographic camera and a device record that the graphics settings read through a
 * callback, so a test changes the device by assigning a field and then running a frame. The last
 * test takes its rig from a bundle on disk instead and needs that content to be present.
 */
#include "graphics/characters/QvCharWeaponShadowMapRenderer.h"

#include <gtest/gtest.h>

#include "engine/render/CameraReplacementShader.h"

#include <string>

#include "assets/bundles/Utility.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/SceneAsset.h"
#include "engine/object/GameObject.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/characters/QvCharWeaponShadowMapRootController.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

namespace {

using engine::Shader;
using Matrix = QvCharWeaponShadowMapRenderer::Matrix;

// The camera numbers are picked so that clip values can be worked out by hand: a half height of 2
// puts a point one unit above the axis at y 0.5, and the planes at 0.5 and 10 leave a depth range
// of 9.5.
class ShadowMapTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The real facts are copied first, so a test that changes one field keeps sensible values in
    // the others. The callback returns the member as it is at the time of the call.
    device = Qv_GraphicsSettingForPlayer::Device();
    Qv_GraphicsSettingForPlayer::DeviceSource([this] { return device; });
    chars = engine::GameObject::Create("Chars")->AddComponent<Qv_CharGraphicsManager>();
    chars->shouldAllowRenderCharWeaponShadowMapping = true;
    auto* light = engine::GameObject::Create("Light");
    camera = light->AddComponent<engine::Camera>();
    camera->orthographic(true);
    camera->orthographicSize(2.0f);
    camera->nearClipPlane(0.5f);
    camera->farClipPlane(10.0f);
    renderer = light->AddComponent<QvCharWeaponShadowMapRenderer>();
    renderer->cam = engine::Ref<engine::Camera>(camera);
  }
  void TearDown() override {
    // The callback holds a pointer to this fixture, so it has to be dropped before the fixture
    // object goes; otherwise a later read of the device would reach a dead object.
    Qv_GraphicsSettingForPlayer::DeviceSource(nullptr);
    EngineFixture::TearDown();
  }
  Qv_GraphicsSettingForPlayer::DeviceFacts device;
  Qv_CharGraphicsManager* chars = nullptr;
  engine::Camera* camera = nullptr;
  QvCharWeaponShadowMapRenderer* renderer = nullptr;
};

// The cases run in order on one scene. Going from the allowed OpenGLES2 to the refused OpenGLES3
// therefore also proves that the keyword and the camera are switched off again, not just left off.
TEST_F(ShadowMapTest, RunsOnlyWithTheManagersPermissionAndNeverOnOpenGLES3) {
  struct Case {
    const char* device;
    bool allow;
    bool runs;
  } cases[] = {{"Null", true, true}, {"Vulkan", true, true}, {"OpenGLES2", true, true},
               {"OpenGLES3", true, false}, {"Null", false, false}};
  for (const Case& c : cases) {
    device.graphicsDeviceType = c.device;
    chars->shouldAllowRenderCharWeaponShadowMapping = c.allow;
    Step();
    EXPECT_EQ(Shader::IsKeywordEnabled("globalShadowMap_ON"), c.runs) << c.device << " " << c.allow;
    EXPECT_EQ(camera->enabled(), c.runs) << c.device << " " << c.allow;
  }
}

TEST_F(ShadowMapTest, EachRenderTakesOneMapAndPublishesTheLightValues) {
  device.graphicsDeviceType = "Null";
  // Set before rendering, because the replacement shader found on the camera is compared with this
  // field further down.
  renderer->shadowReplacementShader = "Qv/ShadowMapDepth";
  Step();
  renderer->RenderShadowMap();
  engine::RenderTexture* first = renderer->RT;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 2048);
  EXPECT_EQ(first->height(), 2048);
  EXPECT_EQ(first->format(), engine::RenderTextureFormat::Depth);
  EXPECT_EQ(first->depth(), 16);
  EXPECT_EQ(first->descriptor().readWrite, engine::RenderTextureReadWrite::Linear);
  EXPECT_EQ(first->antiAliasing(), 1);
  EXPECT_EQ(first->filterMode(), engine::FilterMode::Bilinear);
  EXPECT_EQ(first->wrapMode(), engine::TextureWrapMode::Clamp);
  EXPECT_EQ(first->name(), "QvShadowMap");
  EXPECT_EQ(camera->targetTexture(), first);
  // No frame runs between the two renders, so a first map that was not given back would make the
  // count 2. The checks after this read the renderer's RT, since the first pointer may no longer
  // be the current map.
  renderer->RenderShadowMap();
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 1) << "the last frame's map goes back first";

  const engine::Vector4 param = Shader::GetGlobalVector("_GlobalShadowMapParam");
  EXPECT_FLOAT_EQ(param.x, 0.0001f);
  EXPECT_FLOAT_EQ(param.y, 20.0f);
  EXPECT_FLOAT_EQ(param.z, 0.0003f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalVector("_GlobalShadowMapColor").x, 0.9397638f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalShadowMapCloseFadeUsage"), 1.0f);
  EXPECT_EQ(Shader::GetGlobalVectorArray("_GlobalShadowMap_WSToLightClipSpaceMatrix").size(), 4u);
  EXPECT_EQ(Shader::GetGlobalTexture("_GlobalShadowMapTex"), renderer->RT) << "the shaders sample this frame's map";
  const auto replacement = engine::CameraReplacementShader::Get(*camera);
  // An assertion that stops the test, because the next lines dereference the optional.
  ASSERT_TRUE(replacement.has_value()) << "the light camera draws every object with the depth shader";
  EXPECT_EQ(replacement->shader, renderer->shadowReplacementShader);
  EXPECT_EQ(replacement->replacementTag, "RenderType");

  // Losing the permission switches everything off at the next frame.
  chars->shouldAllowRenderCharWeaponShadowMapping = false;
  // The permission is a plain field, so setting it does nothing by itself; the frame has to run
  // before the release can be observed.
  Step();
  EXPECT_EQ(renderer->RT, nullptr);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);
  EXPECT_EQ(Shader::GetGlobalTexture("_GlobalShadowMapTex"), nullptr) << "a map back in the pool is not published";
  EXPECT_FALSE(Shader::IsKeywordEnabled("globalShadowMap_ON"));
  EXPECT_FALSE(camera->enabled());
}

TEST_F(ShadowMapTest, TheLightCameraRenderingTriggersTheShadowPass) {
  device.graphicsDeviceType = "Null";
  Step();
  // Goes through the pipeline instead of calling RenderShadowMap, so the test fails if the
  // renderer no longer reacts to its own camera being rendered.
  engine::RenderPipeline::RenderCamera(*camera);
  EXPECT_NE(renderer->RT, nullptr);
}

// A point in front of the camera on its axis: where it lands in clip space tells the conventions.
engine::Vector4 Clip(const Matrix& m, engine::Vector3 p) {
  // The matrix is stored row by row, element (r, c) at r * 4 + c, and the point's w is taken as 1,
  // so the fourth column is added unscaled. Nothing is divided by w afterwards, which suits an
  // orthographic projection, where w stays 1.
  auto row = [&](int r) { return m[r * 4] * p.x + m[r * 4 + 1] * p.y + m[r * 4 + 2] * p.z + m[r * 4 + 3]; };
  return {row(0), row(1), row(2), row(3)};
}

TEST_F(ShadowMapTest, ThePublishedMatrixFollowsTheDevicesDepthConvention) {
  camera->transform()->position({0.0f, 1.0f, -5.0f});  // looking down +z at the origin
  const Matrix gpuNull = QvCharWeaponShadowMapRenderer::GPUProjection(QvCharWeaponShadowMapRenderer::ProjectionOf(*camera),
                                                                      false, "Null");
  const Matrix lightNull = QvCharWeaponShadowMapRenderer::LightClipMatrix(*camera, false, "Null");
  const Matrix view = QvCharWeaponShadowMapRenderer::WorldToCameraOf(*camera);
  // Without reversed depth the third row is the engine's projection's, negated.
  for (int c = 0; c < 4; ++c) {
    float expected = 0.0f;
    // One element of the product projection times view: 8 + k walks the projection's third row, k
    // * 4 + c walks column c of the view.
    for (int k = 0; k < 4; ++k) expected += -gpuNull[8 + k] * view[k * 4 + c];
    EXPECT_NEAR(lightNull[8 + c], expected, 1e-6f) << c;
  }
  // The near plane (0.5 in front) and the far plane (10 in front), on the axis, one up (y 1 in world is 0).
  const engine::Vector4 nearNull = Clip(lightNull, {0.0f, 1.0f, -4.5f});
  const engine::Vector4 farNull = Clip(lightNull, {0.0f, 1.0f, 5.0f});
  // Before the negation depth is (2d - 10.5) / 9.5 at distance d, so -1 at 0.5 and 1 at 10.
  // Negated, the near plane gets 1 and the far plane -1.
  EXPECT_NEAR(nearNull.z, 1.0f, 1e-5f);
  EXPECT_NEAR(farNull.z, -1.0f, 1e-5f);
  // A reversed-depth device keeps the near plane at 1 and the far one at 0.
  const Matrix lightVulkan = QvCharWeaponShadowMapRenderer::LightClipMatrix(*camera, false, "Vulkan");
  // Here depth is (10 - d) / 9.5: 9.5 / 9.5 = 1 at the near plane and 0 at the far one.
  EXPECT_NEAR(Clip(lightVulkan, {0.0f, 1.0f, -4.5f}).z, 1.0f, 1e-5f);
  EXPECT_NEAR(Clip(lightVulkan, {0.0f, 1.0f, 5.0f}).z, 0.0f, 1e-5f);
  // Drawing into a texture there turns the picture upside down; on OpenGL it does not.
  const engine::Vector3 up{0.0f, 2.0f, 0.0f};
  // The point is at y 2 and the camera at y 1, so it sits 1 above the axis, and 1 / 2 = 0.5.
  EXPECT_NEAR(Clip(lightVulkan, up).y, 0.5f, 1e-5f);
  EXPECT_NEAR(Clip(QvCharWeaponShadowMapRenderer::LightClipMatrix(*camera, true, "Vulkan"), up).y, -0.5f, 1e-5f);
  EXPECT_NEAR(Clip(QvCharWeaponShadowMapRenderer::LightClipMatrix(*camera, true, "Null"), up).y, 0.5f, 1e-5f);
}

TEST_F(ShadowMapTest, TheRigChoosesMaskAndConventionPerModeAndAimsTheLight) {
  auto* msaa = engine::GameObject::Create("Msaa")->AddComponent<Qv_MSAA_Manager>();
  auto* rig = engine::GameObject::Create("Rig");
  auto* turn = engine::GameObject::Create("Turn");
  auto* tilt = engine::GameObject::Create("Tilt");
  auto* root = rig->AddComponent<QvCharWeaponShadowMapRootController>();
  root->shadowMapRenderer = engine::Ref<QvCharWeaponShadowMapRenderer>(renderer);
  root->cameraYAxisRotationTransform = engine::Ref<engine::Transform>(turn->transform());
  root->cameraUpRotationTransform = engine::Ref<engine::Transform>(tilt->transform());
  // Two different single bits, so a mask taken from the wrong mode cannot pass.
  root->VictoryModeLayerMask = 1 << 9;
  root->UnitDetailModeLayerMask = 1 << 12;

  struct Case {
    QvCharWeaponShadowMapMode mode;
    bool frameBufferMSAA;
    int32_t mask;
    bool toRT;
  } cases[] = {{QvCharWeaponShadowMapMode::UnitDetail, true, 1 << 12, true},
               {QvCharWeaponShadowMapMode::UnitDetail, false, 1 << 12, false},
               // Without a post-process framework post-processing counts as on.
               {QvCharWeaponShadowMapMode::Victory, false, 1 << 9, true}};
  for (const Case& c : cases) {
    root->mode = c.mode;
    // Victory runs with this off and still expects true, which shows that its choice does not come
    // from the MSAA setting.
    msaa->allowFrameBufferMSAA = c.frameBufferMSAA;
    root->Apply();
    EXPECT_EQ(camera->cullingMask(), c.mask);
    EXPECT_EQ(renderer->isShadowMapSamplingDrawCallRenderingToRT, c.toRT);
  }
  const engine::Vector3 tiltAngles = tilt->transform()->localEulerAngles();
  const engine::Vector3 turnAngles = turn->transform()->localEulerAngles();
  // The controller's default angles, the tilt read from one joint's x and the turn from the
  // other's y.
  EXPECT_NEAR(tiltAngles.x, 37.5f, 1e-3f);
  EXPECT_NEAR(turnAngles.y, 180.0f, 1e-3f);
}

TEST_F(ShadowMapTest, TheVictorySceneryCarriesTheRigFromItsBundle) {
  const std::string path = std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" +
                           AssetBundles::Utility::GetPlatformName() + "/scenes_battle";
  std::string error;
  auto bundle = engine::AssetBundle::LoadFromFile("scenes_battle", path, 0, error);
  ASSERT_NE(bundle, nullptr) << error;
  auto victory = bundle->LoadAsset<engine::SceneAsset>("victory_default");
  ASSERT_NE(victory, nullptr);
  // The objects exist in the scene only once the asset is built, so the search by name has to
  // follow.
  victory->Build();
  engine::GameObject* rig = engine::GameObject::Find("ShadowMapRig");
  ASSERT_NE(rig, nullptr);
  auto* root = rig->GetComponent<QvCharWeaponShadowMapRootController>();
  ASSERT_NE(root, nullptr);
  QvCharWeaponShadowMapRenderer* scenery = root->shadowMapRenderer.Get();
  ASSERT_NE(scenery, nullptr);
  ASSERT_NE(scenery->cam.Get(), nullptr);
  // The scenery's own character manager decides; the fixture's one is gone.
  engine::GameObject::Destroy(chars->gameObject());
  // Lets the removal of the fixture's manager take effect before Current() is read. The permission
  // then goes to the scenery's manager and needs a second frame to reach the renderer.
  Step();
  ASSERT_NE(Qv_CharGraphicsManager::Current(), nullptr);
  Qv_CharGraphicsManager::Current()->shouldAllowRenderCharWeaponShadowMapping = true;
  Step();
  EXPECT_EQ(root->mode, QvCharWeaponShadowMapMode::Victory);
  // Compared with the mask stored in the asset, not with a literal. Apply is not called here, so
  // the rig's own Update must have set it.
  EXPECT_EQ(scenery->cam.Get()->cullingMask(), root->VictoryModeLayerMask);
  EXPECT_TRUE(scenery->cam.Get()->enabled());
  EXPECT_TRUE(Shader::IsKeywordEnabled("globalShadowMap_ON"));
  EXPECT_NEAR(root->cameraUpRotationTransform.Get()->localEulerAngles().x, 37.5f, 1e-3f);
}

}  // namespace
