/*
 * Plays the shipped wave and boss banners in 0.1 s frames and checks what is visible, blocked and
 * counted at chosen moments. A separate host object runs the awaited coroutine, while the banner
 * runs its own closing steps. The last two tests leave the banners' timing aside and start the
 * screen effects directly, to follow them into the post-process control and the camera's position.
 */
#include "battle/hud/CBUI_WaveBanners.h"

#include <gtest/gtest.h>

#include "battle/core/CB_Camera.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_BattleScreenEffects.h"
#include "battle/hud/CBUI_ModePresentation.h"
#include "battle/hud/HudTestSupport.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

namespace {

using hudtest::Part;

// Builds the banner from the template file in the source tree, so the tests cover the shipped
// layout and its part names. A parse failure is reported with the parser's message and gives null,
// which most callers assert on.
engine::GameObject* MakeShipped(const std::string& id) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/" + id + ".template.yaml";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse(id, battletest::ReadFile(file), file, error);
  EXPECT_TRUE(tpl) << error;
  return tpl ? tpl->Instantiate() : nullptr;
}

// Runs a banner's task for its caller: the banner stops its own tasks when it is shown again.
class Host : public engine::MonoBehaviour {};

class WaveBannersTest : public battletest::SampleBattleFixture {
 protected:
  // Runs the task the caller waits on, stepping 0.1 s frames; returns the seconds it took.
  float RunTask(engine::IEnumerator task, engine::MonoBehaviour* host) {
    auto done = std::make_shared<bool>(false);
    // The lambda captures nothing and takes the task and the flag as parameters, so both live in
    // the coroutine's own frame and outlast this statement. The flag is shared because the loop
    // below reads it while the coroutine sets it.
    host->StartCoroutine([](engine::IEnumerator inner, std::shared_ptr<bool> flag) -> engine::IEnumerator {
      while (inner.MoveNext()) co_yield inner.Current();
      *flag = true;
    }(std::move(task), done));
    float took = 0.0f;
    // The 20 s limit ends the loop if a task never finishes; the returned time then fails the
    // caller's check where it has one.
    while (!*done && took < 20.0f) {
      Step(0.1f);
      took += 0.1f;
    }
    return took;
  }
};

TEST_F(WaveBannersTest, TheWaveBannerShowsNoMoreThanTheLastWaveAndClosesByItself) {
  engine::GameObject* go = MakeShipped(CBUI_Wave::TEMPLATE_ID);
  ASSERT_TRUE(go);
  auto* wave = go->GetComponent<CBUI_Wave>();
  auto* runner = engine::GameObject::Create("Host")->AddComponent<Host>();
  wave->SetDisable();
  EXPECT_FALSE(go->activeSelf());

  // The task takes 1 s; the tolerance of 0.15 leaves room for one 0.1 s frame of rounding.
  const float waited = RunTask(wave->ShowWave(5, 3), runner);
  EXPECT_EQ(wave->WaveText(), "3S3");
  EXPECT_EQ(Part<engine::Text>(go, "Wave")->text(), "3/3") << "a plain text reads the separator as a slash";
  EXPECT_NEAR(waited, 1.0f, 0.15f);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(wave->SfxPlays(), 1) << "the sound comes 0.21 s in";
  // About 3.5 s after the banner came: past the block's end at 1.01 s, short of the hiding at 4.01
  // s. Ten more frames reach 4.5 s.
  StepFrames(25, 0.1f);
  EXPECT_FALSE(Part<engine::Image>(go, "Block")->enabled()) << "the block goes 1 s in";
  EXPECT_TRUE(go->activeSelf());
  StepFrames(10, 0.1f);
  EXPECT_FALSE(go->activeSelf()) << "the banner goes about 4 s after it came";

  // A new wave restarts the closing: the banner stays 4 s after the latest call.
  RunTask(wave->ShowWave(1, 3), runner);
  // The second call comes about 3 s after the first, and the check about 3.5 s after the second.
  // The first closing, due at 4 s, would have hidden the banner long before that if it were still
  // running.
  StepFrames(20, 0.1f);
  RunTask(wave->ShowWave(2, 3), runner);
  StepFrames(25, 0.1f);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(wave->WaveText(), "2S3");
}

