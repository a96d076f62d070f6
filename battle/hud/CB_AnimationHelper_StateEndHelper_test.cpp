/*
 * Calls the state callbacks of the state-end helper and the position limiter by hand, with a fixed
 * state info of 0.5 seconds, and checks what they report. Step moves the engine's clock, so an
 * update can come before or after the state's length. The notices of one helper instance add up
 * over its passes, so the order of the calls in a test matters and later expectations build on
 * earlier ones.
 */
#include "battle/hud/CB_AnimationHelper_StateEndHelper.h"

#include <gtest/gtest.h>

#include "battle/hud/CB_AnimationHelper_PositionLimiter.h"
#include "battle/views/CB_AnimationHelper.h"
#include "core/base/CLog.h"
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
  // 0.6 seconds is past the 0.5 set in info.length, so the next update is the first that finds the
  // state at its end.
  Step(0.6f);
  // A fresh instance gives two notices on its first pass: 1 to 0, then 0 to -1.
  const int32_t expected[] = {1, 2, 2, 2};
  // No Step runs between these updates, so it is the calls that use up the count: the first two
  // raise the total to 1 and then 2, and the last two leave it there.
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
  // Leaving takes the count from 1 to 0, the same step that an update past the length takes.
  EXPECT_EQ(end.call, 0);
}

}  // namespace

namespace {

// The position limiter takes its state's motion over: the state walks nowhere whatever its clip,
// and each update says "Moving" at the trace level.
TEST_F(StateEndHelperTest, ThePositionLimiterTakesItsStatesMotionOverAndOnlySaysMoving) {
  CB_AnimationHelper_PositionLimiter limiter;
  EXPECT_TRUE(limiter.TakesOverStateMove());
  EXPECT_TRUE(engine::StateMachineBehaviour::IsRegistered("CB_AnimationHelper_PositionLimiter"));
  // The level is shared by the whole process, so it is put back after the loop. The checks between
  // are EXPECTs, which do not return early and so cannot skip that.
  const CLog::LogLevel level = CLog::CurrentLogLevel();
  for (CLog::LogLevel shown : {CLog::LogLevel::Trace, CLog::LogLevel::Info}) {
    CLog::CurrentLogLevel(shown);
    engine::LogCapture log;
    const engine::Vector3 at = go->transform()->localPosition();
    limiter.OnStateMove(*animator, info, 0);
    limiter.OnStateMove(*animator, info, 0);
    EXPECT_EQ(log.Count(engine::LogType::Log, "Moving"), shown == CLog::LogLevel::Trace ? 2u : 0u);
    EXPECT_EQ(go->transform()->localPosition(), at) << "it applies no motion of its own";
  }
  CLog::CurrentLogLevel(level);
}

}  // namespace
