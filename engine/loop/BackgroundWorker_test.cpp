/*
 * Checks that WaitFor gives up at its limit while a job runs and returns true once the job has
 * ended.
 */
#include "engine/loop/BackgroundWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;

TEST(BackgroundJobWait, ReturnsOnceTheJobEndsOrWhenTheLimitPasses) {
  std::atomic<bool> release{false};
  auto job = BackgroundWorker::Run([&release] {
    while (!release) std::this_thread::sleep_for(100us);
  });
  EXPECT_FALSE(job->WaitFor(2ms)) << "a job still running lets the caller go at the limit";
  EXPECT_FALSE(job->IsDone());
  // Until this store the job cannot end, which makes the timeout above certain. The next wait
  // returns early, so its long limit costs nothing.
  release = true;
  EXPECT_TRUE(job->WaitFor(60s));
  EXPECT_TRUE(job->IsDone());
  EXPECT_TRUE(job->WaitFor(0us)) << "an ended job needs no wait";
  BackgroundWorker::StopAndJoinAll();
}

}  // namespace
}  // namespace engine
