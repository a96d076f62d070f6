/*
 * Runs the drawing steps on the fixture's unit and checks the state they leave on it: extra render
 * records, after-image copies, the view's active flag, the spring manager's update flag and the
 * grey values. Each test builds a step object from text, runs its sequence by hand and then
 * advances frames of a chosen length, so a fade or a delay can be checked at a known moment.
 * Objects that are expected to go away are held through engine::Ref, which turns false once its
 * object is destroyed. The unit side is read through the fixture's shared reference.
 */
#include "battle/animation/CB_AnimationSequence_CharRender.h"

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include "battle/animation/UnitPresentationTestSupport.h"
#include "battle/views/CB_AnimationHelper.h"
#include "engine/object/Transform.h"
#include "graphics/characters/SpringManager.h"

namespace animtest {
namespace {

using Overlay = CB_AnimationSequence_CharBuffCommandBufferAdditionalRender;

class CharRenderTest : public UnitPresentationFixture {};

// A buff's overlay: drawn at attach, faded out at detach by its detach sequence.
constexpr const char* kOverlay = R"(
name: seq_overlay
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: ON_BUFF_ATTACH}}
  - type: CB_AnimationSequence_CharBuffCommandBufferAdditionalRender
    fields:
      commandBufferMaterial: {name: mat_Overlay}
      onDetachSeq: Detach
      shouldDisableOriginalRendering: true
      materialAnimationDefineList:
        - {fadeMode: FadeInOnly, material_TargetFloatPropertyName: _In,
           materialFadeInAnimationCurve: [{time: 0, value: 0, inTangent: 1, outTangent: 1}, {time: 1, value: 1, inTangent: 1, outTangent: 1}]}
        - {fadeMode: FadeInOut, material_TargetFloatPropertyName: _Both, floatPropertyMultiplier: 2}
children:
  - {name: Detach, components: [{type: CB_AnimationSequence, fields: {m_TimePhase: ON_BUFF_DETACH, m_mode: CallbackOnPhase}}]}
)";

