/*
 * Runs the render test components frame by frame inside the engine fixture and compares what shows
 * from outside: recorded calls, materials, log lines, GUI boxes, render-texture state and screen
 * pixels. A test typically builds game objects, sets public fields, feeds in a key or mouse event,
 * steps the engine and then looks. The matrix test needs no engine loop, as it calls a static
 * function. The texture pool, the pipeline callbacks, the global shader textures and the resource
 * root are reached statically and outlive a single test, so pool resets and clean-up belong to the
 * tests that use them. Set-up order matters where a component reads its fields on enabling or on
 * its first frame.
 */
#include "debug/tests/RenderTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Resources.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/GUI.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

namespace {

using engine::GameObject;

// Shared by the tests that need a running engine but no camera fixture. The pause blur tests
// replace the debugger's two actions with recorders, so their results are plain strings such as
// "fade@5" and no real blur has to run.
class RenderTestsTest : public engine::testing::EngineFixture {
 protected:
  // A debugger whose starts and fade-outs are written down with the frame they came in.
  QvCameraPauseBlurDebugger* Debugger(bool frameWait) {
    auto* d = GameObject::Create("Debugger")->AddComponent<QvCameraPauseBlurDebugger>();
    // The recorders capture this fixture, so a debugger must not be stepped after the fixture is
    // gone.
    d->insertOneFrameWait = frameWait;
    d->start = [this] { calls.push_back("start@" + std::to_string(frame)); };
    d->fadeOut = [this] { calls.push_back("fade@" + std::to_string(frame)); };
    return d;
  }
  // Holds all the keys down together for exactly one Tick. The release comes after that step, so
  // the engine first meets it in the next one; a test that needs the keys to be up has to step
  // again.
  void Press(std::vector<std::string> keys) {
    engine::Keyboard& k = engine::InputSystem::keyboard();
    for (const auto& key : keys) k.Press(key);
    Tick();
    for (const auto& key : keys) k.Release(key);
  }
  void Tick(float dt = 0.1f) {
    // Counted up before the step, so that calls made during the step carry that frame's number:
    // after a reset to 0, the frame in which a key goes down is 1.
    ++frame;
    Step(dt);
  }
  std::vector<std::string> calls;
  // Counts calls of Tick since the last reset. A bare Step does not move it, so timed tests have
  // to go through Tick or Press.
  int frame = 0;
};

// Pressing two keys in one frame exposes the order in which Update looks at them. Up yields fade,
// start and down yields start, fade, all in frame 1. In the second press left is listed first, yet
// right's start is recorded before left's fade, so the order comes from the component and not from
// the order of pressing.
TEST_F(RenderTestsTest, PauseBlurDebuggerKeysActInTheirOrderInOneFrame) {
  Debugger(false);
  Press({"upArrow", "downArrow"});
  EXPECT_EQ(calls, (std::vector<std::string>{"fade@1", "start@1", "start@1", "fade@1"}));
  calls.clear();
  Press({"leftArrow", "rightArrow"});
  EXPECT_EQ(calls, (std::vector<std::string>{"start@2", "fade@2"})) << "right before left";
}

TEST_F(RenderTestsTest, PauseBlurDebuggerCasesFollowTheirTimetable) {
  const struct {
    const char* key;
    bool frameWait;
    // At 0.1 s a frame, the key's frame being 1; three frames of 0.1 fall just short of 0.3 s in
    // single precision, so a 0.3 s wait ends in the fourth frame after it began.
    std::vector<std::string> expected;
  } cases[] = {
      {"a", false, {"start@1", "fade@5", "start@5", "start@14", "fade@18", "start@18"}},
      {"a", true, {"start@1", "fade@5", "start@6", "start@15", "fade@19", "start@20"}},
      {"b", false, {"start@1", "fade@21", "start@21", "fade@30", "start@30"}},
      {"c", true, {"start@1", "fade@9", "start@10"}},
  };
  // The cases share one fixture, so the record and the frame count start afresh for each. In the
  // "a" rows the frame wait shifts whatever follows it: fade@5 is followed by start@5 without the
  // wait and by start@6 with it, which moves the next start from 14 to 15 and the last one from 18
  // to 20, as a second wait adds one more frame.
  for (const auto& c : cases) {
    calls.clear();
    frame = 0;
    GameObject* go = Debugger(c.frameWait)->gameObject();
    Press({c.key});
    while (frame < 40) Tick();
    // The latest expected call is in frame 30, so running to frame 40 also catches a sequence that
    // goes on longer than it should.
    EXPECT_EQ(calls, c.expected) << c.key << (c.frameWait ? " with" : " without") << " the frame wait";
    // Removed at once; a debugger left alive would react to the next case's key as well and add
    // its calls to the same record.
    GameObject::DestroyImmediate(go);
  }
}

// Follows one enable and disable round trip, then enables the demo again with no manager in the
// scene. The scene's own setting and its fade-out flag are both set beforehand to values that
// differ from what the demo applies, so the restore can be told from a change that never happened.
TEST_F(RenderTestsTest, TheIslandDemoSwapsTheSceneSettingInAndPutsTheSceneBackWhenDisabled) {
  auto* manager = GameObject::Create("Scene")->AddComponent<QvPerSceneSettingManager>();
  auto own = std::make_shared<QvPerSceneSettingScriptableObject>();
  manager->sceneSetting = own;
  manager->shouldEnableSceneFadeout = true;
  GameObject* go = GameObject::Create("Demo");
  // The object is inactive while the component is added, which holds back OnEnable until the clean
  // setting has been assigned. Added to an active object, the demo would be enabled with a null
  // setting.
  go->SetActive(false);
  auto* demo = go->AddComponent<InBattleShow3DIslandDemoCode>();
  demo->cleanLightingSettingSO = std::make_shared<QvPerSceneSettingScriptableObject>();
  go->SetActive(true);
  EXPECT_FALSE(manager->shouldEnableSceneFadeout);
  EXPECT_EQ(manager->CurrentSceneSetting(), demo->cleanLightingSettingSO);
  go->SetActive(false);
  EXPECT_TRUE(manager->shouldEnableSceneFadeout);
  EXPECT_EQ(manager->CurrentSceneSetting(), own);

  // Without a manager it says so and does nothing else.
  GameObject::DestroyImmediate(manager->gameObject());
  // Capturing starts after the first round trip, so the single warning counted below belongs to
  // this second enabling.
  engine::LogCapture logs;
  go->SetActive(true);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "no QvPerSceneSettingManager"), 1u);
}

