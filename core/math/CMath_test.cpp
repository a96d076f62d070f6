/*
 * Pins the exact values that the CMath helpers and their Random generator give, from raw samples
 * and saved state to rounding, comparison, text forms and the normal draw. Several Random tests
 * run two generators from one seed side by side, so an equal next sample shows how many samples a
 * call has taken. WithNextSample takes another way: it builds a state whose next sample is chosen,
 * which puts a draw at the very ends of its range.
 */
#include "core/math/CMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/text/Utf16.h"
#include "engine/base/Random.h"
#include <functional>

namespace {

using R = CMath::Random;

TEST(CMathRandomTest, FirstSamplesOfKnownSeeds) {
  struct Case {
    int32_t seed;
    std::vector<int32_t> samples;
  };
  for (const auto& c : std::vector<Case>{
           {0, {1559595546, 1755192844, 1649316166}},
           {12345, {143337951, 150666398, 1663795458}},
       }) {
    SCOPED_TRACE(c.seed);
    R r(c.seed);
    for (int32_t expected : c.samples) EXPECT_EQ(r.NextSample(), expected);
  }
  R r(0);
  std::vector<int32_t> hundred;
  // Each draw scales one of the samples above: 1559595546 / 2147483647 * 100 is 72.6, truncated to
  // 72, and the next two samples give 81 and 76 in the same way.
  for (int i = 0; i < 5; ++i) hundred.push_back(r.Next(100));
  EXPECT_EQ(hundred, (std::vector<int32_t>{72, 81, 76, 55, 20}));
}

TEST(CMathRandomTest, SeedSignAndSmallestSeed) {
  struct Case {
    int32_t a, b;
  };
  // The sequence depends on the seed's magnitude alone. INT32_MIN has no positive counterpart in
  // int32_t, so it shares the sequence of INT32_MAX.
  for (const auto& c : std::vector<Case>{{7, -7}, {123456, -123456}, {INT32_MIN, INT32_MAX}}) {
    R ra(c.a), rb(c.b);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(ra.NextSample(), rb.NextSample()) << c.a << " draw " << i;
    // The generator reports the seed as it was given, sign included, although the sign does not
    // affect the samples.
    EXPECT_EQ(ra.Seed(), c.a);
  }
}

TEST(CMathRandomTest, StateRoundTripContinuesTheSequence) {
  // The table has 55 usable slots, so 55 and 56 draws fall on either side of the point where the
  // first index, which starts at 0, runs off its end.
  for (int drawsBefore : {0, 1, 31, 33, 55, 56, 1000}) {
    SCOPED_TRACE(drawsBefore);
    R a(2024);
    for (int i = 0; i < drawsBefore; ++i) a.NextSample();
    std::vector<int32_t> state = a.GetState();
    // One seed, two indices and 56 table slots make 59 values, so the table begins at state[3].
    ASSERT_EQ(state.size(), 59u);
    EXPECT_EQ(state[0], 2024);
    EXPECT_EQ(state[3], 0);  // table slot 0 is never used
    R b(state);
    // The different seed matters: c can only match a if LoadState replaces everything the
    // constructor set up.
    R c(1);
    c.LoadState(state);
    for (int i = 0; i < 1000; ++i) {
      int32_t expected = a.NextSample();
      ASSERT_EQ(b.NextSample(), expected);
      ASSERT_EQ(c.NextSample(), expected);
    }
  }
  R fresh(5);
  auto s = fresh.GetState();
  EXPECT_EQ(s[1], 0);
  EXPECT_EQ(s[2], 21);
}

TEST(CMathRandomTest, CorruptedStateIsRejectedAndLeavesTheGenerator) {
  R r(9);
  r.NextSample();
  for (size_t n : {0u, 58u, 60u}) {
    // The copy is taken before the bad load, so an equal sample afterwards shows that the failed
    // call changed nothing. Both then advance by one, and r stays usable for the next length.
    R copy = r;
    try {
      r.LoadState(std::vector<int32_t>(n, 1));
      ADD_FAILURE() << n;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "FerrowinRandom state was corrupted!");
    }
    EXPECT_EQ(r.NextSample(), copy.NextSample());
  }
  EXPECT_THROW(R(std::vector<int32_t>(3)), std::invalid_argument);
  // A state of the right length with indices outside the table still draws without reading past it.
  std::vector<int32_t> odd(59, 5);
  odd[1] = 1000;
  odd[2] = -7;
  R o(odd);
  int32_t v = o.NextSample();
  EXPECT_GE(v, 0);
  EXPECT_LE(v, 2147483646);
}