// Follows one overlay through its whole life: attach, fade-in, detach, fade-out, removal. The
// durations are the defaults of 0.5 s, so each fade takes 15 frames at 30 a second, and the longer
// runs of 20 frames leave a margin.
TEST_F(CharRenderTest, TheOverlayFadesInOverTheUnitAndOutAtDetachGivingItsDrawingBack) {
  engine::Ref<engine::GameObject> root(PlaceText(kOverlay));
  ASSERT_TRUE(root);
  auto* overlay = root->GetComponent<Overlay>();
  Qv_CharGraphicsController* look = reference->graphicController.Get();
  ASSERT_TRUE(look);
  Step(1.0f / 30.0f);  // frames of 30 a second from here on
  RunSequence(SequenceAt(root.Get()));
  auto* manager = QvCommandBufferAdditionalRender::Current();
  ASSERT_TRUE(manager);
  // One renderer gives one record, although the overlay has two animation entries: both entries
  // write to the same material.
  ASSERT_EQ(manager->PersistentRenders().size(), 1u);
  const auto record = manager->PersistentRenders().front();
  EXPECT_EQ(record->renderer.Get(), reference->rendererComponent.Get());
  EXPECT_EQ(record->renderTiming, QvCommandBufferAdditionalRender::CameraEvent::AfterForwardAlpha);
  EXPECT_TRUE(record->alwaysRenderEvenNotVisible);
  engine::Material* m = record->material.get();
  ASSERT_TRUE(m);
  EXPECT_FLOAT_EQ(m->GetFloat("_In"), 0.0f) << "the fade-in is applied at 0 in its first frame";
  EXPECT_FALSE(look->shouldDisableRenderingInShader) << "the unit's own drawing goes off from the second frame";
  // 30 frames a second over 0.5 s: t grows by 1/15 a frame.
  Step(1.0f / 30.0f);
  // The _In curve has tangents of 1 at both keys, which makes it a straight line, so the property
  // equals t itself: (1/30) / 0.5 = 1/15. The default curve has flat tangents and would give a
  // smaller value this early.
  EXPECT_NEAR(m->GetFloat("_In"), 1.0f / 15.0f, 1e-5f);
  EXPECT_TRUE(look->shouldDisableRenderingInShader);
  StepFrames(20, 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(m->GetFloat("_In"), 1.0f) << "a last time at exactly 1";
  // _Both keeps the default fade-in curve, which ends at 1, and its multiplier of 2 scales that to
  // 2.
  EXPECT_FLOAT_EQ(m->GetFloat("_Both"), 2.0f);

  RunSequence(SequenceAt(root.Get(), "Detach"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Both"), 2.0f) << "the fade-out curve starts at 1";
  // Five frames are 1/6 s, a third of the fade-out. The default curve is eased, so the test asks
  // only for a drop below 2 and not for an exact value.
  StepFrames(5, 1.0f / 30.0f);
  EXPECT_LT(m->GetFloat("_Both"), 2.0f) << "a fade-in-and-out entry is written by both fades";
  EXPECT_FLOAT_EQ(m->GetFloat("_In"), 1.0f) << "a fade-in-only entry keeps its last value";
  // Together with the five frames before, 25 frames have passed where the fade-out needs 15, so
  // what follows checks the state after its end.
  StepFrames(20, 1.0f / 30.0f);
  EXPECT_TRUE(manager->PersistentRenders().empty());
  EXPECT_EQ(manager->PooledCount(), 1u) << "the record goes back to the pool";
  EXPECT_FALSE(look->shouldDisableRenderingInShader);
  EXPECT_FALSE(root) << "the fade-out removes the step's object";
  (void)overlay;
}

// The detach sequence does not run here. Destroying the object reaches CleanUp through the step's
// OnDisable and OnDestroy, and that has to give the unit's own drawing back and withdraw the
// record.
TEST_F(CharRenderTest, AnOverlayRemovedBeforeItsDetachNeverLeavesTheUnitInvisible) {
  engine::Ref<engine::GameObject> root(PlaceText(kOverlay));
  RunSequence(SequenceAt(root.Get()));
  // The unit's own drawing goes off only from the second frame, so the test needs a few frames
  // before there is anything to give back. Three frames are also well inside the fade-in.
  StepFrames(3, 1.0f / 30.0f);
  ASSERT_TRUE(reference->graphicController->shouldDisableRenderingInShader);
  engine::Object::Destroy(root.Get());
  Step();
  EXPECT_FALSE(reference->graphicController->shouldDisableRenderingInShader);
  EXPECT_TRUE(QvCommandBufferAdditionalRender::Current()->PersistentRenders().empty());
}

TEST_F(CharRenderTest, AnOverlayWithoutMaterialIsNotShownAndSaysSo) {
  engine::Ref<engine::GameObject> root(PlaceText(R"(
name: seq_overlay
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: ON_BUFF_ATTACH}}
  - {type: CB_AnimationSequence_CharBuffCommandBufferAdditionalRender}
)"));
  RunSequence(SequenceAt(root.Get()));
  StepFrames(3);
  auto* manager = QvCommandBufferAdditionalRender::Current();
  // Current() may be null when nothing has needed a manager yet, so a missing manager and an empty
  // list both count as no overlay.
  EXPECT_TRUE(!manager || manager->PersistentRenders().empty());
  EXPECT_FALSE(reference->graphicController->shouldDisableRenderingInShader);
}

// The first after-image appears at once, the second after a delay of 0.05 s, and each lives 0.1 s.
// Steps of 0.02 s let the test look at the first one in the middle of its life and at the second
// after its delay.
TEST_F(CharRenderTest, AfterImagesAreStrippedCopiesThatFadeOverTheirLifeAndGo) {
  engine::Ref<engine::GameObject> root(PlaceText(R"(
name: seq_afterimage
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START}}
  - type: CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender
    fields:
      illusionShadowRequests:
        - lifeTime: 0.1
          material: {name: mat_Ghost, floats: [{name: _FadeOut, value: 0}]}
          colorOverLifeTime: {alphaKeys: [{alpha: 1, time: 0}, {alpha: 0, time: 1}]}
          sizeOverLifeTime: [{time: 0, value: 1, inTangent: 1, outTangent: 1}, {time: 1, value: 2, inTangent: 1, outTangent: 1}]
        - {lifeTime: 0.1, spawnTimeDelay: 0.05, material: {name: mat_Plain}}
)"));
  auto* ghosts = root->GetComponent<CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender>();
  // The component destroys its own object when it is done, which would leave the plain pointer
  // dangling. This Ref is tested after the steps, before the pointer is used again.
  engine::Ref<CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender> alive(ghosts);
  RunSequence(SequenceAt(root.Get()));
  EXPECT_FALSE(ghosts->alreadySpawned[0]) << "elapsed is 0 in the first frame and the test is 'greater than'";
  Step(0.02f);
  ASSERT_TRUE(alive);
  ASSERT_TRUE(ghosts->alreadySpawned[0]);
  engine::GameObject* copy = ghosts->alreadySpawnedIllusionGO[0].Get();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, reference->gameObject());
  EXPECT_FALSE(copy->GetComponent<CB_AnimationHelper>()->enabled()) << "the copy keeps the pose of its moment";
  EXPECT_FALSE(copy->GetComponent<Qv_CharGraphicsController>()->enabled());
  EXPECT_TRUE(reference->gameObject()->GetComponent<CB_AnimationHelper>()->enabled()) << "the unit itself is untouched";
  Step(0.02f);
  ASSERT_TRUE(alive);
  const auto& mats = ghosts->materialsOfAllSpawnedIllusionGo[0];
  ASSERT_EQ(mats.size(), 1u);
  // The exact fraction depends on the frame in which the copy was made, so the test takes the
  // value written to _FadeOut as the life and compares the scale against it.
  const float life = mats[0]->GetFloat("_FadeOut");
  EXPECT_GT(life, 0.0f);
  EXPECT_LT(life, 1.0f);
  // The size curve is the straight line from 1 to 2, that is 1 + life: a life of 0.2 gives a scale
  // of 1.2.
  EXPECT_NEAR(copy->transform()->localScale().x, 1.0f + life, 1e-4f) << "the size follows the life fraction";
  // By now 5 steps of 0.02 s make 0.1 s since the start, past the second request's delay of 0.05
  // s.
  StepFrames(3, 0.02f);
  ASSERT_TRUE(alive);
  ASSERT_TRUE(ghosts->alreadySpawned[1]);
  ASSERT_EQ(ghosts->materialsOfAllSpawnedIllusionGo[1].size(), 1u);
  EXPECT_FALSE(ghosts->materialsOfAllSpawnedIllusionGo[1][0]->HasProperty("_FadeOut"))
      << "a material without the fade property only gets its colour and the scale";
  // Both copies are taken into Refs while the component still lists them, because the list goes
  // away together with the component.
  engine::Ref<engine::GameObject> first(copy), second(ghosts->alreadySpawnedIllusionGO[1]);
  // Another 0.24 s is more than both images need: the second one ends about 0.15 s after the
  // start.
  StepFrames(12, 0.02f);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(root) << "the component removes its object when its last after-image is gone";

  engine::Ref<engine::GameObject> empty(PlaceText(R"(
name: seq_none
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START}}
  - {type: CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender}
)"));
  RunSequence(SequenceAt(empty.Get()));
  StepFrames(2);
  EXPECT_FALSE(empty) << "no requests: gone after one frame";
}