TEST_F(WaveBannersTest, ABannerStillClosingGoesWhenAStoryHidesTheBattlesUI) {
  auto* hud = engine::GameObject::Create("HUD")->AddComponent<CBUI_ModePresentation>();
  engine::GameObject* waveGo = MakeShipped(CBUI_Wave::TEMPLATE_ID);
  engine::GameObject* bossGo = MakeShipped(CBUI_Boss::TEMPLATE_ID);
  ASSERT_TRUE(waveGo && bossGo);
  // The banners must be children of the HUD object, where ShowAllUI is expected to find them.
  waveGo->transform()->SetParent(hud->transform(), false);
  bossGo->transform()->SetParent(hud->transform(), false);
  auto* runner = engine::GameObject::Create("Host")->AddComponent<Host>();
  RunTask(waveGo->GetComponent<CBUI_Wave>()->ShowWave(2, 2), runner);
  RunTask(bossGo->GetComponent<CBUI_Boss>()->Play(), runner);
  ASSERT_TRUE(waveGo->activeSelf() && bossGo->activeSelf()) << "both banners are still closing";

  hud->ShowAllUI(true);
  EXPECT_TRUE(waveGo->activeSelf()) << "showing the UI again leaves a banner be";
  hud->ShowAllUI(false);
  EXPECT_FALSE(waveGo->activeSelf());
  EXPECT_FALSE(bossGo->activeSelf());
  EXPECT_FALSE(Part<engine::Image>(waveGo, "Block")->enabled()) << "no block is left swallowing the story's presses";
}

TEST_F(WaveBannersTest, TheBossBannerStrikesHalfASecondInAndGoesAfterItsCallerWaited) {
  engine::GameObject* go = MakeShipped(CBUI_Boss::TEMPLATE_ID);
  ASSERT_TRUE(go);
  auto* boss = go->GetComponent<CBUI_Boss>();
  auto* runner = engine::GameObject::Create("Host")->AddComponent<Host>();
  boss->SetDisable();
  const float waited = RunTask(boss->Play(), runner);
  EXPECT_NEAR(waited, 3.0f, 0.15f);
  // The sound and the effects are due at 0 s and 0.5 s, so both have happened once by the time the
  // caller's 3 s are over.
  EXPECT_EQ(boss->SfxPlays(), 1);
  EXPECT_EQ(boss->EffectStarts(), 1);
  EXPECT_EQ(Part<CB_VictorySpawnShockWave>(go, "ShockWave")->Starts(), 1);
  EXPECT_TRUE(go->activeSelf());
  // One more second passes the 3.8 s at which the banner hides itself.
  StepFrames(10, 0.1f);
  EXPECT_FALSE(go->activeSelf()) << "gone about 3.8 s after it came";
}

