/*
 * Checks the step track's arithmetic and its reading of event data through the static functions
 * alone, so no panel or scene is built. StepsOf makes a prepared chain of steps in which each
 * needs the product before it; the fill and lock tests run draw counts and purchases through that
 * chain. The other tests fix the part of the image each step type paints and the parsing of JSON
 * and line breaks.
 */
#include "lobby/lottery/CL_Lottery_StepEvent.h"

#include <gtest/gtest.h>

#include <set>

#include "core/cson/CSON.h"

namespace {

using Step = CL_Lottery_StepEvent;

// PrepareSteps runs once the whole list stands, because a middle step's full count depends on the
// step after it. The first step gets no RequireProductId.
std::vector<Step::StepItem> StepsOf(std::vector<int32_t> needs) {
  std::vector<Step::StepItem> steps;
  for (size_t i = 0; i < needs.size(); ++i) {
    Step::StepItem s;
    s.GachaRequire = needs[i];
    s.productId = "p" + std::to_string(i);
    if (i > 0) s.RequireProductId = "p" + std::to_string(i - 1);
    steps.push_back(s);
  }
  Step::PrepareSteps(steps);
  return steps;
}

TEST(LotteryStepEvent, TheTrackFillsStepByStepUpToEachBarsFullCount) {
  auto steps = StepsOf({10, 30, 60, 100});
  // Half the gap from 30 to 60 is 15, so the second bar is full at 45.
  EXPECT_FLOAT_EQ(steps[1].GachaRequireBuffer, 45.0f);
  EXPECT_EQ(steps.front().StepType, "Begin");
  EXPECT_EQ(steps.back().StepType, "End");
  EXPECT_FLOAT_EQ(StepsOf({5, 10, 13})[1].GachaRequireBuffer, 11.0f);  // truncated half
  // At 25 draws the second bar is 15 of 20 along, and 0.75 of a Normal step's 0.15 share is
  // 0.1125. At 30 it jumps to 0.85, and at 45 it is full. The third bar counts from 45, not 30, so
  // 50 draws make 5 of 15.
  struct Case {
    int32_t draws;
    std::vector<float> fills;
  } cases[] = {
      {0, {0.0f, 0.0f, 0.0f, 0.0f}},
      {25, {1.0f, 0.1125f, 0.0f, 0.0f}},
      {30, {1.0f, 0.85f, 0.0f, 0.0f}},
      {45, {1.0f, 1.0f, 0.0f, 0.0f}},
      {50, {1.0f, 1.0f, 5.0f / 15.0f * 0.15f, 0.0f}},
  };
  for (const Case& c : cases) {
    const auto fills = Step::Fills(steps, c.draws);
    ASSERT_EQ(fills.size(), c.fills.size());
    for (size_t i = 0; i < fills.size(); ++i) EXPECT_NEAR(fills[i], c.fills[i], 1e-6) << c.draws << " step " << i;
  }
}

TEST(LotteryStepEvent, AStepUnlocksOnceReachedAndTheStepBeforeIsBought) {
  auto steps = StepsOf({10, 30, 60});
  steps[0].RequireProductId.clear();
  std::set<std::string> bought;
  auto has = [&](const std::string& id) { return bought.count(id) != 0; };
  using L = Step::LockState;
  // A step with enough draws still reads NotReach while the product before it is unbought: at 40
  // draws the second step opens only after p0 is bought.
  const L open{false, ""}, notReach{true, "Lobby.Lottery.GachaEventStep.NotReach"},
      traded{true, "Lobby.Lottery.GachaEventStep.Traded"};
  EXPECT_EQ(Step::Locks(steps, 5, has), (std::vector<L>{notReach, notReach, notReach}));
  EXPECT_EQ(Step::Locks(steps, 40, has), (std::vector<L>{open, notReach, notReach}));
  bought.insert("p0");
  EXPECT_EQ(Step::Locks(steps, 40, has), (std::vector<L>{traded, open, notReach}));
  bought.insert("p1");
  EXPECT_EQ(Step::Locks(steps, 40, has), (std::vector<L>{traded, traded, notReach}));
}

TEST(LotteryStepEvent, EachStepTypeDrawsItsShareOfTheBar) {
  using T = Step::StepType;
  using O = CL_Lottery_StepEventObject;
  // An unreached Normal step paints 0.15 of its amount and a Highlight step 0.2; once reached they
  // start from 0.85 and 0.8. Begin and End add a whole 1 instead, which shows as full.
  struct Case {
    T type;
    float amount;
    bool reached;
    float fill;
  } cases[] = {
      {T::Begin, 0.5f, false, 0.5f},      {T::Begin, 0.5f, true, 1.5f},    {T::Normal, 0.5f, false, 0.075f},
      {T::Normal, 0.0f, true, 0.85f},     {T::Highlight, 0.5f, false, 0.1f}, {T::Highlight, 0.5f, true, 0.9f},
      {T::End, 0.4f, false, 0.1f},        {T::End, 0.4f, true, 1.1f},      {static_cast<T>(7), 1.0f, true, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(O::FillAmount(c.type, c.amount, c.reached), c.fill, 1e-6) << static_cast<int>(c.type) << " " << c.reached;
  // A step reached exactly at its count fills from there (0/0 counts as nothing).
  auto steps = StepsOf({0, 10, 30});
  EXPECT_EQ(Step::Fills(steps, 0), (std::vector<float>{1.0f, 0.0f, 0.0f}));
  const auto bars = Step::Bars(steps, 10);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_TRUE(bars[1].filling && bars[1].reached);
  EXPECT_FLOAT_EQ(bars[1].amount, 0.0f);
}

TEST(LotteryStepEvent, TheSampleEventDataReadsIntoFourSteps) {
  auto data = CSON::FromJSON(R"({"StepParam":[{"GachaRequire":10,"productId":"a"},)"
                             R"({"GachaRequire":30,"productId":"b","RequireProductId":"a","Item":{"ItemId":"u","ItemType":"unit","ItemQuantity":1}},)"
                             R"({"GachaRequire":60},)"
                             R"({"GachaRequire":100,"StepType":"Highlight"}]})");
  const auto steps = Step::ReadSteps(*data);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[1].productId, "b");
  EXPECT_EQ(steps[1].RequireProductId, "a");
  EXPECT_EQ(steps[1].Item.ItemId, "u");
  EXPECT_EQ(steps[1].Item.ItemType, "unit");
  EXPECT_EQ(steps[1].Item.ItemQuantity, 1);
  EXPECT_TRUE(steps[2].Item.ItemId.empty());
  EXPECT_EQ(steps[3].GachaRequire, 100);
  EXPECT_EQ(steps[3].StepType, "End");  // the last step is always the end
  EXPECT_TRUE(Step::ReadSteps(*CSON::FromJSON("{}")).empty());
  // The raw string holds a backslash and an n as two characters, as the event data does.
  EXPECT_EQ(Step::LineBreaks(R"(one\ntwo\n)"), "one\ntwo\n");
}

}  // namespace
