// The effect callers that start a screen or scene effect when their particle system starts, and
// the remote controllers that steer one while they are on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/testing/EngineFixture.h"
#include "engine/tween/TweenManager.h"
#include "graphics/blur/PauseBlurTestSupport.h"
#include "graphics/callers/Qv3DLUTColorCorrectionCaller.h"
#include "graphics/callers/QvBloomParamCaller.h"
#include "graphics/callers/QvBloomParamRemoteController.h"
#include "graphics/callers/QvCameraBlurExtraTintColorCaller.h"
#include "graphics/callers/QvCameraShackCaller.h"
#include "graphics/callers/QvColorTintBrightnessVignetteCaller.h"
#include "graphics/callers/QvEnviTintOverTimeCalller.h"
#include "graphics/callers/QvEnviTintParamRemoteController.h"
#include "graphics/callers/QvMobileShockWaveCaller.h"
#include "graphics/callers/QvMobileShockWaveRemoteController.h"
#include "graphics/callers/QvRadialBlurCaller.h"
#include "graphics/callers/QvRadialBlurRemoteController.h"
#include "graphics/callers/QvTimeScaleCaller.h"
#include "graphics/postprocess/QvBloomDepthMainRTCopy_CullingManager.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "engine/object/LayerMask.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "graphics/postprocess/Qv_3DLUTUtil.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/vfx/QvMiscParticleTriggerEffectManager.h"

namespace {

using Control = QvTKPostProcessMaterialControl;

// Builds a fresh rig for each test and finds the post-process manager on its 3D camera. Tests play
// a particle system or switch a controller on, step frames, then read what came of it through
// control().
class EffectCallersTest : public engine::testing::EngineFixture {
 public:
  void SetUp() override {
    EngineFixture::SetUp();
    rig = graphics_testing::PauseBlurRig::Make();
    manager = rig.camera3D->gameObject()->GetComponent<Qv_PostProcessManager>();
  }
  // Game time and the tween manager are reached through static calls, so a time scale or fade that
  // a test leaves behind would carry over into the next one unless it is reset here.
  void TearDown() override {
    CB_Manager::GameTime::ResetAll();
    engine::TweenManager::ResetForTests();
    EngineFixture::TearDown();
  }
  // Dereferences without a check, so it must not be called once a test has destroyed the manager's
  // object.
  Control& control() { return *manager->postprocessMaterialScript.Get(); }
  // An effect object in front of the 3D camera (which looks along +z from the origin), its
  // particle system waiting for Play.
  template <class T>
  T* Effect(engine::Vector3 at, engine::ParticleSystem** system = nullptr) {
    engine::GameObject* go = engine::GameObject::Create("Effect");
    go->transform()->position(at);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // Set before the first frame, so the system doesn't start by itself and the test picks the
    // moment of Play.
    ps->playOnAwake = false;
    if (system) *system = ps;
    // Added last, so the particle system is already on the object when the caller wakes.
    return go->AddComponent<T>();
  }

