/*
 * Runs real frames on a small screen with a red scene camera and a copying camera, and checks
 * where the picture goes and whether the temporary textures return to the pool. The later tests
 * reach the same wrapper through the multisampling manager, which decides when to wrap and with
 * how many samples. They add the post-process components first, since without a post-process
 * manager a choice is stored but not applied. The fixture's scene camera and wrapper manager are
 * shared by the tests' steps and checks.
 */
#include "graphics/scene/QvFrameBufferWrapperRTManager.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPipeline.h"
#include "engine/testing/EngineFixture.h"
#include "engine/base/Debug.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

namespace {

// Sets up a camera with the redirect component and a second one that only copies. The pointers
// belong to objects created in SetUp, and one test destroys the manager's object itself.
class FrameBufferWrapperTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Screen::SetResolution(40, 20);
    // The scene camera that would draw to the screen, then the manager's copying camera.
    scene = engine::GameObject::Create("Scene")->AddComponent<engine::Camera>();
    scene->clearFlags(engine::CameraClearFlags::SolidColor);
    scene->backgroundColor(engine::Color(1, 0, 0, 1));
    scene->gameObject()->AddComponent<QvCameraTargetTextureRedirectToWrapper>();
    engine::GameObject* copier = engine::GameObject::Create("Copier");
    auto* copyCam = copier->AddComponent<engine::Camera>();
    // Renders after the scene camera, whose picture has to be in the wrapper before it is copied.
    copyCam->depth(10);
    // Clears nothing and, with an empty culling mask, draws nothing, so that the copy is this
    // camera's only effect on the screen.
    copyCam->clearFlags(engine::CameraClearFlags::Nothing);
    copyCam->cullingMask(0);
    manager = copier->AddComponent<QvFrameBufferWrapperRTManager>();
    // One frame lets both components start: the manager finds and switches off its camera, and the
    // callbacks are in place before a test begins.
    Step();
  }
  engine::Camera* scene = nullptr;
  QvFrameBufferWrapperRTManager* manager = nullptr;
};

TEST_F(FrameBufferWrapperTest, WhileWrappingTheSceneDrawsIntoTheWrapperWhichTheCopierPutsOnScreen) {
  EXPECT_FALSE(manager->lastCamera->enabled()) << "the copier runs only while wrapping is on";
  EXPECT_EQ(QvFrameBufferWrapperRTManager::CurrentFrameBufferRT(), nullptr);

  manager->TurnOn(2);
  EXPECT_TRUE(manager->lastCamera->enabled());
  // Black beforehand, so that red on the screen can only have come from this frame.
  engine::ScreenBuffer::Clear(engine::Color(0, 0, 0, 1));
  // The manager copies the wrapper only while the pipeline draws pixels, so they have to be asked
  // for.
  engine::RenderPipeline::RequestPixels();
  Step();
  EXPECT_EQ(engine::ScreenBuffer::Get().Get(5, 5), (engine::Color32{255, 0, 0, 255})) << "the wrapper's picture copied on screen";
  EXPECT_EQ(scene->targetTexture(), nullptr) << "the scene camera has its own target back";
  EXPECT_EQ(manager->CorrectFrameBufferRT(), nullptr) << "the copier gave the wrapper back";
  // The wrapper was the only temporary texture, so a count of zero shows that it went back to the
  // pool.
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);

  // Taken late in the frame, with the asked sample count, and given back by the copier.
  manager->TurnOn(2);
  manager->ShouldWrapFrameBuffer = true;
  engine::RenderTexture* seen = nullptr;
  int32_t samples = 0;
  // The wrapper exists only between the late update and the end of the copier's render, so it has
  // to be looked at in the middle of the frame, just before the scene camera draws.
  const int handle = engine::RenderPipeline::onPreCull().Add([&](engine::Camera* c) {
    if (c == scene) {
      seen = manager->CorrectFrameBufferRT();
      samples = manager->wrapperSampleCount();
    }
  });
  Step();
  // Removed before the test goes on, since the callback refers to local variables.
  engine::RenderPipeline::onPreCull().Remove(handle);
  ASSERT_NE(seen, nullptr);
  // The wrapper has the size of the screen set in SetUp, 40 by 20.
  EXPECT_EQ(seen->width(), 40);
  EXPECT_EQ(samples, 2);
}

