/*
 * Writes sequence templates as YAML text, places copies of them and runs their sequences for a
 * fake driver, then reads the result from the copy's transforms, materials, lights and active
 * flags. Both tests run the root's sequence for the attach and then a named child's sequence for a
 * later event. The checks depend on time: some values must be there as soon as a run returns,
 * others only after stepped frames, so moving a step across an expectation changes what is proved.
 */
#include "battle/animation/CB_AnimationSequence_Shields.h"

#include <gtest/gtest.h>

#include "battle/animation/AnimationTestSupport.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "graphics/lights/QvPointLightLoopAnimator.h"
#include "graphics/vfx/QvRingRenderer.h"

namespace animtest {
namespace {

class ShieldTest : public AnimationFixture {
 protected:
  // The copy's sequence on the object at path ("." for the root), run for the driver.
  static void RunAt(CB_AnimationSequence* root, const std::string& path, const CB_DriverPtr& driver) {
    // The root needs its own case because the templates' "." stands for the object itself, while
    // other paths are looked up among its children.
    engine::Transform* t = path == "." ? root->transform() : root->transform()->Find(path);
    // A fatal assertion leaves only this helper, not the test that called it, so a mistyped path
    // is recorded as a failure and the caller goes on.
    ASSERT_TRUE(t);
    // The tests count on the part of a run before its first wait being done when this returns;
    // they check scales and shader values with no frame in between.
    CB_Coroutine::StartNewCoroutine(t->gameObject()->GetComponent<CB_AnimationSequence>()->Run(driver));
  }
};

TEST_F(ShieldTest, AurasTakeTheirSizeAndColoursFromTheAnimationsParameters) {
  WriteTemplate("seq_aura", R"(
name: seq_aura
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START}}
  - type: CB_AnimationSequence_YamlParamControllableAura
    fields: {OnAttach: ., OnDetach: Detach, ringRenderer: Visual/Ring, pointLigthLoopAnimator: Visual/Light,
             visualRootEnableDisable: Visual, GameObjectToScale: Visual, keepWorldRotaionFixedTransform: Visual}
  - type: CB_AnimationSequence_YamlParamControllableAuraV2
    fields: {OnAttach: ., OnDetach: Detach, pointLigthLoopAnimator: Visual2/Light, visualRootEnableDisable: Visual2,
             GameObjectToScale: Visual2}
children:
  - {name: Detach, components: [{type: CB_AnimationSequence, fields: {m_TimePhase: END, m_mode: CallbackOnPhase}}]}
  - name: Visual
    active: false
    transform: {scale: [1, 2, 1]}
    children:
      - {name: Ring, components: [{type: QvRingRenderer}]}
      - {name: Light, components: [{type: QvPointLightLoopAnimator}]}
  - name: Visual2
    active: false
    children:
      - {name: Light, components: [{type: QvPointLightLoopAnimator}]}
)");
  // size1 is (radius + 1) * 0.125 and size2 is radius * 0.125. The default radius of 4 gives 0.625
  // and 0.5; a radius of 7 gives 1.0 and 0.875. The alpha byte 80 is hexadecimal, so 128 of 255. A
  // colour that does not parse leaves the sizes alone and falls back to white.
  struct Case {
    const char* param;
    float size1, size2;
    engine::Color effect;
  } cases[] = {
      {"{}", 0.625f, 0.5f, engine::Color::white()},
      {"{AuraRadius: !g 7, AuraSpeed: 2, AuraEffectColor: h_FF000080, AuraLightColor: h_00FF00}", 1.0f, 0.875f,
       engine::Color(1, 0, 0, 128.0f / 255.0f)},
      {"{AuraEffectColor: nonsense}", 0.625f, 0.5f, engine::Color::white()},
  };
  // Each case gets its own driver and its own copy, so no size, colour or active flag carries over
  // from the case before.
  for (const auto& c : cases) {
    auto driver = std::make_shared<FakeDriver>();
    driver->param = tabletest::Yaml(c.param);
    CB_AnimationSequence* seq = Place("seq_aura");
    ASSERT_TRUE(seq);
    engine::Transform* root = seq->transform();
    engine::Transform* visual = root->Find("Visual");
    RunAt(seq, ".", driver);
    // Read before any frame is stepped: the scale has to be set while the object is still hidden,
    // so that it never shows at its authored size.
    EXPECT_FLOAT_EQ(visual->localScale().x, c.size1) << c.param;
    // The template gives this object a height of 2, which differs from all the expected widths, so
    // a uniform scale would fail here.
    EXPECT_FLOAT_EQ(visual->localScale().y, 2.0f) << "the height is kept";
    EXPECT_FALSE(visual->gameObject()->activeSelf()) << "shown a frame later";
    Step();
    EXPECT_TRUE(visual->gameObject()->activeSelf());
    auto* ring = root->Find("Visual/Ring")->gameObject()->GetComponent<QvRingRenderer>();
    engine::Material* m = ring->Renderer()->material().get();
    const engine::Color color = m->GetColor(engine::Material::PropertyToID("_Color"));
    EXPECT_FLOAT_EQ(color.r, c.effect.r) << c.param;
    EXPECT_FLOAT_EQ(color.g, c.effect.g) << c.param;
    EXPECT_FLOAT_EQ(color.a, c.effect.a) << c.param;
    auto* light = root->Find("Visual/Light")->gameObject()->GetComponent<QvPointLightLoopAnimator>();
    // The light's range multiplier goes with the square of the size: 0.625 gives 0.390625, and 1.0
    // stays 1.0.
    EXPECT_FLOAT_EQ(light->falloffRangeMultiplier, c.size1 * c.size1);
    EXPECT_FLOAT_EQ(root->Find("Visual2")->localScale().x, c.size2) << c.param;
    auto* light2 = root->Find("Visual2/Light")->gameObject()->GetComponent<QvPointLightLoopAnimator>();
    EXPECT_FLOAT_EQ(light2->falloffRangeMultiplier, c.size2 * c.size2) << c.param;

    // No frame is stepped after this run, so hiding must happen within it, unlike showing.
    RunAt(seq, "Detach", driver);
    EXPECT_FALSE(visual->gameObject()->activeSelf()) << "hidden at detach";
    engine::Object::Destroy(root->gameObject());
    Step();
  }
}