TEST_F(WaveBannersTest, TheScreenEffectsRunOnTheScenesPostProcessManager) {
  // As the battle has them: the control on the battle camera, the manager on the HUD.
  engine::GameObject* eye = engine::GameObject::Create("Camera");
  eye->AddComponent<engine::Camera>();
  eye->AddComponent<QvGeneralPostProcessFramework>();
  auto* control = eye->AddComponent<QvTKPostProcessMaterialControl>();
  auto* post = engine::GameObject::Create("PostProcess")->AddComponent<Qv_PostProcessManager>();
  // The manager has to have found the control on the camera without being given it; the rest of
  // the test relies on this link.
  ASSERT_EQ(post->postprocessMaterialScript.Get(), control);
  engine::GameObject* go = MakeShipped(CBUI_Boss::TEMPLATE_ID);
  ASSERT_TRUE(go);
  auto* wave = Part<CB_VictorySpawnShockWave>(go, "ShockWave");
  // The shock wave takes its place from spawnPosition, unlike the blur and the tint below, which
  // take theirs from their object's transform.
  wave->spawnPosition = {0.25f, -0.5f};
  wave->VfxStartNow();
  ASSERT_EQ(control->ShockWaves().size(), 1u);
  const auto& running = control->ShockWaves().front();
  EXPECT_FLOAT_EQ(running.at.x, 0.25f);
  EXPECT_FLOAT_EQ(running.data.duration, wave->duration);
  EXPECT_FLOAT_EQ(QvTKPostProcessMaterialControl::Strength(running), wave->intensity) << "at full strength as it starts";

  auto* blurGo = engine::GameObject::Create("Blur");
  // Distinct x and z values let the later checks tell that the position was passed on and not left
  // at zero.
  blurGo->transform()->position({3.0f, 0.0f, 1.0f});
  auto* blur = blurGo->AddComponent<CB_VictorySpawnRadialBlur>();
  blur->VfxStartNow();
  ASSERT_TRUE(control->RadialBlurRunning());
  EXPECT_FLOAT_EQ(control->RadialBlurRunning()->at.x, 3.0f);
  EXPECT_EQ(control->RadialBlurRunning()->data.quality, 7);
  auto* tint = blurGo->AddComponent<CB_VictoryColorTintBrightnessVignetteCaller>();
  tint->VfxStartNow();
  ASSERT_TRUE(control->ColorTintRunning());
  EXPECT_FLOAT_EQ(control->ColorTintRunning()->at.z, 1.0f) << "the vignette centres on the starter";
  // 1.2 s is enough for all three effects to run out, and the control must have dropped each by
  // then.
  StepFrames(12, 0.1f);
  EXPECT_TRUE(control->ShockWaves().empty());
  EXPECT_FALSE(control->RadialBlurRunning());
  EXPECT_FALSE(control->ColorTintRunning());

  // The battle camera gone (the HUD stays a moment longer): the manager names no control, and the
  // effects started now are dropped without a fault.
  engine::Object::Destroy(eye);
  // The step lets the destruction take effect before the manager's reference is read.
  Step(0.1f);
  EXPECT_EQ(post->postprocessMaterialScript.Get(), nullptr);
  wave->VfxStartNow();
  blur->VfxStartNow();
  tint->VfxStartNow();
  // These calls go to the manager directly, so its own handling of a lost control is tried as well
  // as that of the components.
  post->CreateRadialBlur({0.0f, 0.0f, 5.0f}, QvTKPostProcessMaterialControl::RadialBlurDataSet{});
  post->CreateScreenSpaceVertexShockWave({0.0f, 0.0f, 5.0f}, QvTKPostProcessMaterialControl::ShockWaveDataSet{});
  // Starts counts calls to VfxStartNow, so it rises even though no control was there to show the
  // wave.
  EXPECT_EQ(wave->Starts(), 2) << "the start was asked for";
  StepFrames(3, 0.1f);
}

TEST_F(WaveBannersTest, ACameraShakeRestartedMidwayPutsTheCameraBackFirst) {
  auto* rig = engine::GameObject::Create("Rig")->AddComponent<CB_Camera>();
  rig->enabled(false);  // the rig's own arm would move the camera too
  engine::GameObject* cam = engine::GameObject::Create("Main");
  rig->mainCamera = cam->AddComponent<engine::Camera>();
  // A rest position with three different values, so a camera put back on the wrong axis or at the
  // origin would fail the checks.
  cam->transform()->localPosition({1.0f, 2.0f, 3.0f});
  auto* shake = engine::GameObject::Create("Shake")->AddComponent<CB_VictoryCameraShack>();
  shake->duration = 1.0f;
  shake->intensity = 2.0f;
  shake->VfxStartNow();
  StepFrames(3, 0.1f);
  EXPECT_TRUE(shake->shacking);
  EXPECT_FLOAT_EQ(cam->transform()->localPosition().z, 3.0f) << "the camera keeps its depth on the arm while it shakes";
  EXPECT_NE(cam->transform()->localPosition(), (engine::Vector3{1.0f, 2.0f, 3.0f})) << "it shakes";
  // Restarted 0.3 s into a 1 s shake, while the camera is off its place. Taking the current
  // position as the original here would leave the camera shifted for good.
  shake->VfxStartNow();
  Step(0.1f);
  EXPECT_EQ(shake->originalLocalPos, (engine::Vector3{1.0f, 2.0f, 3.0f}));
  // With the step above this is 1.3 s after the restart, past the 1 s duration.
  StepFrames(12, 0.1f);
  EXPECT_FALSE(shake->shacking);
  EXPECT_EQ(cam->transform()->localPosition(), (engine::Vector3{1.0f, 2.0f, 3.0f}));
}

}  // namespace
