/*
 * Exercises the field marker on small fields written as text, with expected answers that can be
 * worked out by hand. The fixture's helpers build a marker from box and circle lists, and its bake
 * has run by the time a test questions it. The cases cover standing, passing, the order of the
 * baked points, searches near a point, sharing of the bake, lookups and editing. The indexed
 * search is checked against a plain walk of the whole list, so the two must agree in content and
 * order.
 */
#include "battle/field/CBS_FieldMarker.h"

#include <gtest/gtest.h>

#include "battle/field/FieldTestSupport.h"
#include "engine/base/Debug.h"

namespace {

using fieldtest::FieldTest;
using Usage = CBS_FieldAreaData::EAreaUsage;
using Type = CBS_FieldAreaData::EAreaType;

CGridVector V(float x, float y) { return CGridVector(x, y); }
CGridUnit U(float u) { return CGridUnit(u); }
// Compares exactly, without a tolerance; the coordinates used here are whole or simple fractions
// that a float holds exactly.
bool Same(CGridVector a, CGridVector b) { return a.x.unit == b.x.unit && a.y.unit == b.y.unit; }

struct StandCase {
  const char* name;
  CGridVector point;
  float radius;
  bool free;
};

// Each question is put twice: the first call computes the answer and the second has to read the
// same one from the memo.
void ExpectStands(CBS_FieldMarker& field, const std::vector<StandCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(field.LocationAvaliable(c.point, U(c.radius)), c.free);
    EXPECT_EQ(field.LocationAvaliable(c.point, U(c.radius)), c.free) << "the memoised answer";
  }
}

TEST_F(FieldTest, AUnitStandsOnlyWhereItsWholeCircleLiesInOneFloorAreaClearOfBlocksAndHoles) {
  CBS_FieldMarker* one = Field("[{AreaUsage: FIELD, Position: [0, 0], Size: [10, 10]}]");
  ASSERT_NE(one, nullptr);
  // The box spans -5 to 5. A circle of radius 1 at 4.5 would reach 5.5 and is refused, while at
  // 3.9 it ends at 4.9 and fits.
  ExpectStands(*one, {
                         {"radius 1, 0.5 inside the edge", V(4.5f, 0), 1, false},
                         {"radius 0, 0.5 inside the edge", V(4.5f, 0), 0, true},
                         {"radius 1, 1.1 inside the edge", V(3.9f, 0), 1, true},
                         {"outside the floor", V(6, 0), 0, false},
                     });

  CBS_FieldMarker* touching = Field(
      "[{AreaUsage: FIELD, Position: [-2.5, 0], Size: [5, 6]}, {AreaUsage: FIELD, Position: [2.5, 0], Size: [5, 6]}]");
  ASSERT_NE(touching, nullptr);
  // The boxes meet at x = 0. A point on the seam lies on the edge of both and strictly inside
  // neither, so it is refused even at radius 0.
  ExpectStands(*touching, {
                              {"across the seam of two touching boxes", V(0, 0), 1, false},
                              {"on the seam itself", V(0, 0), 0, false},
                              {"inside the left box", V(-2.5f, 0), 1, true},
                              {"inside the right box", V(2.5f, 0), 1, true},
                          });

  CBS_FieldMarker* blocked = Field(
      "[{AreaUsage: FIELD, Position: [0, 0], Size: [10, 10]}, {AreaUsage: BLOCK, Position: [2, 2], Size: [2, 2]}]",
      "[{AreaUsage: HOLE, Position: [-2, -2], radius: 1}, {AreaUsage: FIELD, Position: [20, 0], radius: 3},"
      " {AreaUsage: GAME, Position: [0, 0], radius: 4}]");
  ASSERT_NE(blocked, nullptr);
  // The block spans 1 to 3 on both axes: a radius of 0.5 at x 3.4 reaches back to 2.9 and hits it,
  // at 3.6 only to 3.1. The hole's centre is 1.5 from (-3.5, -2), more than the radii 1 + 0.4. The
  // floor circle ends at x = 23, which 22 + 1 touches and 21.9 + 1 does not.
  ExpectStands(*blocked, {
                             {"on a block", V(2, 2), 0, false},
                             {"reaching into a block", V(3.4f, 2), 0.5f, false},
                             {"clear of the block", V(3.6f, 2), 0.5f, true},
                             {"in a hole", V(-2, -2), 0, false},
                             {"clear of the hole", V(-3.5f, -2), 0.4f, true},
                             {"a game area is no floor of its own", V(0, 3.5f), 0, true},
                             {"touching the rim of a floor circle", V(22, 0), 1, false},
                             {"inside a floor circle", V(21.9f, 0), 1, true},
                         });
}