TEST_F(FrameBufferWrapperTest, TurningOffReleasesTheWrapperAtOnceAndAStrayOneIsNotKept) {
  manager->TurnOn(4);
  // With the copier off, nothing gives the wrapper back after rendering, which leaves that to the
  // late update.
  manager->lastCamera->enabled(false);  // a copier that does not render
  // The first frame takes a wrapper, and the late update of the second returns it to the pool.
  Step();
  Step();
  EXPECT_LE(engine::RenderTexture::temporaryCount(), 1) << "a wrapper nobody gave back is not piled up";
  manager->TurnOff();
  // Checked before another frame runs, so the release must have happened within TurnOff.
  EXPECT_EQ(manager->CorrectFrameBufferRT(), nullptr);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0) << "released at once";
  Step();
  EXPECT_EQ(manager->CorrectFrameBufferRT(), nullptr) << "the next late update takes none";
  // Without a manager a redirected camera keeps its own target.
  engine::GameObject::Destroy(manager->gameObject());
  Step();
  engine::RenderPipeline::RequestPixels();
  Step();
  EXPECT_EQ(scene->targetTexture(), nullptr);
}

TEST_F(FrameBufferWrapperTest, TheMultisamplingManagerWrapsTheScreenWhileAPageAsksForIt) {
  engine::GameObject* post = engine::GameObject::Create("Post");
  // The multisampling manager applies a choice only when a post-process manager exists, so these
  // components come first.
  post->AddComponent<QvGeneralPostProcessFramework>();
  post->AddComponent<QvTKPostProcessMaterialControl>();
  post->AddComponent<Qv_PostProcessManager>();
  auto* msaa = engine::GameObject::Create("Msaa")->AddComponent<Qv_MSAA_Manager>();
  msaa->MSAAQualitySetting(Qv_MSAA_Manager::MSAAQuality::X4);
  // Choosing 4x alone does not wrap the screen; that takes the request below.
  EXPECT_FALSE(manager->ShouldWrapFrameBuffer);
  Qv_MSAA_Manager::TurnOnFrameBufferMSAA();
  EXPECT_TRUE(manager->ShouldWrapFrameBuffer);
  EXPECT_EQ(manager->WrapperRtMSAA, 4);
  EXPECT_TRUE(manager->lastCamera->enabled());
  Qv_MSAA_Manager::TurnOffFrameBufferMSAA();
  EXPECT_FALSE(manager->ShouldWrapFrameBuffer);
  EXPECT_FALSE(manager->lastCamera->enabled());
}

// A page asks for frame-buffer multisampling: only where the level allows it, at least 4x while
// it is on, and the framework's colour switch comes back as it was at the request.
TEST_F(FrameBufferWrapperTest, FrameBufferMultisamplingKeepsToItsPermissionAndRestoresTheColourSwitch) {
  engine::GameObject* post = engine::GameObject::Create("Post");
  auto* framework = post->AddComponent<QvGeneralPostProcessFramework>();
  post->AddComponent<QvTKPostProcessMaterialControl>();
  post->AddComponent<Qv_PostProcessManager>();
  auto* msaa = engine::GameObject::Create("Msaa")->AddComponent<Qv_MSAA_Manager>();
  // Below 4x on purpose, so that the raise to 4x during a request and the return to 2x can both be
  // seen.
  msaa->MSAAQualitySetting(Qv_MSAA_Manager::MSAAQuality::X2);

  msaa->allowFrameBufferMSAA = false;
  engine::LogCapture log;
  Qv_MSAA_Manager::TurnOnFrameBufferMSAA();
  EXPECT_FALSE(manager->ShouldWrapFrameBuffer) << "a level that forbids it keeps the screen unwrapped";
  EXPECT_FALSE(msaa->ShouldSystemForceAtLeast4XMSAA());
  EXPECT_EQ(log.Count(engine::LogType::Log, "(3D MSAA in UI disabled!)"), 1u);
  // Ends the refused request too, so that the next one starts from a clean state.
  Qv_MSAA_Manager::TurnOffFrameBufferMSAA();

  msaa->allowFrameBufferMSAA = true;
  // The value to be restored. It is changed during the request below, so keeping the latest value
  // would fail the last check.
  framework->useRGBA32RT = true;
  Qv_MSAA_Manager::TurnOnFrameBufferMSAA();
  EXPECT_TRUE(manager->ShouldWrapFrameBuffer);
  EXPECT_TRUE(msaa->ShouldSystemForceAtLeast4XMSAA());
  // The setting reads 4x while the request lasts, although 2x was chosen; the choice itself is
  // kept and shows again afterwards.
  EXPECT_EQ(msaa->MSAAQualitySetting(), Qv_MSAA_Manager::MSAAQuality::X4);
  EXPECT_EQ(manager->WrapperRtMSAA, 4);
  framework->useRGBA32RT = false;  // a preset applied meanwhile
  Qv_MSAA_Manager::TurnOffFrameBufferMSAA();
  EXPECT_FALSE(manager->ShouldWrapFrameBuffer);
  EXPECT_FALSE(msaa->ShouldSystemForceAtLeast4XMSAA());
  EXPECT_EQ(msaa->MSAAQualitySetting(), Qv_MSAA_Manager::MSAAQuality::X2);
  EXPECT_TRUE(framework->useRGBA32RT) << "the switch as it was at the request";
}

