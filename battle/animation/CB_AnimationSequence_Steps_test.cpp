// The unit steps of an animation sequence on a unit with its real view and model: the walk goes
// through the model's move animation, the clip step plays the body's and the weapon's clips.
#include "battle/animation/CB_AnimationSequence_Steps.h"

#include <gtest/gtest.h>

#include "battle/actions/CB_ActionNode.h"
#include "battle/animation/UnitPresentationTestSupport.h"
#include "battle/views/CB_AnimationHelper.h"

namespace animtest {
namespace {

class UnitStepTest : public UnitPresentationFixture {
 protected:
  // Gives null when the fixture has no view reference, so each test asserts it before going
  // through it.
  CB_AnimationHelper* Helper() const { return reference ? reference->animationHelper.Get() : nullptr; }
};

TEST_F(UnitStepTest, TheWalkGoesThroughTheModelsMoveAnimationToTheActionsEnd) {
  ASSERT_TRUE(Helper());
  engine::Ref<engine::GameObject> root(PlaceText(R"(
name: seq_walk
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START}}
  - {type: CB_AnimationSequence_UnitWalk, fields: {m_seqence: .}}
)"));
  ASSERT_TRUE(root);
  // The template names no destination: the way from the unit's own cell to (3, 0) is put on the
  // driver's node before the sequence starts.
  driver->node = std::make_shared<CB_ActionNode>();
  driver->node->m_posUnitStart = unit->m_position;
  driver->node->m_posUnitEnd = CGridVector(3.0f, 0.0f);
  RunSequence(SequenceAt(root.Get()));
  bool walked = false;
  // Waits up to 600 steps for the move to begin. The flag keeps that it was seen, since moving()
  // is false again once the unit has arrived.
  for (int i = 0; i < 600 && !walked; ++i) {
    Step();
    walked = Helper()->moving();
  }
  EXPECT_TRUE(walked) << "the model took its move animation";
  // The bound of 900 lets a walk that never stops fail on the position below instead of hanging
  // the test.
  for (int i = 0; i < 900 && Helper()->moving(); ++i) Step();
  StepFrames(20);
  const engine::Vector3 at = ViewOf(unit)->transform()->localPosition();
  EXPECT_NEAR(at.x, CGridVector(3.0f, 0.0f).ToVector3().x, 0.01f);
  EXPECT_NEAR(at.z, CGridVector(3.0f, 0.0f).ToVector3().z, 0.01f);
}

TEST_F(UnitStepTest, TheClipStepPlaysTheWeaponsClipWithTheBodys) {
  ASSERT_TRUE(Helper());
  engine::Ref<engine::GameObject> root(PlaceText(R"(
name: seq_clip
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START}}
  - type: CB_AnimationSequence_AnimationClip
    fields: {m_seqence: ., m_animationClip: clip_swing, m_weaponAnimationClip: clip_blade_swing}
)"));
  ASSERT_TRUE(root);
  RunSequence(SequenceAt(root.Get()));
  StepFrames(3);
  // The body and the weapon have separate clip slots, so each is checked by itself.
  EXPECT_EQ(Helper()->ClipFor(CB_AnimationHelper::ACTION_BASE_CLIP), "clip_swing");
  EXPECT_EQ(Helper()->ClipFor(CB_AnimationHelper::ACTION_WEAPON_BASE_CLIP), "clip_blade_swing");
  // Nothing is expected of these frames; they only let the sequence run on before the fixture is
  // torn down.
  StepFrames(700);
}

}  // namespace
}  // namespace animtest
