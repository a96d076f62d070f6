// Grid lengths, vectors and facings: rounding to the grid, the two equalities, turning, world and
// collision conversions, the spring step and the distance sorts.
#include <gtest/gtest.h>

#include <box2d/b2_math.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/math/CB_Setting.h"
#include "battle/core/CB_Utility.h"
#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "core/math/CRotation.h"
#include "engine/app/Resources.h"
#include "engine/testing/EngineFixture.h"

namespace {

using V = CGridVector;

// The tolerance is absolute and applies to each component separately, which suits results that
// pass through sines, roots or repeated steps; ExpectExact serves where the arithmetic must come
// out to the bit.
void ExpectNear(V got, V want, float eps = 1e-5f) {
  EXPECT_NEAR(got.x.unit, want.x.unit, eps) << got.ToString() << " vs " << want.ToString();
  EXPECT_NEAR(got.y.unit, want.y.unit, eps) << got.ToString() << " vs " << want.ToString();
}

// Exact components, the sign of zero included.
void ExpectExact(V got, V want) {
  EXPECT_TRUE(got.Equals(want)) << got.ToString() << " vs " << want.ToString();
  // Floating-point comparison treats 0 and -0 as equal, so the sign bits are compared separately;
  // without this a rounding of -0.5 to plain 0 would pass.
  EXPECT_EQ(std::signbit(got.x.unit), std::signbit(want.x.unit)) << got.ToString();
  EXPECT_EQ(std::signbit(got.y.unit), std::signbit(want.y.unit)) << got.ToString();
}

class GridTest : public engine::testing::EngineFixture {};

TEST_F(GridTest, RoundingToTheGridAndTowardsAPoint) {
  struct Case {
    // Halves go to the even neighbour: 2.5 gives 2 while 3.5 gives 4, and -0.5 gives a zero that
    // keeps its minus sign.
    V target, want;
  } nearest[] = {
      {V(2.5f, -0.5f), V(2.0f, -0.0f)}, {V(3.5f, -1.5f), V(4.0f, -2.0f)}, {V(0.49f, 0.51f), V(0.0f, 1.0f)},
      {V(-2.5f, 1.5f), V(-2.0f, 2.0f)},
  };
  for (const auto& c : nearest) ExpectExact(V::NearestGrid(c.target), c.want);

  // Each component picks its own direction. From origin (2,-2) the target's 1.3 goes up to 2
  // because 2 is greater, while -1.3 goes down to -2 because -2 is smaller.
  struct Toward {
    V origin, target, want;
  } toward[] = {
      {V(0, 0), V(1.3f, -1.3f), V(1.0f, -1.0f)},
      {V(2, -2), V(1.3f, -1.3f), V(2.0f, -2.0f)},
      {V(1.3f, -1.3f), V(1.3f, -1.3f), V(1.0f, -2.0f)},  // equal components round down
  };
  for (const auto& c : toward) ExpectExact(V::NearestGrid(c.origin, c.target), c.want);
}

TEST_F(GridTest, ApproximateAndExactEqualityAndTexts) {
  const float nextAboveOne = std::nextafter(1.0f, 2.0f);
  // One float step above 1 is a gap of about 1.2e-7. The unit's own == rejects that gap yet
  // accepts 5e-11 next to zero.
  EXPECT_FALSE(CGridUnit(1.0f) == CGridUnit(nextAboveOne));
  EXPECT_TRUE(CGridUnit(1.0f) != CGridUnit(nextAboveOne));
  EXPECT_TRUE(CGridUnit(0.0f) == CGridUnit(5e-11f));
  // The vector's == is looser than the unit's: its tolerance at 1 is about 1e-6, so the same
  // single step counts as equal here, and only Equals tells the two apart.
  EXPECT_TRUE(V(1.0f, 0.0f) == V(nextAboveOne, 0.0f));
  EXPECT_FALSE(V(1.0f, 0.0f).Equals(V(nextAboveOne, 0.0f)));
  EXPECT_TRUE(V(1.0f, 0.0f) != V(1.001f, 0.0f));
  EXPECT_TRUE(V(0.0f, 0.0f) == V(0.0f, -0.0f));
  // The two zeros differ in their bits but compare equal, so they must hash alike.
  EXPECT_EQ(V(0.0f, 0.0f).GetHashCode(), V(-0.0f, 0.0f).GetHashCode());
  EXPECT_EQ(CGridUnit(1.5f).ToString(), "1.5(CGridUnit)");
  EXPECT_EQ(V(1.5f, -2.0f).ToString(), "(1.5,-2)");
  EXPECT_TRUE(CGridUnit(1.0f) < CGridUnit(nextAboveOne));
  EXPECT_EQ(CGridUnit::MaxValue().unit, std::numeric_limits<float>::max());
}

TEST_F(GridTest, LengthsDirectionsAndTurning) {
  // A length of 1e-6 is under the 1e-5 threshold of Normalize, so the result is zero instead of a
  // unit vector.
  ExpectExact(V(0.0f, 0.000001f).normalized(), V::zero());
  EXPECT_FLOAT_EQ(V::Angle(V(1, 0), V::zero()), 90.0f);
  EXPECT_NEAR(V::Angle(V(1, 0), V(-1, 0)), 180.0f, 1e-4f);
  EXPECT_NEAR(V::Angle(V(0, 2), V(3, 0)), 90.0f, 1e-4f);
  EXPECT_FLOAT_EQ(V(3, 4).magnitude().unit, 5.0f);
  EXPECT_FLOAT_EQ(V::Distance(V(1, 1), V(4, 5)).unit, 5.0f);

  ExpectNear(V::Rotate(V(1, 0), CRotation(90.0f)), V(0, 1));
  ExpectNear(V::Rotate(V(1, 0), CRotation(180.0f)), V(-1, 0));
  EXPECT_FLOAT_EQ(CRotation::LookAt(V(0, 0), V(0, 1)).degree, 90.0f);
  // Facings are signed: a direction just below the negative x axis comes out near -180, not near
  // 180.
  EXPECT_LT(CRotation::LookAt(V(0, 0), V(-1, -0.0001f)).degree, -179.0f);
  ExpectNear(CRotation::LookAt(V(0, 0), V(0, 1)).ToGridVector(), V(0, 1));
  EXPECT_FLOAT_EQ(CRotation::FromRadian(3.1415927f).degree, 180.0f);
  EXPECT_FLOAT_EQ(CRotation(90.0f).radian(), 3.1415927f / 2.0f);
  EXPECT_FLOAT_EQ(CRotation::FromEuler(CRotation(30.0f).ToEuler()).degree, 30.0f);

  // Moving, clamping, interpolating and reflecting.
  ExpectExact(V::MoveTowards(V(0, 0), V(3, 4), 10.0f), V(3, 4));
  // Start and target coincide, so the distance is zero; a division by it would show up here as
  // NaN.
  ExpectExact(V::MoveTowards(V(3, 4), V(3, 4), 0.5f), V(3, 4));
  // The distance is 5, so a step of 2.5 covers half of it.
  ExpectNear(V::MoveTowards(V(0, 0), V(3, 4), 2.5f), V(1.5f, 2.0f));
  ExpectNear(V::ClampMagnitude(V(6, 8), 5.0f), V(3, 4));
  ExpectExact(V::ClampMagnitude(V(0.6f, 0.8f), 5.0f), V(0.6f, 0.8f));
  // A t of 2 is held at 1, so the result stops at the end point instead of running on to (4,8).
  ExpectExact(V::Lerp(V(0, 0), V(2, 4), 2.0f), V(2, 4));
  ExpectExact(V::Lerp(V(0, 0), V(2, 4), 0.5f), V(1, 2));
  // The dot product with the normal is -1, so twice the normal is added: (1,-1) becomes (1,1).
  ExpectExact(V::Reflect(V(1, -1), V(0, 1)), V(1, 1));
  ExpectExact(V::Max(V(1, 5), V(3, 2)), V(3, 5));
  ExpectExact(V::Min(V(1, 5), V(3, 2)), V(1, 2));
  ExpectExact(V::Scale(V(2, 3), V(4, 5)), V(8, 15));
}

TEST_F(GridTest, WorldAndCollisionRoundTrip) {
  // The settings asset is not there: a new record's half a world unit per grid unit serves.
  ASSERT_FLOAT_EQ(CB_Setting::GAME_TO_WORLD_UNIT(), 0.5f);
  // The axes cross and shrink by half: grid y of 2 becomes world x of 1, and grid x of 4 becomes
  // world z of 2. Unequal components make a swapped axis visible.
  const engine::Vector3 world = V(4, 2).ToVector3();
  EXPECT_EQ(world, engine::Vector3(1.0f, 0.0f, 2.0f));
  ExpectExact(V::From(engine::Vector3(1.0f, 7.0f, 2.0f)), V(4, 2));
  EXPECT_EQ(V(4, 2).ToVector2(), engine::Vector2(1.0f, 2.0f));
  EXPECT_FLOAT_EQ(CGridUnit(3.0f).engineUnit(), 1.5f);
  EXPECT_FLOAT_EQ(CGridUnit::FromEngineUnit(1.5f).unit, 3.0f);
  CGridUnit u;
  // With an argument engineUnit is a setter that converts from world units, so 2 world units store
  // 4 grid units.
  u.engineUnit(2.0f);
  EXPECT_FLOAT_EQ(u.unit, 4.0f);

  // Unlike the world conversion, this one neither crosses the axes nor scales.
  const b2Vec2 flat = V(4, 2).ToFVector2();
  EXPECT_FLOAT_EQ(flat.x, 4.0f);
  EXPECT_FLOAT_EQ(flat.y, 2.0f);
  ExpectExact(V::From(flat), V(4, 2));
}

TEST_F(GridTest, SmoothDampSettlesOnTheTargetWithoutOvershoot) {
  V position(0, 0), velocity;
  const V target(10, -5);
  float lastDistance = V::Distance(position, target).unit;
  // 200 steps of 0.016 make 3.2 time units, more than ten times the smoothing time of 0.3. The
  // same velocity variable must go into every step, since it carries the motion from one call to
  // the next.
  for (int i = 0; i < 200; ++i) {
    position = V::SmoothDamp(position, target, velocity, 0.3f, std::numeric_limits<float>::infinity(), 0.016f);
    const float d = V::Distance(position, target).unit;
    // The distance may never grow from one step to the next; the small slack only absorbs float
    // rounding.
    EXPECT_LE(d, lastDistance + 1e-5f) << i;
    lastDistance = d;
  }
  EXPECT_LT(lastDistance, 1e-3f);
  // A speed limit slows the first step to at most maxSpeed x smoothTime of change.
  V slowVelocity;
  V step = V::SmoothDamp(V(0, 0), V(100, 0), slowVelocity, 1.0f, 2.0f, 0.016f);
  EXPECT_LT(step.x.unit, 2.0f);
  // An overshooting step lands on the target and stops.
  V fast(1000, 0);
  ExpectExact(V::SmoothDamp(V(0, 0), V(1, 0), fast, 0.1f, std::numeric_limits<float>::infinity(), 1.0f), V(1, 0));
  ExpectExact(fast, V::zero());
}

// The id lets the sort test tell which element ended up where.
struct PlacedUnit {
  CGridVector m_position;
  int id = 0;
};

TEST_F(GridTest, SortsByDistanceAndShuffles) {
  std::vector<V> points{V(5, 0), V(1, 0), V(0, 3), V(-1, 0), V(2, 0)};
  // The last argument chooses the order: false puts the nearest first, true the farthest.
  CB_Utility::SortGridVectorList_NearestPosition(points, V(0, 0), false);
  const std::vector<V> nearest{V(1, 0), V(-1, 0), V(2, 0), V(0, 3), V(5, 0)};  // the tie keeps its order
  ASSERT_EQ(points.size(), nearest.size());
  for (size_t i = 0; i < points.size(); ++i) ExpectExact(points[i], nearest[i]);
  CB_Utility::SortGridVectorList_NearestPosition(points, V(0, 0), true);
  ExpectExact(points.front(), V(5, 0));
  // The tied points keep their order in the descending sort too, so (-1,0) stays behind (1,0);
  // simply reversing the ascending list would leave (1,0) last.
  ExpectExact(points.back(), V(-1, 0));

  std::vector<std::shared_ptr<PlacedUnit>> units{std::make_shared<PlacedUnit>(PlacedUnit{V(3, 3), 1}),
                                                 std::make_shared<PlacedUnit>(PlacedUnit{V(1, 1), 2}), nullptr};
  CB_Utility::SortUnitObjectList_NearestPosition(units, V(1, 1), true);
  // The list holds a null pointer, so this must stop the test before the next line reads through
  // the first element.
  ASSERT_TRUE(units[0]);
  EXPECT_EQ(units[0]->id, 1);

  // Fewer than two elements draw nothing; a seeded shuffle is a permutation and repeats.
  CMath::Random a(7), b(7);
  std::vector<int> one{42};
  CB_Utility::ShuffleList(one, &a);
  // Equal samples show that the one-element shuffle drew nothing from a. The check takes one
  // sample from each generator, so both are still level for the shuffles below.
  EXPECT_EQ(a.NextSample(), b.NextSample());
  std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7}, again = list;
  CB_Utility::ShuffleList(list, &a);
  CB_Utility::ShuffleList(again, &b);
  EXPECT_EQ(list, again);
  // Sorting a copy and comparing it with 0 to 7 shows that no element was lost or doubled.
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