TEST_F(FieldTest, BlocksStopUnitsAndProjectilesWhileHolesStopOnlyUnits) {
  CBS_FieldMarker* field = Field("[{AreaUsage: FIELD, Position: [0, 0], Size: [20, 20]},"
                                 " {AreaUsage: BLOCK, Position: [0, 0], Size: [2, 2]}]",
                                 "[{AreaUsage: HOLE, Position: [0, 5], radius: 1}]");
  ASSERT_NE(field, nullptr);
  // Three horizontal segments: y = 0 runs through the block, y = 5 through the hole, and y = -5
  // clears both.
  EXPECT_FALSE(field->UnitPassingLocationAvaliable(V(-5, 0), V(5, 0)));
  EXPECT_FALSE(field->ProjectileLocationAvaliable(V(-5, 0), V(5, 0)));
  EXPECT_FALSE(field->UnitPassingLocationAvaliable(V(-5, 5), V(5, 5))) << "a hole stops a unit";
  EXPECT_TRUE(field->ProjectileLocationAvaliable(V(-5, 5), V(5, 5))) << "a projectile flies over a hole";
  EXPECT_TRUE(field->UnitPassingLocationAvaliable(V(-5, -5), V(5, -5)));
  EXPECT_TRUE(field->ProjectileLocationAvaliable(V(-5, -5), V(5, -5)));
}

TEST_F(FieldTest, TheBakeListsTheFreeWholePointsNearestTheFieldsCentreFirst) {
  // Whole points strictly inside a 6 x 4 box centred at (10, 0): x 8..12, y -1..1.
  CBS_FieldMarker* field = Field("[{AreaUsage: FIELD, Position: [10, 0], Size: [6, 4]}]");
  ASSERT_NE(field, nullptr);
  // Five values of x times three of y; points on the box's edge are not free.
  ASSERT_EQ(field->AllPointCount(), 15);
  EXPECT_TRUE(Same(field->AllPoints().front(), V(10, 0)));
  // The free points lie symmetrically, so their mean is the box's centre and the distances can be
  // taken from (10, 0).
  auto sq = [](CGridVector p) { return (p.x.unit - 10) * (p.x.unit - 10) + p.y.unit * p.y.unit; };
  // Neighbours may be equally far, so the order is checked without demanding a strict increase.
  for (size_t i = 1; i < field->AllPoints().size(); ++i)
    EXPECT_LE(sq(field->AllPoints()[i - 1]), sq(field->AllPoints()[i]));

  // Every free point for the radius, in baked order; the same list when asked again.
  auto all = field->GetAllPoints(V(0, 0), U(1.5f), U(-1));
  // The box spans x 7 to 13 and y -2 to 2. Keeping 1.5 away leaves x between 8.5 and 11.5 and y
  // between -0.5 and 0.5.
  EXPECT_EQ(all->size(), 3u) << "only x 9..11 at y 0 keep 1.5 from the sides";
  EXPECT_TRUE(Same(all->front(), V(10, 0)));
  auto again = field->GetAllPoints(V(0, 0), U(1.5f), U(-1));
  ASSERT_EQ(again->size(), all->size());
  for (size_t i = 0; i < all->size(); ++i) EXPECT_TRUE(Same((*again)[i], (*all)[i]));

  // Within a search radius of a point, the list given is appended to.
  auto near = std::make_shared<std::vector<CGridVector>>(1, V(99, 99));
  // The unit radius of -3 counts as 0. The centre is a corner of the free points, so two of its
  // four neighbours are missing.
  field->GetAllPoints(V(12, 1), U(-3), U(1), near);
  ASSERT_EQ(near->size(), 4u) << "(12, 1), (11, 1), (12, 0) and the point already there";
  EXPECT_TRUE(Same(near->front(), V(99, 99)));

  // Every whole offset within the radius, free or not.
  auto offsets = CBS_FieldMarker::GetAllPointsWithNotPossible(V(0.5f, 0), U(1));
  // The points are offsets from the centre, so they keep its fraction: (0.5, 0) and its four
  // neighbours. The walk starts at the lowest x, which puts (-0.5, 0) first.
  EXPECT_EQ(offsets->size(), 5u);
  EXPECT_TRUE(Same(offsets->front(), V(-0.5f, 0)));
}