TEST_F(RenderTestsTest, TheColourMaskButtonSwapsTheRenderersMaterialBackAndForth) {
  engine::Screen::SetResolution(1280, 720);
  auto* renderer = GameObject::Create("Mesh")->AddComponent<engine::MeshRenderer>();
  auto normal = std::make_shared<engine::Material>();
  auto masked = std::make_shared<engine::Material>();
  // The renderer starts with the normal material to match useColorMaskMat's initial false; the
  // first click therefore has to bring the masked one.
  renderer->sharedMaterial(normal);
  auto* test = GameObject::Create("Test")->AddComponent<ColorMaskPerformanceTest>();
  test->normalMat = normal;
  test->colorMaskMat = masked;
  test->targetRenderer = engine::Ref<engine::Renderer>(renderer);
  engine::LogCapture logs;
  engine::Mouse& mouse = engine::InputSystem::mouse();
  // The mouse measures y from the bottom of the screen and the GUI from the top, so a point 150
  // down a 720 high screen is at 720 - 150 = 570.
  mouse.MoveTo({150.0f, 720.0f - 150.0f});
  // One click takes two steps, one with the button down and one after its release. Two clicks must
  // give exactly two "switch" lines, so a button that acted in both steps would fail here even if
  // the material happened to end up right.
  for (auto* expected : {masked.get(), normal.get()}) {
    mouse.Press("leftButton");
    Step();
    mouse.Release("leftButton");
    Step();
    EXPECT_EQ(renderer->sharedMaterial().get(), expected);
  }
  EXPECT_EQ(logs.Count(engine::LogType::Log, "switch"), 2u);
  ASSERT_FALSE(engine::GUI::drawnBoxes().empty());
  EXPECT_EQ(engine::GUI::drawnBoxes()[0].content, "Switch colormask mat");
}