TEST(CMathRandomTest, ResetAndReseedRepeatTheSequence) {
  // Reset returns to the stored seed without being told it, while Seed sets one anew; both must
  // lead back to the same ten integers.
  R r(77);
  std::vector<int32_t> first = r.NextIntegers(10);
  r.Reset();
  EXPECT_EQ(r.NextIntegers(10), first);
  r.Seed(77);
  EXPECT_EQ(r.NextIntegers(10), first);
  R t1(std::string_view("battle-42")), t2(std::string_view("battle-42"));
  EXPECT_EQ(t1.NextIntegers(5), t2.NextIntegers(5));
}

// A generator whose next sample is forced, to check the draws' arithmetic at the ends.
R WithNextSample(int32_t sample) {
  std::vector<int32_t> state(59, 0);
  state[1] = 0;  // _inext
  state[2] = 21;  // _inextp
  // Slot 22 stays 0, so the subtraction yields the sample unchanged. The indices 0 and 21 are
  // those of a fresh generator and step to 1 and 22 before they are used.
  state[3 + 1] = sample;  // table[1] - table[22] = sample
  return R(state);
}

TEST(CMathRandomTest, DrawsFromOneSample) {
  // 2147483646 / 2147483647 is below 1 as a double but rounds to 1 as a float, so NextFloat can
  // return exactly 1.0f.
  EXPECT_EQ(WithNextSample(2147483646).NextFloat(), 1.0f);
  EXPECT_EQ(WithNextSample(0).NextFloat(), 0.0f);
  // Next leaves its upper bound out, as 9.99 truncates to 9, while NextRange includes it: 3 to 5
  // is a span of three values.
  EXPECT_EQ(WithNextSample(2147483646).Next(10), 9);
  EXPECT_EQ(WithNextSample(2147483646).NextRange(3, 5), 5);
  EXPECT_EQ(WithNextSample(0).NextRange(3, 5), 3);
  // Ranges wider than 31 bits stay inside their bounds.
  EXPECT_EQ(WithNextSample(2147483646).NextRange(0, INT32_MAX), INT32_MAX);
  EXPECT_EQ(WithNextSample(0).NextRange(0, INT32_MAX), 0);
  EXPECT_EQ(WithNextSample(0).NextRange(INT32_MIN, INT32_MAX), INT32_MIN);
  // This span holds 2^32 values, more than a 32-bit int can count, so the check accepts a result
  // close to the top instead of the exact bound.
  EXPECT_GT(WithNextSample(2147483646).NextRange(INT32_MIN, INT32_MAX), 2147483640);
  // A vector draws x, y and z in that order, each as a float range draw.
  R a(11), b(11);
  engine::Vector3 v = a.NextVector3(0.0f, 1.0f, 10.0f, 20.0f, -5.0f, -4.0f);
  EXPECT_EQ(v.x, b.NextFloat(0.0f, 1.0f));
  EXPECT_EQ(v.y, b.NextFloat(10.0f, 20.0f));
  EXPECT_EQ(v.z, b.NextFloat(-5.0f, -4.0f));
  // The two-argument form applies one range to all three axes. It still takes three samples, so a
  // and b remain in step.
  engine::Vector3 cube = a.NextVector3(2.0f, 3.0f);
  EXPECT_EQ(cube.x, b.NextFloat(2.0f, 3.0f));
  EXPECT_EQ(cube.y, b.NextFloat(2.0f, 3.0f));
  EXPECT_EQ(cube.z, b.NextFloat(2.0f, 3.0f));
  R wide(7);
  // Here max + 1 does not fit in int32_t, so a span computed in 32 bits would show up as negative
  // values.
  for (int32_t v : wide.NextRanges(1000, 0, INT32_MAX)) ASSERT_GE(v, 0);
  EXPECT_EQ(WithNextSample(2147483646).NextByte(), 255);
  EXPECT_TRUE(WithNextSample(2147483646).NextBool());
  EXPECT_FALSE(WithNextSample(0).NextBool());
  // Reversed bounds give values from max + 1 to min.
  EXPECT_EQ(WithNextSample(2147483646).Next(10, 0), 1);
  // The span is 0 - 10 = -10: sample 0 adds nothing to 10, and the largest sample adds
  // trunc(-9.99) = -9, which gives 1.
  EXPECT_EQ(WithNextSample(0).Next(10, 0), 10);

  R r(3), same(3);
  EXPECT_EQ(r.Next(5, 5), 5);
  same.NextSample();
  EXPECT_EQ(r.NextSample(), same.NextSample());  // Next(5, 5) took one sample
}

