#include "core/app/LoopRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/loop/PlayerLoop.h"
#include "engine/loop/Time.h"

using engine::IEnumerator;
using engine::Task;
using engine::Time;

namespace {

using Log = std::vector<std::string>;

std::string At(const std::string& what) { return what + "@" + std::to_string(Time::frameCount()); }

class LoopRunnerTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    LoopRunner::CleanAll();
    LoopRunner::Init();
  }
  void TearDown() override {
    LoopRunner::CleanAll();
    EngineFixture::TearDown();
  }
  Log log;
};

class Updater : public engine::MonoBehaviour {
 public:
  Log* log = nullptr;

 protected:
  void Update() override { log->push_back("component.Update"); }
  void LateUpdate() override { log->push_back("component.LateUpdate"); }
};

IEnumerator Steps(Log* log, std::string name, int steps) {
  for (int i = 0; i < steps; ++i) {
    log->push_back(At(name + std::to_string(i)));
    co_yield nullptr;
  }
  log->push_back(At(name + ".end"));
}

IEnumerator Nesting(Log* log) {
  log->push_back("outer.a");
  co_yield Steps(log, "inner", 2);
  log->push_back("outer.b");
  co_yield engine::WaitForSeconds(100.0f);  // ignored
  log->push_back("outer.c");
}

TEST_F(LoopRunnerTest, InitAppendsOneEntryToTheUpdateAndPostLateUpdatePhases) {
  LoopRunner::Init();  // a second call changes nothing
  auto loop = engine::PlayerLoop::GetCurrentPlayerLoop();
  for (const auto& phase : loop.subSystemList) {
    auto entries = [&](const char* name) {
      size_t n = 0;
      for (const auto& s : phase.subSystemList) n += s.name == name;
      return n;
    };
    if (phase.name == engine::PlayerLoop::kUpdate) {
      ASSERT_FALSE(phase.subSystemList.empty());
      EXPECT_EQ(phase.subSystemList.back().name, "LoopRunner.Update");
      EXPECT_EQ(entries("LoopRunner.Update"), 1u);
    } else if (phase.name == engine::PlayerLoop::kPostLateUpdate) {
      ASSERT_FALSE(phase.subSystemList.empty());
      EXPECT_EQ(phase.subSystemList.back().name, "LoopRunner.LateUpdate");
      EXPECT_EQ(entries("LoopRunner.LateUpdate"), 1u);
    } else {
      for (const auto& s : phase.subSystemList) EXPECT_EQ(s.name.find("LoopRunner"), std::string::npos);
    }
  }
  // The update pass comes after the components' updates, the late pass after their late updates.
  auto* c = engine::GameObject::Create("c")->AddComponent<Updater>();
  c->log = &log;
  Step();
  log.clear();
  LoopRunner::WaitUntil([this] { log.push_back("pass"); return true; });
  LoopRunner::WaitUntil([this] { log.push_back("late pass"); return true; }, -1, true);
  Step();
  EXPECT_EQ(log, (Log{"component.Update", "pass", "component.LateUpdate", "late pass"}));
}

TEST_F(LoopRunnerTest, EachPassStepsAtMostFifteenAwaitersPerList) {
  std::vector<int> tries(21, 0);
  std::vector<bool> done(21, false);
  std::vector<Task<>> tasks;
  for (int i = 0; i < 21; ++i)
    tasks.push_back(LoopRunner::WaitUntil([&tries, &done, i] {
      ++tries[i];
      return static_cast<bool>(done[i]);
    }));
  // The late list has its own budget.
  int lateTries = 0;
  LoopRunner::WaitUntil([&] { ++lateTries; return false; }, -1, true);
  StepFrames(2);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(tries[i], i < 15 ? 2 : 0) << i;
  EXPECT_EQ(lateTries, 2);

  // Two finish in the same pass: both go, both tasks complete, and the budget reaches further.
  done[3] = done[7] = true;
  Step();
  EXPECT_TRUE(tasks[3].IsCompleted());
  EXPECT_TRUE(tasks[7].IsCompleted());
  EXPECT_EQ(LoopRunner::upFuncs().size(), 19u);
  Step();
  for (int i = 15; i < 21; ++i) EXPECT_EQ(tries[i], i < 17 ? 1 : 0) << i;
}

TEST_F(LoopRunnerTest, WaitFrameAndDelayTiming) {
  struct Case {
    const char* what;
    std::function<Task<>()> make;
    int completesInPass;  // 1 = the first pass after the call
  } cases[] = {
      {"WaitFrame(0)", [] { return LoopRunner::WaitFrame(0); }, 1},
      {"WaitFrame(2)", [] { return LoopRunner::WaitFrame(2); }, 3},
      {"late WaitFrame(1)", [] { return LoopRunner::WaitFrame(1, true); }, 2},
      {"Delay(0)", [] { return LoopRunner::Delay(0.0f); }, 1},
      // The start is taken at the first pass: 0.1 s at 0.04 s frames needs three more frames.
      {"Delay(0.1)", [] { return LoopRunner::Delay(0.1f); }, 4},
  };
  for (const Case& c : cases) {
    Task<> task = c.make();
    int pass = 0;
    while (!task.IsCompleted() && pass < 10) {
      Step(0.04f);
      ++pass;
    }
    EXPECT_EQ(pass, c.completesInPass) << c.what;
    LoopRunner::CleanAll();
  }
}

