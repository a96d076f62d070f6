/*
 * Steps the animator with fixed 0.1 s frames and checks what it leaves in a real ribbon component,
 * on the follower object and in a count of finish events. One test follows a single cycle from
 * pause to end, the other the repeat switch.
 */
#include "graphics/geo/QvSwordEffectAnimator.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/geo/QvSplineTester.h"

namespace {

class QvSwordEffectAnimatorTest : public engine::testing::EngineFixture {
 protected:
  void Build(bool loop) {
    slash = engine::GameObject::Create("Slash");
    ribbon = slash->AddComponent<QvSplineTester>();
    blade = engine::GameObject::Create("Blade");
    // Starts hidden, so finding it active later shows that the animator switched it on.
    blade->SetActive(false);
    ribbon->additionalGOFollow = engine::Ref<engine::GameObject>(blade);
    animator = slash->AddComponent<QvSwordEffectAnimator>();
    animator->target = engine::Ref<QvSplineTester>(ribbon);
    animator->duration = 0.5f;
    animator->waitPerCycle = 0.2f;
    animator->debugLoop = loop;
    // Running from 0 to 1, this curve makes the ribbon's startT equal to the progress, which the
    // tests use to read it back.
    animator->startT = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    animator->endT = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.5f);
    animator->widthCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    animator->width = 2.0f;
    animator->additionalGOFollowCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    animator->color = engine::Gradient::Constant({1.0f, 0.0f, 0.0f, 1.0f});
    animator->OnFinish.Add([this](QvSwordEffectAnimator* sender) {
      EXPECT_EQ(sender, animator);
      ++finished;
    });
  }
  engine::GameObject* slash = nullptr;
  engine::GameObject* blade = nullptr;
  QvSplineTester* ribbon = nullptr;
  QvSwordEffectAnimator* animator = nullptr;
  int finished = 0;
};

TEST_F(QvSwordEffectAnimatorTest, ACycleWaitsThenDrivesTheRibbonShowsTheBladeAndEndsAtFullProgress) {
  Build(false);
  // 0.2 s of pause at 0.1 s a frame: the blade stays hidden and the ribbon untouched.
  StepFrames(2, 0.1f);
  EXPECT_FALSE(blade->activeSelf());
  EXPECT_FLOAT_EQ(ribbon->width, 1.0f) << "the ribbon's own width until the cycle runs";
  // Five frames in, the slash is under way but not complete; the checks accept a range instead of
  // tying the start to one exact frame.
  StepFrames(3, 0.1f);
  EXPECT_TRUE(blade->activeSelf()) << "the blade shows while the slash plays";
  EXPECT_GT(ribbon->startT, 0.0f);
  EXPECT_LT(ribbon->startT, 1.0f);
  // The width curve equals the progress and is scaled by 2, so a progress of 0.4 gives a width of
  // 0.8.
  EXPECT_NEAR(ribbon->width, 2.0f * ribbon->startT, 1e-5f) << "width and window follow the same progress";
  EXPECT_EQ(ribbon->color, (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(finished, 0);
  // Ten more frames are 1 s, longer than the whole 0.5 s slash, so the cycle must have ended.
  StepFrames(10, 0.1f);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(blade->activeSelf()) << "the blade hides when the cycle ends";
  EXPECT_FLOAT_EQ(ribbon->startT, 1.0f);
  // The window's end curve falls from 1 to 0.5, so full progress leaves 0.5.
  EXPECT_FLOAT_EQ(ribbon->endT, 0.5f);
  EXPECT_FLOAT_EQ(ribbon->width, 2.0f);
  EXPECT_FLOAT_EQ(ribbon->additionalGOFollowT01, 1.0f);
  StepFrames(20, 0.1f);
  EXPECT_EQ(finished, 1) << "without the loop switch exactly one cycle plays";
}

TEST_F(QvSwordEffectAnimatorTest, TheLoopSwitchRepeatsCyclesUntilCleared) {
  Build(true);
  // One cycle: 0.2 s of pause and 0.5 s of slash (plus the frame that passes full progress).
  StepFrames(40, 0.1f);
  // Forty frames are 4 s against somewhat under 1 s a cycle, so three finishes leave room for
  // frame rounding.
  EXPECT_GE(finished, 3);
  animator->debugLoop = false;
  const int atClear = finished;
  StepFrames(40, 0.1f);
  // The switch is read between cycles, so one already running may still add a finish.
  EXPECT_LE(finished, atClear + 1) << "the cycle under way finishes, then no more";
}

}  // namespace