TEST(CMathRandomTest, ProbabilityEndsTakeNoSample) {
  struct Case {
    const char* name;
    std::function<bool(R&)> draw;
    bool expected;
  };
  // The literal's type picks the overload, integers for percent and floats for chance. Odds of 3/2
  // make a ratio of 1.5, which counts as certain.
  for (const auto& c : std::vector<Case>{
           {"percent 0", [](R& r) { return r.NextProbability(0); }, false},
           {"percent 100", [](R& r) { return r.NextProbability(100); }, true},
           {"chance 0", [](R& r) { return r.NextProbability(0.0f); }, false},
           {"chance 1", [](R& r) { return r.NextProbability(1.0f); }, true},
           {"odds 3/2", [](R& r) { return r.NextOdds(3.0f, 2.0f); }, true},
           {"odds 0/5", [](R& r) { return r.NextOdds(0.0f, 5.0f); }, false},
       }) {
    SCOPED_TRACE(c.name);
    R r(11), ref(11);
    EXPECT_EQ(c.draw(r), c.expected);
    // ref has drawn nothing, so equality means that the settled outcome left the sequence where it
    // was.
    EXPECT_EQ(r.NextSample(), ref.NextSample());
  }
  // 0/0 is not a number: a sample is taken and the answer is false.
  R r(11), ref(11);
  // Ordered comparisons with NaN are false, so the ratio matches neither the certain nor the
  // impossible end.
  EXPECT_FALSE(r.NextOdds(0.0f, 0.0f));
  ref.NextSample();
  EXPECT_EQ(r.NextSample(), ref.NextSample());
}

// The draw has 101 outcomes, 0 to 100, and 50 percent accepts 0 to 50, so the real chance is
// 51/101, about 50.5 percent.
TEST(CMathRandomTest, PercentDrawsOneOf101Values) {
  // trunc(u * 101) <= 50 holds for samples up to the one that lands on 50.
  int32_t lastTrue = static_cast<int32_t>(std::floor(51.0 / 101.0 * 2147483647.0));
  while (static_cast<int32_t>(lastTrue * (1.0 / 2147483647.0) * 101) > 50) --lastTrue;
  while (static_cast<int32_t>((lastTrue + 1) * (1.0 / 2147483647.0) * 101) <= 50) ++lastTrue;
  // The floor gives only an estimate, which rounding may put slightly off. The two loops move it
  // to the last sample that truncates to 50, so that its successor is the first to give 51.
  EXPECT_TRUE(WithNextSample(lastTrue).NextProbability(50));
  EXPECT_FALSE(WithNextSample(lastTrue + 1).NextProbability(50));
  EXPECT_TRUE(WithNextSample(0).NextProbability(1));
}