  graphics_testing::PauseBlurRig rig;
  // Borrowed from the rig's 3D camera object, so it is valid only while that object lives.
  Qv_PostProcessManager* manager = nullptr;
};

// Each screen-effect caller starts its effect after its delay, at the effect's place; a second
// start of the particle system during the wait is ignored.
TEST_F(EffectCallersTest, ScreenEffectCallersStartAfterTheirDelayAtTheEffectsPlace) {
  // One caller under test: make builds it with a 0.2 s delay and returns the system to play,
  // running tells from the control's state whether its effect is on.
  struct Case {
    const char* name;
    std::function<engine::ParticleSystem*(EffectCallersTest&)> make;
    std::function<bool(const Control&)> running;
  };
  // Straight ahead of the camera, so the point lands on the screen's centre, while its z of 10 is
  // a value the checks can recognise as the effect's own place.
  const engine::Vector3 at{0.0f, 0.0f, 10.0f};
  const Case cases[] = {
      {"shock wave",
       [&](EffectCallersTest& t) {
         engine::ParticleSystem* ps = nullptr;
         auto* c = t.Effect<QvMobileShockWaveCaller>(at, &ps);
         c->delay = 0.2f;
         // Five seconds outlast the delay and all the frames up to the check, so an effect that
         // has started is still on when it is looked for.
         c->duration = 5.0f;
         return ps;
       },
       [](const Control& c) {
         // Exactly one wave shows that the second start added none. A set follow means that the
         // wave keeps its world point, and x and y near 0 are that point's place on the screen.
         return c.ShockWaves().size() == 1 && c.ShockWaves().front().follow.has_value() &&
                std::abs(c.ShockWaves().front().at.x) < 1e-4f && std::abs(c.ShockWaves().front().at.y) < 1e-4f;
       }},
      {"radial blur",
       [&](EffectCallersTest& t) {
         engine::ParticleSystem* ps = nullptr;
         auto* c = t.Effect<QvRadialBlurCaller>(at, &ps);
         c->delay = 0.2f;
         c->duration = 5.0f;
         return ps;
       },
       [](const Control& c) { return c.RadialBlurRunning() && c.RadialBlurRunning()->at.z == 10.0f && c.RadialBlurRunning()->data.quality == 7; }},
      {"colour lookup",
       [&](EffectCallersTest& t) {
         engine::ParticleSystem* ps = nullptr;
         auto* c = t.Effect<Qv3DLUTColorCorrectionCaller>(at, &ps);
         c->delay = 0.2f;
         c->duration = 5.0f;
         return ps;
       },
       [](const Control& c) { return c.IsColorCorrectionUsing(); }},
      {"tint and vignette",
       [&](EffectCallersTest& t) {
         engine::ParticleSystem* ps = nullptr;
         auto* c = t.Effect<QvColorTintBrightnessVignetteCaller>(at, &ps);
         c->delay = 0.2f;
         c->duration = 5.0f;
         return ps;
       },
       [](const Control& c) { return c.ColorTintRunning() && c.ColorTintRunning()->at.z == 10.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ParticleSystem* ps = c.make(*this);
    Step();
    ps->Play();
    // Five frames of 0.02 s make 0.1 s, half of the delay.
    StepFrames(5, 0.02f);
    EXPECT_FALSE(c.running(control())) << "still waiting its delay";
    // Restarted during the wait: ignored, so the effect still comes once, on the first start's time.
    ps->Stop();
    // This frame keeps the stop and the second Play from falling into one and the same frame.
    Step(0.02f);
    ps->Play();
    // About 0.32 s have now passed since the first Play (0.1 + 0.02 + 0.2), well beyond the 0.2 s
    // delay.
    StepFrames(10, 0.02f);
    EXPECT_TRUE(c.running(control()));
    engine::Object::Destroy(ps->gameObject());
    // Eight seconds, longer than the 5 s effect, so nothing of this case is left running when the
    // next one begins.
    StepFrames(400, 0.02f);
  }
}

// The wave is given a world point and not a screen place, so its centre has to be projected again
// as the camera moves.
TEST_F(EffectCallersTest, AShockWaveFollowsItsWorldPointWhenTheCameraMoves) {
  Control::ShockWaveDataSet wave;
  wave.duration = 10.0f;
  control().CreateShockWave({0.0f, 0.0f, 10.0f}, wave);
  EXPECT_NEAR(control().ShockWaves().front().at.x, 0.0f, 1e-4f);
  // With the camera at x = 1, the point at x = 0 lies one unit to its left, which gives a negative
  // x on the screen.
  rig.camera3D->transform()->position({1.0f, 0.0f, 0.0f});
  // The new place is read only after a frame, which lets the control project the point from the
  // moved camera.
  Step();
  EXPECT_LT(control().ShockWaves().front().at.x, -0.01f) << "the camera moved right: the point is left of the centre";
}

// The four slots: a fifth wave stops the oldest (a steered one counts), a steered wave takes its
// values from its caller, and freeing it by its number leaves a newer wave on that slot alone.
TEST_F(EffectCallersTest, SteeredShockWavesHoldASlotUntilRemoved) {
  // A control of its own, outside the manager, so time moves only through the Advance calls below.
  Control c;
  Control::ShockWaveDataSet wave;
  wave.duration = 10.0f;
  // The slot number is for handing the wave back later, the function for writing its values.
  auto [steered, apply] = c.CreateShockWaveControlledByCaller();
  EXPECT_EQ(steered, 0);
  // Three timed waves fill the other three slots exactly, so the steered one isn't pushed out yet.
  for (int i = 0; i < 3; ++i) c.CreateShockWaveUsingDirectNdcPos(wave, {0.0f, 0.0f});
  // Far beyond the 10 s of the timed waves, so the one left over can only be the steered one.
  c.Advance(100.0f);
  ASSERT_EQ(c.ShockWaves().size(), 1u) << "the timed waves ended, the steered one has no duration";
  // The values after the position are intensity, size and width. They differ from each other, so a
  // mix-up would show in the two checks below.
  apply({0.0f, 0.0f, 10.0f}, 0.7f, 2.0f, 3.0f);
  EXPECT_FLOAT_EQ(Control::Strength(c.ShockWaves().front()), 0.7f);
  EXPECT_FLOAT_EQ(c.ShockWaves().front().directWidth, 3.0f);
  // The steered wave is the only effect here, so it alone must keep the post-process pass switched
  // on.
  EXPECT_TRUE(c.isPostProcessNeeded());

  // The steered wave and these four make five for four slots. The first three take the free ones,
  // and the fourth pushes out the steered wave and gets its slot 0.
  for (int i = 0; i < 4; ++i) c.CreateShockWaveUsingDirectNdcPos(wave, {0.1f * i, 0.0f});
  ASSERT_EQ(c.ShockWaves().size(), 4u);
  EXPECT_FALSE(c.ShockWaves().front().controlledByCaller) << "the steered wave was the oldest and gave way";
  EXPECT_EQ(c.ShockWaves().back().slot, 0) << "its slot went to the newest";
  // The caller still holds its old function, and slot 0 now belongs to another wave. The 9 is used
  // nowhere else, so it would show up on whichever wave was written by mistake.
  apply({0.0f, 0.0f, 10.0f}, 9.0f, 9.0f, 9.0f);
  for (const auto& w : c.ShockWaves()) EXPECT_NE(Control::Strength(w), 9.0f) << "the caller no longer steers anything";
  // The number is still 0, but it now names a timed wave. Removing by the number alone would take
  // away a wave that this caller never owned.
  c.RemoveShockWaveControlledByCaller(steered);
  EXPECT_EQ(c.ShockWaves().size(), 4u) << "the newer wave on slot 0 stays";
}

// Goes through the controller's whole life: on, steered by its fields, off, and then off and on
// again with no manager there.
TEST_F(EffectCallersTest, TheShockWaveRemoteControllerWritesEveryFrameAndFreesItsSlotWhenOff) {
  auto* remote = Effect<QvMobileShockWaveRemoteController>({0.0f, 0.0f, 10.0f});
  // Set after the component was switched on, so the value reaches the wave only through the
  // controller's per-frame write.
  remote->intensity = 0.25f;
  Step();
  ASSERT_EQ(control().ShockWaves().size(), 1u);
  EXPECT_FLOAT_EQ(Control::Strength(control().ShockWaves().front()), 0.25f);
  remote->intensity = 0.5f;  // as an animation of the field would
  Step();
  EXPECT_FLOAT_EQ(Control::Strength(control().ShockWaves().front()), 0.5f);
  remote->gameObject()->SetActive(false);
  Step();
  EXPECT_TRUE(control().ShockWaves().empty());
  // A controller switched off after the manager left drops its call and nothing breaks.
  remote->gameObject()->SetActive(true);
  Step();
  // From here on control() can't be used, so the remaining check looks at the controller itself.
  engine::Object::Destroy(manager->gameObject());
  Step();
  // Switching off finds no control to tell but still clears the call. Switching on again finds
  // none either and returns early, so the call stays empty.
  remote->gameObject()->SetActive(false);
  remote->gameObject()->SetActive(true);
  Step();
  EXPECT_FALSE(remote->remoteCallApply);
}

// Drives a control by hand: one blend runs to its end, a second request meets it halfway, and a
// last pair shows the replacement.
TEST_F(EffectCallersTest, ALookupBlendFollowsItsCurveAndARunningOneRefusesUnlessReplaced) {
  Control c;
  std::shared_ptr<const engine::Texture2D> strip = Qv_3DLUTUtil::MakeIdentityStrip(4);
  // The ratio falls from 1 to 0 over one second, so 0.25 s in it is 1 - 0.25 = 0.75.
  c.Create3DLUTCall(strip, engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f), 1.0f, false);
  EXPECT_TRUE(c.IsColorCorrectionUsing());
  EXPECT_EQ(c.SpecialEffectLUT2D(), strip);
  c.Advance(0.25f);
  EXPECT_FLOAT_EQ(c.currentSpecialEffect3DLUTLerpRatio(), 0.75f);
  EXPECT_TRUE(c.isPostProcessNeeded());
  // Opened only now, so the count below covers just the request that is refused.
  engine::LogCapture capture;
  // A null strip would show at once if the request got through, as the strip in use is compared
  // right after.
  c.Create3DLUTCall(nullptr, engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f), 1.0f, false);
  EXPECT_EQ(capture.Count(engine::LogType::Log, "color correction is still using"), 1u);
  EXPECT_EQ(c.SpecialEffectLUT2D(), strip);
  c.Advance(0.75f);
  // The two steps before add up to exactly the one-second duration. This one goes past it, so the
  // check doesn't hang on what happens at the very end.
  c.Advance(0.1f);
  EXPECT_FALSE(c.IsColorCorrectionUsing()) << "ended at its duration";
  EXPECT_FALSE(c.isPostProcessNeeded());
  // With replace, the running blend gives way and starts over.
  c.Create3DLUTCall(strip, engine::AnimationCurve::Constant(0.0f, 1.0f, 3.0f), 1.0f, false);
  // The constants 3 and 0.5 tell the two blends apart: a ratio of 0.5 can only come from the
  // second.
  c.Create3DLUTCall(strip, engine::AnimationCurve::Constant(0.0f, 1.0f, 0.5f), 1.0f, true);
  c.Advance(0.1f);
  EXPECT_FLOAT_EQ(c.currentSpecialEffect3DLUTLerpRatio(), 0.5f);
}

TEST_F(EffectCallersTest, SceneRunCallersHandTheirFieldsToTheTriggerEffectManager) {
  auto* misc = engine::GameObject::Create("Misc")->AddComponent<QvMiscParticleTriggerEffectManager>();
  // The callers reach the runner through the post-process manager, never by itself.
  EXPECT_FALSE(manager->miscParticleTriggerEffectManager);
  manager->miscParticleTriggerEffectManager = engine::Ref<QvMiscParticleTriggerEffectManager>(misc);
  auto* planar = engine::GameObject::Create("Planar")->AddComponent<QvPlanarReflectionRender>();
  auto* bloom = engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>();
  // Lets the new components go through their first frame before a caller needs them.
  Step();
  engine::ParticleSystem* ps = nullptr;
  auto* bloomCaller = Effect<QvBloomParamCaller>({}, &ps);
  bloomCaller->delay = 0.1f;
  Step();
  ps->Play();
  // Half of the 0.1 s delay. The three frames after it bring the total to 0.2 s, past the delay.
  Step(0.05f);
  EXPECT_FALSE(misc->isBloomSettingCoroutineRunning);
  StepFrames(3, 0.05f);
  EXPECT_TRUE(misc->isBloomSettingCoroutineRunning);
  EXPECT_GT(bloom->realBloomIntensityOffset, 5.0f) << "the offset curve runs from 10 down";

  // The time-scale dip by chance: a chance of 1 always fires, 0 never with a draw above 0.
  struct ChanceCase {
    float chance;
    bool fires;
  };
  for (const ChanceCase& c : {ChanceCase{0.0f, false}, ChanceCase{1.0f, true}}) {
    SCOPED_TRACE(c.chance);
    // Set back for each case, since the check reads any value below 1 as a dip.
    CB_Manager::GameTime::timeScale(1.0f);
    // A fixed seed gives the same draws in every run, so the result can't change from one run to
    // the next.
    engine::Random::InitState(7);
    engine::ParticleSystem* system = nullptr;
    Effect<QvTimeScaleCaller>({}, &system)->triggerChance = c.chance;
    Step();
    system->Play();
    Step();
    EXPECT_EQ(CB_Manager::GameTime::timeScale() < 1.0f, c.fires);
    engine::Object::Destroy(system->gameObject());
    // Two seconds of frames leave the dip time to end before the next case sets the scale.
    StepFrames(40, 0.05f);
  }

  // The environment tint waits only a positive delay and leaves a running tint alone unless told.
  misc->CreateEnviTintCoroutine(engine::Gradient::Constant({0.5f, 0.5f, 0.5f, 1.0f}), 10.0f, false);
  auto* tint = Effect<QvEnviTintOverTimeCalller>({}, &ps);
  tint->duration = 3.0f;
  Step();
  ps->Play();
  Step();
  // Five seconds: had the 3 s tint taken over, it would have ended by now and the flag would be
  // off.
  StepFrames(100, 0.05f);
  EXPECT_TRUE(misc->isEnviTintCoroutineRunning) << "the 10 s tint was not replaced";
  EXPECT_EQ(planar->planarReflectionCameraClearColorExtraTintForEnviTint, engine::Color(0.5f, 0.5f, 0.5f, 1.0f))
      << "the reflection's clear colour takes the tint too";
  tint->shouldStopRunningTintCoroutine = true;
  ps->Stop();
  Step();
  ps->Play();
  Step();
  // These 3.5 s outlast the new tint. The 10 s one would be only about 8.5 s old and still
  // running, so a flag that is off proves the replacement.
  StepFrames(70, 0.05f);
  EXPECT_FALSE(misc->isEnviTintCoroutineRunning) << "replaced by the 3 s one, which has ended";
}

TEST_F(EffectCallersTest, TheCameraShakeSetsTheLocalPositionAndAlwaysGoesHome) {
  auto* rigGo = engine::GameObject::Create("BattleCamera");
  auto* battle = rigGo->AddComponent<CB_Camera>();
  battle->shouldUpdate = false;
  engine::GameObject* eye = engine::GameObject::Create("Eye");
  // The eye hangs under the battle camera, so going home means a local position of zero.
  eye->transform()->SetParent(rigGo->transform());
  battle->mainCamera = eye->AddComponent<engine::Camera>();
  // Away from home on all three axes, so that the return by a shake of no length can be seen.
  eye->transform()->localPosition({3.0f, 3.0f, 3.0f});
  Step();

  engine::ParticleSystem* ps = nullptr;
  auto* shake = Effect<QvCameraShackCaller>({}, &ps);
  shake->duration = 0.0f;
  Step();
  ps->Play();
  StepFrames(2);
  EXPECT_EQ(eye->transform()->localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f)) << "a shake of no length goes home at once";

