#include "graphics/postprocess/QvGeneralPostProcessFramework.h"

#include <gtest/gtest.h>

#include "core/base/CGameLayers.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/postprocess/QvBloomDepthMainRTCopy_CullingManager.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/Qv_BloomMatFallback.h"
#include "graphics/postprocess/Qv_EffectEnableDisableNeedRTCopy.h"
#include "graphics/postprocess/QvEnsureRelyMainRTCopyCameraCorrectness.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "core/base/CGameLayers.h"
#include "engine/render/Shader.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

namespace {

TEST(PostProcessFrameworkTest, TheMainTextureKeepsSixteenByNineAndAtMostEightyPercentOfTheScreen) {
  struct Case {
    int32_t sw, sh, rtHeight, w, h;
  } cases[] = {
      {1920, 1080, 1080, 1536, 864},  // the 80 % cap
      {1920, 1080, 720, 1280, 720},
      {1440, 1080, 1080, 1152, 864},  // 4:3 asks 1440, then the cap
      {2400, 1080, 720, 1600, 720},
      {1920, 1080, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto [w, h] = QvGeneralPostProcessFramework::MainRTSize(c.sw, c.sh, c.rtHeight);
    EXPECT_EQ(w, c.w) << c.sw << "x" << c.sh << " at " << c.rtHeight;
    EXPECT_EQ(h, c.h) << c.sw << "x" << c.sh << " at " << c.rtHeight;
  }
  // 4:3 before the cap: 16/9 ÷ 4/3 × 1080.
  EXPECT_EQ(QvGeneralPostProcessFramework::MainRTSize(4000, 3000, 1080).second, 1440);
}

TEST(PostProcessFrameworkTest, TheAlignedPlaneHasItsVerticesAndCells) {
  engine::Mesh mesh;
  QvPostProcessScreenAlignedPlane::BuildPlane(mesh, 80, 45);
  EXPECT_EQ(mesh.vertices().size(), 3600u);
  EXPECT_EQ(mesh.triangles().size(), 20856u);
  EXPECT_FLOAT_EQ(mesh.vertices().front().x, -1.0f);
  EXPECT_FLOAT_EQ(mesh.vertices().back().y, 1.0f);
  // The cell of column 1, row 1 starts at 6 + (6 × 80 − 6) and lists v, v + w, v + w + 1, v, v + w + 1, v + 1.
  const size_t at = 6 + 474;
  const int32_t v = 1 + 80;
  const std::vector<int32_t> cell(mesh.triangles().begin() + at, mesh.triangles().begin() + at + 6);
  EXPECT_EQ(cell, (std::vector<int32_t>{v, v + 80, v + 81, v, v + 81, v + 1}));
}

TEST(PostProcessFrameworkTest, TheEngineQualitySamplesAreReadAsTheMainTexturesSamples) {
  struct Case {
    int32_t set, expected;
  } cases[] = {{0, 1}, {2, 2}, {4, 4}, {8, 8}, {3, 1}};
  for (const Case& c : cases) {
    engine::QualitySettings::antiAliasing(c.set);
    EXPECT_EQ(QvGeneralPostProcessFramework::convertQualitySettingAAToRTAA(), c.expected) << c.set;
  }
  engine::QualitySettings::antiAliasing(0);
}

class PostProcessFrameTest : public engine::testing::EngineFixture {};

// The copy's colour: floating colour only when asked and drawable, 32-bit colour when the settings
// or an emulator want it, else 16-bit colour where the device draws it, else the default.
TEST_F(PostProcessFrameTest, TheCopyTakesTheSmallestColourTheSettingsAndTheDeviceAllow) {
  using F = engine::RenderTextureFormat;
  struct Case {
    const char* what;
    bool hdr, hdrDrawn, rgba32, emulator, rgb565Drawn;
    F expected;
  } cases[] = {
      {"16-bit by default", false, true, false, false, true, F::RGB565},
      {"floating colour when asked", true, true, false, false, true, F::RGB111110Float},
      {"not when the device cannot draw it", true, false, false, false, true, F::RGB565},
      {"32-bit when the settings keep it", false, true, true, false, true, F::ARGB32},
      {"32-bit on an emulator", false, true, false, true, true, F::ARGB32},
      {"the default without 16-bit colour", false, true, false, false, false, F::Default},
  };
  for (const Case& c : cases) {
    engine::GraphicsDevice::SetRenderTextureFormatSupport(F::RGB111110Float, c.hdrDrawn);
    engine::GraphicsDevice::SetRenderTextureFormatSupport(F::RGB565, c.rgb565Drawn);
    Qv_GraphicsSettingForPlayer::forceEmulatorMode = c.emulator;
    auto* f = engine::GameObject::Create("Eye")->AddComponent<QvGeneralPostProcessFramework>();
    f->debugForceMainRTHDR = c.hdr;
    f->useRGBA32RT = c.rgba32;
    EXPECT_EQ(f->tryRGB565(), c.expected) << c.what;
  }
  Qv_GraphicsSettingForPlayer::forceEmulatorMode = false;
  // The device is asked once: its answer stands for the framework's life.
  engine::GraphicsDevice::SetRenderTextureFormatSupport(F::RGB565, true);
  auto* f = engine::GameObject::Create("Eye")->AddComponent<QvGeneralPostProcessFramework>();
  EXPECT_EQ(f->tryRGB565(), F::RGB565);
  engine::GraphicsDevice::SetRenderTextureFormatSupport(F::RGB565, false);
  EXPECT_EQ(f->tryRGB565(), F::RGB565);
  EXPECT_EQ(f->IsRTSupportRGB565(), std::optional<bool>(true));
}

// The main texture is 32-bit colour with a depth, clamped at its edges and filtered (it is never
// the screen's size); its depth is dropped once the camera drew unless the settings keep it, and
// the copy of the picture takes the copy's format without depth.
TEST_F(PostProcessFrameTest, TheMainTextureKeepsItsDepthOnlyWhileTheCameraDraws) {
  engine::Screen::SetResolution(320, 180);
  engine::GameObject* go = engine::GameObject::Create("Eye");
  auto* cam = go->AddComponent<engine::Camera>();
  QvGeneralPostProcessFramework* f = nullptr;
  engine::RenderTexture* main = nullptr;
  int32_t discardsWhileDrawing = -1;
  // Seen after the camera drew and before the framework's own step (added first, called first).
  const int id = engine::RenderPipeline::onPostRender().Add([&](engine::Camera* c) {
    if (c != cam || !f || !f->MainRT()) return;
    main = f->MainRT();
    discardsWhileDrawing = main->depthDiscards();
  });
  f = go->AddComponent<QvGeneralPostProcessFramework>();
  go->AddComponent<QvTKPostProcessMaterialControl>();
  go->AddComponent<Qv_PostProcessManager>();
  f->mainRTHeight = 180;
  for (bool discard : {true, false}) {
    f->allRenderTexturesDiscardDepthWhenFinished = discard;
    f->forceThisFramePostProcess = true;
    main = nullptr;
    Step(0.016f);
    ASSERT_TRUE(main) << discard;
    EXPECT_EQ(main->depth(), 24) << "depth with stencil: the software device's stencil is safe";
    EXPECT_EQ(main->format(), engine::RenderTextureFormat::ARGB32);
    EXPECT_EQ(main->antiAliasing(), 1);
    EXPECT_EQ(main->wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(main->filterMode(), engine::FilterMode::Bilinear);
    EXPECT_EQ(main->depthDiscards() - discardsWhileDrawing, discard ? 1 : 0) << discard;
  }
  engine::RenderPipeline::onPostRender().Remove(id);
  // Contents dropped through the framework read as transparent black.
  engine::RenderTexture* rt = f->GetTempRT(8, 8);
  rt->buffer().Fill(engine::Color32{255, 255, 255, 255});
  EXPECT_EQ(QvGeneralPostProcessFramework::discardRTContent(rt), rt);
  EXPECT_EQ(rt->buffer().Get(3, 3), (engine::Color32{0, 0, 0, 0}));
  f->ReleaseAllGetTempRT();
}

// The composition's meshes: the minimum quad and the plane, made on first use, the plane made
// again when its size changes, both dropped when the component is switched off.
TEST_F(PostProcessFrameTest, TheScreenMeshesAreMadeOnUseAndDroppedWhenSwitchedOff) {
  auto* plane = engine::GameObject::Create("Eye")->AddComponent<QvPostProcessScreenAlignedPlane>();
  EXPECT_FALSE(plane->HasMeshes());
  const engine::Mesh& quad = plane->MinimumMesh();
  EXPECT_EQ(quad.vertices(), (std::vector<engine::Vector3>{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}));
  EXPECT_EQ(quad.triangles(), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(plane->Mesh().vertices().size(), 3600u);
  plane->width = 3;
  plane->height = 2;
  EXPECT_EQ(plane->Mesh().vertices().size(), 6u) << "rebuilt at the next read";
  plane->enabled(false);
  EXPECT_FALSE(plane->HasMeshes());
}

TEST(PostProcessMaterialTest, AMaterialIsMadeFromItsShaderOrNotAtAll) {
  struct Effects : QvPostProcessMaterial {
    bool isPostProcessNeeded() const override { return false; }
    bool isScreenMxNPlaneNeeded() const override { return false; }
  };
  Effects none;
  engine::LogCapture logs;
  EXPECT_EQ(none.Mat(), nullptr);
  EXPECT_EQ(logs.Count(engine::LogType::Error, "Shader not assign"), 1u);
  Effects some;
  some.shader = "Hidden/Some";
  ASSERT_NE(some.Mat(), nullptr);
  EXPECT_EQ(some.Mat()->shaderName(), "Hidden/Some");
  EXPECT_EQ(some.Mat(), some.Mat()) << "made once";
}

// The framework asks whatever material its object carries, through the material's own answers; an
// object without one never takes the post-process path for effects or the glow.
TEST_F(PostProcessFrameTest, TheFrameworkAsksTheMaterialOnItsObjectWhetherToPostProcess) {
  struct Effects : QvPostProcessMaterial {
    bool needed = false;
    bool isPostProcessNeeded() const override { return needed; }
    bool isScreenMxNPlaneNeeded() const override { return false; }
  };
  auto* bloom = engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>();
  bloom->forceCurrentSceneToAlwaysRenderLDRExtractionIfBloomIsAllowed = true;
  bloom->allowRenderBloomFinalBlitApply = true;
  const struct {
    const char* what;
    bool material, needed, glow, expected;
  } cases[] = {
      {"no material", false, false, false, false},
      {"no material, glow wanted", false, false, true, false},
      {"a material that needs it", true, true, false, true},
      {"a material that does not", true, false, false, false},
      {"a material and the glow", true, false, true, true},
  };
  for (const auto& c : cases) {
    engine::GameObject* go = engine::GameObject::Create("Eye");
    go->AddComponent<engine::Camera>();
    auto* f = go->AddComponent<QvGeneralPostProcessFramework>();
    if (c.material) go->AddComponent<Effects>()->needed = c.needed;
    bloom->allowBloomRender = c.glow;
    EXPECT_EQ(f->shouldTogglePostProcess(), c.expected) << c.what;
    EXPECT_EQ(f->PostProcessMaterialScript() != nullptr, c.material) << c.what;
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(PostProcessFrameTest, TemporariesLiveOneFrameAndSmallSidesBecomeFour) {
  engine::Screen::SetResolution(320, 180);
  engine::GameObject* go = engine::GameObject::Create("Eye");
  go->AddComponent<engine::Camera>();
  auto* f = go->AddComponent<QvGeneralPostProcessFramework>();
  auto* control = go->AddComponent<QvTKPostProcessMaterialControl>();
  auto* m = go->AddComponent<Qv_PostProcessManager>();
  f->mainRTHeight = 1080;
  EXPECT_EQ(m->postprocesFrameworkScript(), f);
  EXPECT_EQ(f->PostProcessMaterialScript(), control) << "the material on the camera's object";
  EXPECT_EQ(m->postprocessMaterialScript.Get(), control);
  engine::RenderTexture* small = f->GetTempRT(3, 5);
  EXPECT_EQ(small->width(), 4);
  EXPECT_EQ(small->height(), 5);
  f->ReleaseSingleGetTempRT(small);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);
  // A running effect takes the post-process path; its textures go back within the frame.
  QvTKPostProcessMaterialControl::RadialBlurDataSet blur;
  blur.duration = 10.0f;
  blur.intensityCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  control->CreateRadialBlur(blur, {0, 0, 0});
  EXPECT_TRUE(f->shouldTogglePostProcess());
  int32_t during = -1;
  const int id = engine::RenderPipeline::onPostRender().Add([&](engine::Camera*) {
    if (during < 0) during = engine::RenderTexture::temporaryCount();
  });
  engine::RenderPipeline::RequestPixels();
  Step();
  engine::RenderPipeline::onPostRender().Remove(id);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);
  f->togglePostProcess = false;
  EXPECT_FALSE(f->shouldTogglePostProcess());
  f->forceThisFramePostProcess = true;
  EXPECT_TRUE(f->shouldTogglePostProcess());
}

// Multisampling keeps its samples in the main texture: while it is on, the post-process path is
// taken every frame, even with post-processing switched off and no effect running, and the main
// texture asks for the chosen samples.
TEST_F(PostProcessFrameTest, MultisamplingTakesThePostProcessPathEveryFrame) {
  engine::GameObject* go = engine::GameObject::Create("Eye");
  go->AddComponent<engine::Camera>();
  auto* f = go->AddComponent<QvGeneralPostProcessFramework>();
  go->AddComponent<QvTKPostProcessMaterialControl>();
  go->AddComponent<Qv_PostProcessManager>();
  auto* msaa = engine::GameObject::Create("Graphics")->AddComponent<Qv_MSAA_Manager>();
  f->togglePostProcess = false;
  EXPECT_FALSE(f->shouldTogglePostProcess()) << "off by default";
  msaa->MSAAQualitySetting(QvMSAAQuality::X4);
  EXPECT_TRUE(f->shouldTogglePostProcess());
  EXPECT_EQ(f->RenderTextureAntiAliasing, QvGeneralPostProcessFramework::RTAA::x4);
  msaa->MSAAQualitySetting(QvMSAAQuality::Off);
  EXPECT_FALSE(f->shouldTogglePostProcess());
  EXPECT_EQ(f->RenderTextureAntiAliasing, QvGeneralPostProcessFramework::RTAA::x1);
  // Multisampling lives in the render targets only: the engine's own screen samples go off.
  engine::QualitySettings::antiAliasing(4);
  msaa->MSAAQualitySetting(QvMSAAQuality::X2);
  EXPECT_EQ(engine::QualitySettings::antiAliasing(), 0);
}

// A frame drawn while 60 frames are forced: the camera draws into the bottom-left 0.7 of the
// main texture and that part is stretched over the screen, so the picture still fills it.
TEST_F(PostProcessFrameTest, UnderDynamicResolutionTheCameraDrawsASmallerPartThatIsScaledUp) {
  engine::Screen::SetResolution(320, 180);
  engine::GameObject* go = engine::GameObject::Create("Eye");
  auto* cam = go->AddComponent<engine::Camera>();
  cam->clearFlags(engine::CameraClearFlags::SolidColor);
  cam->backgroundColor(engine::Color(1, 0, 0, 1));
  auto* f = go->AddComponent<QvGeneralPostProcessFramework>();
  go->AddComponent<QvTKPostProcessMaterialControl>();
  go->AddComponent<Qv_PostProcessManager>();
  f->mainRTHeight = 720;
  f->forceThisFramePostProcess = true;
  auto* dynamic = engine::GameObject::Create("Graphics")->AddComponent<QvDynamicResolutionManager>();
  dynamic->cameras.emplace_back(cam);
  dynamic->minDynamicResolutionHeight = 0;
  Qv_GraphicsSettingForPlayer::Instance().ShouldForce60Fps(true);
  for (int i = 0; i < 30; ++i) {
    f->forceThisFramePostProcess = true;
    Step(0.016f);
  }
  EXPECT_NEAR(dynamic->frameRateFactor(), QvDynamicResolutionManager::sqrt_50Percent, 1e-6);
  EXPECT_FLOAT_EQ(dynamic->XScale(), 0.7f);
  ASSERT_EQ(dynamic->scissorScripts.size(), 1u);
  EXPECT_FLOAT_EQ(cam->rect().width, 0.7f) << "the camera keeps to the scissor rectangle";
  EXPECT_FLOAT_EQ(cam->rect().height, 0.7f);

  f->forceThisFramePostProcess = true;
  engine::RenderPipeline::RequestPixels();
  Step(0.016f);
  const engine::PixelBuffer& screen = engine::ScreenBuffer::Get();
  for (auto [x, y] : {std::pair{2, 2}, std::pair{317, 177}, std::pair{160, 90}, std::pair{317, 2}}) {
    const engine::Color32 c = screen.Get(x, y);
    EXPECT_EQ(c.r, 255) << x << "," << y;
    EXPECT_EQ(c.g, 0) << x << "," << y;
  }
  Qv_GraphicsSettingForPlayer::Instance().ShouldForce60Fps(false);
}

// A running radial blur lowers the scale by its strength: at 0.01 the frame's factor of 1 is
// halved, and the scale follows once the blur is over.
TEST_F(PostProcessFrameTest, ARunningRadialBlurLowersTheDynamicResolution) {
  engine::Screen::SetResolution(320, 180);
  engine::GameObject* go = engine::GameObject::Create("Eye");
  auto* cam = go->AddComponent<engine::Camera>();
  auto* f = go->AddComponent<QvGeneralPostProcessFramework>();
  auto* control = go->AddComponent<QvTKPostProcessMaterialControl>();
  go->AddComponent<Qv_PostProcessManager>();
  f->mainRTHeight = 720;
  auto* dynamic = engine::GameObject::Create("Graphics")->AddComponent<QvDynamicResolutionManager>();
  dynamic->cameras.emplace_back(cam);
  dynamic->minDynamicResolutionHeight = 0;
  f->forceThisFramePostProcess = true;
  Step(0.016f);
  EXPECT_FLOAT_EQ(dynamic->XScale(), 1.0f) << "nothing costly runs";

  QvTKPostProcessMaterialControl::RadialBlurDataSet blur;
  blur.duration = 0.5f;
  blur.intensity = 0.01f;
  blur.intensityCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  control->CreateRadialBlur(blur, {0, 0, 0});
  f->forceThisFramePostProcess = true;
  Step(0.016f);
  EXPECT_FLOAT_EQ(dynamic->XScale(), 0.5f);
  EXPECT_FLOAT_EQ(dynamic->YScale(), 0.5f);

  for (int i = 0; i < 60; ++i) {
    f->forceThisFramePostProcess = true;
    Step(0.016f);
  }
  EXPECT_FALSE(control->RadialBlurRunning().has_value());
  EXPECT_FLOAT_EQ(dynamic->XScale(), 1.0f);
}

// Effects that sample the copy of the picture: the frame copies it only while one of them is
// visible and the copy is allowed. An effect with a plain look shows it in the frames without a
// copy and meanwhile asks for none (its plain shader needs none), so the copy another effect asks
// for brings its own look back.
TEST_F(PostProcessFrameTest, ACopyOfThePictureIsMadeForTheEffectsThatSampleItAndTheyFallBackWithoutOne) {
  engine::Screen::SetResolution(320, 180);
  engine::GameObject* go = engine::GameObject::Create("Eye");
  go->AddComponent<engine::Camera>();
  auto* f = go->AddComponent<QvGeneralPostProcessFramework>();
  go->AddComponent<QvTKPostProcessMaterialControl>();
  go->AddComponent<Qv_PostProcessManager>();
  go->AddComponent<QvBloomDepthMainRTCopy_CullingManager>();
  f->mainRTHeight = 720;
  const auto heat = [](int32_t layer, bool withFallback) -> engine::GameObject* {
    engine::GameObject* effect = engine::GameObject::Create("Heat");
    effect->layer(layer);
    effect->transform()->position({0.0f, 0.0f, 5.0f});
    auto* r = effect->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>("heat");
    material->shaderName("Velmora/NeedScreenRTEffect/Heat");
    r->sharedMaterial(material);
    effect->AddComponent<QvRelyPreDataRenderer>();
    if (withFallback) effect->AddComponent<Qv_EffectEnableDisableNeedRTCopy>()->fallbackShader = "Velmora/Plain";
    return effect;
  };
  const auto drawFrame = [this, f] {
    f->forceThisFramePostProcess = true;
    engine::RenderPipeline::RequestPixels();
    Step();
  };
  const auto shader = [](Qv_MaterialFallback* e) { return e->targetRenderer->material()->shaderName(); };
  using Type = QvRelyPreDataRenderer::RelyDataType;

  auto* effect = heat(CGameLayers::NeedScreenRenderTexture, true)->GetComponent<Qv_EffectEnableDisableNeedRTCopy>();
  auto* effectRely = effect->GetComponent<QvRelyPreDataRenderer>();
  drawFrame();
  EXPECT_EQ(shader(effect), "Velmora/Plain") << "its first frame had no copy";
  EXPECT_EQ(effectRely->CurrentRelyDataType, Type::INVALID) << "the plain look asks for no copy";
  EXPECT_FALSE(engine::Shader::IsKeywordEnabled("MainRTCopyExist"));

  engine::GameObject* asker = heat(CGameLayers::NeedScreenRenderTexture, false);
  drawFrame();
  drawFrame();
  EXPECT_TRUE(engine::Shader::IsKeywordEnabled("MainRTCopyExist")) << "the visible effect asked for the copy";
  Step();
  EXPECT_EQ(shader(effect), "Velmora/NeedScreenRTEffect/Heat");
  EXPECT_EQ(effectRely->CurrentRelyDataType, Type::NeedMainScreenRenderTexture);
  EXPECT_FALSE(engine::Shader::GetGlobalTexture(f->mainRTCopyGlobalTexName))
      << "the copy is unpublished before it goes back to the pool";
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);

  f->allowRelyMainRTRendering = false;
  drawFrame();
  Step();
  EXPECT_FALSE(engine::Shader::IsKeywordEnabled("MainRTCopyExist"));
  EXPECT_EQ(shader(effect), "Velmora/Plain");
  EXPECT_EQ(effect->gameObject()->layer(), CGameLayers::NeedScreenRenderTexture) << "it was made on that layer";

  // An effect made on another layer leaves the copy's layer while no copy exists and comes back
  // with one.
  f->allowRelyMainRTRendering = true;
  engine::Object::Destroy(effect->gameObject());
  engine::Object::Destroy(asker);
  Step();
  auto* moved = heat(0, true)->GetComponent<Qv_EffectEnableDisableNeedRTCopy>();
  auto* rely = moved->GetComponent<QvRelyPreDataRenderer>();
  moved->gameObject()->layer(CGameLayers::NeedScreenRenderTexture);
  rely->RuntimeFullUpdateAll();
  EXPECT_EQ(rely->CurrentRelyDataType, Type::NeedMainScreenRenderTexture);
  Step();
  EXPECT_EQ(moved->gameObject()->layer(), 0);
  EXPECT_EQ(rely->CurrentRelyDataType, Type::INVALID);
  engine::Shader::EnableKeyword("MainRTCopyExist");
  Step();
  EXPECT_EQ(moved->gameObject()->layer(), CGameLayers::NeedScreenRenderTexture);
  EXPECT_EQ(rely->CurrentRelyDataType, Type::NeedMainScreenRenderTexture);
  EXPECT_EQ(shader(moved), "Velmora/NeedScreenRTEffect/Heat");
}

// A glowing effect takes its plain look when no glow is drawn this frame; without a glow
// renderer it keeps its own.
TEST_F(PostProcessFrameTest, AGlowingEffectFallsBackWhileNoGlowIsDrawn) {
  const auto glow = [] {
    engine::GameObject* effect = engine::GameObject::Create("Glow");
    auto* r = effect->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>("glow");
    material->shaderName("Velmora/QvBloom/Glow");
    r->sharedMaterial(material);
    auto* fallback = effect->AddComponent<Qv_BloomMatFallback>();
    fallback->fallbackShader = "Velmora/Plain";
    return fallback;
  };
  Qv_BloomMatFallback* alone = glow();
  Step();
  EXPECT_FALSE(alone->isCurrentlyUsingFallback) << "no glow renderer: the effect keeps its look";

  auto* bloom = engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>();
  Qv_BloomMatFallback* effect = glow();
  Step();
  EXPECT_EQ(effect->isCurrentlyUsingFallback, !bloom->final_isAnyBloomObjectRenderingNeeded());
  bloom->allowBloomRender = false;
  Step();
  EXPECT_TRUE(effect->isCurrentlyUsingFallback);
  EXPECT_EQ(effect->targetRenderer->material()->shaderName(), "Velmora/Plain");
}

}  // namespace

namespace {

// A heat haze in front of the camera on the layer of objects that read the picture behind them:
// the main camera leaves that layer to the reading camera, which the framework draws by hand once
// the copy of the picture exists.
class PostProcessCopyTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Screen::SetResolution(320, 180);
    engine::GameObject* eye = engine::GameObject::Create("Eye");
    auto* cam = eye->AddComponent<engine::Camera>();
    cam->clearFlags(engine::CameraClearFlags::SolidColor);
    cam->backgroundColor(engine::Color(1, 0, 0, 1));
    cam->cullingMask(~(1 << CGameLayers::NeedScreenRenderTexture));
    framework = eye->AddComponent<QvGeneralPostProcessFramework>();
    eye->AddComponent<QvTKPostProcessMaterialControl>();
    eye->AddComponent<Qv_PostProcessManager>();
    eye->AddComponent<QvBloomDepthMainRTCopy_CullingManager>();
    framework->mainRTHeight = 180;
    engine::GameObject* reader = engine::GameObject::Create("Reader");
    readerCam = reader->AddComponent<engine::Camera>();
    readerCam->clearFlags(engine::CameraClearFlags::Nothing);
    auto* ensure = reader->AddComponent<QvEnsureRelyMainRTCopyCameraCorrectness>();
    ensure->forceCullingMask = 1 << CGameLayers::NeedScreenRenderTexture;
    ensure->Apply();
    framework->relyMainRTCopyCamera = engine::Ref<engine::Camera>(readerCam);
    engine::GameObject* heat = engine::GameObject::Create("Heat");
    heat->layer(CGameLayers::NeedScreenRenderTexture);
    heat->transform()->position({0, 0, 5});
    heat->transform()->localScale({4, 4, 1});
    heat->AddComponent<engine::MeshFilter>()->primitive = "Quad";
    heatRenderer = heat->AddComponent<engine::MeshRenderer>();
    heatRenderer->color(engine::Color(0, 0, 1, 1));
    auto material = std::make_shared<engine::Material>("heat");
    material->shaderName("Velmora/NeedScreenRTEffect/Heat");
    heatRenderer->sharedMaterial(material);
    heat->AddComponent<QvRelyPreDataRenderer>();
    copyId = engine::RenderPipeline::onPostRender().Add([this](engine::Camera* c) {
      if (c != readerCam) return;
      ++readerDraws;
      copySeen = framework->MainRTCopy() != nullptr && engine::Shader::IsKeywordEnabled("MainRTCopyExist");
    });
  }
  void TearDown() override {
    engine::RenderPipeline::onPostRender().Remove(copyId);
    EngineFixture::TearDown();
  }
  engine::Color32 DrawCentre() {
    framework->forceThisFramePostProcess = true;
    engine::RenderPipeline::RequestPixels();
    Step(0.016f);
    return engine::ScreenBuffer::Get().Get(160, 90);
  }
  QvGeneralPostProcessFramework* framework = nullptr;
  engine::Camera* readerCam = nullptr;
  engine::MeshRenderer* heatRenderer = nullptr;
  int copyId = 0;
  int readerDraws = 0;
  bool copySeen = false;
};

TEST_F(PostProcessCopyTest, AnObjectReadingThePictureIsDrawnByTheReadingCameraOverTheCopy) {
  Step(0.016f);  // the heat joins the visible readers
  struct Case {
    const char* what;
    bool fastIgnoreDepthRenderLast;
  };
  for (const Case& c : {Case{"over the screen after the composition", true}, Case{"into the main texture before it", false}}) {
    framework->fastIgnoreDepthRenderLast = c.fastIgnoreDepthRenderLast;
    readerDraws = 0;
    copySeen = false;
    const engine::Color32 centre = DrawCentre();
    EXPECT_EQ(readerDraws, 1) << c.what;
    EXPECT_TRUE(copySeen) << c.what << ": the copy and its keyword exist while the reader draws";
    EXPECT_EQ(centre.b, 255) << c.what;
    EXPECT_EQ(centre.r, 0) << c.what;
    EXPECT_FALSE(framework->MainRTCopy()) << c.what;
    EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0) << c.what << ": the copy goes back within the frame";
    EXPECT_FALSE(readerCam->enabled()) << "the reading camera stays off";
  }
  // Once nothing reads the picture, no copy is made and the reading camera is not drawn.
  heatRenderer->enabled(false);
  Step(0.016f);
  readerDraws = 0;
  EXPECT_EQ(DrawCentre().r, 255);
  EXPECT_EQ(readerDraws, 0);
  EXPECT_FALSE(engine::Shader::IsKeywordEnabled("MainRTCopyExist"));
  // The settings may forbid the copy while a reader shows.
  heatRenderer->enabled(true);
  framework->allowRelyMainRTRendering = false;
  Step(0.016f);
  EXPECT_EQ(DrawCentre().r, 255);
  EXPECT_EQ(readerDraws, 0);
}

}  // namespace