// The last row tells the order of the operations apart. (1, 0.5) less the centre is (0.5, 0), a
// turn by 90 degrees gives (0, 0.5), and adding the centre back gives (0.5, 1). Scaling by (2, 1)
// makes (1, 1) and the offset (0.25, -0.5) makes (1.25, 0.5). In the fourth row, offsetting before
// scaling would give 1.2 instead of 1.1.
TEST(UVRotationMatrix, RotatesAboutTheCentreThenScalesThenOffsets) {
  const struct {
    float degrees;
    engine::Vector2 offset, scale, uv, expected;
  } cases[] = {
      {90, {0, 0}, {1, 1}, {1, 0.5f}, {0.5f, 1}},
      {90, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}},
      {180, {0, 0}, {1, 1}, {0, 0}, {1, 1}},
      {0, {0.1f, 0}, {2, 2}, {0.5f, 0.5f}, {1.1f, 1}},
      {90, {0.25f, -0.5f}, {2, 1}, {1, 0.5f}, {1.25f, 0.5f}},
  };
  for (const auto& c : cases) {
    const engine::Matrix4x4 m = UVRotationLearn::UVMatrix({0.5f, 0.5f}, c.degrees, c.offset, c.scale);
    // The 1 in z picks up the translations, which sit in the third column; the 0 in w keeps the
    // fourth column out of the result.
    const engine::Vector4 out = m * engine::Vector4(c.uv.x, c.uv.y, 1, 0);
    EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.degrees;
    EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << c.degrees;
    // The third component has to stay 1, or the matrix could not be chained with another of the
    // same kind.
    EXPECT_NEAR(out.z, 1.0f, 1e-6f);
  }
}

// The expected matrices come from the same static function with the same inputs, so exact equality
// is fair here. Changing the angle between two steps shows that the matrix is worked out again and
// not just set once.
TEST_F(RenderTestsTest, TheUVRotationSetsItsRenderersOwnMaterialEachFrame) {
  GameObject* go = GameObject::Create("Quad");
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto shared = std::make_shared<engine::Material>("Shared");
  renderer->sharedMaterial(shared);
  auto* uv = go->AddComponent<UVRotationLearn>();
  uv->rotationInDegree = 90;
  Step();
  EXPECT_EQ(renderer->material()->GetMatrix(UVRotationLearn::kMatrixName),
            UVRotationLearn::UVMatrix({0.5f, 0.5f}, 90, {0, 0}, {1, 1}));
  EXPECT_FALSE(shared->HasProperty(UVRotationLearn::kMatrixName)) << "the shared material stays as it was";
  uv->rotationInDegree = 45;
  Step();
  EXPECT_EQ(renderer->material()->GetMatrix(UVRotationLearn::kMatrixName),
            UVRotationLearn::UVMatrix({0.5f, 0.5f}, 45, {0, 0}, {1, 1}));
  // Without a material there is nothing to set, and nothing fails.
  GameObject::Create("Bare")->AddComponent<UVRotationLearn>();
  // This object has no renderer at all; the check is simply that the step completes.
  Step();
}

// Three colours tell who wrote the screen last: red is the camera's background, green the
// corrected copy's clear, and blue the stale content put there before the frame.
class TempTextureChainTest : public engine::testing::EngineFixture {
 protected:
  // The pool is emptied before the camera exists, so that temporaryCount starts from zero whatever
  // earlier tests borrowed.
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Screen::SetResolution(64, 32);
    engine::RenderTexture::ResetPoolForTests();
    camObject = GameObject::Create("Camera");
    camera = camObject->AddComponent<engine::Camera>();
    camera->clearFlags(engine::CameraClearFlags::SolidColor);
    camera->backgroundColor(engine::Color(1, 0, 0, 1));
    chain = camObject->AddComponent<BestTempRTPostProcessSolutionTest>();
  }
  void TearDown() override {
    // The camera object goes first, so the component's OnDestroy runs while the pool and the
    // engine are still up; the base fixture is taken down last.
    GameObject::DestroyImmediate(camObject);
    engine::RenderTexture::ResetPoolForTests();
    EngineFixture::TearDown();
  }
  // One pixel is enough because the scene holds nothing but a camera with a plain background,
  // which makes the picture a single colour.
  engine::Color32 ScreenPixel() { return engine::ScreenBuffer::Get().Get(10, 10); }
  void DrawFrame() {
    // Painted blue before each frame, so a red pixel cannot be left over from the frame before.
    engine::ScreenBuffer::Clear(engine::Color(0, 0, 1, 1));
    engine::RenderPipeline::RequestPixels();
    Step();
  }
  GameObject* camObject = nullptr;
  engine::Camera* camera = nullptr;
  BestTempRTPostProcessSolutionTest* chain = nullptr;
};

