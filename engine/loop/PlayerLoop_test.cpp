/*
 * Tests the frame loop through whole engine steps: the order of phases, systems added to or
 * replacing the loop, failing systems, the time values and a nested step. Behaviours, tasks and
 * added systems write to one shared log, and comparing that log with an expected list checks both
 * what ran and in which order. The tests that change the loop copy the current one, edit the copy
 * and set it.
 */
#include "engine/loop/PlayerLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/loop/Time.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;
// Shared by all tests in this file, so SetUp clears it before each one.
Log g_log;

class Phases : public MonoBehaviour {
 protected:
  void Update() override { g_log.push_back("Update"); }
  void LateUpdate() override { g_log.push_back("LateUpdate"); }
};

class PlayerLoopTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_log.clear();
  }
};

std::vector<std::string> PhaseNames(const PlayerLoopSystem& root) {
  std::vector<std::string> names;
  for (auto& phase : root.subSystemList) names.push_back(phase.name);
  return names;
}

// The result points into root's own list, so it is good only while root lives and its phase list
// does not change. It is null when no phase has that name.
PlayerLoopSystem* FindPhase(PlayerLoopSystem& root, const std::string& name) {
  for (auto& phase : root.subSystemList)
    if (phase.name == name) return &phase;
  return nullptr;
}

TEST_F(PlayerLoopTest, DefaultLoopHasThePhasesInFrameOrder) {
  EXPECT_EQ(PhaseNames(PlayerLoop::GetCurrentPlayerLoop()),
            (std::vector<std::string>{"Initialization", "EarlyUpdate", "FixedUpdate", "PreUpdate", "Update",
                                      "PreLateUpdate", "PostLateUpdate", "EndOfFrame"}));
}

// The way the async runner hooks in: one more entry at the end of two phases' lists.
TEST_F(PlayerLoopTest, SystemsAppendedToPhasesRunAfterThatPhasesWork) {
  PlayerLoopSystem loop = PlayerLoop::GetCurrentPlayerLoop();
  // The early phase is deliberately listed last: its entry must still be logged first, since the
  // place in the frame comes from the phase and not from the order of adding.
  for (auto [phase, label] : {std::pair{PlayerLoop::kUpdate, "after-update"},
                              std::pair{PlayerLoop::kPostLateUpdate, "after-post-late"},
                              std::pair{PlayerLoop::kEarlyUpdate, "early"}}) {
    PlayerLoopSystem* p = FindPhase(loop, phase);
    ASSERT_NE(p, nullptr);
    std::string text = label;
    // The entry captures its own copy of the text, because the system outlives this pass of the
    // loop.
    p->subSystemList.push_back({text, [text] { g_log.push_back(text); }, {}});
  }
  PlayerLoop::SetPlayerLoop(loop);

  // A task that resumes in the update phase runs before the appended entry.
  auto routine = []() -> IEnumerator {
    for (;;) {
      // StartCoroutine runs the routine up to this yield before any frame, so nothing is logged
      // yet. The first "task" entry comes when the update phase of frame 1 resumes it.
      co_yield nullptr;
      g_log.push_back("task");
    }
  };
  GameObject* go = GameObject::Create("go");
  go->AddComponent<Phases>()->StartCoroutine(routine());
  Step();
  EXPECT_EQ(g_log, (Log{"early", "Update", "task", "after-update", "LateUpdate", "after-post-late"}));

  // The read-back description shows the entries; restoring the default removes them.
  auto current = PlayerLoop::GetCurrentPlayerLoop();
  EXPECT_EQ(FindPhase(current, PlayerLoop::kUpdate)->subSystemList.back().name, "after-update");
  PlayerLoop::SetPlayerLoop(PlayerLoop::GetDefaultPlayerLoop());
  g_log.clear();
  Step();
  // The task and the behaviour belong to the world and not to the loop, so they go on after the
  // added entries are gone.
  EXPECT_EQ(g_log, (Log{"Update", "task", "LateUpdate"}));
}

