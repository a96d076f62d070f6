#include "graphics/lights/QvVertexPointLightManager.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/bundles/Utility.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/SceneAsset.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Shader.h"
#include "engine/testing/EngineFixture.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/particles/ParticleSystem.h"
#include "graphics/lights/QvPointLightAnimator.h"
#include "graphics/lights/QvPointLightLoopAnimator.h"
#include "graphics/lights/QvVertexPointLight.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

namespace {

using engine::Color;
using engine::Shader;
using engine::Vector3;
using engine::Vector4;

class VertexPointLightTest : public engine::testing::EngineFixture {
 protected:
  QvVertexPointLightManager* MakeManager() {
    return engine::GameObject::Create("Lights")->AddComponent<QvVertexPointLightManager>();
  }
  QvVertexPointLight* MakeLight(const std::string& name, Vector3 at, float radius, float falloff, Color c = Color::white()) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->position(at);
    auto* light = go->AddComponent<QvVertexPointLight>();
    light->fullIntensityRadius = radius;
    light->fallOffRange = falloff;
    light->color = c;
    return light;
  }
  static const std::vector<Vector4>& Colors() { return Shader::GetGlobalVectorArray("_globalVertexPointLightColorXYZ_MulW_List"); }
  static const std::vector<Vector4>& Positions() { return Shader::GetGlobalVectorArray("_globalVertexPointLightPosXYZ_AddW_List"); }
  static int32_t Count() { return Shader::GetGlobalInt("_globalActiveVertexPointLightCount"); }
  static void ResetRegistry() { engine::ResetRegistry::ResetAll(); }
};

TEST(VertexPointLightAttenuation, FullUpToTheRadiusThenLinearToTheEndOfTheFalloff) {
  struct Case {
    float radius, falloff, m, a;
  } cases[] = {
      {0.0f, 1.0f, -1.0f, 1.0f},
      {2.0f, 2.0f, -0.5f, 2.0f},       // 1 at 2, 0 at 4
      {2.0f, 0.0f, -100.0f, 201.0f},   // no falloff still fades over a hundredth
      {-1.0f, 2.0f, -1.0f, 1.0f},      // a negative radius reaches no further than none
  };
  for (const Case& c : cases) {
    const auto mad = QvVertexPointLightManager::convertFullIntensityRadius_FallOffRangeToMAD(c.radius, c.falloff);
    EXPECT_NEAR(mad.x, c.m, 1e-3f) << c.radius << " " << c.falloff;
    EXPECT_NEAR(mad.y, c.a, 1e-2f) << c.radius << " " << c.falloff;
  }
}

TEST_F(VertexPointLightTest, ThirtyThreeLightsPublishTheThirtyTwoThatMatterMostScaledForTheShaders) {
  auto* manager = MakeManager();
  manager->globalPointLightMultiplier = Color(0.5f, 1.0f, 1.0f, 1.0f);
  // Importance grows with the radius; the weakest light is made in the middle of the list.
  std::vector<QvVertexPointLight*> lights;
  for (int i = 0; i < 33; ++i)
    lights.push_back(MakeLight("L" + std::to_string(i), Vector3(float(i), 1, 2), i == 16 ? 0.1f : 1.0f + i, 1.0f));
  Step();
  ASSERT_EQ(manager->activeVertexPointLightList.size(), 33u);
  EXPECT_EQ(Count(), 32);
  ASSERT_EQ(Colors().size(), 32u);
  ASSERT_EQ(Positions().size(), 32u);
  EXPECT_EQ(manager->activeVertexPointLightList.front().Get(), lights[32]) << "the most important first";
  EXPECT_EQ(manager->activeVertexPointLightList.back().Get(), lights[16]) << "the weakest is left out";
  // Slot 0 is the light of radius 33 at x = 32: colour × 9.6, attenuation multiplier × 12.
  const auto mad = QvVertexPointLightManager::convertFullIntensityRadius_FallOffRangeToMAD(33.0f, 1.0f);
  EXPECT_NEAR(Colors()[0].x, 0.5f * 9.6f, 1e-4f);
  EXPECT_NEAR(Colors()[0].y, 9.6f, 1e-4f);
  EXPECT_NEAR(Colors()[0].w, mad.x * 12.0f, 1e-4f);
  EXPECT_EQ(Positions()[0], Vector4(32, 1, 2, mad.y)) << "positions are not scaled";
}