// Each material slot of the model gets its own after-image material, with that slot's texture.
TEST_F(CharRenderTest, EveryMaterialSlotOfAnAfterImageTakesItsOwnCopyWithItsSlotsTexture) {
  // The test replaces the materials on the unit's own renderer before the sequence runs, because
  // the after-image takes its textures from the slots it finds there.
  engine::Renderer* body = reference->gameObject()->GetComponentInChildren<engine::Renderer>(true);
  ASSERT_TRUE(body);
  auto skin = std::make_shared<engine::Material>("skin");
  skin->SetTexture("_MainTex", "tex_skin");
  auto cloth = std::make_shared<engine::Material>("cloth");
  cloth->SetTexture("_MainTex", "tex_cloth");
  body->sharedMaterials({skin, cloth});
  engine::Ref<engine::GameObject> root(PlaceText(R"(
name: seq_afterimage_slots
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START}}
  - type: CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender
    fields:
      illusionShadowRequests:
        - {lifeTime: 0.2, reuseOriginalMaterialMainTex: true, material: {name: mat_Ghost}}
)"));
  auto* ghosts = root->GetComponent<CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender>();
  RunSequence(SequenceAt(root.Get()));
  Step(0.02f);
  ASSERT_TRUE(ghosts->alreadySpawned[0]);
  const auto& mats = ghosts->materialsOfAllSpawnedIllusionGo[0];
  ASSERT_EQ(mats.size(), 2u);
  // Two separate materials are needed because a single shared one could carry only one _MainTex.
  EXPECT_NE(mats[0], mats[1]);
  EXPECT_EQ(mats[0]->GetTexture("_MainTex"), "tex_skin");
  EXPECT_EQ(mats[1]->GetTexture("_MainTex"), "tex_cloth");
  engine::Renderer* ghost = ghosts->alreadySpawnedIllusionGO[0]->GetComponentInChildren<engine::Renderer>(true);
  ASSERT_TRUE(ghost);
  // The renderer's slot has to hold the very material that the component lists, otherwise what the
  // fade writes would not show on the copy.
  EXPECT_EQ(ghost->sharedMaterialAt(1), mats[1]);
  // 0.4 s outlasts the after-image's life of 0.2 s, so no copy is left when the test ends.
  StepFrames(20, 0.02f);
}

