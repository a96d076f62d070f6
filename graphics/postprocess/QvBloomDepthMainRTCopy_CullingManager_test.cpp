/*
 * Checks how renderers are sorted by shader name and layer, and how the manager's list of visible
 * renderers turns into the flags that say what the bloom needs. The fixture gives each test a
 * fresh manager, and Make builds most of the objects it watches. Step lets renderers join or leave
 * the list, while CallRecalculateBloomCullingState derives the flags from it, so a test that needs
 * new flags calls both in that order.
 */
#include "graphics/postprocess/QvBloomDepthMainRTCopy_CullingManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/base/CGameLayers.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using Rely = QvRelyPreDataRenderer;

class BloomCullingTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    // The base set-up comes before any object is created. The manager pointer is only borrowed, as
    // the component belongs to its game object.
    EngineFixture::SetUp();
    manager = engine::GameObject::Create("Framework")->AddComponent<QvBloomDepthMainRTCopy_CullingManager>();
  }
  // An object with a mesh renderer drawing with the shader, on the layer, and its rely renderer.
  Rely* Make(const char* shader, int32_t layer = 0, bool particles = false) {
    // The rely renderer is added last because the tests read its type as soon as this returns,
    // with no Step between; layer, material and particle system have to be in place by then.
    engine::GameObject* go = engine::GameObject::Create(shader);
    go->layer(layer);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>("m");
    material->shaderName(shader);
    r->sharedMaterial(material);
    if (particles) go->AddComponent<engine::ParticleSystem>();
    return go->AddComponent<Rely>();
  }
  QvBloomDepthMainRTCopy_CullingManager* manager = nullptr;
};

TEST_F(BloomCullingTest, ARendererIsClassifiedByItsShaderAndLayer) {
  // The heat shader appears twice to show that it needs its layer as well as its name, whereas the
  // bloom-only layer is enough by itself, even for Standard.
  struct Case {
    const char* shader;
    int32_t layer;
    Rely::RelyDataType expected;
  };
  const Case cases[] = {
      {"Velmora/QvBloom/Glow", 0, Rely::RelyDataType::NeedBloom},
      {"velmora/qvbloom/glow", 0, Rely::RelyDataType::NeedBloom},  // names compare without case
      {"Velmora/RequireBloomDepthInAlpha/Water", 0, Rely::RelyDataType::NeedDepthInBloomRTAlpha},
      {"Standard", CGameLayers::ContributeToBloomBufferOnly, Rely::RelyDataType::NeedBloom},
      {"Velmora/NeedScreenRTEffect/Heat", CGameLayers::NeedScreenRenderTexture, Rely::RelyDataType::NeedMainScreenRenderTexture},
      {"Velmora/NeedScreenRTEffect/Heat", 0, Rely::RelyDataType::INVALID},  // off its layer it asks nothing
      {"Standard", 0, Rely::RelyDataType::INVALID},
  };
  for (const Case& c : cases) EXPECT_EQ(Make(c.shader, c.layer)->CurrentRelyDataType, c.expected) << c.shader << " " << c.layer;
}

// With several materials the last filled slot wins: Glow then Standard gives INVALID although Glow
// came first, and Water followed by an empty slot still gives NeedDepthInBloomRTAlpha.
TEST_F(BloomCullingTest, TheLastMaterialOfTheListDecides) {
  const auto material = [](const char* shader) {
    auto m = std::make_shared<engine::Material>(shader);
    m->shaderName(shader);
    return m;
  };
  struct Case {
    std::vector<const char*> shaders;  // null: an empty slot
    Rely::RelyDataType expected;
  };
  const Case cases[] = {
      {{"Velmora/QvBloom/Glow", "Standard"}, Rely::RelyDataType::INVALID},
      {{"Standard", "Velmora/QvBloom/Glow"}, Rely::RelyDataType::NeedBloom},
      {{"Velmora/RequireBloomDepthInAlpha/Water", nullptr}, Rely::RelyDataType::NeedDepthInBloomRTAlpha},
  };
  for (const Case& c : cases) {
    engine::GameObject* go = engine::GameObject::Create("Model");
    std::vector<std::shared_ptr<engine::Material>> slots;
    for (const char* shader : c.shaders) slots.push_back(shader ? material(shader) : nullptr);
    go->AddComponent<engine::MeshRenderer>()->sharedMaterials(slots);
    EXPECT_EQ(go->AddComponent<Rely>()->CurrentRelyDataType, c.expected) << c.shaders.front();
  }
}

TEST_F(BloomCullingTest, TheFlagsFollowTheVisibleRenderersAfterAChangeOnly) {
  manager->CallRecalculateBloomCullingState();
  EXPECT_FALSE(manager->ReallyNeed_RelyMainRTRendering()) << "an empty list needs no copy";
  EXPECT_TRUE(manager->ReallyNeed_renderAnyActualBloomObject()) << "the counts start at one: the gate decides";
  EXPECT_FALSE(manager->isOnlyUnlimitedTimeBloomObjectRemainVisible());

  Rely* heat = Make("Velmora/NeedScreenRTEffect/Heat", CGameLayers::NeedScreenRenderTexture);
  Rely* water = Make("Velmora/RequireBloomDepthInAlpha/Water");
  Step();
  EXPECT_EQ(manager->listedCount(), 2u) << "visible renderers join";
  manager->SubscribeToBloomList(heat);
  EXPECT_EQ(manager->listedCount(), 2u) << "once each";
  // The list already holds both renderers here, yet the flag keeps its value from the empty list
  // until the next recalculation.
  EXPECT_FALSE(manager->ReallyNeed_RelyMainRTRendering()) << "not derived before the pre-cull step";
  manager->CallRecalculateBloomCullingState();
  EXPECT_TRUE(manager->ReallyNeed_RelyMainRTRendering());
  EXPECT_TRUE(manager->ReallyNeed_renderViewSpaceDepthInBloomRTAlpha());
  EXPECT_TRUE(manager->ReallyNeed_reRenderAnyBloomOcculdersDepth());

  // A renderer switched off leaves; nothing changes until the next recalculation after it.
  heat->rendererCache->enabled(false);
  Step();
  EXPECT_EQ(manager->listedCount(), 1u);
  manager->CallRecalculateBloomCullingState();
  EXPECT_FALSE(manager->ReallyNeed_RelyMainRTRendering());
  // The type is changed without touching the list, so the recalculation that follows keeps the
  // flag derived while water still asked for depth.
  water->CurrentRelyDataType = Rely::RelyDataType::INVALID;
  manager->CallRecalculateBloomCullingState();
  EXPECT_TRUE(manager->ReallyNeed_renderViewSpaceDepthInBloomRTAlpha()) << "no list change, no recalculation";
}

TEST_F(BloomCullingTest, AParticleEffectIsListedWhileItPlays) {
  Rely* fx = Make("Velmora/QvBloom/Spark", 0, true);
  Step();
  EXPECT_EQ(manager->listedCount(), 1u);
  engine::ParticleSystem* ps = fx->gameObject()->GetComponent<engine::ParticleSystem>();
  // Stopping takes effect at the next step, and playing again brings the effect back the same way.
  ps->Stop();
  Step();
  EXPECT_EQ(manager->listedCount(), 0u);
  EXPECT_FALSE(fx->isVisibleNow);
  ps->Play();
  Step();
  EXPECT_EQ(manager->listedCount(), 1u);
  fx->enabled(false);
  EXPECT_EQ(manager->listedCount(), 0u) << "a disabled rely renderer leaves at once";
}

}  // namespace
