/*
 * Checks the circle and box shapes against tables of placements, most of them close to a boundary
 * where the strict comparison or the collision skin decides the answer. Each row builds its own
 * shape and runs one kind of test. The last test covers the empty box, the setters of a reused
 * circle, and the conversions to and from grid vectors.
 */
#include <gtest/gtest.h>

#include "core/math/CCollision2D_Circle.h"
#include "core/math/CCollision2D_OBB.h"
#include "core/math/VectorExtension.h"
#include "engine/base/Debug.h"

namespace {

CGridVector V(float x, float y) { return CGridVector(x, y); }
CGridUnit U(float u) { return CGridUnit(u); }

// Selects the method a row calls, and with it which columns are read: EdgeCross ignores the
// radius, the other two ignore b.
enum class Kind { Overlap, Inscribe, EdgeCross };

struct CircleCase {
  const char* name;
  float shapeRadius;
  // Fixed in the shape when it is built, whereas location and rotation below are passed with the
  // call.
  CGridVector shapeCenter;
  Kind test;
  CGridVector location;
  float rotation;
  CGridVector a;  // the test circle's centre, or the segment's start
  CGridVector b;  // the segment's end
  float radius;   // the test circle's radius
  bool expected;
};

TEST(CCollision2DTest, CircleTable) {
  // Worked rows: at distance 1.99 the square is 3.9601, under (1 + 1) squared, while at 2 both
  // sides are 4 and the strict comparison fails. The offset circle sits at (1, 0) + (0, 3) = (1,
  // 3), 1.5 from the test point and under 2. A segment 1.005 away is within 1 + 0.01; one 1.02
  // away is not. A segment of zero length is tested as a single point.
  const std::vector<CircleCase> cases = {
      {"touching circles do not overlap", 1, V(0, 0), Kind::Overlap, V(0, 0), 0, V(2, 0), {}, 1, false},
      {"overlap just inside", 1, V(0, 0), Kind::Overlap, V(0, 0), 0, V(1.99f, 0), {}, 1, true},
      {"overlap ignores the rotation", 1, V(0, 0), Kind::Overlap, V(0, 0), 90, V(1.99f, 0), {}, 1, true},
      {"overlap with an offset centre and location", 1, V(1, 0), Kind::Overlap, V(0, 3), 0, V(1, 4.5f), {}, 1, true},
      {"touching from inside is not inscribed", 2, V(0, 0), Kind::Inscribe, V(0, 0), 0, V(1, 0), {}, 1, false},
      {"inscribed", 2, V(0, 0), Kind::Inscribe, V(0, 0), 0, V(0.9f, 0), {}, 1, true},
      {"inscribed ignores the rotation", 2, V(0, 0), Kind::Inscribe, V(0, 0), 45, V(0.9f, 0), {}, 1, true},
      {"the shape inside the test circle", 0.5f, V(0, 0), Kind::Inscribe, V(0, 0), 0, V(1, 0), {}, 3, true},
      {"segment within the skin", 1, V(0, 0), Kind::EdgeCross, V(0, 0), 0, V(-5, 1.005f), V(5, 1.005f), 0, true},
      {"segment beyond the skin", 1, V(0, 0), Kind::EdgeCross, V(0, 0), 0, V(-5, 1.02f), V(5, 1.02f), 0, false},
      {"segment through the centre", 1, V(0, 0), Kind::EdgeCross, V(3, 3), 0, V(0, 3), V(6, 3), 0, true},
      {"segment ending short", 1, V(0, 0), Kind::EdgeCross, V(0, 0), 0, V(-5, 0), V(-1.02f, 0), 0, false},
      {"a point segment inside", 1, V(0, 0), Kind::EdgeCross, V(0, 0), 0, V(0.5f, 0), V(0.5f, 0), 0, true},
      {"a point segment outside", 1, V(0, 0), Kind::EdgeCross, V(0, 0), 0, V(1.5f, 0), V(1.5f, 0), 0, false},
      // The centre offset turns with the placement: (1, 0) turned by 90 degrees is (0, 1).
      {"turned centre offset", 0.5f, V(1, 0), Kind::EdgeCross, V(0, 0), 90, V(-2, 1), V(2, 1), 0, true},
      {"turned centre offset, old place", 0.5f, V(1, 0), Kind::EdgeCross, V(0, 0), 90, V(1, -2), V(1, -0.6f), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new circle for each row, so no kept edge shape carries over from the row before.
    CCollision2D_Circle circle(c.shapeCenter, U(c.shapeRadius));
    bool got = false;
    switch (c.test) {
      case Kind::Overlap: got = circle.Overlap(c.location, CRotation(c.rotation), c.a, U(c.radius)); break;
      case Kind::Inscribe: got = circle.Inscribe(c.location, CRotation(c.rotation), c.a, U(c.radius)); break;
      case Kind::EdgeCross: got = circle.EdgeCross(c.location, CRotation(c.rotation), c.a, c.b); break;
    }
    EXPECT_EQ(got, c.expected);
  }
}

struct BoxCase {
  const char* name;
  // Half extents: height runs along the box's own y and width along its own x, before any turning.
  float halfHeight, halfWidth;
  CGridVector center;
  // Turns the box about its own centre; the rotation below turns the placed box, centre offset
  // included, about the location.
  float boxRotation;
  Kind test;
  CGridVector location;
  float rotation;
  CGridVector a, b;
  float radius;
  bool expected;
};

TEST(CCollision2DTest, BoxTable) {
  // Worked rows: the corner is at (0.5, 0.5), so a circle at (0.57, 0.57) is about 0.099 away and
  // touches with radius 0.1, while one at (0.58, 0.58) is about 0.113 away. For Inscribe, a centre
  // at 0.39 leaves 0.11 to the side, more than the radius and skins; at 0.4 the gap equals the
  // radius and counts as touching. A segment 0.001 outside is 0.1 away once scaled, well over the
  // skins.
  const std::vector<BoxCase> cases = {
      {"distance equals the radius: within the skin", 0.5f, 0.5f, V(0, 0), 0, Kind::Overlap, V(0, 0), 0, V(0.6f, 0), {}, 0.1f, true},
      {"just beyond the skin", 0.5f, 0.5f, V(0, 0), 0, Kind::Overlap, V(0, 0), 0, V(0.6002f, 0), {}, 0.1f, false},
      {"centre inside", 0.5f, 0.5f, V(0, 0), 0, Kind::Overlap, V(0, 0), 0, V(0.1f, 0.2f), {}, 0.01f, true},
      {"near a corner", 0.5f, 0.5f, V(0, 0), 0, Kind::Overlap, V(0, 0), 0, V(0.57f, 0.57f), {}, 0.1f, true},
      {"off a corner", 0.5f, 0.5f, V(0, 0), 0, Kind::Overlap, V(0, 0), 0, V(0.58f, 0.58f), {}, 0.1f, false},
      {"inscribed", 0.5f, 0.5f, V(0, 0), 0, Kind::Inscribe, V(0, 0), 0, V(0.39f, 0), {}, 0.1f, true},
      {"within the skins of a side", 0.5f, 0.5f, V(0, 0), 0, Kind::Inscribe, V(0, 0), 0, V(0.4f, 0), {}, 0.1f, false},
      {"outside is not inscribed", 0.5f, 0.5f, V(0, 0), 0, Kind::Inscribe, V(0, 0), 0, V(3, 0), {}, 0.1f, false},
      {"a circle containing the box overlaps", 0.5f, 0.5f, V(0, 0), 0, Kind::Overlap, V(0, 0), 0, V(0, 0), {}, 5, true},
      {"but is not inscribed", 0.5f, 0.5f, V(0, 0), 0, Kind::Inscribe, V(0, 0), 0, V(0, 0), {}, 5, false},
      // The whole box, centre offset included, turns about the location.
      {"turned offset box lies around (0, 1)", 0.2f, 0.2f, V(1, 0), 0, Kind::Overlap, V(0, 0), 90, V(0, 1), {}, 0.05f, true},
      {"not at its unturned place", 0.2f, 0.2f, V(1, 0), 0, Kind::Overlap, V(0, 0), 90, V(1, 0), {}, 0.05f, false},
      {"moved by the location", 0.2f, 0.2f, V(1, 0), 0, Kind::Overlap, V(5, 5), 0, V(6, 5), {}, 0.05f, true},
      {"a long thin box turned by its own rotation", 0.1f, 2, V(0, 0), 90, Kind::Overlap, V(0, 0), 0, V(0, 1.8f), {}, 0.05f, true},
      {"its unturned extent is empty", 0.1f, 2, V(0, 0), 90, Kind::Overlap, V(0, 0), 0, V(1.8f, 0), {}, 0.05f, false},
      {"segment through the box", 0.5f, 0.5f, V(0, 0), 0, Kind::EdgeCross, V(0, 0), 0, V(-2, 0.1f), V(2, 0.1f), 0, true},
      {"segment 0.001 outside a side", 0.5f, 0.5f, V(0, 0), 0, Kind::EdgeCross, V(0, 0), 0, V(-2, 0.501f), V(2, 0.501f), 0, false},
      {"segment ending inside", 0.5f, 0.5f, V(0, 0), 0, Kind::EdgeCross, V(0, 0), 0, V(-2, 0), V(0, 0), 0, true},
      {"segment ending short of a side", 0.5f, 0.5f, V(0, 0), 0, Kind::EdgeCross, V(0, 0), 0, V(-2, 0), V(-0.51f, 0), 0, false},
      {"diagonal segment past a corner", 0.5f, 0.5f, V(0, 0), 0, Kind::EdgeCross, V(0, 0), 0, V(0.6f, 2), V(2, 0.6f), 0, false},
      {"segment through a turned box", 0.2f, 1, V(0, 0), 45, Kind::EdgeCross, V(0, 0), 0, V(0.5f, -1), V(0.5f, 2), 0, true},
      {"segment inside the box entirely", 0.5f, 0.5f, V(0, 0), 0, Kind::EdgeCross, V(0, 0), 0, V(-0.1f, 0), V(0.1f, 0), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The constructor takes the half height before the half width; swapping them would go
    // unnoticed in the square rows and show in the long thin ones.
    CCollision2D_OBB box(U(c.halfHeight), U(c.halfWidth), c.center, CRotation(c.boxRotation));
    bool got = false;
    switch (c.test) {
      case Kind::Overlap: got = box.Overlap(c.location, CRotation(c.rotation), c.a, U(c.radius)); break;
      case Kind::Inscribe: got = box.Inscribe(c.location, CRotation(c.rotation), c.a, U(c.radius)); break;
      case Kind::EdgeCross: got = box.EdgeCross(c.location, CRotation(c.rotation), c.a, c.b); break;
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(CCollision2DTest, EmptyBoxAndConversions) {
  CCollision2D_OBB empty;
  // The circle and the segment below both cover the origin, so a false answer here comes from the
  // missing polygon and not from distance.
  EXPECT_FALSE(empty.Overlap(V(0, 0), CRotation(0), V(0, 0), U(1)));
  EXPECT_FALSE(empty.Inscribe(V(0, 0), CRotation(0), V(0, 0), U(1)));
  EXPECT_FALSE(empty.EdgeCross(V(0, 0), CRotation(0), V(-1, 0), V(1, 0)));
  // Conversion to and from a Box2D vector copies the numbers; the grid scale plays no part, unlike
  // the world conversions below.
  CGridVector g = VectorExtension::ToGridVector(b2Vec2(3, 4));
  EXPECT_EQ(g.x.unit, 3);
  EXPECT_EQ(g.y.unit, 4);
  b2Vec2 back = VectorExtension::ToFVector2(g);
  EXPECT_EQ(back.x, 3);
  EXPECT_EQ(back.y, 4);
  CCollision2D_Circle c;
  EXPECT_EQ(c.m_radius().unit, 0);
  c.m_radius(U(2));
  c.m_center(V(1, 1));
  // A radius of 0 makes this a point test: (2.5, 1) is 1.5 from the centre, inside the radius of
  // 2.
  EXPECT_TRUE(c.Overlap(V(0, 0), CRotation(0), V(2.5f, 1), U(0)));
  // A circle lent out again with another radius tests its paths with that radius.
  EXPECT_TRUE(c.EdgeCross(V(0, 0), CRotation(0), V(-5, 2.5f), V(5, 2.5f)));
  // The EdgeCross above has already made the kept shape with radius 2. The path is 1.5 from the
  // centre, so it misses at 0.5 only if the setter drops that shape.
  c.m_radius(U(0.5f));
  EXPECT_FALSE(c.EdgeCross(V(0, 0), CRotation(0), V(-5, 2.5f), V(5, 2.5f)));
  // Now the path is exactly 0.5 away, which EdgeCross counts as touching because of the skin.
  c.m_center(V(1, 2));
  EXPECT_TRUE(c.EdgeCross(V(0, 0), CRotation(0), V(-5, 2.5f), V(5, 2.5f)));

  // World positions: grid y along world x, grid x along world z, the height dropped; one grid
  // unit is 0.5 world units without a setting that says otherwise.
  engine::LogCapture quiet;
  // World z of 2 divided by 0.5 gives grid x 4, and world x of 1 gives grid y 2; the 7 has no
  // effect.
  CGridVector w = VectorExtension::ToGridVector(engine::Vector3(1, 7, 2));
  EXPECT_EQ(w.x.unit, 4);
  EXPECT_EQ(w.y.unit, 2);
  // Only the position is converted. The radius is already in grid units and stays 1.
  CCollision2D_Circle atWorld(engine::Vector3(1, 0, 2), U(1));
  EXPECT_EQ(atWorld.m_center().x.unit, 4);
  EXPECT_EQ(atWorld.m_center().y.unit, 2);
  EXPECT_EQ(atWorld.m_radius().unit, 1);
}

}  // namespace
