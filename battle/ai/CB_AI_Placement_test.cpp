#include "battle/ai/CB_AI_Placement.h"

#include <gtest/gtest.h>

#include "battle/ai/CB_AI_PathSearch.h"

namespace {

class HandClock : public IB_AIClock {
 public:
  double NowMilliseconds() override { return now; }
  double now = 0.0;
};

class TrialQuotaTest : public ::testing::Test {
 protected:
  void SetUp() override { IB_AIClock::Set(clock); }
  void TearDown() override { IB_AIClock::Set(nullptr); }
  std::shared_ptr<HandClock> clock = std::make_shared<HandClock>();
};

TEST_F(TrialQuotaTest, TheCountFallsAfterAnOverlongFrameDownToOneAndRisesAfterAShortOne) {
  const double frame = 1000.0 / 60.0;
  EXPECT_NEAR(frame, 16.67, 0.01);
  int32_t counter = 5;
  CB_AI_TrialQuota quota(counter, frame);
  struct Step {
    double milliseconds;  // spent by the frame's trials
    int32_t counterAfter;
  };
  const Step steps[] = {{0.0, 6},  {20.0, 5}, {17.0, 4}, {30.0, 3},   {50.0, 2},
                        {50.0, 1}, {50.0, 1}, {16.0, 2}, {frame, 3}};
  bool first = true;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.milliseconds);
    const int32_t allowed = counter;
    clock->now += s.milliseconds;
    // The trial held over from the frame before runs first (the first frame's first trial is
    // taken like any other).
    int ran = first ? 0 : 1;
    while (quota.Take()) ++ran;
    EXPECT_EQ(ran, first ? allowed - 1 : allowed) << "the countdown runs a trial while it stays above 0";
    EXPECT_EQ(counter, s.counterAfter);
    quota.Resumed();
    first = false;
  }
}

TEST_F(TrialQuotaTest, ACounterBelowOneStartsAtOne) {
  int32_t counter = -3;
  CB_AI_TrialQuota quota(counter, 16.0);
  EXPECT_EQ(counter, 1);
  clock->now += 100.0;
  EXPECT_FALSE(quota.Take()) << "one trial a frame";
  EXPECT_EQ(counter, 1);
}

}  // namespace
