/*
 * Tests the scheduler and the battle key with small routines that log what they do and in which
 * frame. The fixture puts one scheduler component on a game object; the tests start or queue
 * routines, step frames and compare the log, which checks order and timing together. An entry such
 * as two-@2 says that the routine "two" ended in frame 2. Directly started routines log their
 * first step in the current frame, while queued ones appear at the end of a later one.
 */
#include "core/tasks/CB_Coroutine.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"
#include "engine/loop/Time.h"

using engine::Coroutine;
using engine::IEnumerator;
using engine::Time;
using engine::YieldValue;
using Key = CB_Coroutine::Priority;
using Phase = CB_Coroutine_Utility::EActionPhase;

namespace {

using Log = std::vector<std::string>;

std::string At(const std::string& what) { return what + "@" + std::to_string(Time::frameCount()); }

// Logs its start, waits the given number of frames, logs its end.
IEnumerator Job(Log* log, std::string name, int frames) {
  log->push_back(At(name + "+"));
  for (int i = 0; i < frames; ++i) co_yield nullptr;
  log->push_back(At(name + "-"));
}

// With framesBefore 0 the exception comes in the first step, inside RunCoroutine; with 1 or more
// it comes in a later step, inside RestRoutine. Both guarded paths can be reached this way.
IEnumerator Throws(Log* log, std::string name, int framesBefore) {
  log->push_back(At(name + "+"));
  for (int i = 0; i < framesBefore; ++i) co_yield nullptr;
  throw std::runtime_error("boom " + name);
}

// The inner routine throws, not this one, so this one is not advanced again and its end is not
// logged. That leads the queue to the branch that drops a routine whose task is done.
IEnumerator YieldsFailing(Log* log, std::string name) {
  log->push_back(At(name + "+"));
  co_yield Throws(log, name + ".inner", 1);
  log->push_back(At(name + "-"));
}

// The call is made in the routine's first step; with frames above 0 the routine then stays in its
// job for a while.
IEnumerator CallsThenWaits(std::function<void()> call, int frames) {
  call();
  for (int i = 0; i < frames; ++i) co_yield nullptr;
}

class CB_CoroutineTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The static calls reach this component through Instance(); without it, Next would only log an
    // error.
    scheduler = engine::GameObject::Create("global")->AddComponent<CB_Coroutine>();
  }
  static void Queue(std::vector<int32_t> key, IEnumerator routine) { CB_Coroutine::Next(Key(std::move(key)), std::move(routine)); }

  CB_Coroutine* scheduler = nullptr;
  Log log;
};

// The INT_MIN and INT_MAX cases catch a comparison that subtracts and overflows, and [2, 99]
// against [3] shows that a later entry cannot outweigh an earlier one.
TEST(CB_CoroutinePriorityTest, MissingEntriesCountAsZero) {
  struct Case {
    std::vector<int32_t> x, y;
    int expected;
  } cases[] = {
      {{3}, {3, 0}, 0},          {{3}, {3, 0, 0}, 0},       {{3, 0}, {3, 0, 0}, 0},  {{2, 99}, {3}, -1},
      {{3, -1}, {3}, -1},        {{3}, {3, 1}, -1},         {{3, 1}, {3}, 1},        {{}, {0}, 0},
      {{INT_MIN}, {INT_MAX}, -1}, {{INT_MAX}, {INT_MIN}, 1}, {{1, 2, 3}, {1, 2, 4}, -1},
  };
  for (const Case& c : cases) {
    Key x(c.x), y(c.y);
    EXPECT_EQ(x.Compare(x, y), c.expected) << ::testing::PrintToString(c.x) << " vs " << ::testing::PrintToString(c.y);
    EXPECT_EQ(x.CompareTo(y), c.expected);
  }
  EXPECT_EQ(Key().prioritys, std::vector<int32_t>{0});
  Key original({1, 2});
  auto copy = original.Clone();
  // Changing the original after the copy shows that Clone does not share the entries.
  original.prioritys[0] = 9;
  EXPECT_EQ(copy->prioritys, (std::vector<int32_t>{1, 2}));
}

TEST_F(CB_CoroutineTest, StartNewCoroutineRunsTheFirstStepInsideTheCall) {
  // With no frames to wait, the routine ends in its first step, so the returned handle is null.
  EXPECT_FALSE(CB_Coroutine::StartNewCoroutine(Job(&log, "now", 0)));
  EXPECT_EQ(log, (Log{"now+@0", "now-@0"}));

  log.clear();
  Coroutine handle = CB_Coroutine::StartNewCoroutine(Job(&log, "later", 2));
  ASSERT_TRUE(handle);
  EXPECT_EQ(log, (Log{"later+@0"}));
  // The first yield already happened in the call. Frame 1 brings the routine to its second yield,
  // and frame 2 ends it.
  Step();
  EXPECT_FALSE(handle.IsDone());
  Step();
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(log, (Log{"later+@0", "later-@2"}));
}