TEST_F(PlayerLoopTest, ReplacingTheLoopInsideAFrameTakesEffectNextFrame) {
  PlayerLoopSystem loop = PlayerLoop::GetCurrentPlayerLoop();
  FindPhase(loop, PlayerLoop::kPreUpdate)->subSystemList.push_back({"swap", [] {
    g_log.push_back("swap");
    // Takes the place of the current loop while that loop is still running. "tail" sits in a later
    // phase of the old loop, so its entry in the log shows that the frame finished with the loop
    // it began with.
    PlayerLoop::SetPlayerLoop(PlayerLoopSystem{"empty", nullptr, {}});
  }, {}});
  FindPhase(loop, PlayerLoop::kPostLateUpdate)->subSystemList.push_back({"tail", [] { g_log.push_back("tail"); }, {}});
  PlayerLoop::SetPlayerLoop(loop);
  Step();
  // Runs the empty loop, so the log gains nothing and holds a single "swap" and "tail".
  Step();
  EXPECT_EQ(g_log, (Log{"swap", "tail"}));
  EXPECT_EQ(Time::frameCount(), 2) << "time still advances with an empty loop";
}

TEST_F(PlayerLoopTest, ExceptionInASystemIsLoggedAndTheFrameGoesOn) {
  PlayerLoopSystem loop = PlayerLoop::GetCurrentPlayerLoop();
  // Fails in the phase before Update, so the Update and LateUpdate entries prove that later phases
  // still ran.
  FindPhase(loop, PlayerLoop::kPreUpdate)->subSystemList.push_back(
      {"bad", [] { throw std::runtime_error("system failed"); }, {}});
  PlayerLoop::SetPlayerLoop(loop);
  GameObject::Create("go")->AddComponent<Phases>();
  LogCapture capture;
  Step();
  EXPECT_EQ(capture.Count(LogType::Exception, "system failed"), 1u);
  EXPECT_EQ(g_log, (Log{"Update", "LateUpdate"}));
}

TEST_F(PlayerLoopTest, TimeFactsFollowTheStepsAndTheClock) {
  struct Frame {
    float dt;
    double real;
    float scale;  // set before the frame
    float delta, unscaledDelta, time, unscaledTime, realtime;
    int32_t frame;
  };
  // In frame 2 a step of 0.5 at scale 2 gives a delta of 1.0 and a time of 0.25 + 1.0 = 1.25,
  // while unscaled time is 0.25 + 0.5 = 0.75 and real time 0.25 + 2.0 = 2.25. Frame 3 has scale 0,
  // so time stands still and unscaled time goes on. All values are multiples of 0.25, which floats
  // hold exactly, so the checks can compare for equality.
  std::vector<Frame> frames = {
      {0.25f, 0.25, 1.0f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 1},
      {0.5f, 2.0, 2.0f, 1.0f, 0.5f, 1.25f, 0.75f, 2.25f, 2},
      {0.25f, 0.0, 0.0f, 0.0f, 0.25f, 1.25f, 1.0f, 2.25f, 3},
  };
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::time(), 0.0f);
  for (auto& f : frames) {
    Time::timeScale(f.scale);
    Step(f.dt, f.real);
    EXPECT_EQ(Time::deltaTime(), f.delta) << "frame " << f.frame;
    EXPECT_EQ(Time::unscaledDeltaTime(), f.unscaledDelta);
    EXPECT_EQ(Time::time(), f.time);
    EXPECT_EQ(Time::unscaledTime(), f.unscaledTime);
    EXPECT_EQ(Time::realtimeSinceStartup(), f.realtime);
    EXPECT_EQ(Time::frameCount(), f.frame);
    EXPECT_EQ(Time::timeSinceLevelLoad(), f.time) << "no level was loaded yet";
  }
  AdvanceRealtime(1.5);
  EXPECT_EQ(Time::realtimeSinceStartup(), 3.75f) << "real time moves between frames too";

  LogCapture capture;
  Time::timeScale(-1.0f);
  // A negative scale is stored as 0 and reported as one error.
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(capture.Count(LogType::Error), 1u);
}

TEST_F(PlayerLoopTest, StepInsideAFrameIsRefused) {
  PlayerLoopSystem loop = PlayerLoop::GetCurrentPlayerLoop();
  // The nested call must log an error and leave the frame count alone, so one outer step still
  // counts as frame 1.
  FindPhase(loop, PlayerLoop::kUpdate)->subSystemList.push_back({"reenter", [] { Engine::Step(1.0f); }, {}});
  PlayerLoop::SetPlayerLoop(loop);
  LogCapture capture;
  Step();
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "inside a frame"), 1u);
}

}  // namespace
}  // namespace engine
