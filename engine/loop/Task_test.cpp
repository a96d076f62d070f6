/*
 * Tests the Task coroutine type by stepping it by hand. Each routine awaits Parked, which puts its
 * handle in a deque, and nothing goes on until Pump resumes what the deque holds, so a test can
 * check the log and the task's state between steps. The last test moves Pump into the player loop
 * and lets frames do the stepping.
 */
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Task.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/EngineFixture.h"
#include "engine/loop/PlayerLoop.h"
#include "engine/loop/Time.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// An awaiter that parks its continuation in a queue until someone pumps the queue.
struct Parked {
  // Not owned: the deque must outlive each coroutine that waits on it.
  std::deque<std::coroutine_handle<>>* queue;
  int value = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { queue->push_back(h); }
  int await_resume() const noexcept { return value; }
};

void Pump(std::deque<std::coroutine_handle<>>& queue) {
  // The handles are moved out first because a resumed coroutine may park again and push into the
  // same deque. Such a handle waits for the next Pump, so one call advances a coroutine by one
  // park, and the loop never walks a container that is growing.
  auto pending = std::move(queue);
  queue.clear();
  for (auto h : pending) h.resume();
}

class TaskTest : public testing::EngineFixture {
 protected:
  std::deque<std::coroutine_handle<>> queue;
  Log log;
};

Task<int> ParkTwice(std::deque<std::coroutine_handle<>>* q, Log* log) {
  log->push_back("begin");
  int a = co_await Parked{q, 1};
  log->push_back("after first");
  int b = co_await Parked{q, 2};
  log->push_back("after second");
  // The awaits give 1 and 2, so the result is 1 * 10 + 2 = 12, which shows that both values came
  // through and in the right order.
  co_return a * 10 + b;
}

TEST_F(TaskTest, StartsEagerlyAndGoesOnOnlyWhenResumed) {
  Task<int> t = ParkTwice(&queue, &log);
  EXPECT_EQ(log, (Log{"begin"}));
  EXPECT_FALSE(t.IsCompleted());
  Pump(queue);
  EXPECT_EQ(log, (Log{"begin", "after first"}));
  EXPECT_FALSE(t.IsCompleted());
  Pump(queue);
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_FALSE(t.IsFaulted());
  EXPECT_EQ(t.Result(), 12);
}

TEST_F(TaskTest, TasksAwaitTasksAndCompletedOnesDoNotSuspend) {
  auto inner = [](std::deque<std::coroutine_handle<>>* q, Log* log) -> Task<std::string> {
    co_await Parked{q};
    log->push_back("inner done");
    co_return "x";
  };
  auto ready = []() -> Task<int> { co_return 5; };
  // The captures live in the lambda object, not in the coroutine frame, so `outer` has to stay
  // alive until its task has finished.
  auto outer = [&](Log* l) -> Task<void> {
    int five = co_await ready();
    l->push_back("ready gave " + std::to_string(five));
    std::string s = co_await inner(&queue, l);
    l->push_back("outer got " + s);
  };
  Task<void> t = outer(&log);
  EXPECT_EQ(log, (Log{"ready gave 5"}));
  Pump(queue);
  EXPECT_EQ(log, (Log{"ready gave 5", "inner done", "outer got x"})) << "the awaiting task goes on at once";
  EXPECT_TRUE(t.IsCompleted());
}

TEST_F(TaskTest, ExceptionFaultsTheTaskAndReachesItsAwaiter) {
  auto failing = [](std::deque<std::coroutine_handle<>>* q) -> Task<int> {
    co_await Parked{q};
    throw std::runtime_error("load failed");
    co_return 0;
  };
  auto catcher = [&](Log* l) -> Task<void> {
    try {
      co_await failing(&queue);
    } catch (const std::runtime_error& e) {
      l->push_back(std::string("caught ") + e.what());
    }
  };
  Task<int> direct = failing(&queue);
  // The catcher starts a second failing task of its own, so two handles are now parked and the
  // single Pump below makes both throw.
  Task<void> caught = catcher(&log);
  Pump(queue);
  EXPECT_TRUE(direct.IsFaulted());
  EXPECT_THROW(direct.Result(), std::runtime_error);
  EXPECT_TRUE(caught.IsCompleted());
  EXPECT_FALSE(caught.IsFaulted());
  EXPECT_EQ(log, (Log{"caught load failed"}));
}

TEST_F(TaskTest, DroppedHandleLeavesTheTaskRunningAndAbandonedFramesAreReclaimed) {
  bool finished = false;
  auto work = [](std::deque<std::coroutine_handle<>>* q, bool* done) -> Task<void> {
    std::vector<int> held(100, 1);  // something for the leak checker to see if the frame leaked
    co_await Parked{q};
    *done = held.size() == 100;
  };
  { work(&queue, &finished); }
  // The Task object is already gone here; the handle in the deque is enough to run the body to its
  // end.
  Pump(queue);
  EXPECT_TRUE(finished);

  work(&queue, &finished);  // never resumed
  // Clearing drops only the handles, which own nothing, so the suspended frame still exists until
  // the reset.
  queue.clear();
  ResetRegistry::ResetAll();  // the frame is destroyed here, not leaked
}

// Awaiters stepped by an entry appended to the update phase, the way the async runner works.
TEST_F(TaskTest, FrameLoopEntryDrivesAwaitersOnTheMainThread) {
  PlayerLoopSystem loop = PlayerLoop::GetCurrentPlayerLoop();
  for (auto& phase : loop.subSystemList)
    if (phase.name == PlayerLoop::kUpdate) phase.subSystemList.push_back({"Pump", [this] { Pump(queue); }, {}});
  PlayerLoop::SetPlayerLoop(loop);
  auto frames = [](std::deque<std::coroutine_handle<>>* q, int n) -> Task<int> {
    for (int i = 0; i < n; ++i) co_await Parked{q};
    co_return Time::frameCount();
  };
  Task<int> t = frames(&queue, 3);
  // The first park happens in the call itself, so n = 3 needs three pumps: two frames leave the
  // task on its last park, and the third completes it with frame count 3.
  StepFrames(2);
  EXPECT_FALSE(t.IsCompleted());
  Step();
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), 3);
}

}  // namespace
}  // namespace engine
