/*
 * Checks that the runtime services start once, survive a scene change and abandon pending work at
 * shutdown. One test walks that life cycle in order on a stepped frame loop, so later frame
 * numbers depend on the earlier steps.
 */
#include "core/app/RuntimeServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tasks/CB_Coroutine.h"
#include "core/app/LoopRunner.h"
#include "engine/testing/EngineFixture.h"
#include "engine/scene/SceneManager.h"
#include "engine/loop/Time.h"

namespace {

engine::IEnumerator Mark(std::vector<std::string>* log, std::string what) {
  log->push_back(what + "@" + std::to_string(engine::Time::frameCount()));
  co_return;
}

class RuntimeServicesTest : public engine::testing::EngineFixture {
 protected:
  // Shutdown drops queued awaiters and their task frames before the engine fixture is torn down.
  void TearDown() override {
    RuntimeServices::Shutdown();
    EngineFixture::TearDown();
  }
};

TEST_F(RuntimeServicesTest, InstallGivesAPersistentSchedulerAndTheRunnersPasses) {
  RuntimeServices::Install();
  RuntimeServices::Install();
  EXPECT_EQ(CB_Coroutine::Instance(), nullptr);  // the scheduler comes with the global manager
  RuntimeServices::InstallStandaloneScheduler();
  RuntimeServices::InstallStandaloneScheduler();
  CB_Coroutine* scheduler = CB_Coroutine::Instance();
  ASSERT_NE(scheduler, nullptr);
  EXPECT_EQ(CB_Coroutine::AllInstance().size(), 1u);

  // The scheduler outlives a single scene load.
  engine::SceneManager::RegisterScene("Next", [](engine::Scene) {});
  engine::SceneManager::LoadScene("Next", engine::LoadSceneMode::Single);
  StepFrames(2);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "Next");
  EXPECT_EQ(CB_Coroutine::Instance(), scheduler);

  std::vector<std::string> log;
  CB_Coroutine::Next(CB_Coroutine::Priority(), Mark(&log, "queued"));
  // A zero-frame wait finishes in its first pass, so one step shows that the runner's entry is in
  // the loop.
  engine::Task<> task = LoopRunner::WaitFrame(0);
  Step();
  EXPECT_TRUE(task.IsCompleted());
  // Two frames went to the scene load, so this step is frame 3.
  EXPECT_EQ(log, std::vector<std::string>{"queued@3"});

  RuntimeServices::Shutdown();
  // Left alone, this wait would finish at its sixth pass; stepping seven frames shows that it was
  // really dropped.
  engine::Task<> abandoned = LoopRunner::WaitFrame(5);
  RuntimeServices::Shutdown();
  StepFrames(7);
  EXPECT_FALSE(abandoned.IsCompleted());
}

}  // namespace
