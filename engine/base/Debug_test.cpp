#include "engine/base/Debug.h"

#include <gtest/gtest.h>

#include <thread>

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
  EXPECT_EQ(outer->Entries().size(), 2u);
}