TEST_F(VertexPointLightTest, DarkLightsKeepTheirSlotAndEmptySlotsReadUnlit) {
  MakeManager();
  MakeLight("Lit", Vector3(1, 0, 0), 1.0f, 1.0f);
  MakeLight("Black", Vector3(2, 0, 0), 1.0f, 1.0f, Color(0, 0, 0, 1));
  auto* off = MakeLight("NoIntensity", Vector3(3, 0, 0), 1.0f, 1.0f);
  off->finalIntensityControl = 0.0f;
  MakeLight("NoReach", Vector3(4, 0, 0), 0.0f, 0.0f);
  Step();
  EXPECT_EQ(Count(), 4) << "the dark lights are counted";
  const Vector4 unlit(0, 0, 0, -12);
  EXPECT_NE(Colors()[0], unlit);
  for (int i = 1; i < 32; ++i) EXPECT_EQ(Colors()[i], unlit) << i;
}

TEST_F(VertexPointLightTest, LightsJoinAndLeaveOnceAndTheManagerClearsTheCountWhenItGoes) {
  engine::LogCapture capture;
  // Made before the manager: the light joins at its start step.
  auto* early = MakeLight("Early", Vector3(), 1.0f, 1.0f);
  EXPECT_FALSE(early->isCurrentlyActive);
  auto* manager = MakeManager();
  Step();
  EXPECT_TRUE(early->isCurrentlyActive);
  EXPECT_EQ(manager->activeVertexPointLightList.size(), 1u);
  EXPECT_EQ(Count(), 1);

  early->enabled(false);
  EXPECT_TRUE(manager->activeVertexPointLightList.empty());
  early->enabled(true);
  early->enabled(true);
  EXPECT_EQ(manager->activeVertexPointLightList.size(), 1u) << "one entry per light";

  // A light removed twice: the second call is only logged.
  manager->DeactivatePointLight(early);
  manager->DeactivatePointLight(early);
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "Invalid DeactivatePointLight call by Early. Now Total = 0"), 1u);

  manager->ActivatePointLight(early);
  engine::Object::Destroy(early->gameObject());
  StepFrames(2);  // the object goes at the end of the first
  EXPECT_TRUE(manager->activeVertexPointLightList.empty()) << "a destroyed light leaves";
  EXPECT_EQ(Count(), 0);

  MakeLight("Again", Vector3(), 1.0f, 1.0f);
  Step();
  EXPECT_EQ(Count(), 1);
  manager->enabled(false);
  EXPECT_EQ(Count(), 0) << "a disabled manager publishes no light";
}

TEST_F(VertexPointLightTest, TheColourAtAPointSumsEveryLightWithItsFactorsClamped) {
  auto* manager = MakeManager();
  manager->globalPointLightMultiplier = Color(1, 0.5f, 1, 1);
  auto* strong = MakeLight("Strong", Vector3(0, 0, 0), 1.0f, 2.0f, Color(1, 0, 0, 1));
  strong->finalIntensityControl = 3.0f;  // clamped to 1
  strong->affectDynamicCharPercentage = 0.5f;
  MakeLight("Far", Vector3(10, 0, 0), 1.0f, 1.0f, Color(0, 1, 0, 1));
  // 2 from Strong: half way down its falloff (strength 0.5) × 1 × 0.5.
  Color c = manager->CalculateAdditiveLightColorAtWorldPos(Vector3(2, 0, 0));
  EXPECT_NEAR(c.r, 0.25f, 1e-5f);
  EXPECT_NEAR(c.g, 0.0f, 1e-5f) << "Far is out of reach";
  EXPECT_NEAR(c.a, 0.25f, 1e-5f);
  // Beside Far: its green is halved by the scene multiplier; Strong is out of reach.
  c = manager->CalculateAdditiveLightColorAtWorldPos(Vector3(10, 0, 0));
  EXPECT_NEAR(c.r, 0.0f, 1e-5f);
  EXPECT_NEAR(c.g, 0.25f, 1e-5f);
  // Lights beyond the 32 published ones still tint characters.
  for (int i = 0; i < 40; ++i) MakeLight("Extra" + std::to_string(i), Vector3(-50, 0, 0), 5.0f, 1.0f, Color(0, 0, 0.01f, 0));
  c = manager->CalculateAdditiveLightColorAtWorldPos(Vector3(-50, 0, 0));
  EXPECT_NEAR(c.b, 40 * 0.01f * 0.5f, 1e-4f);
}