TEST_F(CB_CoroutineTest, SeamlessWrapperYieldsExactlyWhatTheRoutineYields) {
  // The wait object is a parameter because a coroutine keeps its parameters in its frame, while
  // captures would stay in the lambda object.
  auto routine = [](std::shared_ptr<engine::WaitForSecondsRealtime> custom) -> IEnumerator {
    co_yield nullptr;
    co_yield engine::WaitForSeconds(2.5f);
    co_yield engine::WaitForEndOfFrame();
    co_yield custom;
  };
  auto custom = std::make_shared<engine::WaitForSecondsRealtime>(1.0f);
  for (auto wrap : {&CB_Coroutine::StartSeamlessCoroutine, &CB_Coroutine::StartSeamlessCoroutine_NonStopable}) {
    IEnumerator wrapper = wrap(routine(custom));
    std::vector<YieldValue::Kind> kinds;
    while (wrapper.MoveNext()) kinds.push_back(wrapper.Current().kind());
    EXPECT_EQ(kinds, (std::vector<YieldValue::Kind>{YieldValue::Kind::Null, YieldValue::Kind::Seconds,
                                                     YieldValue::Kind::EndOfFrame, YieldValue::Kind::Custom}));
  }
  // The kinds alone do not show the content, so the second and fourth yields are read again for
  // the seconds and for the identity of the custom object.
  IEnumerator wrapper = CB_Coroutine::StartSeamlessCoroutine(routine(custom));
  wrapper.MoveNext();
  wrapper.MoveNext();
  EXPECT_EQ(wrapper.Current().seconds(), 2.5f);
  wrapper.MoveNext();
  wrapper.MoveNext();
  EXPECT_EQ(wrapper.Current().custom(), custom);
}

TEST_F(CB_CoroutineTest, QueueRunsOneKeyAtATimeSmallestFirstAtTheEndOfTheFrame) {
  // The driver does not exist until the first routine is queued.
  EXPECT_FALSE(scheduler->CoroutineQueueCoroutine());
  Queue({3}, Job(&log, "three", 1));
  Queue({2, 99}, Job(&log, "two", 1));
  Queue({3, 0, 0}, Job(&log, "three'", 2));  // the same job as [3]
  Queue({3, -1}, Job(&log, "minus", 0));
  EXPECT_TRUE(scheduler->CoroutineQueueCoroutine());
  EXPECT_EQ(scheduler->Jobs().size(), 3u);
  EXPECT_TRUE(log.empty());  // nothing runs before the end of a frame
  // The waiting routines resume during the frame, before the queue looks at them at its end. So
  // "two" has already left its job when the queue checks in frame 2, and the next keys start in
  // that same frame.
  StepFrames(5);
  EXPECT_EQ(log, (Log{"two+@1", "two-@2",
                      // the job ends in its first step, the next one starts in the same pass
                      "minus+@2", "minus-@2", "three+@2", "three'+@2",
                      "three-@3", "three'-@4"}));
  EXPECT_TRUE(scheduler->Jobs().empty());
}

TEST_F(CB_CoroutineTest, EqualKeyJoinsTheRunningJobAndSmallerKeysWaitForIt) {
  Queue({1}, Job(&log, "first", 2));
  Step();  // first starts at the end of frame 1
  // Queued during frame 2: one joins the running job, the smaller key waits until it has ended.
  Queue({0}, Job(&log, "smaller", 0));
  Queue({1, 0}, Job(&log, "joined", 2));
  // "joined" starts at the end of frame 2 and waits two frames. "first" ends in frame 3, but
  // "joined" keeps the job open until frame 4, and only then does the smaller key run.
  StepFrames(5);
  EXPECT_EQ(log, (Log{"first+@1", "joined+@2", "first-@3", "joined-@4", "smaller+@4", "smaller-@4"}));
}

TEST_F(CB_CoroutineTest, RoutinesStartedFromAQueuedRoutineAreNotPartOfTheJob) {
  auto spawn = [this] { CB_Coroutine::StartNewCoroutine(Job(&log, "free", 5)); };
  Queue({1}, CallsThenWaits(spawn, 1));
  Queue({2}, Job(&log, "next", 0));
  // "free" would need five more frames, yet "next" starts in frame 2, because the job waits only
  // for the routine that was queued in it.
  StepFrames(3);
  EXPECT_EQ(log, (Log{"free+@1", "next+@2", "next-@2"}));
}