TEST(CMathRandomTest, ChooseShuffleAndStrings) {
  R r(99), ref(99);
  std::vector<int> items{1, 2, 3, 4, 5};
  std::vector<int> shuffled = items;
  r.Shuffle(shuffled);
  // The same swaps by hand: n from the count down to 2, k in [0, n).
  std::vector<int> byHand = items;
  // ref makes the same four draws as Shuffle, which also keeps it in step with r for the Choose
  // check that follows.
  for (int32_t n = 5; n > 1; --n) std::swap(byHand[ref.NextInteger(0, n)], byHand[n - 1]);
  EXPECT_EQ(shuffled, byHand);

  EXPECT_EQ(r.Choose(items), items[ref.NextInteger(0, 5)]);
  std::vector<int> empty;
  EXPECT_THROW(r.Choose(empty), std::out_of_range);
  EXPECT_EQ(r.Choose(items, 3).size(), 3u);
  // 0 is not among the items, so a slot that Choose left unfilled would fail the check.
  std::vector<int> buffer(4, 0);
  r.Choose(items, buffer);
  for (int v : buffer) EXPECT_TRUE(v >= 1 && v <= 5);

  std::string s = r.NextString("ab中", 12);
  EXPECT_EQ(s.size() > 0, true);
  // The text is checked by UTF-16 unit, because 中 takes three bytes in UTF-8 and a pick by byte
  // would split it.
  for (char16_t c : utf16::FromUtf8(s)) EXPECT_TRUE(c == u'a' || c == u'b' || c == u'中');
  EXPECT_EQ(r.NextFloats(3, 1.0f, 2.0f).size(), 3u);
  EXPECT_EQ(r.NextBools(4).size(), 4u);
}

TEST(CMathTest, RoundAndCompare) {
  struct RoundCase {
    float v;
    CMath::ERound kind;
    int32_t expected;
  };
  // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. A kind outside the enum still
  // yields a value.
  for (const auto& c : std::vector<RoundCase>{
           {2.5f, CMath::ERound::ROUND_OFF, 2},
           {3.5f, CMath::ERound::ROUND_OFF, 4},
           {-2.5f, CMath::ERound::ROUND_OFF, -2},
           {-3.5f, CMath::ERound::ROUND_OFF, -4},
           {-2.5f, CMath::ERound::FLOOR, -3},
           {-2.5f, CMath::ERound::CEIL, -2},
           {2.1f, CMath::ERound::CEIL, 3},
           {2.5f, static_cast<CMath::ERound>(9), 2},
       }) {
    EXPECT_EQ(CMath::RoundValue(c.v, c.kind), c.expected) << c.v << " " << static_cast<int>(c.kind);
  }
  using T = CMath::ECompareType;
  struct CompareCase {
    T type;
    bool less, equal, greater;  // answers for (1,2), (2,2), (3,2)
  };
  for (const auto& c : std::vector<CompareCase>{
           {T::GreaterEqual, false, true, true}, {T::LessEqual, true, true, false},
           {T::Greater, false, false, true},     {T::Less, true, false, false},
           {T::Equal, false, true, false},       {T::None, false, false, false},
           {static_cast<T>(42), false, false, false},
       }) {
    EXPECT_EQ(CMath::Compare(1, c.type, 2), c.less);
    EXPECT_EQ(CMath::Compare(2, c.type, 2), c.equal);
    EXPECT_EQ(CMath::Compare(3, c.type, 2), c.greater);
    EXPECT_EQ(CMath::Compare(1.5f, c.type, 2.0f), c.less);
    EXPECT_EQ(CMath::Compare(2.0f, c.type, 2.0f), c.equal);
  }
}