// A renderer skips measuring its middle when the colour is the same everywhere: that must hold
// exactly when no light the sum reads is there, whatever state the list is in.
TEST_F(VertexPointLightTest, TheColourDependsOnThePlaceExactlyWhileALightIsThere) {
  auto* manager = MakeManager();
  const Vector3 near(0, 0, 0), far(100, 0, 0);
  auto sameEverywhere = [&] {
    return manager->CalculateAdditiveLightColorAtWorldPos(near) == manager->CalculateAdditiveLightColorAtWorldPos(far);
  };
  EXPECT_FALSE(manager->ColourDependsOnPlace()) << "no light yet";
  EXPECT_TRUE(sameEverywhere());

  auto* light = MakeLight("Torch", near, 1.0f, 1.0f);
  Step();
  ASSERT_EQ(manager->activeVertexPointLightList.size(), 1u);
  EXPECT_TRUE(manager->ColourDependsOnPlace());
  EXPECT_FALSE(sameEverywhere());

  light->enabled(false);
  EXPECT_FALSE(manager->ColourDependsOnPlace()) << "a disabled light leaves the list";
  light->enabled(true);
  EXPECT_TRUE(manager->ColourDependsOnPlace());

  // Gone with its object while still listed: the sum skips it, and so does the answer.
  engine::Object::Destroy(light->gameObject());
  StepFrames(1);
  manager->activeVertexPointLightList.emplace_back(nullptr);
  EXPECT_FALSE(manager->ColourDependsOnPlace());
  EXPECT_TRUE(sameEverywhere());
}

TEST_F(VertexPointLightTest, TheLoopAnimatorFadesInPulsesAndPutsTheLightBackWhenDisabled) {
  engine::LogCapture capture;
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  auto* idle = bare->AddComponent<QvPointLightLoopAnimator>();
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "No point light to animate, abort"), 1u);
  EXPECT_FALSE(idle->IsRunning());

  MakeManager();
  auto* light = MakeLight("Torch", Vector3(), 1.0f, 2.0f, Color(1, 0.5f, 0.25f, 1));
  light->intensity = 2.0f;
  auto* anim = light->gameObject()->AddComponent<QvPointLightLoopAnimator>();
  anim->startDuration = 0.5f;
  anim->loopOnceDuration = 1.0f;
  ASSERT_TRUE(anim->IsRunning());
  EXPECT_EQ(anim->pointLight.Get(), light) << "the light of its own object";
  // The first step ran at once: start phase at 0 (no intensity, half the falloff).
  EXPECT_FLOAT_EQ(light->intensity, 0.0f);
  EXPECT_FLOAT_EQ(light->fallOffRange, 1.0f);
  StepFrames(40, 0.025f);  // past the half-second fade-in
  // In the loop phase the intensity pulses between 0.625 and 1.25 of the remembered 2.
  float low = 10.0f, high = 0.0f;
  for (int i = 0; i < 45; ++i) {
    Step(0.025f);
    low = std::min(low, light->intensity);
    high = std::max(high, light->intensity);
  }
  EXPECT_NEAR(high, 2.0f * 0.625f, 1e-3f);
  EXPECT_NEAR(low, 2.0f * 0.625f * 0.5f, 2e-2f);
  // Disabled in the middle of a pulse: exactly the remembered values come back.
  anim->enabled(false);
  EXPECT_EQ(light->intensity, 2.0f);
  EXPECT_EQ(light->fallOffRange, 2.0f);
  EXPECT_EQ(light->color, Color(1, 0.5f, 0.25f, 1));
  const float before = light->intensity;
  StepFrames(5);
  EXPECT_EQ(light->intensity, before) << "stopped";
}

// Each start of the particle system lights a fresh light for the run's duration along the curves
// and then removes it, also a light the object had before.
TEST_F(VertexPointLightTest, TheOneShotAnimatorLightsAFreshLightForEachParticleStart) {
  auto* manager = MakeManager();
  engine::GameObject* go = engine::GameObject::Create("Flash");
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  auto* old = go->AddComponent<QvVertexPointLight>();
  old->intensity = 7.0f;
  auto* anim = go->AddComponent<QvPointLightAnimator>();
  anim->duration = 1.0f;
  anim->intensity = 2.0f;
  anim->color = Color(1, 0.5f, 1, 1);
  anim->colorAnimation = engine::Gradient{{{Color(1, 1, 0, 1), 0.0f}, {Color(0, 1, 1, 1), 1.0f}}, {}};
  anim->fullIntensityRadius = 1.0f;
  anim->fullIntensityRadiusCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
  anim->fallOffRange = 4.0f;
  anim->affectCharPercentage = 0.25f;
  anim->delay = 0.2f;
  StepFrames(3);
  EXPECT_EQ(go->GetComponent<QvVertexPointLight>(), old) << "nothing before the particle system starts";

  ps->Play();
  StepFrames(5, 0.02f);
  EXPECT_EQ(old->intensity, 7.0f) << "the delay is waited first";
  StepFrames(20, 0.02f);  // 0.5 s after the start: 0.3 s into the run
  QvVertexPointLight* light = anim->pointLight.Get();
  ASSERT_EQ(light, old) << "the object's own light is the one driven";
  // Every value follows its own curve at the same point of the run (frame steps blur where).
  const float t = 1.0f - light->intensity / 2.0f;
  EXPECT_NEAR(t, 0.3f, 0.06f);
  EXPECT_NEAR(light->color.r, 1.0f - t, 1e-4f);
  EXPECT_NEAR(light->color.g, 0.5f, 1e-4f);
  EXPECT_NEAR(light->color.b, t, 1e-4f);
  EXPECT_NEAR(light->fullIntensityRadius, 2.0f * t, 1e-4f);
  EXPECT_NEAR(light->fallOffRange, 4.0f, 1e-4f);
  EXPECT_EQ(light->affectDynamicCharPercentage, 0.25f);
  EXPECT_EQ(Count(), 1) << "the run's light reaches the shaders";

  StepFrames(40, 0.02f);
  EXPECT_EQ(go->GetComponent<QvVertexPointLight>(), nullptr) << "gone once the run is over";
  EXPECT_FALSE(anim->pointLight.Get());
  EXPECT_TRUE(manager->activeVertexPointLightList.empty());
  Step();
  EXPECT_EQ(Count(), 0);

  ps->Stop();
  Step();
  ps->Play();
  StepFrames(15, 0.02f);
  QvVertexPointLight* fresh = go->GetComponent<QvVertexPointLight>();
  ASSERT_NE(fresh, nullptr) << "the next start adds a light of its own";
  EXPECT_EQ(anim->pointLight.Get(), fresh);
  EXPECT_EQ(manager->activeVertexPointLightList.size(), 1u);
}

