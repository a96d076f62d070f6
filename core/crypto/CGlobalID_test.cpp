#include "core/crypto/CGlobalID.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Debug.h"

TEST(CGlobalIDTest, CountsFromZeroAndResumes) {
  auto first = std::make_unique<CGlobalID>();
  EXPECT_EQ(CGlobalID::Get(), 0);
  EXPECT_EQ(CGlobalID::Get(), 1);
  // A new battle's counter replaces the old one and starts from 0.
  CGlobalID second;
  EXPECT_EQ(CGlobalID::Instance(), &second);
  EXPECT_EQ(CGlobalID::Get(), 0);
  EXPECT_EQ(second.GetCurrentState().id, 1);
  second.ResumeState(CGlobalID::State{17});
  EXPECT_EQ(CGlobalID::Get(), 17);
  EXPECT_EQ(CGlobalID::Get(), 18);
  first.reset();  // an older counter going away leaves the current one
  EXPECT_EQ(CGlobalID::Get(), 19);
}

TEST(CGlobalIDTest, WithoutACounterGetLogsAndAnswersNoId) {
  { CGlobalID gone; }
  engine::LogCapture log;
  EXPECT_EQ(CGlobalID::Get(), CGlobalID::NO_ID);
  EXPECT_EQ(log.Count(engine::LogType::Error, "CGlobalID"), 1u);
}
