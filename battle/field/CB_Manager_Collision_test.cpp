/*
 * Checks standing and path tests against a small hand-made world and a real field scene. The world
 * stands in for the battle's unit lists, while the scene manager is reached through its singleton
 * because the collision object is made without a scene function. Most checks are table rows, each
 * placed so that one rule decides the result; single checks after the tables cover the optional
 * arguments and values outside the enums.
 */
#include "battle/field/CB_Manager_Collision.h"

#include <gtest/gtest.h>

#include "battle/field/FieldTestSupport.h"

namespace {

using Mode = CB_Manager_Collision::EUnitCollideMode;
using Pass = CB_Manager_Collision::EPassBlockMode;
using Passing = CB_Manager_Collision::EPassingObject;
using Unit = ICB_CollisionWorld::Unit;

CGridVector V(float x, float y) { return CGridVector(x, y); }
CGridUnit U(float u) { return CGridUnit(u); }

// The units of a world as the collision test sees them: each with the statuses that make it an
// obstacle, dead ones never listed.
class TestWorld : public ICB_CollisionWorld {
 public:
  struct Entry {
    Unit unit;
    // Braced entries fill these in order, so {unit, true, false, false, false} is a dead blocker
    // and {unit, false, true} a living hole. A bare {unit} is a living blocker.
    bool block = true, hole = false, spawnBlock = false, alive = true;
  };
  std::vector<Entry> units;

  // Dead units are found too; just the obstacle lists leave them out. The pointer refers into
  // units and lasts until that vector changes.
  const Unit* FindUnit(int32_t id) const override {
    for (const auto& e : units)
      if (e.unit.id == id) return &e.unit;
    return nullptr;
  }
  void GetHealthyUnitBlockUnits(std::vector<Unit>& out) const override {
    for (const auto& e : units)
      if (e.alive && (e.block || e.hole)) out.push_back(e.unit);
  }
  void GetHealthySpawnBlockUnits(std::vector<Unit>& out) const override {
    for (const auto& e : units)
      if (e.alive && e.spawnBlock) out.push_back(e.unit);
  }
  void GetHealthyProjectileBlockUnits(std::vector<Unit>& out) const override {
    for (const auto& e : units)
      if (e.alive && e.block) out.push_back(e.unit);
  }
};

// Leaves the flags at their defaults, targetable and not blocking, so such a unit is no fixed
// obstacle for FIELD mode.
Unit At(int32_t id, CGridVector p, float radius, EB_Team team) {
  Unit u;
  u.id = id;
  u.m_position = p;
  u.m_radius = U(radius);
  u.team = team;
  return u;
}

class CollisionTest : public fieldtest::FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    // A wide floor with a block box at (0, -8) and a hole circle at (0, 8).
    Make(fieldtest::FieldTree("[{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]},"
                              " {AreaUsage: BLOCK, Position: [0, -8], Size: [2, 2]}]",
                              "[{AreaUsage: HOLE, Position: [0, 8], radius: 1}]",
                              "  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n"));
  }
  TestWorld world;
  // The function hands out the member's address on each call, so a test can fill world.units after
  // the collision object exists.
  CB_Manager_Collision collision{[this] { return &world; }};
};