TEST_F(CharRenderTest, HidingAndFreezingLastInGameTimeAndEndWithTheirStep) {
  // The spring manager is added here and set on the reference, since the freezing step acts on the
  // unit through that reference.
  auto* spring = reference->gameObject()->AddComponent<SpringManager>();
  reference->springManager = engine::Ref<SpringManager>(spring);
  engine::Ref<engine::GameObject> root(PlaceText(R"(
name: seq_hide
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START}}
  - {type: CB_AnimationSequence_DisableCharRenderingForSeconds}
  - {type: CB_AnimationSequence_DisableCharSpringBoneForSeconds, fields: {stopSpringBoneDuration: 1}}
)"));
  engine::GameObject* view = ViewOf(unit)->gameObject();
  // The time scale is global and outlives the test, so the last line sets it back to 1. At 2, each
  // frame of 1/60 s counts as 1/30 s of game time.
  engine::Time::timeScale(2.0f);
  RunSequence(SequenceAt(root.Get()));
  EXPECT_FALSE(view->activeSelf());
  EXPECT_FALSE(spring->shouldUpdate);
  StepFrames(30, 1.0f / 60.0f);  // half a second of real time, a second of game time
  EXPECT_TRUE(spring->shouldUpdate);
  EXPECT_FALSE(view->activeSelf());
  // The hiding step has its default of 2 s. The 30 frames before and 30 of these make exactly 2 s
  // of game time, and one more keeps rounding from leaving the unit hidden.
  StepFrames(31, 1.0f / 60.0f);
  EXPECT_TRUE(view->activeSelf()) << "2 s at game speed 2 last 1 s of real time";

  // A step removed while the unit is hidden gives the unit back.
  RunSequence(SequenceAt(root.Get()));
  ASSERT_FALSE(view->activeSelf());
  // Both steps are in the middle of their time here, so the view and the springs come back through
  // their OnDestroy and not through the end of a wait.
  engine::Object::Destroy(root.Get());
  Step();
  EXPECT_TRUE(view->activeSelf());
  EXPECT_TRUE(spring->shouldUpdate);
  engine::Time::timeScale(1.0f);
}

TEST_F(CharRenderTest, TheGreyScaleDetachRestoresTheNeutralLookWhateverWasThere) {
  engine::Ref<engine::GameObject> root(PlaceText(R"(
name: seq_grey
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: ON_BUFF_ATTACH}}
  - {type: CB_AnimationSequence_UnitGrayScale, fields: {OnAttach: ., OnDetach: Detach}}
children:
  - {name: Detach, components: [{type: CB_AnimationSequence, fields: {m_TimePhase: ON_BUFF_DETACH, m_mode: CallbackOnPhase}}]}
)"));
  Qv_CharGraphicsController* look = reference->graphicController.Get();
  // These starting values are neither the neutral look nor the step's targets. After detach the
  // test can thus tell a reset to 0 and 1 from a return to the earlier 0.3 and 0.2.
  look->grayScaleRatio = 0.3f;
  look->grayScaleBrightness = 0.2f;
  RunSequence(SequenceAt(root.Get()));
  // The text sets no targets, so these are the component's defaults: ratio 1 and brightness 0.7.
  EXPECT_FLOAT_EQ(look->grayScaleRatio, 1.0f);
  EXPECT_FLOAT_EQ(look->grayScaleBrightness, 0.7f);
  RunSequence(SequenceAt(root.Get(), "Detach"));
  EXPECT_FLOAT_EQ(look->grayScaleRatio, 0.0f);
  EXPECT_FLOAT_EQ(look->grayScaleBrightness, 1.0f);
}

}  // namespace
}  // namespace animtest