  shake->duration = 1.0f;
  shake->intensity = 2.0f;
  // Constant curves make the offset the same at any moment of the shake, so the check needs no
  // exact time.
  shake->cameraDisplacementX_OverTime = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.5f);
  shake->cameraDisplacementY_OverTime = engine::AnimationCurve::Constant(0.0f, 1.0f, -0.25f);
  ps->Stop();
  Step();
  ps->Play();
  // A tenth of a second into a one-second shake, so it is still running here and when the object
  // is switched off.
  StepFrames(5, 0.02f);
  // The x is 0.5 * 2 = 1 and the y is -0.25 * 2 = -0.5. The z is 0, so nothing of the earlier 3 is
  // added in.
  EXPECT_EQ(eye->transform()->localPosition(), engine::Vector3(1.0f, -0.5f, 0.0f)) << "set outright, times the intensity";
  shake->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(eye->transform()->localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f)) << "switched off mid-shake";
}

TEST_F(EffectCallersTest, TheBlurTintCallerSnapsBackAndFadesAfterItsHold) {
  engine::GameObject* go = engine::GameObject::Create("Tint");
  // Switched off while the component is added, so its hold time is already set when it is first
  // enabled.
  go->SetActive(false);
  auto* caller = go->AddComponent<QvCameraBlurExtraTintColorCaller>();
  caller->holdTime = 0.5f;
  go->SetActive(true);
  // A reference into the renderer, so each check below reads the colour as it is at that moment.
  const engine::Color& tint = rig.renderer->extraColorTintNumber2;
  // Read before any frame has run: enabling alone must put the first colour there.
  EXPECT_FLOAT_EQ(tint.r, 0.5f);
  // 0.4 s, still inside the 0.5 s hold.
  StepFrames(10, 0.04f);
  EXPECT_FLOAT_EQ(tint.r, 0.5f) << "held";
  // One second in total, so half a second into the fade, with the red between its two ends.
  StepFrames(15, 0.04f);
  EXPECT_GT(tint.r, 0.5f);
  EXPECT_LT(tint.r, 1.0f);
  // On again mid-fade: back to the first colour and a fresh hold.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FLOAT_EQ(tint.r, 0.5f);
  // Again 0.4 s, inside the new hold. A fade left over from the first time would have moved the
  // colour by now.
  StepFrames(10, 0.04f);
  EXPECT_FLOAT_EQ(tint.r, 0.5f) << "the old fade was killed";
  // Two seconds since the second switch-on, enough for the hold and the whole fade.
  StepFrames(40, 0.04f);
  EXPECT_FLOAT_EQ(tint.r, 1.0f);
}