// The area skill as shipped: its burst flashes a light on the field as the aura shows, which is
// gone again before the aura ends.
TEST_F(VertexPointLightTest, TheShippedAuraBurstFlashesALightAsItShows) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  auto* manager = MakeManager();
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("seq_Anim_Aura_start");
  ASSERT_TRUE(tpl);
  engine::GameObject* aura = tpl->Instantiate();
  engine::Transform* burst = aura->transform()->Find("Visual/Burst");
  ASSERT_NE(burst, nullptr);
  ASSERT_NE(burst->gameObject()->GetComponent<QvPointLightAnimator>(), nullptr);
  StepFrames(3);
  EXPECT_TRUE(manager->activeVertexPointLightList.empty()) << "nothing while the visual is hidden";
  aura->transform()->Find("Visual")->gameObject()->SetActive(true);
  StepFrames(5, 0.02f);
  auto* flash = burst->gameObject()->GetComponent<QvVertexPointLight>();
  ASSERT_NE(flash, nullptr);
  EXPECT_GT(flash->intensity, 1.0f);
  EXPECT_EQ(manager->activeVertexPointLightList.size(), 2u) << "the flash and the aura's own glow";
  StepFrames(30, 0.02f);
  EXPECT_EQ(burst->gameObject()->GetComponent<QvVertexPointLight>(), nullptr);
  EXPECT_EQ(manager->activeVertexPointLightList.size(), 1u) << "only the glow stays";
  engine::Object::Destroy(aura);
  Step();
}

// The sample fields as the content network serves them: their settings reach the scenery's
// manager, and the forest's glade light reaches the shaders and pulses.
TEST_F(VertexPointLightTest, TheSampleFieldsCarryTheirGraphicsSettingsAndLightsFromTheirBundle) {
  engine::LogCapture capture;
  const std::string path = std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" +
                           AssetBundles::Utility::GetPlatformName() + "/scenes_battle";
  std::string error;
  auto bundle = engine::AssetBundle::LoadFromFile("scenes_battle", path, 0, error);
  ASSERT_NE(bundle, nullptr) << error;
  auto plains = bundle->LoadAsset<engine::SceneAsset>("field_plains");
  ASSERT_NE(plains, nullptr);
  plains->Build();
  Step();
  ASSERT_NE(QvVertexPointLightManager::Instance(), nullptr);
  EXPECT_EQ(Count(), 0);
  ASSERT_NE(Qv_EnviromentGraphicsManager::Current(), nullptr);
  EXPECT_FLOAT_EQ(Qv_EnviromentGraphicsManager::Current()->globalFogStart, 24.0f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalFogStart"), 24.0f);
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "not found in scene"), 0u);

  ResetRegistry();
  auto forest = bundle->LoadAsset<engine::SceneAsset>("field_forest");
  ASSERT_NE(forest, nullptr);
  forest->Build();
  Step();
  EXPECT_EQ(Count(), 1);
  const float first = Colors()[0].y;
  StepFrames(60);
  EXPECT_EQ(Count(), 1);
  EXPECT_GT(Colors()[0].y, first) << "faded in";
  EXPECT_NEAR(Positions()[0].z, 12.0f, 1e-5f);
  EXPECT_FLOAT_EQ(QvVertexPointLightManager::Instance()->globalPointLightMultiplier.g, 1.3f) << "the forest's light gain";
}

}  // namespace
