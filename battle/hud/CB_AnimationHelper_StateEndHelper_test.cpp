#include "battle/hud/CB_AnimationHelper_StateEndHelper.h"

#include <gtest/gtest.h>

#include "battle/hud/CB_AnimationHelper_PositionLimiter.h"
#include "battle/views/CB_AnimationHelper.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

class StateEndHelperTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    go = engine::GameObject::Create("Model");
    animator = go->AddComponent<engine::Animator>();
    helper = go->AddComponent<CB_AnimationHelper>();
    info.name = "Attack";
    info.length = 0.5f;
  }
  engine::GameObject* go = nullptr;
  engine::Animator* animator = nullptr;
  CB_AnimationHelper* helper = nullptr;
  engine::AnimatorStateInfo info;
};

TEST_F(StateEndHelperTest, AStateThatStaysOnGivesItsNoticesUntilTheCountFallsBelowZero) {
  CB_AnimationHelper_StateEndHelper end;
  end.OnStateEnter(*animator, info, 0);
  end.OnStateUpdate(*animator, info, 0);
  EXPECT_EQ(end.Notices(), 0) << "not before the state's length";
  Step(0.6f);
  // A fresh instance gives two notices on its first pass: 1 to 0, then 0 to -1.
  const int32_t expected[] = {1, 2, 2, 2};
  for (int32_t want : expected) {
    end.OnStateUpdate(*animator, info, 0);
    EXPECT_EQ(end.Notices(), want);
  }
  end.OnStateExit(*animator, info, 0);
  EXPECT_EQ(end.Notices(), 2) << "leaving after that gives none";

  // A later pass starts from -1: one notice on its update, none on leaving.
  end.OnStateEnter(*animator, info, 0);
  Step(0.6f);
  end.OnStateUpdate(*animator, info, 0);
  end.OnStateUpdate(*animator, info, 0);
  end.OnStateExit(*animator, info, 0);
  EXPECT_EQ(end.Notices(), 3);
}

TEST_F(StateEndHelperTest, LeavingEarlyGivesTheNotice) {
  CB_AnimationHelper_StateEndHelper end;
  end.OnStateEnter(*animator, info, 0);
  end.OnStateExit(*animator, info, 0);
  EXPECT_EQ(end.Notices(), 1);
  EXPECT_EQ(end.call, 0);
}

}  // namespace

namespace {

// The position limiter holds the state's own motion off while the state plays, says "Moving" each
// frame of it, and gives the animator its motion back on leaving.
TEST_F(StateEndHelperTest, ThePositionLimiterHoldsTheStatesMotionOffUntilItIsLeft) {
  engine::LogCapture log;
  CB_AnimationHelper_PositionLimiter limiter;
  animator->applyRootMotion = true;
  limiter.OnStateEnter(*animator, info, 0);
  EXPECT_FALSE(animator->applyRootMotion);
  limiter.OnStateUpdate(*animator, info, 0);
  limiter.OnStateUpdate(*animator, info, 0);
  EXPECT_EQ(log.Count(engine::LogType::Log, "Moving"), 2u);
  EXPECT_FALSE(animator->applyRootMotion);
  limiter.OnStateExit(*animator, info, 0);
  EXPECT_TRUE(animator->applyRootMotion);
  EXPECT_TRUE(engine::StateMachineBehaviour::IsRegistered("CB_AnimationHelper_PositionLimiter"));
}

}  // namespace
