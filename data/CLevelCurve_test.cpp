// Level curves: steps and linear interpolation, raw and with their sentinel ends, the half-even
// rounding of integer curves and their text form.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "data/CDiscreteLevelCurve.h"
#include "data/CLinearIntLevelCurve.h"
#include "data/ProtoRecordCodec.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

template <class Curve>
Curve Make(std::vector<int32_t> levels, std::vector<int32_t> values, bool precalc) {
  Curve c;
  for (size_t i = 0; i < levels.size(); ++i) c.SetValue(values[i], levels[i]);
  if (precalc) c.Precalc();
  return c;
}

TEST(LevelCurve, LinearIntegerCurveRawAndPrecalculated) {
  struct Case {
    int32_t level;
    int32_t raw, precalculated;
  } cases[] = {
      {50, 149, 149},    // t = 49/99
      {100, 100, 200},   // raw: no interval holds the last level, the first value answers
      {0, 100, 100},     {-5, 100, 100}, {500, 100, 200}, {1, 100, 100},
      {kMin, 100, 100},  {kMax - 1, 100, 200},
      {kMax, 100, 100},  // the largest level is the last listed one: no interval holds it
  };
  const auto raw = Make<CLinearIntLevelCurve>({1, 100}, {100, 200}, false);
  const auto pre = Make<CLinearIntLevelCurve>({1, 100}, {100, 200}, true);
  EXPECT_EQ(std::vector<int32_t>(pre.Levels.begin(), pre.Levels.end()), (std::vector<int32_t>{kMin, 1, 100, kMax}));
  EXPECT_EQ(std::vector<int32_t>(pre.Values.begin(), pre.Values.end()), (std::vector<int32_t>{100, 100, 200, 200}));
  for (const auto& c : cases) {
    EXPECT_EQ(raw.GetValue(c.level), c.raw) << c.level;
    EXPECT_EQ(pre.GetValue(c.level), c.precalculated) << c.level;
  }
  // Halves round to even.
  EXPECT_EQ(Make<CLinearIntLevelCurve>({0, 2}, {0, 1}, false).GetValue(1), 0);
  EXPECT_EQ(Make<CLinearIntLevelCurve>({0, 2}, {1, 2}, false).GetValue(1), 2);
  // Values at the ends of the integer range interpolate without overflow and saturate.
  const auto wide = Make<CLinearIntLevelCurve>({1, 3}, {kMin, kMax}, true);
  EXPECT_EQ(wide.GetValue(3), kMax);
  EXPECT_EQ(wide.GetValue(-100), kMin);
}

TEST(LevelCurve, DiscreteCurveRawAndPrecalculated) {
  struct Case {
    int32_t level;
    int32_t raw, precalculated;
  } cases[] = {{5, 3, 3}, {15, 4, 4}, {20, 3, 5}, {0, 3, 3}, {1, 3, 3}, {10, 4, 4}, {kMax - 1, 3, 5}, {kMin, 3, 3}};
  const auto raw = Make<CDiscreteLevelCurve>({1, 10, 20}, {3, 4, 5}, false);
  const auto pre = Make<CDiscreteLevelCurve>({1, 10, 20}, {3, 4, 5}, true);
  EXPECT_EQ(std::vector<int32_t>(pre.Levels.begin(), pre.Levels.end()), (std::vector<int32_t>{kMin, 10, 20, kMax}));
  for (const auto& c : cases) {
    EXPECT_EQ(raw.GetValue(c.level), c.raw) << c.level;
    EXPECT_EQ(pre.GetValue(c.level), c.precalculated) << c.level;
  }
  // One listed point answers for every level once precalculated.
  const auto single = Make<CDiscreteLevelCurve>({1}, {7}, true);
  EXPECT_EQ(single.GetValue(-3), 7);
  EXPECT_EQ(single.GetValue(kMax - 1), 7);
}

TEST(LevelCurve, EmptyCurvesAndTexts) {
  CLinearIntLevelCurve linear;
  CDiscreteLevelCurve discrete;
  linear.Precalc();
  discrete.Precalc();
  EXPECT_TRUE(linear.Levels.empty());
  EXPECT_TRUE(discrete.Values.empty());
  EXPECT_EQ(linear.GetValue(5), 0);
  EXPECT_EQ(discrete.GetValue(5), 0);
  EXPECT_EQ(linear.NO_LEVEL(), -1);
  EXPECT_TRUE(linear.GetValueType() == typeid(int32_t));

  EXPECT_EQ(Make<CLinearIntLevelCurve>({1, 50}, {10, 20}, true).ToString(), "10 ~ 10|1 ~ 20|50 ~ 20");
  EXPECT_EQ(Make<CDiscreteLevelCurve>({1, 10}, {3, 4}, false).ToString(), "3|1 ~ 4|10");
  // Bad data with fewer levels than values reads only the pairs it has.
  CLinearIntLevelCurve uneven;
  uneven.Values = {1, 2, 3};
  uneven.Levels = {1, 5};
  EXPECT_EQ(uneven.GetValue(3), 2);
  EXPECT_EQ(uneven.ToString(), "1|1 ~ 2|5");
}

TEST(LevelCurve, StoredFormKeepsValuesAndLevels) {
  const auto pre = Make<CLinearIntLevelCurve>({1, 100}, {100, 200}, true);
  CLinearIntLevelCurve back;
  ASSERT_TRUE(protorecord::DecodeMessage(protorecord::EncodeMessage(pre), back));
  EXPECT_EQ(back.ToString(), pre.ToString());
  EXPECT_EQ(back.GetValue(100), 200);
  EXPECT_EQ(back.GetValue(-1), 100);
}

}  // namespace