// The free points near a point of a wide field, as the whole baked list walked in order gives them.
std::vector<CGridVector> WalkedNear(CBS_FieldMarker& field, CGridVector c, float unitRadius, float searchRadius) {
  std::vector<CGridVector> out;
  // A negative search radius returns the whole list without touching the grid of squares, which
  // keeps this reference answer independent of the code it checks.
  const auto all = field.GetAllPoints(c, U(unitRadius), U(-1));
  for (CGridVector p : *all) {
    const float dx = p.x.unit - c.x.unit, dy = p.y.unit - c.y.unit;
    if (dx * dx + dy * dy <= searchRadius * searchRadius) out.push_back(p);
  }
  return out;
}

TEST_F(FieldTest, APointSearchOnAWideFieldFindsWhatTheWalkOfEveryPointFindsInTheSameOrder) {
  CBS_FieldMarker* field = Field(
      "[{AreaId: 1, AreaUsage: FIELD, Position: [3, -2], Size: [24, 18]},"
      " {AreaId: 2, AreaUsage: BLOCK, Position: [0, 0], Size: [2, 3]}, {AreaUsage: BLOCK, Position: [8.5, -6], Size: [1.5, 1.5]}]",
      "[{AreaUsage: HOLE, Position: [-4, 3], radius: 2.5}]");
  ASSERT_NE(field, nullptr);
  // The floor holds 23 x 17 = 391 whole points before blocks and holes are taken out. The list has
  // to be longer than 64 points, or the search would walk it and the grid would go untested.
  ASSERT_GT(field->AllPointCount(), 300);
  // The centres lie on whole and fractional points, near and on corners of the floor, inside the
  // hole and the blocks, and far outside, where the squares are clamped to the grid's edge.
  const CGridVector centres[] = {V(0, 0),      V(3, -2),     V(0.5f, -0.25f), V(14.9f, 6.9f), V(-9, -11),
                                 V(-4, 3),     V(100, 100),  V(-100, 0),      V(3, 40),       V(8.5f, -6)};
  // From a radius that can find only the centre itself to one that takes in the entire field.
  const float searchRadii[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.9f, 3.0f, 4.25f, 7.0f, 30.0f, 1000.0f};
  // The second radius has a narrowed list of its own, and so an index of its own.
  for (float unitRadius : {0.0f, 0.75f}) {
    for (CGridVector c : centres) {
      for (float sr : searchRadii) {
        SCOPED_TRACE(testing::Message() << "unit radius " << unitRadius << ", centre (" << c.x.unit << ", "
                                        << c.y.unit << "), search radius " << sr);
        const auto expected = WalkedNear(*field, c, unitRadius, sr);
        const auto found = field->GetAllPoints(c, U(unitRadius), U(sr));
        ASSERT_EQ(found->size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_TRUE(Same((*found)[i], expected[i])) << "at " << i;
      }
    }
  }

  // A field baked again answers from its new points, not from what it kept of the old ones.
  const size_t before = field->GetAllPoints(V(0, 0), U(0), U(30))->size();
  // The deletion also forgets the field's shared points; otherwise the Bake after it would take
  // the old ones back.
  field->DeleteAreaByAreaId(2);
  field->Bake();
  const auto after = field->GetAllPoints(V(0, 0), U(0), U(30));
  EXPECT_GT(after->size(), before) << "the block's points are free now";
  const auto expected = WalkedNear(*field, V(0, 0), 0.0f, 30.0f);
  ASSERT_EQ(after->size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(Same((*after)[i], expected[i])) << "at " << i;
}

TEST_F(FieldTest, AFieldIsBakedOnceForEveryMarkerOfItUntilItsAreasAreEdited) {
  engine::GameObject* first = Make(fieldtest::FieldTree("[{AreaId: 1, AreaUsage: FIELD, Position: [0, 0], Size: [8, 8]}]"));
  ASSERT_NE(first, nullptr);
  auto* a = first->GetComponent<CBS_FieldMarker>();
  // A second instance of the same template copies the pointer to the field, not the field itself.
  auto* b = templates.back()->Instantiate()->GetComponent<CBS_FieldMarker>();
  EXPECT_EQ(a->fieldData, b->fieldData) << "the next battle on the same scene shares the field";
  // The addresses are compared, so equal copies of the list would not pass.
  EXPECT_EQ(&a->AllPoints(), &b->AllPoints()) << "and its baked points";
  // An 8 x 8 box has the whole points -3 to 3 strictly inside on each axis, 7 x 7 = 49.
  EXPECT_EQ(b->AllPointCount(), 49);
  b->DupicateAreaByAreaId(1);
  // The edit went through b, yet a sees it, because both hold the same field.
  EXPECT_EQ(a->fieldData->bakedPoints, nullptr) << "an edit forgets the bake";
  b->Bake();
  // The duplicate lies exactly on the original, so the new bake finds the same number of points.
  EXPECT_EQ(b->AllPointCount(), 49);
}

TEST_F(FieldTest, AFieldWithoutFloorBakesNoPoints) {
  // The capture has to exist before the field is made, since the error is logged during the bake.
  engine::LogCapture log;
  CBS_FieldMarker* field = Field("[{AreaUsage: BLOCK, Position: [0, 0], Size: [4, 4]}]");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->AllPointCount(), 0);
  EXPECT_EQ(log.Count(engine::LogType::Error, "no FIELD area"), 1u);
  // A search of everything and a single question both have to cope with the empty list.
  EXPECT_TRUE(field->GetAllPoints(V(0, 0), U(0), U(-1))->empty());
  EXPECT_FALSE(field->LocationAvaliable(V(0, 0), U(0)));
}

TEST_F(FieldTest, AreasAreFoundByIndexNameAndNumber) {
  CBS_FieldMarker* field = Field(
      "[{AreaId: 1, AreaUsage: FIELD, Position: [0, 0], Size: [10, 10]},"
      " {AreaId: 2, Id: Player1, AreaUsage: PLAYER_SP, Position: [-2, 0], Size: [4, 4]}]",
      "[{AreaId: 3, Id: Altar, AreaUsage: PLAYER_SP, Position: [3, 3], radius: 1.2},"
      " {AreaId: 4, AreaUsage: BLOCK, Position: [3, 3], radius: 0.5}]");
  ASSERT_NE(field, nullptr);
  // Two boxes take the indexes 0 and 1 and two circles take 2 and 3, so 4 is already past the end.
  auto first = field->GetAreaByIdx(2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->AreaId, 3) << "the box count is the first circle";
  EXPECT_EQ(first->AreaType, Type::CIRCLE);
  EXPECT_EQ(field->GetAreaByIdx(4), nullptr);
  EXPECT_EQ(field->GetAreaByIdx(-1), nullptr);
  ASSERT_NE(field->GetAreaById("Altar"), nullptr);
  EXPECT_EQ(field->GetAreaById("Altar")->AreaUsage, Usage::PLAYER_SP);
  ASSERT_NE(field->GetOnePlayerSpawnPoint(), nullptr);
  EXPECT_EQ(field->GetOnePlayerSpawnPoint()->AreaId, 2) << "a spawn circle is never the spawn point";
  EXPECT_EQ(field->GetAreaByAreaId(4)->AreaUsage, Usage::BLOCK);
  EXPECT_EQ(field->GetAreaByAreaId(9), nullptr);

  // The points of an area: within 1.2 of (3, 3) are (3, 3) and its four neighbours; the block
  // leaves four of them free.
  auto altar = field->GetAreaById("Altar");
  // The diagonal neighbours are about 1.41 away, outside the radius of 1.2. The search itself
  // looks 2.2 far, so the area's own test is what removes them.
  EXPECT_EQ(field->GetAllPointsInArea(*altar, true)->size(), 5u);
  EXPECT_EQ(field->GetAllPointsInArea(*altar, false)->size(), 4u);

  // A field without a PLAYER_SP area answers with null rather than some other box.
  CBS_FieldMarker* none = Field("[{AreaUsage: FIELD, Position: [0, 0], Size: [10, 10]}]");
  EXPECT_EQ(none->GetOnePlayerSpawnPoint(), nullptr);
}

TEST_F(FieldTest, DuplicatedAreasTakeFreshNumbersAndOnlyGameAndSpawnAreasKeepTheirNames) {
  // The field declares 4 as the last number given out, matching its four areas, so the duplicate
  // must become 5.
  engine::GameObject* go = Make(fieldtest::FieldTree(
      "[{AreaId: 1, Id: floor, AreaUsage: FIELD, Position: [0, 0], Size: [10, 10]},"
      " {AreaId: 2, Id: Player1, AreaUsage: PLAYER_SP, Position: [-2, 1], Rotation: 90, Size: [4, 6]}]",
      "[{AreaId: 3, Id: rock, AreaUsage: BLOCK, Position: [3, 3], radius: 1},"
      " {AreaId: 4, Id: Altar, AreaUsage: GAME, Position: [1, 1], radius: 1}]",
      "      g_id: 4\n"));
  ASSERT_NE(go, nullptr);
  auto* field = go->GetComponent<CBS_FieldMarker>();
  field->DupicateAreaByAreaId(2);
  EXPECT_EQ(field->g_id, 5);
  // The cast shows that the copy of a box is again a box, and the checks below that it kept name,
  // rotation, size and position.
  auto copy = std::dynamic_pointer_cast<CBS_FieldAreaData_OBB>(field->GetAreaByAreaId(5));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Id, "Player1");
  EXPECT_EQ(copy->Rotation, 90);
  EXPECT_TRUE(copy->Size == engine::Vector2(4, 6));
  EXPECT_TRUE(Same(copy->GridPosition(), V(-2, 1)));
  // Deleting by the new number takes away just the copy and leaves both original boxes in place.
  field->DeleteAreaByAreaId(5);
  EXPECT_EQ(field->GetAreaByAreaId(5), nullptr);
  EXPECT_EQ(field->fieldData->m_area_OBB.size(), 2u);

  // Each list holds one area that loses its name and one that keeps it, so both loops are covered:
  // the floor and the block lose theirs, the spawn box and the game circle do not.
  field->fieldData->ClearNoneGameAreaId();
  EXPECT_FALSE(field->GetAreaByAreaId(1)->Id.has_value());
  EXPECT_FALSE(field->GetAreaByAreaId(3)->Id.has_value());
  EXPECT_EQ(field->GetAreaByAreaId(2)->Id, "Player1");
  EXPECT_EQ(field->GetAreaByAreaId(4)->Id, "Altar");
}

}  // namespace
