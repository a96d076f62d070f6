/*
 * Runs both scrolling components through real frames and compares the texture offsets with values
 * worked out by hand. The first test builds its object from a template and checks timing, wrapping
 * and the split between own and shared materials. The second wires a group to three renderers in
 * code and checks which slots receive the animated instance.
 */
#include "graphics/postprocess/QvAnimateStandardShaderUV.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/ObjectTemplate.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"

namespace {

class AnimateUVTest : public engine::testing::EngineFixture {
 protected:
  // The time scale is static state, so it is put back to 1 here to keep the 0.5 set by one test
  // from reaching the next.
  void TearDown() override {
    engine::Time::timeScale(1.0f);
    EngineFixture::TearDown();
  }
  // The tolerance absorbs the rounding of the repeated float additions and of fmod.
  static void ExpectUV(engine::Vector2 got, engine::Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  }
};

TEST_F(AnimateUVTest, TheChosenOwnMaterialsScrollByTheirSpeedsWithinOneRepeat) {
  const std::string yaml = R"(
name: Water
components:
  - type: MeshRenderer
  - type: RendererMaterial
    fields: {name: shore}
  - type: RendererMaterial
    fields: {name: water, slot: 1, textures: [{property: _SecondTex, offset: [0.3, 0.4]}]}
  - type: QvAnimateStandardShaderUV
    fields:
      targetMaterialIndexs: [1, 7]
      overallSpeed: 2
      mainUVOffsetSpeed: [0.25, -0.125]
      maskUVOffssetSpeed: [0, 1]
)";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("water", yaml, "water.template.yaml", error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* go = tpl->Instantiate();
  auto* r = go->GetComponent<engine::MeshRenderer>();
  // Held from before the first step, because the component's first Update puts the renderer's own
  // instance into slot 1 and the original could no longer be reached through the renderer.
  const std::shared_ptr<engine::Material> shared = r->sharedMaterialAt(1);
  auto* uv = go->GetComponent<QvAnimateStandardShaderUV>();
  engine::Time::timeScale(0.5f);  // unscaled time by default: the dip changes nothing
  Step(0.5f);
  ASSERT_EQ(uv->mats.size(), 2u);
  ASSERT_NE(uv->mats[0], nullptr);
  EXPECT_EQ(uv->mats[1], nullptr) << "a slot the renderer does not have stays empty";
  EXPECT_NE(uv->mats[0], shared) << "the renderer's own instance, not the shared material";
  EXPECT_EQ(r->sharedMaterialAt(1), uv->mats[0]);
  // The step is 0.5 s × overall speed 2 = 1, so each offset moves by exactly its speed: 0.25 and
  // -0.125. The mask moves by 1, which wraps to 0.
  ExpectUV(uv->mats[0]->mainTextureOffset(), {0.25f, -0.125f}, "speed × time × overall speed");
  ExpectUV(uv->mats[0]->GetTextureOffset("_DefineMaskTex"), {0.0f, 0.0f}, "one whole repeat");
  ExpectUV(uv->mats[0]->GetTextureOffset("_SecondTex"), {0.3f, 0.4f}, "a still texture keeps its own offset");
  ExpectUV(shared->mainTextureOffset(), {0.0f, 0.0f}, "the shared material is untouched");
  StepFrames(3, 0.5f);
  // Four steps in all: 4 × 0.25 = 1 wraps to 0, while 4 × -0.125 = -0.5 stays as it is, since the
  // wrap keeps the sign.
  ExpectUV(uv->finalMainUVOffset, {0.0f, -0.5f}, "past one repeat the offset keeps its remainder and sign");
  ExpectUV(r->sharedMaterialAt(0)->mainTextureOffset(), {0.0f, 0.0f}, "a slot not chosen is not animated");

  // Scaled time follows the dip; disabling drops the materials, enabling finds them again.
  uv->useUnscaledTime = false;
  uv->enabled(false);
  EXPECT_TRUE(uv->mats.empty());
  uv->enabled(true);
  Step(0.5f);
  // Disabling cleared only mats, so the offset goes on from (0, -0.5). The step is now 0.5 s ×
  // time scale 0.5 × overall speed 2 = 0.5, which adds (0.125, -0.0625).
  ExpectUV(uv->finalMainUVOffset, {0.125f, -0.5625f}, "half the time at time scale 0.5");
  EXPECT_EQ(uv->mats[0], r->sharedMaterialAt(1)) << "the same own instance, copied once";
}

TEST_F(AnimateUVTest, AGroupSharesTheAnimatedInstancesWithItsTargets) {
  auto makeRenderer = [](const char* name, std::vector<std::shared_ptr<engine::Material>> slots) {
    auto* r = engine::GameObject::Create(name)->AddComponent<engine::MeshRenderer>();
    r->sharedMaterials(slots);
    return r;
  };
  auto rock = std::make_shared<engine::Material>("rock");
  auto moss = std::make_shared<engine::Material>("moss");
  // All three renderers start with the same rock and moss objects, so a changed slot shows up as a
  // different pointer.
  auto* source = makeRenderer("Source", {rock, moss});
  auto* a = makeRenderer("A", {rock, moss});
  auto* b = makeRenderer("B", {rock});
  // The group's object has no renderer of its own; the materials can only come from the referenced
  // source.
  auto* group = engine::GameObject::Create("Group")->AddComponent<QvAnimateStandardShaderUVGroup>();
  group->targetMaterialIndexs = {1};
  group->mainUVOffsetSpeed = {0.5f, 0.0f};
  group->sourceMaterialsGet = engine::Ref<engine::Renderer>(source);
  // The last reference is empty on purpose: the group has to pass over it and still serve the
  // others.
  group->applyToTargets = {engine::Ref<engine::Renderer>(a), engine::Ref<engine::Renderer>(b), engine::Ref<engine::Renderer>()};
  Step(0.5f);
  ASSERT_EQ(group->mats.size(), 1u);
  const std::shared_ptr<engine::Material> animated = group->mats[0];
  ASSERT_NE(animated, nullptr);
  EXPECT_EQ(animated->name(), "moss");
  EXPECT_EQ(source->sharedMaterialAt(1), animated);
  EXPECT_EQ(a->sharedMaterialAt(1), animated) << "the target shows the animated instance";
  EXPECT_EQ(a->sharedMaterialAt(0), rock) << "its other slots stay";
  EXPECT_EQ(b->materialCount(), 1) << "a target without that slot is left as it is";
  // 0.5 s × speed 0.5 at the default overall speed of 1 gives 0.25.
  ExpectUV(animated->mainTextureOffset(), {0.25f, 0.0f}, "animated");
  ExpectUV(moss->mainTextureOffset(), {0.0f, 0.0f}, "the shared original is untouched");
}

}  // namespace
