// The battle's full-screen effects as the battle has them: the material control on the battle
// camera beside its framework, reached through the HUD's post-process manager (the HUD is made
// after the battle system).
#include "battle/hud/CBUI_BattleScreenEffects.h"

#include <gtest/gtest.h>

#include "assets/CAssetLoader.h"
#include "battle/hud/HudTestSupport.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

namespace {

class ShippedBattleEffectsTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::Resources::ClearCache();
  }
  void TearDown() override {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
};

// Once the battle system goes, the manager names no control, and the effects then asked of it or
// of the victory starters are dropped.
TEST_F(ShippedBattleEffectsTest, TheBattleCameraCarriesTheMaterialControlTheHudsManagerReaches) {
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>("_BattleSystem");
  ASSERT_TRUE(tpl);
  engine::GameObject* system = tpl->Instantiate();
  ASSERT_NE(system, nullptr);
  engine::Transform* eye = system->transform()->Find("BattleCamera/Offset/Camera");
  ASSERT_NE(eye, nullptr);
  auto* control = eye->gameObject()->GetComponent<QvTKPostProcessMaterialControl>();
  ASSERT_NE(control, nullptr);
  auto* framework = eye->gameObject()->GetComponent<QvGeneralPostProcessFramework>();
  ASSERT_NE(framework, nullptr);
  EXPECT_EQ(framework->PostProcessMaterialScript(), control);
  engine::GameObject* hud = hudtest::MakeShippedHud();
  ASSERT_NE(hud, nullptr);
  Qv_PostProcessManager* manager = Qv_PostProcessManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->gameObject(), hud);
  EXPECT_EQ(manager->postprocessMaterialScript.Get(), control);
  QvTKPostProcessMaterialControl::RadialBlurDataSet blur;
  blur.duration = 1.0f;
  manager->CreateRadialBlur({0.0f, 0.0f, 5.0f}, blur);
  EXPECT_TRUE(control->RadialBlurRunning());

  engine::Object::DestroyImmediate(system);
  EXPECT_EQ(manager->postprocessMaterialScript.Get(), nullptr);
  manager->CreateRadialBlur({0.0f, 0.0f, 5.0f}, blur);
  manager->CreateScreenSpaceVertexShockWave({0.0f, 0.0f, 5.0f}, QvTKPostProcessMaterialControl::ShockWaveDataSet{});
  auto* starter = engine::GameObject::Create("Victory");
  starter->AddComponent<CB_VictorySpawnShockWave>()->VfxStartNow();
  starter->AddComponent<CB_VictorySpawnRadialBlur>()->VfxStartNow();
  starter->AddComponent<CB_VictoryColorTintBrightnessVignetteCaller>()->VfxStartNow();
  EXPECT_EQ(Qv_PostProcessManager::CurrentMaterialControl(), nullptr);
  StepFrames(3);
  engine::Object::DestroyImmediate(hud);
}

}  // namespace