TEST_F(ShieldTest, TheShieldBlockRestartsItsTriggerAndTheMagicShieldGrowsToTheUnitsSize) {
  WriteTemplate("fx_shield", "name: fx_shield\n");
  WriteTemplate("seq_shield", R"(
name: seq_shield
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: ON_BUFF_ATTACH}}
  - {type: CB_AnimationSequence_ForwardShieldBlock, fields: {OnAttach: ., OnBuffTrigger: Trigger, OnDetach: Detach, shieldRenderer: Mesh}}
  - {type: CB_AnimationSequence_MagicShield, fields: {OnAttach: ., OnDetach: Detach, rawEffectToSpawn: fx_shield}}
children:
  - {name: Trigger, components: [{type: CB_AnimationSequence, fields: {m_TimePhase: ON_BUFF_TRIGGER, m_mode: CallbackOnPhase}}]}
  - {name: Detach, components: [{type: CB_AnimationSequence, fields: {m_TimePhase: ON_BUFF_DETACH, m_mode: CallbackOnPhase}}]}
  # Any renderer serves as the shield's; the ring renderer is one the game always links.
  - {name: Mesh, components: [{type: QvRingRenderer}]}
)");
  auto driver = std::make_shared<FakeDriver>();
  CB_AnimationSequence* seq = Place("seq_shield");
  ASSERT_TRUE(seq);
  // A weak handle, because the test asks at the end whether the object is gone; a plain pointer
  // could not tell.
  engine::Ref<engine::GameObject> root(seq->gameObject());
  // This pointer and the one to the magic shield belong to the copy, so they are read only before
  // the last block of frames, during which the copy is destroyed.
  engine::Material* m = root->transform()->Find("Mesh")->gameObject()->GetComponent<engine::Renderer>()->material().get();
  auto* magic = root->GetComponent<CB_AnimationSequence_MagicShield>();
  RunAt(seq, ".", driver);
  ASSERT_TRUE(magic->shieldTransform);
  EXPECT_FLOAT_EQ(magic->shieldTransform->localScale().x, 0.0f);
  // 62 frames of 1/60 s are about 1.03 s, a little past the one second that the expectations below
  // speak of.
  StepFrames(62, 1.0f / 60.0f);
  EXPECT_NEAR(m->GetFloat("_FadeInT01"), 1.0f, 1e-4f);
  EXPECT_GT(magic->shieldTransform->localScale().x, 0.99f) << "about 99 % after a second at 60 frames a second";

  RunAt(seq, "Trigger", driver);
  StepFrames(30, 1.0f / 60.0f);
  // Must be above 0 after half a second, or the check for 0 after the second trigger would prove
  // nothing.
  const float half = m->GetFloat("_TriggerT01");
  EXPECT_GT(half, 0.0f);
  RunAt(seq, "Trigger", driver);
  EXPECT_FLOAT_EQ(m->GetFloat("_TriggerT01"), 0.0f) << "a trigger starts again from 0";

  RunAt(seq, "Detach", driver);
  // 10 frames are about 0.17 s: past the 0.1 s of the magic shield, well short of the 2 s of the
  // block.
  StepFrames(10, 1.0f / 60.0f);
  EXPECT_FALSE(magic->shieldTransform->gameObject()->activeSelf()) << "the magic shield hides after 0.1 s";
  EXPECT_TRUE(root) << "the block removes the copy only 2 s after detach";
  // With the 10 frames before, this makes 130 frames or about 2.17 s since the detach, just past
  // the block's 2 s.
  StepFrames(120, 1.0f / 60.0f);
  EXPECT_FALSE(root);
}

}  // namespace
}  // namespace animtest