// The number of copies is two per round plus the final one to the screen: 8 rounds give 17, 3 give
// 7, and 0 rounds still give 1. The same component runs through all the cases, so its settings
// must take effect from one frame to the next. A count of zero afterwards means the borrowed
// textures were given back within the frame.
TEST_F(TempTextureChainTest, TheCamerasPictureReachesTheScreenThroughTheChainAndEveryTextureGoesBack) {
  const engine::Color32 red = engine::Color32::From(engine::Color(1, 0, 0, 1));
  const struct {
    int32_t rounds;
    bool custom, clear;
    int32_t blits;
  } cases[] = {{8, true, true, 17}, {8, false, true, 17}, {3, true, false, 7}, {0, true, true, 1}, {0, false, false, 1}};
  for (const auto& c : cases) {
    chain->loopIteration = c.rounds;
    chain->SetUseCorrectedMethod(c.custom);
    chain->SetInsertClearInCustomBlitMethod(c.clear);
    DrawFrame();
    EXPECT_EQ(chain->blitsLastFrame(), c.blits) << c.rounds;
    EXPECT_EQ(ScreenPixel(), red) << c.rounds << (c.custom ? " corrected" : " standard");
    EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0) << c.rounds;
    EXPECT_EQ(camera->targetTexture(), nullptr) << "the camera draws to the screen between frames";
    EXPECT_EQ(chain->mainRT, nullptr);
  }
  // Fatal on failure, because the next line dereferences the material.
  ASSERT_TRUE(chain->blitMaterial());
  EXPECT_EQ(chain->blitMaterial()->shaderName(), chain->blitShader);
}

TEST_F(TempTextureChainTest, TheCorrectedCopysClearShowsACopyThatCoversNothing) {
  // A blit shader whose pass writes no pixel: with the clear the screen turns green, without it
  // the stale screen shows through.
  engine::Graphics::RegisterShader("Test/WritesNothing", [](const engine::BlitPass&) {});
  // Set before the first frame is drawn, since the material is made from this name on first use; a
  // later change would come after the material exists.
  chain->blitShader = "Test/WritesNothing";
  chain->loopIteration = 1;
  DrawFrame();
  EXPECT_EQ(ScreenPixel(), engine::Color32::From(engine::Color(0, 1, 0, 1)));
  // With the clear off nothing touches the screen during the copy, so the blue from DrawFrame
  // remains. The green seen before can therefore only have come from the clear.
  chain->SetInsertClearInCustomBlitMethod(false);
  DrawFrame();
  EXPECT_EQ(ScreenPixel(), engine::Color32::From(engine::Color(0, 0, 1, 1)));
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);
}

// Watches the camera from a post-render callback, because by the end of the frame the component
// has already taken its texture away from the camera and restored the screen as target.
class LoadStoreActionTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Screen::SetResolution(64, 32);
    engine::RenderTexture::ResetPoolForTests();
    camObject = GameObject::Create("Camera");
    camera = camObject->AddComponent<engine::Camera>();
    // Deliberately not SolidColor: the test later expects SolidColor, which then proves that the
    // component changed the flag.
    camera->clearFlags(engine::CameraClearFlags::Depth);
    camera->backgroundColor(engine::Color(1, 0, 0, 1));
    // What the camera draws into, seen between its draw and the test's own hand-over.
    seen = engine::RenderPipeline::onPostRender().Add([this](engine::Camera* c) {
      // The callback belongs to the whole pipeline and is told of other cameras too.
      if (c != camera) return;
      drawnInto = c->targetTexture();
      // Copied by value during the draw, so the checks after the frame do not depend on what later
      // happens to the texture.
      if (drawnInto) drawn = drawnInto->descriptor();
      setupWhileDrawing = engine::RenderTarget::last();
    });
    // Added after the callback is registered, since the callback has to see the target texture
    // before the component's own post-render step clears it.
    logic = camObject->AddComponent<RenderLogicMinimumLoadStoreActionTest>();
  }
  void TearDown() override {
    // The callback captures this fixture and lives in the pipeline, so it has to be removed before
    // the fixture ends; otherwise a later test's frame would call into a destroyed object.
    engine::RenderPipeline::onPostRender().Remove(seen);
    GameObject::DestroyImmediate(camObject);
    engine::RenderTexture::ResetPoolForTests();
    EngineFixture::TearDown();
  }
  void DrawFrame() {
    // Forgets the previous frame's texture, so a non-null value afterwards proves that the camera
    // drew into a texture in this frame.
    drawnInto = nullptr;
    engine::ScreenBuffer::Clear(engine::Color(0, 0, 1, 1));
    engine::RenderPipeline::RequestPixels();
    Step();
  }
  GameObject* camObject = nullptr;
  engine::Camera* camera = nullptr;
  RenderLogicMinimumLoadStoreActionTest* logic = nullptr;
  int32_t seen = 0;
  engine::RenderTexture* drawnInto = nullptr;
  engine::RenderTextureDescriptor drawn;
  engine::RenderTargetSetup setupWhileDrawing;
};