// The choice goes into the main target's samples; the frame buffer gets the same count only when
// asked to keep its samples under post-processing; the engine's own multisampling always ends off.
TEST_F(FrameBufferWrapperTest, TheChoiceSetsTheMainTargetsSamplesAndTheWrappersOnlyWhenAsked) {
  using Q = Qv_MSAA_Manager::MSAAQuality;
  using RTAA = QvGeneralPostProcessFramework::RTAA;
  engine::GameObject* post = engine::GameObject::Create("Post");
  auto* framework = post->AddComponent<QvGeneralPostProcessFramework>();
  framework->togglePostProcess = false;
  post->AddComponent<QvTKPostProcessMaterialControl>();
  post->AddComponent<Qv_PostProcessManager>();
  auto* msaa = engine::GameObject::Create("Msaa")->AddComponent<Qv_MSAA_Manager>();
  // wrapperSamples is compared only where wraps is true; the zeros in the other rows are just
  // fillers.
  struct Case {
    Q quality;
    bool frameBuffer;
    RTAA rt;
    bool wraps;
    int32_t wrapperSamples;
  };
  // The frame-buffer flag alone decides whether the screen is wrapped: even with multisampling
  // off, the second row wraps, with a count of 0.
  const Case cases[] = {
      {Q::Off, false, RTAA::x1, false, 0}, {Q::Off, true, RTAA::x1, true, 0}, {Q::X2, false, RTAA::x2, false, 0},
      {Q::X2, true, RTAA::x2, true, 2},    {Q::X4, true, RTAA::x4, true, 4},  {Q::X8, false, RTAA::x8, false, 0},
      {Q::X8, true, RTAA::x8, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(enumnames::Text(c.quality) + (c.frameBuffer ? " with the frame buffer" : ""));
    // Set to a value other than 0 in each round, so that the check at the end shows the update
    // really switched it off.
    engine::QualitySettings::antiAliasing(2);
    msaa->MSAAQualitySetting(c.quality);
    msaa->ShouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess(c.frameBuffer);
    // Called directly, so that the case is applied even if the two settings were already as
    // wanted.
    msaa->updateMSAA();
    EXPECT_EQ(framework->RenderTextureAntiAliasing, c.rt);
    EXPECT_EQ(manager->ShouldWrapFrameBuffer, c.wraps);
    if (c.wraps) {
      EXPECT_EQ(manager->WrapperRtMSAA, c.wrapperSamples);
    }
    EXPECT_EQ(engine::QualitySettings::antiAliasing(), 0);
  }

  // A value no choice has (a debug page's raw number) applies one sample and stops.
  msaa->ShouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess(false);
  // Again not 0, so that the last check proves a value was written even though the choice is
  // refused.
  engine::QualitySettings::antiAliasing(4);
  engine::LogCapture log;
  msaa->MSAAQualitySetting(static_cast<Q>(3));
  EXPECT_EQ(log.Count(engine::LogType::Log, "Not valid MSAA, MSAA is 3-3-> abort Set MSAA call"), 1u);
  // The last case left eight samples here, so a single one shows that the invalid choice still
  // reached the framework.
  EXPECT_EQ(framework->RenderTextureAntiAliasing, RTAA::x1);
  EXPECT_EQ(engine::QualitySettings::antiAliasing(), 0);
}

// Without a post-process manager nothing is applied, and a flag's change is still kept.
TEST_F(FrameBufferWrapperTest, WithoutAPostProcessManagerTheChoiceIsKeptButNotApplied) {
  // No post-process objects are created here, unlike in the tests above.
  auto* msaa = engine::GameObject::Create("Msaa")->AddComponent<Qv_MSAA_Manager>();
  msaa->ShouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess(true);
  msaa->ShouldSceneForceAtLeast4XMSAA(true);
  // Neither flag change led to an update.
  EXPECT_EQ(msaa->updates, 0);
  EXPECT_FALSE(manager->ShouldWrapFrameBuffer);
  // The flag for at least 4x is kept, and the setting read back honours it.
  EXPECT_EQ(msaa->MSAAQualitySetting(), Qv_MSAA_Manager::MSAAQuality::X4);
}

}  // namespace
