/*
 * Drives the fallback through a subclass whose condition is a plain flag. A test sets the flag,
 * steps a frame so that Start and Update run, and then reads the renderer's material, the hook
 * counters or the added line renderers.
 */
#include "graphics/scene/Qv_MaterialFallback.h"

#include <gtest/gtest.h>

#include "battle/core/CB_Manager.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

// The counters tell a hook that ran on a change from one that runs every frame.
class FlagFallback : public Qv_MaterialFallback {
 public:
  bool condition = false;
  int fallbacks = 0;
  int reverts = 0;

 protected:
  bool shouldFallback() override { return condition; }
  void additionalActionToDoIfFallback() override { ++fallbacks; }
  void additionalActionactionToDoIfRevertOriginal() override { ++reverts; }
};

class MaterialFallbackTest : public engine::testing::EngineFixture {
 protected:
  // Each call builds its own object and material, and points the shared renderer field at the
  // newest one. The fallback's fields may still be set after this returns, as Start reads them
  // only in the next Step.
  FlagFallback* Make(const std::string& shader) {
    engine::GameObject* go = engine::GameObject::Create("Prop");
    renderer = go->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>();
    material->shaderName("Scene/Standard");
    renderer->sharedMaterial(material);
    auto* fallback = go->AddComponent<FlagFallback>();
    fallback->fallbackShader = shader;
    return fallback;
  }
  engine::MeshRenderer* renderer = nullptr;
};

TEST_F(MaterialFallbackTest, TheShaderSwitchesOnEveryChangeOfTheConditionWithItsHook) {
  FlagFallback* fallback = Make("Scene/Cheap");
  Step();
  EXPECT_EQ(fallback->originalShader, "Scene/Standard");
  EXPECT_EQ(fallback->targetRenderer.Get(), renderer) << "the renderer of its own object";
  for (int i = 0; i < 4; ++i) {
    // The flag is true for 0 and 2 and false for 1 and 3, so four frames make two switches each
    // way.
    fallback->condition = i % 2 == 0;
    Step();
    EXPECT_EQ(renderer->material()->shaderName(), fallback->condition ? "Scene/Cheap" : "Scene/Standard") << i;
  }
  EXPECT_EQ(fallback->fallbacks, 2);
  EXPECT_EQ(fallback->reverts, 2);
  Step();
  EXPECT_EQ(fallback->reverts, 2) << "no change, no hook";

  // Someone else already drew it with the fallback shader: nothing to set, the hook still runs.
  renderer->material()->shaderName("Scene/Cheap");
  fallback->condition = true;
  Step();
  EXPECT_EQ(fallback->fallbacks, 3);
  EXPECT_TRUE(fallback->isCurrentlyUsingFallback);
}

TEST_F(MaterialFallbackTest, AWholeMaterialIsSwappedAndTheRenderersOwnOnePutBack) {
  FlagFallback* fallback = Make("");
  fallback->fallbackMode = QvMaterialFallbackMode::WholeMaterial;
  fallback->fallbackMaterial = std::make_shared<engine::Material>();
  Step();
  // The original is read after the first Step, since the component fills it only when it runs.
  const auto own = fallback->originalMaterial;
  fallback->condition = true;
  Step();
  EXPECT_EQ(renderer->sharedMaterial(), fallback->fallbackMaterial);
  fallback->condition = false;
  Step();
  EXPECT_EQ(renderer->sharedMaterial(), own);
}

TEST_F(MaterialFallbackTest, OnlyABattleInSetUpDrawsTheFallbacksOnceThroughAddedLines) {
  // This one starts before any battle exists, so its init stops after filling the cache.
  FlagFallback* outside = Make("Scene/Cheap");
  Step();
  EXPECT_FALSE(outside->dummyLineRenderer1 || outside->dummyLineRenderer2) << "no battle";

  auto* battle = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
  battle->SetGamePhase(CB_Manager::EGamePhase::SETUP);
  FlagFallback* inSetUp = Make("Scene/Cheap");
  // With both a material and a shader given, each needs a line of its own, so two are expected.
  inSetUp->fallbackMaterial = std::make_shared<engine::Material>();
  Step();
  ASSERT_TRUE(inSetUp->dummyLineRenderer1 && inSetUp->dummyLineRenderer2);
  EXPECT_EQ(inSetUp->dummyLineRenderer1->sharedMaterial(), inSetUp->fallbackMaterial);
  EXPECT_EQ(inSetUp->dummyLineRenderer2->sharedMaterial()->shaderName(), "Scene/Cheap");
  EXPECT_EQ(renderer->material()->shaderName(), "Scene/Standard") << "the copy does not touch the renderer";

  battle->SetGamePhase(CB_Manager::EGamePhase::ON_TICK);
  // Update asks for the destruction only once it sees the new phase. The renderer checked here is
  // that of the second object, the last one made.
  StepFrames(2);
  EXPECT_EQ(renderer->gameObject()->GetComponent<engine::LineRenderer>(), nullptr) << "removed after the set-up";
}

}  // namespace