// Covers both ways of handing the picture to the screen, with and without the 16-bit format. The
// texture is expected at 1280 x 720 although the screen is 64 x 32, as its size is fixed and does
// not follow the screen.
TEST_F(LoadStoreActionTest, TheCameraDrawsIntoASmallTiledTextureWhosePictureReachesTheScreen) {
  using engine::RenderBufferLoadAction;
  using engine::RenderBufferStoreAction;
  using engine::RenderTextureFormat;
  const engine::Color32 red = engine::Color32::From(engine::Color(1, 0, 0, 1));
  const struct {
    bool has565, setRT, clear;
    RenderTextureFormat format;
  } cases[] = {{true, false, true, RenderTextureFormat::RGB565},
               {false, false, true, RenderTextureFormat::ARGB32},
               {true, true, false, RenderTextureFormat::RGB565}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.has565 ? "565" : "no 565") + (c.setRT ? " setRT" : " active=null"));
    engine::GraphicsDevice::SetRenderTextureFormatSupport(RenderTextureFormat::RGB565, c.has565);
    // Without RGB565 the function answers Default, while the texture's descriptor is expected to
    // report ARGB32, the concrete format that Default stands for here.
    EXPECT_EQ(RenderLogicMinimumLoadStoreActionTest::getSafeRGB565(),
              c.has565 ? RenderTextureFormat::RGB565 : RenderTextureFormat::Default);
    logic->useSetRenderTargetMethod = c.setRT;
    logic->shouldClearEngineScreenbackBufferBeforeDraw = c.clear;
    DrawFrame();
    // Fatal on failure, because the pointer is dereferenced further down.
    ASSERT_NE(drawnInto, nullptr);
    EXPECT_EQ(drawn.width, 1280);
    EXPECT_EQ(drawn.height, 720);
    EXPECT_EQ(drawn.depthBufferBits, 24);
    EXPECT_EQ(drawn.colorFormat, c.format);
    EXPECT_EQ(drawn.msaaSamples, 4);
    EXPECT_EQ(drawn.memoryless, engine::RenderTextureMemoryless::MSAA);
    EXPECT_EQ(setupWhileDrawing.color, engine::RenderBuffer::ColorOf(drawnInto));
    // Load is DontCare for colour as well, which is sound only because the camera clears the whole
    // target to a solid colour; the clear-flag check below guards that pairing.
    EXPECT_EQ(setupWhileDrawing.colorLoad, RenderBufferLoadAction::DontCare);
    EXPECT_EQ(setupWhileDrawing.colorStore, RenderBufferStoreAction::Store);
    EXPECT_EQ(setupWhileDrawing.depthLoad, RenderBufferLoadAction::DontCare);
    EXPECT_EQ(setupWhileDrawing.depthStore, RenderBufferStoreAction::DontCare);
    EXPECT_EQ(camera->clearFlags(), engine::CameraClearFlags::SolidColor);
    // Afterwards: depth thrown away, the screen's buffers back, the picture on the screen.
    EXPECT_GE(drawnInto->depthDiscards(), 1);
    EXPECT_EQ(camera->targetTexture(), nullptr);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
    EXPECT_EQ(engine::RenderTarget::last().color, engine::RenderBuffer{}) << "the screen's colour buffer is the target again";
    // Full red with no green or blue lies at the ends of the channels' ranges, so it can be
    // compared exactly even after 16-bit storage.
    EXPECT_EQ(engine::ScreenBuffer::Get().Get(10, 10), red);
    EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);
    EXPECT_EQ(logic->myRenderTexture, nullptr);
  }
}