TEST(CMathTest, Texts) {
  struct Case {
    std::string got, expected;
  };
  // Text that is no int32_t comes back unchanged, which covers 99999999999 as well as abc.
  // INT32_MIN is listed because its magnitude cannot be had by negating it in 32 bits.
  for (const auto& c : std::vector<Case>{
           {CMath::toEnglishOrder(1), "1st"},       {CMath::toEnglishOrder(2), "2nd"},
           {CMath::toEnglishOrder(3), "3rd"},       {CMath::toEnglishOrder(11), "11th"},
           {CMath::toEnglishOrder(21), "21th"},     {CMath::toEnglishOrder(0), "0th"},
           {CMath::toEnglishOrder("2"), "2nd"},     {CMath::toEnglishOrder("-4"), "-4th"},
           {CMath::toEnglishOrder("abc"), "abc"},   {CMath::toEnglishOrder("99999999999"), "99999999999"},
           {CMath::toRoman(1994), "MCMXCIV"},       {CMath::toRoman(0), ""},
           {CMath::toRoman(3999), "MMMCMXCIX"},     {CMath::toRomanSafe(4000, "n/a"), "n/a"},
           {CMath::toRomanSafe(-1), ""},            {CMath::toRomanSafe(4), "IV"},
           {CMath::toCommaString(0), "0"},          {CMath::toCommaString(999), "999"},
           {CMath::toCommaString(1000), "1,000"},   {CMath::toCommaString(-1234567), "-1,234,567"},
           {CMath::toCommaString(INT32_MIN), "-2,147,483,648"},
       }) {
    EXPECT_EQ(c.got, c.expected);
  }
  try {
    CMath::toRoman(4000);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "toRoman could only accept values in range 1-3999");
  }
}

TEST(CMathTest, SmoothstepAndNormalDraw) {
  // The curve is 3t^2 - 2t^3, so 0.5 gives 0.75 - 0.25 = 0.5.
  EXPECT_EQ(CMath::smLerp(0.5f), 0.5f);
  EXPECT_EQ(CMath::smLerp(-1.0f), 1.0f);  // the polynomial is clamped, not t: 3 + 2 gives 1
  EXPECT_EQ(CMath::smLerp(2.0f), 0.0f);  // 12 - 16 clamps to 0
  EXPECT_EQ(CMath::smLerp(1.0f), 1.0f);

  R g(4);
  // A deviation of 0 leaves only the mean, which makes the clamp visible: 0.3 passes, while 5 and
  // -5 stop at the bounds.
  EXPECT_EQ(CMath::GenerateNormalRandom(0.3f, 0.0f, -1, 1, &g), 0.3f);
  EXPECT_EQ(CMath::GenerateNormalRandom(5.0f, 0.0f, -1, 1, &g), 1.0f);
  EXPECT_EQ(CMath::GenerateNormalRandom(-5.0f, 0.0f, -1, 1, &g), -1.0f);
  // With a generator: two samples, u1 first, then Box-Muller in single precision.
  R a(8), b(8);
  // The narrowing to float at each step is part of the expected result, since the exact comparison
  // below would notice a different last bit.
  float u1 = static_cast<float>(b.NextDouble());
  float u2 = static_cast<float>(b.NextDouble());
  float z = static_cast<float>(std::cos(static_cast<double>(u2 * 6.2831855f))) *
                static_cast<float>(std::sqrt(static_cast<double>(-2.0f * static_cast<float>(std::log(static_cast<double>(u1)))))) *
                0.2f + 0.0f;
  if (z < -1.0f) z = -1.0f;
  if (z > 1.0f) z = 1.0f;
  EXPECT_EQ(CMath::GenerateNormalRandom(0.0f, 0.2f, -1, 1, &a), z);
  engine::Random::InitState(1);
  float v = CMath::GenerateNormalRandom();
  EXPECT_TRUE(v >= -1.0f && v <= 1.0f);
  for (int i = 0; i < 50; ++i) {
    int32_t x = CMath::RandomInt(3, 6);
    EXPECT_TRUE(x >= 3 && x < 6);
  }
}

}  // namespace