TEST_F(EffectCallersTest, RemoteControllersSteerWhileOnAndHandBackWhenOff) {
  // The radial blur starts in its own frame up to a millisecond's delay, after a sequence beyond.
  struct BlurCase {
    float delay;
    bool atOnce;
  };
  // The two delays lie on either side of the limit, and 0.001 itself still counts as no delay.
  for (const BlurCase& c : {BlurCase{0.001f, true}, BlurCase{0.002f, false}}) {
    SCOPED_TRACE(c.delay);
    engine::GameObject* go = engine::GameObject::Create("Blur");
    // Kept off until the delay is set, because the controller reads it when it is enabled.
    go->SetActive(false);
    auto* blur = go->AddComponent<QvRadialBlurRemoteController>();
    blur->delay = c.delay;
    go->SetActive(true);
    EXPECT_EQ(control().RadialBlurRunning().has_value(), c.atOnce);
    // Two frames are enough for the 0.002 s wait, so from here on both cases must look the same.
    StepFrames(2);
    EXPECT_TRUE(control().RadialBlurRunning());
    engine::Object::Destroy(go);
    StepFrames(70);  // the blur's second runs out
    EXPECT_FALSE(control().RadialBlurRunning());
  }

  auto* bloom = engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>();
  auto* bloomRemote = engine::GameObject::Create("Cutin")->AddComponent<QvBloomParamRemoteController>();
  bloomRemote->finalBloomIntensityMulValue = 2.0f;
  bloomRemote->finalBloomIntensityMulValuePerChar = 1.5f;
  bloomRemote->realBloomIntensityOffsetFinalValue = 4.0f;
  Step();
  // The two multipliers are combined by multiplication: 2 * 1.5 = 3.
  EXPECT_FLOAT_EQ(bloom->ultCamBloomIntensityMultiplierForVFX, 3.0f);
  EXPECT_FLOAT_EQ(bloom->ultCamRealBloomIntensityOffset, 4.0f);
  EXPECT_EQ(bloom->perSceneBloomUsage, 0.0f);
  EXPECT_EQ(bloom->normalCamVFXAffectUsage, 0.0f);
  EXPECT_TRUE(bloom->shouldCutinForceLDRExtractionIfBloomIsAllowed);
  // No frame is run before the checks, so the values must be handed back by the switch-off itself:
  // multiplier and usages to 1, offset to 0.
  bloomRemote->enabled(false);
  EXPECT_FLOAT_EQ(bloom->ultCamBloomIntensityMultiplierForVFX, 1.0f);
  EXPECT_EQ(bloom->ultCamRealBloomIntensityOffset, 0.0f);
  EXPECT_EQ(bloom->perSceneBloomUsage, 1.0f);
  EXPECT_EQ(bloom->normalCamVFXAffectUsage, 1.0f);
  EXPECT_FALSE(bloom->shouldCutinForceLDRExtractionIfBloomIsAllowed);

  auto* envi = engine::GameObject::Create("Envi")->AddComponent<Qv_EnviromentGraphicsManager>();
  auto* enviRemote = engine::GameObject::Create("EnviTint")->AddComponent<QvEnviTintParamRemoteController>();
  // Three different channel values, so the green of 0.4 can't be mistaken for another channel.
  enviRemote->color = {0.2f, 0.4f, 0.6f, 1.0f};
  Step();
  EXPECT_FLOAT_EQ(envi->globalEffectEnviTintColor2.g, 0.4f);
  enviRemote->enabled(false);
  EXPECT_FLOAT_EQ(envi->globalEffectEnviTintColor2.g, 1.0f);
  EXPECT_FLOAT_EQ(envi->globalEffectEnviTintColor.g, 1.0f) << "the one-shot channel is not touched";
}