TEST_F(LoadStoreActionTest, ItsButtonsSwitchTheLogicAndItsTwoChoices) {
  // The fixture's 64 x 32 screen is too small for the button positions used below, so it is
  // enlarged and stepped once to draw the GUI anew.
  engine::Screen::SetResolution(1280, 720);
  Step();
  auto labels = [] {
    std::vector<std::string> out;
    for (const auto& box : engine::GUI::drawnBoxes()) out.push_back(box.content);
    return out;
  };
  EXPECT_EQ(labels(), (std::vector<std::string>{"now running renderlogic", "now running RT.active=null", "now calling GL.clear"}));
  engine::Mouse& mouse = engine::InputSystem::mouse();
  // Takes y from the top as the GUI does and flips it for the mouse. The step after the release
  // also redraws the boxes, so labels() shows the new state.
  auto press = [&](float x, float y) {
    mouse.MoveTo({x, 720.0f - y});
    mouse.Press("leftButton");
    Step();
    mouse.Release("leftButton");
    Step();
  };
  press(300, 215);
  press(300, 315);
  EXPECT_TRUE(logic->useSetRenderTargetMethod);
  EXPECT_FALSE(logic->shouldClearEngineScreenbackBufferBeforeDraw);
  EXPECT_EQ(labels(), (std::vector<std::string>{"now running renderlogic", "now running Graphics.setRT()", "now NOT calling GL.clear"}));
  // The main switch is pressed last because turning the logic off leaves a single box on the
  // screen; the two choices could not be clicked after that.
  press(300, 125);
  EXPECT_FALSE(logic->enableRenderLogic);
  EXPECT_EQ(labels(), (std::vector<std::string>{"now running nothing"}));
  // Switched off, the camera draws straight to the screen.
  DrawFrame();
  EXPECT_EQ(drawnInto, nullptr);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);
}

// Checks the starting sky by name, shader and tint, so that a material with the right name but
// without its properties would not pass.
TEST_F(RenderTestsTest, TheSkySwitcherStartsOnTheThirdSkyAndItsButtonsPickTheOthers) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Screen::SetResolution(1280, 720);
  GameObject::Create("Skies")->AddComponent<examplescene>();
  Step();
  ASSERT_TRUE(engine::RenderSettings::skybox());
  EXPECT_EQ(engine::RenderSettings::skybox()->name(), "Skybox3");
  EXPECT_EQ(engine::RenderSettings::skybox()->shaderName(), "Skybox/Procedural");
  EXPECT_EQ(engine::RenderSettings::skybox()->GetColor(engine::Material::PropertyToID("_SkyTint")),
            engine::Color(0.62f, 0.64f, 0.68f, 1));
  std::vector<std::string> labels;
  for (const auto& box : engine::GUI::drawnBoxes()) labels.push_back(box.content);
  EXPECT_EQ(labels, std::vector<std::string>(std::begin(examplescene::kLabels), std::end(examplescene::kLabels)));

  // Button tops start at 50 from the top and are 40 apart, with the middle 15 further down. For
  // sky 5 that is 50 + 160 + 15 = 225 from the top, or 495 from the bottom. Sky 6 is picked last,
  // and the check for a missing sky relies on it still being set.
  engine::Mouse& mouse = engine::InputSystem::mouse();
  for (int number : {5, 1, 6}) {
    // The button's middle, in screen pixels from the bottom.
    mouse.MoveTo({200.0f, 720.0f - (50.0f + 40.0f * static_cast<float>(number - 1) + 15.0f)});
    mouse.Press("leftButton");
    Step();
    mouse.Release("leftButton");
    Step();
    EXPECT_EQ(engine::RenderSettings::skybox()->name(), examplescene::SkyName(number));
  }
  // A sky that is not built in leaves the sky as it was, with the reason logged.
  engine::LogCapture log;
  // Called directly as a static function, since there is no button for a number above 6.
  examplescene::SetSkybox(7);
  EXPECT_EQ(engine::RenderSettings::skybox()->name(), "Skybox6");
  EXPECT_EQ(log.Count(engine::LogType::Warning, "no built-in material Skybox7"), 1u);
  engine::Resources::SetRoot("");
}

