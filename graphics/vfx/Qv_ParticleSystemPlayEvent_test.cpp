#include "graphics/vfx/Qv_ParticleSystemPlayEvent.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/core/CB_Manager.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/vfx/QvMiscParticleTriggerEffectManager.h"

namespace {

// A caller whose work for one start lasts a few frames.
class CountingCaller : public Qv_ParticleSystemPlayEvent {
 public:
  int runs = 0;
  int framesPerRun = 3;

 protected:
  engine::IEnumerator particleSystemStartEventOverrideCoroutine() override {
    ++runs;
    for (int i = 0; i < framesPerRun; ++i) co_yield nullptr;
  }
};

class ParticleTriggerTest : public engine::testing::EngineFixture {
 protected:
  void TearDown() override {
    CB_Manager::GameTime::ResetAll();
    EngineFixture::TearDown();
  }
};

TEST_F(ParticleTriggerTest, ACallerFiresOnTheStartEdgeOnceItsLastRunHasEnded) {
  engine::GameObject* go = engine::GameObject::Create("Fx");
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  auto* caller = go->AddComponent<CountingCaller>();
  StepFrames(10);
  EXPECT_EQ(caller->runs, 1) << "playing from the start and staying on fires once";
  // Stopped and played again while its run lasts: ignored.
  caller->framesPerRun = 20;
  ps->Stop();
  Step();
  ps->Play();
  StepFrames(3);
  EXPECT_EQ(caller->runs, 2);
  ps->Stop();
  Step();
  ps->Play();
  StepFrames(3);
  EXPECT_EQ(caller->runs, 2) << "the second run has not ended";
  StepFrames(30);
  ps->Stop();
  Step();
  ps->Play();
  Step();
  EXPECT_EQ(caller->runs, 3) << "armed again once it ended";
  // Switched off during its run (which stops it), the caller is armed again when it comes back:
  // the next start fires.
  go->SetActive(false);
  Step();
  go->SetActive(true);
  Step();
  ps->Stop();
  Step();
  ps->Play();
  Step();
  EXPECT_EQ(caller->runs, 4);
  // Without a particle system nothing fires.
  auto* lone = engine::GameObject::Create("Lone")->AddComponent<CountingCaller>();
  StepFrames(3);
  EXPECT_EQ(lone->runs, 0);
}

TEST_F(ParticleTriggerTest, TheTimeScaleDipHoldsInRealTimeFadesBackAndAReplacementNeverReturnsToOne) {
  auto* manager = engine::GameObject::Create("Misc")->AddComponent<QvMiscParticleTriggerEffectManager>();
  manager->CreateTimeScaleCoroutine(0.2f, 0.5f, 0.5f, false);
  EXPECT_FLOAT_EQ(CB_Manager::GameTime::timeScale(), 0.2f);
  EXPECT_TRUE(manager->isTimeScaleCoroutineRunning);
  StepFrames(10, 0.05f);  // 0.5 s of real time: still holding
  EXPECT_FLOAT_EQ(CB_Manager::GameTime::timeScale(), 0.2f);
  // A replacement during the hold: its own target at once, its hold restarts.
  manager->CreateTimeScaleCoroutine(0.5f, 0.3f, 0.2f, true);
  EXPECT_FLOAT_EQ(CB_Manager::GameTime::timeScale(), 0.5f);
  float highest = 0.0f;
  for (int i = 0; i < 6; ++i) {
    Step(0.05f);
    highest = std::max(highest, CB_Manager::GameTime::timeScale());
  }
  EXPECT_LT(highest, 1.0f) << "held at its own target, never back at 1 in between";
  StepFrames(20, 0.05f);
  EXPECT_FLOAT_EQ(CB_Manager::GameTime::timeScale(), 1.0f);
  EXPECT_FALSE(manager->isTimeScaleCoroutineRunning);
  // Without the replace flag a running dip refuses, with its line.
  engine::LogCapture capture;
  manager->CreateTimeScaleCoroutine(0.1f, 1.0f, 1.0f, false);
  manager->CreateTimeScaleCoroutine(0.9f, 1.0f, 1.0f, false);
  EXPECT_FLOAT_EQ(CB_Manager::GameTime::timeScale(), 0.1f);
  EXPECT_EQ(capture.Count(engine::LogType::Log, "TimeScaleCoroutine is still using"), 1u);
}

TEST_F(ParticleTriggerTest, TheBloomRunSetsTheEffectValuesAlongItsCurvesAndResetsThem) {
  auto* manager = engine::GameObject::Create("Misc")->AddComponent<QvMiscParticleTriggerEffectManager>();
  auto* bloom = engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>();
  Step();
  const engine::AnimationCurve ramp = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
  manager->CreateBloomSettingCoroutine(ramp, ramp, ramp, 1.0f, false);
  EXPECT_GT(bloom->realBloomIntensityOffset, 0.0f) << "the first step already evaluates at the advanced time";
  engine::LogCapture capture;
  manager->CreateBloomSettingCoroutine(ramp, ramp, ramp, 5.0f, false);
  EXPECT_EQ(capture.Count(engine::LogType::Log, "BloomSettingCoroutine is still using"), 1u);
  StepFrames(30, 0.016f);
  EXPECT_GT(bloom->bloomIntensityMultiplierForVFX, 0.5f);
  StepFrames(40, 0.016f);
  EXPECT_EQ(bloom->realBloomIntensityOffset, 0.0f);
  EXPECT_EQ(bloom->realBloomSoftnessOffset, 0.0f);
  EXPECT_EQ(bloom->bloomIntensityMultiplierForVFX, 1.0f);
  EXPECT_FALSE(manager->isBloomSettingCoroutineRunning);
  // A run of no length applies nothing and resets at once.
  bloom->realBloomIntensityOffset = 3.0f;
  manager->CreateBloomSettingCoroutine(ramp, ramp, ramp, 0.0f, false);
  EXPECT_EQ(bloom->realBloomIntensityOffset, 0.0f);
}

}  // namespace