// Unit 4 is dead and unit 5 blocks spawning only; the asker 9 is not in the world and so has no
// team.
TEST_F(CollisionTest, StandingCirclesCollideWithLivingBlockersAndThenTheField) {
  world.units = {{At(1, V(0, 0), 0.5f, EB_Team::Player1)},
                 {At(2, V(4, 0), 0.5f, EB_Team::Enemy)},
                 {At(3, V(-4, 0), 0.5f, EB_Team::Player1)},
                 {At(4, V(0, 4), 0.5f, EB_Team::Enemy), true, false, false, false},
                 {At(5, V(8, 8), 1.0f, EB_Team::World), false, false, true}};
  struct Case {
    const char* name;
    int32_t id;
    CGridVector at;
    float radius;
    bool sameTeam;
    Mode mode;
    bool collides;
  };
  // Two radii of 0.5 add up to 1.0: centres exactly that far apart only touch and are free, 0.99
  // overlaps. With the radius -3 taken as 0, (0.49, 0) lies inside unit 1's 0.5, and (14.5, 0) is
  // inside the floor, which ends at 15.
  const std::vector<Case> cases = {
      {"centres 1.0 apart", 9, V(1.0f, 0), 0.5f, false, Mode::BLOCK, false},
      {"centres 0.99 apart", 9, V(0.99f, 0), 0.5f, false, Mode::BLOCK, true},
      {"the asker at its own place", 1, V(0, 0), 0.5f, false, Mode::BLOCK, false},
      {"an ally on the spot, allies passed", 3, V(0.5f, 0), 0.5f, true, Mode::BLOCK, false},
      {"an enemy on the spot, allies passed", 3, V(3.5f, 0), 0.5f, true, Mode::BLOCK, true},
      {"a dead unit is no obstacle", 9, V(0, 4), 0.5f, false, Mode::BLOCK, false},
      {"a negative radius counts as 0", 9, V(0.49f, 0), -3, false, Mode::BLOCK, true},
      {"on the field too", 9, V(14.5f, 0), -3, false, Mode::BLOCK, false},
      {"spawn blockers only in the spawn mode", 9, V(8, 8.5f), 0.2f, false, Mode::SPAWN_BLOCK, true},
      {"a spawn blocker does not block standing", 9, V(8, 8.5f), 0.2f, false, Mode::BLOCK, false},
      {"the field's block box", 9, V(0, -8), 0.2f, false, Mode::BLOCK, true},
      {"off the floor", 9, V(20, 0), 0.2f, false, Mode::BLOCK, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(collision.IsObjectCollides(c.id, c.at, U(c.radius), false, c.sameTeam, c.mode), c.collides);
  }
  // The spot is inside the block box, so a free answer shows that the field was left out.
  EXPECT_FALSE(collision.IsObjectCollides(9, V(0, -8), U(0.2f), true)) << "units only";
  EXPECT_FALSE(collision.IsObjectCollides(9, V(0, 0), U(0.5f), false, false, Mode::BLOCK, true))
      << "the field only: the unit there is not asked";
  EXPECT_TRUE(collision.IsObjectCollides(9, V(0, -8), U(0.2f), false, false, Mode::BLOCK, true));
  // Both restrictions together leave nothing to ask, so even the block box does not count.
  EXPECT_FALSE(collision.IsObjectCollides(9, V(0, -8), U(0.2f), true, false, Mode::BLOCK, true));
  const std::vector<int32_t> bypass = {1};
  // Unit 1 is 0.2 away but on the list, and the next living blockers are more than 3 away.
  EXPECT_FALSE(collision.IsObjectCollides(9, V(0.2f, 0), U(0.5f), false, false, Mode::BLOCK, false, &bypass));
}

// The mover is unit 1 of Player1 in the table. Obstacles lie on separate heights, so a level path
// meets one of them at a time.
TEST_F(CollisionTest, PathsAreBlockedByTheUnitsTheModeNamesWithinTheSkinAndThenByTheField) {
  // Shares the mover's team on purpose: ENEMY mode lets the path through and FIELD mode stops it,
  // which tells the two rules apart.
  Unit fieldRock = At(4, V(0, 3), 0.5f, EB_Team::Player1);
  fieldRock.m_targetable = false;
  fieldRock.m_block = true;
  world.units = {{At(1, V(-6, 0), 0.5f, EB_Team::Player1)},
                 {At(2, V(0, 0), 1.0f, EB_Team::Enemy)},
                 {At(3, V(0, -3), 0.5f, EB_Team::Enemy), false, true},
                 {fieldRock},
                 {At(5, V(0, 5), 1.0f, EB_Team::Enemy), true, false, false, false}};
  struct Case {
    const char* name;
    CGridVector from, to;
    Pass mode;
    Passing passing;
    bool blocked;
  };
  // Unit 2 has radius 1 at the origin, so a path at y = 1.005 misses it by 0.005 and still counts
  // as blocked, while one at 1.02 is free; the tolerance lies between. The hole rows show that
  // walkers and projectiles use different unit lists and different field tests. In the NONE row
  // the path crosses the block box and is free all the same.
  const std::vector<Case> cases = {
      {"0.005 outside a blocker's radius", V(-5, 1.005f), V(5, 1.005f), Pass::ENEMY, Passing::UNIT, true},
      {"0.02 outside a blocker's radius", V(-5, 1.02f), V(5, 1.02f), Pass::ALL, Passing::UNIT, false},
      {"grazing a dead unit", V(-5, 5), V(5, 5), Pass::ALL, Passing::UNIT, false},
      {"a hole unit stops a walker", V(-5, -3), V(5, -3), Pass::ALL, Passing::UNIT, true},
      {"a hole unit lets a projectile pass", V(-5, -3), V(5, -3), Pass::ALL, Passing::PROJECTILE, false},
      {"field mode: an enemy does not block", V(-5, 0), V(5, 0), Pass::FIELD, Passing::UNIT, false},
      {"field mode: a field obstacle does", V(-5, 3), V(5, 3), Pass::FIELD, Passing::UNIT, true},
      {"enemy mode: an ally obstacle does not", V(-5, 3), V(5, 3), Pass::ENEMY, Passing::UNIT, false},
      {"none: even through a field obstacle", V(-5, 3), V(5, 3), Pass::NONE, Passing::UNIT, false},
      {"the mover itself never blocks", V(-7, 0), V(-6, 0.2f), Pass::ALL, Passing::UNIT, false},
      {"the field's block box", V(-5, -8), V(5, -8), Pass::NONE, Passing::UNIT, false},
      {"the field's block box stops a walker", V(-5, -8), V(5, -8), Pass::ENEMY, Passing::UNIT, true},
      {"and a projectile", V(-5, -8), V(5, -8), Pass::ENEMY, Passing::PROJECTILE, true},
      {"the field's hole stops a walker", V(-5, 8), V(5, 8), Pass::FIELD, Passing::UNIT, true},
      {"but not a projectile", V(-5, 8), V(5, 8), Pass::FIELD, Passing::PROJECTILE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(collision.AnyCrossLine(1, c.from, c.to, c.mode, c.passing), c.blocked);
  }
  // Unit 2 is the one obstacle on y = 0 apart from the mover, so skipping it frees the path.
  const std::vector<int32_t> filter = {2};
  EXPECT_FALSE(collision.AnyCrossLine(1, &filter, V(-5, 0), V(5, 0), Pass::ALL, Passing::UNIT));
  // Nothing lies on this short path; the unknown mover alone makes it blocked.
  EXPECT_TRUE(collision.AnyCrossLine(77, V(-5, -5), V(-4, -5), Pass::ALL, Passing::UNIT))
      << "a mover outside the world is blocked";
  EXPECT_FALSE(collision.AnyCrossLine(1, V(-5, 0), V(5, 0), static_cast<Pass>(9), Passing::PROJECTILE))
      << "an unknown block mode blocks with no unit";
  // An unknown kind of passing object returns before units and field are asked, so the block box
  // on this path does not stop it.
  EXPECT_FALSE(collision.AnyCrossLine(1, V(-5, -8), V(5, -8), Pass::ALL, static_cast<Passing>(5)));
}

TEST_F(CollisionTest, LentCirclesComeBackForTheNextCaller) {
  auto circle = collision.GetCollisionCircle();
  CCollision2D_Circle* lent = circle.get();
  circle->m_radius(U(2));
  collision.ReleaseCollisionCircle(circle);
  // Giving a circle back also empties the caller's pointer, so it cannot be used by mistake after
  // the next caller has borrowed it.
  EXPECT_EQ(circle, nullptr);
  auto again = collision.GetCollisionCircle();
  // The same object returns, which shows that the pool reuses circles instead of making new ones.
  EXPECT_EQ(again.get(), lent);
}

}  // namespace