// Three frames are the least that shows the full cycle: A, then B, then A again with B published
// as the previous picture. The textures stay borrowed between frames, so the count goes from 1 to
// 2 and returns to zero when the camera object is destroyed.
TEST_F(RenderTestsTest, PingPongDrawsTheEffectLayersOverTheFrameWithTheLastFrameAtHand) {
  engine::Screen::SetResolution(64, 32);
  engine::RenderTexture::ResetPoolForTests();
  constexpr int32_t kFxLayer = 8;
  GameObject* camObject = GameObject::Create("Main Camera");
  auto* main = camObject->AddComponent<engine::Camera>();
  main->clearFlags(engine::CameraClearFlags::SolidColor);
  main->backgroundColor(engine::Color(1, 0, 0, 1));
  // The main camera sees all layers but the effect one, so whatever appears of the cube must have
  // come from the effect camera.
  main->cullingMask(~(1 << kFxLayer));
  auto* pingPong = camObject->AddComponent<PingPongObjectPostProcess>();
  // Despite its name this is a bit mask, here 1 << 8 = 256, not a layer number. It is assigned
  // after the effect camera has been made, so the component has to read it later for the cube to
  // show up.
  pingPong->fxLayer = 1 << kFxLayer;
  // The effect camera is the main camera's child, off, made with the component.
  ASSERT_NE(pingPong->fxCam.Get(), nullptr);
  EXPECT_EQ(pingPong->fxCam.Get()->gameObject()->name(), PingPongObjectPostProcess::kFxCameraName);
  EXPECT_EQ(pingPong->fxCam.Get()->transform()->parent(), camObject->transform());
  EXPECT_FALSE(pingPong->fxCam.Get()->enabled());

  // A white cube on the effect layer straight ahead: only the effect camera sees it.
  GameObject* cube = GameObject::Create("Effect");
  cube->layer(kFxLayer);
  cube->transform()->position({0, 0, 4});
  cube->AddComponent<engine::MeshFilter>()->primitive = "Cube";
  cube->AddComponent<engine::MeshRenderer>();

  engine::LogCapture log;
  const engine::Color32 red = engine::Color32::From(engine::Color(1, 0, 0, 1));
  std::vector<engine::RenderTexture*> drawnInto;
  for (int frame = 0; frame < 3; ++frame) {
    engine::RenderPipeline::RequestPixels();
    Step();
    // Even frames draw into A and odd ones into B; the pointers are noted after the step because
    // the textures are borrowed during it.
    drawnInto.push_back(frame % 2 == 0 ? pingPong->rtA : pingPong->rtB);
    const engine::PixelBuffer& screen = engine::ScreenBuffer::Get();
    EXPECT_EQ(screen.Get(1, 1), red) << "the main camera's picture around the effect, frame " << frame;
    // Checks merely that the centre is no longer background, which leaves the cube's exact shade
    // open to lighting.
    EXPECT_NE(screen.Get(32, 16), red) << "the effect drawn over it, frame " << frame;
    EXPECT_EQ(main->targetTexture(), nullptr);
    EXPECT_FALSE(pingPong->fxCam.Get()->enabled());
    EXPECT_EQ(engine::RenderTexture::temporaryCount(), frame == 0 ? 1 : 2) << "two textures in turn";
  }
  // The first frame publishes the texture not drawn yet (none); later ones the last frame's.
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_MainScreenRT"), drawnInto[1]);
  EXPECT_EQ(log.Messages(engine::LogType::Log),
            (std::vector<std::string>{"onPre - ren to A", "onPost - use B ren to A", "onPre - ren to B", "onPost - use A ren to B",
                                      "onPre - ren to A", "onPost - use B ren to A"}));
  // Destroyed inside the test so that the clean-up can be checked: both textures returned, and the
  // global texture no longer pointing at one of them.
  GameObject::DestroyImmediate(camObject);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_MainScreenRT"), nullptr);
  engine::RenderTexture::ResetPoolForTests();
}

TEST_F(RenderTestsTest, PingPongsFirstFramePublishesAnEmptyTexture) {
  engine::RenderTexture::ResetPoolForTests();
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->AddComponent<engine::Camera>();
  camObject->AddComponent<PingPongObjectPostProcess>();
  engine::LogCapture log;
  Step();
  // Asks for presence and value separately: the name must have been published, with null as its
  // texture. A look-up returning null would not by itself tell this from a name that was never
  // set.
  EXPECT_TRUE(engine::Shader::HasGlobalTexture("_MainScreenRT"));
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_MainScreenRT"), nullptr);
  GameObject::DestroyImmediate(camObject);
  engine::RenderTexture::ResetPoolForTests();
}

}  // namespace