// The area skill's aura as shipped: when its visual shows, its burst starts the ring, the blur and
// the cold flash with the shipped strip.
TEST_F(EffectCallersTest, TheShippedAuraStartsItsRingBlurAndColdFlashAsItShows) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  // Cleared after the root is set, so a copy loaded earlier can't stand in for the shipped one.
  engine::Resources::ClearCache();
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("seq_Anim_Aura_start");
  ASSERT_TRUE(tpl);
  engine::GameObject* aura = tpl->Instantiate();
  aura->transform()->position({0.0f, 0.0f, 10.0f});
  engine::Transform* visual = aura->transform()->Find("Visual");
  ASSERT_NE(visual, nullptr);
  // The runner, the bloom renderer and the environment manager are what the burst's glow and tint
  // act on, so they must exist before the visual shows.
  auto* runner = manager->gameObject()->AddComponent<QvMiscParticleTriggerEffectManager>();
  manager->miscParticleTriggerEffectManager = engine::Ref<QvMiscParticleTriggerEffectManager>(runner);
  auto* bloom = engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>();
  auto* envi = engine::GameObject::Create("Envi")->AddComponent<Qv_EnviromentGraphicsManager>();
  StepFrames(3);
  EXPECT_TRUE(control().ShockWaves().empty()) << "nothing while the visual is hidden";
  visual->gameObject()->SetActive(true);
  // 0.2 s, enough for the burst to begin and short enough to find all its effects still running.
  StepFrames(10, 0.02f);
  EXPECT_EQ(control().ShockWaves().size(), 1u);
  EXPECT_TRUE(control().RadialBlurRunning());
  ASSERT_TRUE(control().IsColorCorrectionUsing());
  ASSERT_TRUE(control().SpecialEffectLUT2D());
  EXPECT_EQ(control().SpecialEffectLUT2D()->name(), "lut_SkillColdFlash");
  ASSERT_TRUE(control().convertedSpecialEffect3DLut()) << "the strip is a lookup of its own";
  EXPECT_EQ(control().convertedSpecialEffect3DLut()->width(), 32);
  EXPECT_TRUE(runner->isBloomSettingCoroutineRunning);
  EXPECT_GT(bloom->bloomIntensityMultiplierForVFX, 1.0f) << "the glow flares up";
  EXPECT_TRUE(runner->isEnviTintCoroutineRunning);
  EXPECT_LT(envi->globalEffectEnviTintColor.r, 1.0f) << "the scenery takes a cold tint";
  // The effects live in the control and the runner, not in the aura, so they must run out by
  // themselves after it is gone.
  engine::Object::Destroy(aura);
  // 1.2 s of frames, after which the glow and the tint must also be back at their neutral values.
  StepFrames(60, 0.02f);
  EXPECT_FALSE(control().isPostProcessNeeded()) << "every effect of the burst ran out";
  EXPECT_FALSE(runner->isBloomSettingCoroutineRunning);
  EXPECT_FLOAT_EQ(bloom->bloomIntensityMultiplierForVFX, 1.0f);
  EXPECT_EQ(envi->globalEffectEnviTintColor, engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

// The aura's shimmer reads the picture behind it and its core glows through the bloom pass, each
// classified by its shader; in frames without the picture's copy, or without a glow pass to draw
// it, each takes the shader that needs none, and the own one again once it is there.
TEST_F(EffectCallersTest, TheShippedAurasShimmerAndGlowTakeTheirFallbacksWhileTheirPassIsMissing) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("seq_Anim_Aura_start");
  ASSERT_TRUE(tpl);
  engine::GameObject* aura = tpl->Instantiate();
  engine::Transform* haze = aura->transform()->Find("Visual/HeatHaze");
  engine::Transform* glow = aura->transform()->Find("Visual/Glow");
  ASSERT_TRUE(haze && glow);
  // Asks the renderer for its material anew each time, so a swapped shader is seen.
  auto shaderOf = [](engine::Transform* t) { return t->gameObject()->GetComponent<engine::Renderer>()->material()->shaderName(); };
  aura->transform()->Find("Visual")->gameObject()->SetActive(true);
  using Rely = QvRelyPreDataRenderer::RelyDataType;
  EXPECT_EQ(haze->gameObject()->GetComponent<QvRelyPreDataRenderer>()->CurrentRelyDataType, Rely::NeedMainScreenRenderTexture);
  EXPECT_EQ(glow->gameObject()->GetComponent<QvRelyPreDataRenderer>()->CurrentRelyDataType, Rely::NeedBloom);

  // The keyword stands for the picture's copy. It is global shader state and not part of the aura,
  // so the test sets it by hand both ways.
  engine::Shader::DisableKeyword(QvGeneralPostProcessFramework::kMainRTCopyExistKeyword);
  StepFrames(1);
  EXPECT_EQ(shaderOf(haze), "Velmora/Effect/AuraHeatHazeFallback");
  // A missing glow renderer and one that doesn't draw are different cases: here the glow keeps its
  // own shader, and only the second case below changes it.
  EXPECT_EQ(shaderOf(glow), "Velmora/QvBloom/AuraGlow") << "no glow renderer: nothing to fall back from";
  engine::Shader::EnableKeyword(QvGeneralPostProcessFramework::kMainRTCopyExistKeyword);
  StepFrames(1);
  EXPECT_EQ(shaderOf(haze), "Velmora/NeedScreenRTEffect/AuraHeatHaze");
  // Along with its own shader, the shimmer must be on the layer for objects that need the screen's
  // picture.
  EXPECT_EQ(haze->gameObject()->layer(), engine::LayerMask::NameToLayer("NeedScreenRenderTexture"));
  engine::Object::Destroy(aura);
  StepFrames(1);

  // A glow renderer that draws no glow objects: the core glows by itself.
  auto* bloom = engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>();
  // Set before the second aura shows, so its glow meets a renderer that is there but draws
  // nothing.
  bloom->allowBloomRender = false;
  aura = tpl->Instantiate();
  // Looked up again, as the old pointer belonged to the aura that was destroyed.
  glow = aura->transform()->Find("Visual/Glow");
  aura->transform()->Find("Visual")->gameObject()->SetActive(true);
  StepFrames(1);
  EXPECT_EQ(shaderOf(glow), "Velmora/Effect/AuraGlowFallback");
  bloom->allowBloomRender = true;
  engine::Object::Destroy(aura);
}

}  // namespace