TEST_F(LoopRunnerTest, AwaitingCodeResumesInsideThePass) {
  auto body = [](Log* log) -> Task<> {
    log->push_back(At("start"));
    co_await LoopRunner::WaitFrame(1);
    log->push_back(At("after frame"));
    co_await LoopRunner::Delay(0.0f, true);
    log->push_back(At("after late delay"));
  };
  Task<> task = body(&log);
  StepFrames(3);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(log, (Log{"start@0", "after frame@2", "after late delay@2"}));
}

TEST_F(LoopRunnerTest, WaitRunsNestedRoutinesDepthFirstWithinItsTimeBudget) {
  Task<> task = LoopRunner::Wait(Nesting(&log), 0.033f);
  // A nested routine runs before the rest of its parent; a yield of nothing or of an engine wait
  // (whose time is not kept) leaves the rest to the next pass.
  StepFrames(3);
  EXPECT_EQ(log, (Log{"outer.a", "inner0@1", "inner1@2", "inner.end@3", "outer.b"}));
  EXPECT_FALSE(task.IsCompleted());
  Step();
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(log.back(), "outer.c");

  // Nested routines go on in the same pass while the budget lasts: each takes 20 ms of real
  // time, so two fit before 33 ms have passed.
  auto clock = std::make_shared<double>(0.0);
  Time::SetClock([clock] { return *clock; });
  auto work = [](Log* log, std::shared_ptr<double> clock, int i) -> IEnumerator {
    *clock += 0.02;
    log->push_back(At("slow" + std::to_string(i)));
    co_return;
  };
  auto slow = [work](Log* log, std::shared_ptr<double> clock) -> IEnumerator {
    for (int i = 0; i < 5; ++i) co_yield work(log, clock, i);
  };
  log.clear();
  task = LoopRunner::Wait(slow(&log, clock), 0.033f);
  StepFrames(2);
  EXPECT_EQ(log, (Log{"slow0@5", "slow1@5", "slow2@6", "slow3@6"}));
  Step();
  EXPECT_TRUE(task.IsCompleted());
}

// A routine that waits for what a later frame brings yields nothing while it waits: on a clock
// that does not move inside a frame, stepping it again in the same pass would never end.
TEST_F(LoopRunnerTest, WaitLeavesARoutineThatWaitsForALaterFrameToTheNextPass) {
  bool ready = false;
  int spins = 0;
  auto waiting = [](bool* ready, int* spins, Log* log) -> IEnumerator {
    while (!*ready) {
      // Far more tries than frames stepped: the pass spun on the wait.
      if (++*spins > 100) co_return;
      co_yield nullptr;
    }
    log->push_back(At("ready"));
  };
  Task<> task = LoopRunner::Wait(waiting(&ready, &spins, &log), 0.033f);
  StepFrames(3);
  EXPECT_EQ(spins, 3) << "one try a pass";
  EXPECT_FALSE(task.IsCompleted());
  ready = true;
  Step();
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(log, (Log{"ready@4"}));
}

TEST_F(LoopRunnerTest, RunForViewTakesOneStepPerPass) {
  Task<> task = LoopRunner::RunForView(Steps(&log, "s", 2), 0);
  StepFrames(2);
  EXPECT_EQ(log, (Log{"s0@1", "s1@2"}));
  EXPECT_FALSE(task.IsCompleted());
  Step();
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(LoopRunnerTest, ConditionTriesAreLimitedPerFrame) {
  int tries = 0;
  WaitUntilAwaiter awaiter([&] { ++tries; return false; }, 1);
  Step();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(awaiter.MoveNext());
  EXPECT_EQ(tries, 2);  // frameRunNum + 1 in one frame
  Step();
  awaiter.MoveNext();
  EXPECT_EQ(tries, 3);

  int unlimited = 0;
  WaitUntilAwaiter free([&] { return ++unlimited == 3; }, -1);
  EXPECT_TRUE(free.MoveNext());
  EXPECT_TRUE(free.MoveNext());
  EXPECT_FALSE(free.MoveNext());
}

TEST_F(LoopRunnerTest, CleanAllAbandonsPendingTasks) {
  Task<> a = LoopRunner::WaitFrame(1);
  Task<> b = LoopRunner::WaitFrame(1, true);
  LoopRunner::CleanAll();
  StepFrames(3);
  EXPECT_FALSE(a.IsCompleted());
  EXPECT_FALSE(b.IsCompleted());
  EXPECT_TRUE(LoopRunner::upFuncs().empty());
  EXPECT_TRUE(LoopRunner::lateUpFuncs().empty());
}

TEST_F(LoopRunnerTest, ContinuationsMayQueueAndCleanWithoutBreakingThePass) {
  int stepped = 0;
  LoopRunner::WaitUntil([&] {
    ++stepped;
    LoopRunner::WaitUntil([&] { ++stepped; return true; });
    return true;
  });
  Task<> cleaner = LoopRunner::WaitUntil([] {
    LoopRunner::CleanAll();
    return true;
  });
  LoopRunner::WaitUntil([&] { ++stepped; return false; });
  Step();
  // The first finishes (queuing one more), then the cleaner empties the list: nothing after it is
  // stepped, and the pass ends cleanly.
  EXPECT_TRUE(cleaner.IsCompleted());
  EXPECT_EQ(stepped, 1);
  EXPECT_TRUE(LoopRunner::upFuncs().empty());
}

}  // namespace