TEST_F(CB_CoroutineTest, KillAllCoroutineDropsEverythingAndTheNextQueueStartsFresh) {
  Queue({1}, Job(&log, "queued", 3));
  Queue({2}, Job(&log, "behind", 0));
  Coroutine started = CB_Coroutine::StartNewCoroutine(Job(&log, "started", 3));
  CB_Coroutine::OnEndCoroutine onEnd([this] { log.push_back("callback"); });
  onEnd.Run(Job(&log, "watched", 3));
  Step();
  scheduler->KillAllCoroutine();
  EXPECT_FALSE(scheduler->CoroutineQueueCoroutine());
  EXPECT_TRUE(scheduler->Jobs().empty());
  EXPECT_TRUE(started.IsDone());
  StepFrames(5);
  // A stopped task is not advanced again, so RestRoutine does not reach its end and the callback
  // is not called.
  EXPECT_FALSE(onEnd.isEnded());
  EXPECT_EQ(log, (Log{"started+@0", "watched+@0", "queued+@1"}));

  log.clear();
  Step();  // frame 7
  // The kill cleared the driver's handle, so this call starts a new driver, which runs the job at
  // the end of frame 8.
  Queue({5}, Job(&log, "again", 0));
  EXPECT_TRUE(scheduler->CoroutineQueueCoroutine());
  Step();
  EXPECT_EQ(log, (Log{"again+@8", "again-@8"}));
}

TEST_F(CB_CoroutineTest, KillFromInsideAQueuedRoutineStopsTheOldQueue) {
  // As a scene change does: kill everything, then queue new work from the same step.
  auto changeScene = [this] {
    // This runs while the old driver is still on the call stack, inside the first step of the
    // queued routine.
    scheduler->KillAllCoroutine();
    Queue({9}, Job(&log, "new", 0));
  };
  Queue({1}, CallsThenWaits(changeScene, 1));
  Queue({1}, Job(&log, "sibling", 1));
  Queue({2}, Job(&log, "old", 0));
  // The old driver returns once the killing routine hands back control, so "sibling" and "old" do
  // not start. The new driver begins its wait at the end of frame 1 and therefore runs "new" in
  // frame 2.
  StepFrames(3);
  EXPECT_EQ(log, (Log{"new+@2", "new-@2"}));
  EXPECT_TRUE(scheduler->Jobs().empty());
}

TEST_F(CB_CoroutineTest, AFailingQueuedRoutineIsLoggedAndEndsItsPartOfTheJob) {
  engine::LogCapture capture;
  Queue({1}, Throws(&log, "atOnce", 0));
  Queue({1}, Throws(&log, "later", 1));
  Queue({2}, YieldsFailing(&log, "nested"));
  Queue({3}, Job(&log, "behind", 0));
  // "atOnce" fails in frame 1 and "later" in frame 2, which frees key 2 in frame 2. The inner
  // routine of "nested" fails in frame 3, and the queue drops "nested" at the end of that frame,
  // so "behind" still runs.
  StepFrames(6);
  EXPECT_EQ(log, (Log{"atOnce+@1", "later+@1", "nested+@2", "nested.inner+@2", "behind+@3", "behind-@3"}));
  EXPECT_TRUE(capture.Contains("boom atOnce"));
  EXPECT_TRUE(capture.Contains("boom later"));
  EXPECT_TRUE(capture.Contains("boom nested.inner"));
  EXPECT_TRUE(scheduler->Jobs().empty());
}

TEST_F(CB_CoroutineTest, OnEndCoroutineCallsBackWhenTheRoutineEnds) {
  int calls = 0;
  CB_Coroutine::OnEndCoroutine now([&] { ++calls; });
  // The routine ends inside Run, so the callback has been made before any frame is stepped.
  now.Run(Job(&log, "now", 0));
  EXPECT_TRUE(now.isEnded());
  EXPECT_EQ(calls, 1);

  CB_Coroutine::OnEndCoroutine later([&] { ++calls; });
  later.Run(Job(&log, "later", 2));
  EXPECT_FALSE(later.isEnded());
  Step();
  EXPECT_FALSE(later.isEnded());
  Step();
  EXPECT_TRUE(later.isEnded());
  EXPECT_EQ(calls, 2);

  // A null callback is allowed; the end is then visible only through isEnded().
  CB_Coroutine::OnEndCoroutine nobody(nullptr);
  nobody.Run(Job(&log, "nobody", 0));
  EXPECT_TRUE(nobody.isEnded());
}

