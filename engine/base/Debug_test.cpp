/*
 * Checks the log through LogCapture, which also keeps the test messages off standard error. Each
 * test opens a capture, writes through Debug or LogFilter, and reads the recorded entries back.
 * The filter minimum is shared by the whole process, so the test that raises it also has it reset.
 */
#include "engine/base/Debug.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/base/LogFilter.h"
#include "engine/base/ResetRegistry.h"

using engine::Debug;
using engine::LogCapture;
using engine::LogType;

TEST(Debug, CaptureRecordsEachSeverityInOrder) {
  LogCapture capture;
  Debug::Log("plain");
  Debug::LogWarning("warn");
  Debug::LogError("err");
  Debug::LogException("exc");
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].type, LogType::Log);
  EXPECT_EQ(entries[1].type, LogType::Warning);
  EXPECT_EQ(entries[2].type, LogType::Error);
  EXPECT_EQ(entries[3].type, LogType::Exception);
  EXPECT_EQ(entries[3].message, "exc");
  EXPECT_EQ(capture.Count(LogType::Error, "er"), 1u);
}

TEST(Debug, CaptureEndsWithItsScopeAndSeesOtherThreads) {
  auto outer = std::make_unique<LogCapture>();
  {
    LogCapture inner;
    std::thread([] { Debug::LogError("from worker"); }).join();
    EXPECT_TRUE(inner.Contains("from worker"));
  }
  Debug::Log("after inner");
  EXPECT_TRUE(outer->Contains("after inner"));
  // The worker's error, which both captures recorded, and the line logged after the inner one
  // ended.
  EXPECT_EQ(outer->Entries().size(), 2u);
}

TEST(Debug, TheFilterDropsLowerEntriesButNotThoseWrittenPastItAndANewWorldLiftsIt) {
  LogCapture capture;
  engine::LogFilter::Minimum(LogType::Warning);
  Debug::Log("hidden");
  Debug::LogWarning("warn");
  Debug::LogError("err");
  engine::LogFilter::WritePastFilter(LogType::Log, "own level");
  Debug::Log("hidden again");
  // Only "own level" got through: Log (0) is below Warning (1), so both "hidden" lines were
  // dropped before reaching the capture.
  EXPECT_EQ(capture.Count(LogType::Log), 1u);
  EXPECT_TRUE(capture.Contains("own level"));
  EXPECT_FALSE(capture.Contains("hidden"));
  EXPECT_EQ(capture.Count(LogType::Warning, "warn") + capture.Count(LogType::Error, "err"), 2u);
  engine::ResetRegistry::ResetAll();
  EXPECT_EQ(engine::LogFilter::Minimum(), LogType::Log);
  Debug::Log("shown");
  EXPECT_TRUE(capture.Contains("shown"));
}