TEST_F(CB_CoroutineTest, OnEndCoroutineWithoutSchedulerEndsAfterTheFirstStep) {
  engine::Object::DestroyImmediate(scheduler->gameObject());
  scheduler = nullptr;
  ASSERT_EQ(CB_Coroutine::Instance(), nullptr);
  int calls = 0;
  CB_Coroutine::OnEndCoroutine orphan([&] { ++calls; });
  // Run takes the first step before it looks for the scheduler, so the start is logged although
  // the three waits never happen.
  orphan.Run(Job(&log, "orphan", 3));
  // The rest never runs, and the caller waiting for the end is told at once.
  EXPECT_TRUE(orphan.isEnded());
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(log.size(), 1u);
  // Tests only that the entry begins with this text, which leaves the frame number open.
  EXPECT_EQ(log[0].rfind("orphan+@", 0), 0u);
}

// ---- the battle key ------------------------------------------------------------------------

TEST_F(CB_CoroutineTest, BattleKeyCountersAndLastPriority) {
  struct Case {
    Phase phase;
    int32_t* counter;
  } cases[] = {{Phase::BEFORE, &CB_Coroutine_Utility::SubActionBefore},
               {Phase::ACTION, &CB_Coroutine_Utility::SubActionAction},
               {Phase::AFTER, &CB_Coroutine_Utility::SubActionAfter}};
  // The phases get the different values 11, 12 and 13, so a write to the wrong counter would show
  // in the checks after the loop.
  int32_t value = 10;
  for (const Case& c : cases) {
    CB_Coroutine_Utility::ActionPhase = c.phase;
    CB_Coroutine_Utility::SubAction(++value);
    EXPECT_EQ(*c.counter, value);
    EXPECT_EQ(CB_Coroutine_Utility::SubAction(), value);
  }
  EXPECT_EQ(CB_Coroutine_Utility::SubActionBefore, 11);
  EXPECT_EQ(CB_Coroutine_Utility::SubActionAction, 12);
  EXPECT_EQ(CB_Coroutine_Utility::SubActionAfter, 13);

  CB_Coroutine_Utility::ActionNumber = 4;
  // The loop left the phase at AFTER, so the key's third entry is 1 and the fourth is that phase's
  // counter, 13.
  CB_Coroutine_Utility::Next(Job(&log, "step", 0));
  EXPECT_EQ(CB_Coroutine_Utility::LastPriority(), "-1 4 1 13");  // outside a battle the tick is -1

  CB_Coroutine_Utility::ResetPriority();
  EXPECT_EQ(CB_Coroutine_Utility::ActionNumber, 0);
  EXPECT_EQ(CB_Coroutine_Utility::ActionPhase, Phase::BEFORE);
  EXPECT_EQ(CB_Coroutine_Utility::SubActionBefore + CB_Coroutine_Utility::SubActionAction +
                CB_Coroutine_Utility::SubActionAfter,
            0);
}

TEST_F(CB_CoroutineTest, WaitQueueRunsAfterTheTicksStepsAndLeavesTheCountersAlone) {
  CB_Coroutine_Utility::ActionNumber = 5;
  CB_Coroutine_Utility::ActionPhase = Phase::ACTION;
  CB_Coroutine_Utility::SubAction(2);
  CB_Coroutine_Utility::Next(Job(&log, "a", 1));
  CB_Coroutine_Utility::WaitQueue([this] { log.push_back(At("wait")); });
  // 5 + 9999 gives 10004, and 2 + 9999 gives 10001.
  EXPECT_EQ(CB_Coroutine_Utility::LastPriority(), "-1 10004 0 10001");
  EXPECT_EQ(CB_Coroutine_Utility::ActionNumber, 5);
  EXPECT_EQ(CB_Coroutine_Utility::SubAction(), 2);
  // The offset goes to the counter of the current phase only.
  EXPECT_EQ(CB_Coroutine_Utility::SubActionBefore, 0);
  // Later actions of the tick still run before the wait.
  CB_Coroutine_Utility::ActionNumber = 6;
  // Its key [-1, 6, 0, 2] sorts before the wait's [-1, 10004, 0, 10001], although it is queued
  // later.
  CB_Coroutine_Utility::Next(Job(&log, "b", 0));
  StepFrames(3);
  EXPECT_EQ(log, (Log{"a+@1", "a-@2", "b+@2", "b-@2", "wait@2"}));
}

}  // namespace
