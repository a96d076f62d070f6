#include "battle/ai/CB_AI_PathSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "battle/field/FieldTestSupport.h"
#include "engine/base/Debug.h"

namespace {

using Search = CB_AI_PathSearch;
CGridVector V(float x, float y) { return CGridVector(x, y); }
CGridUnit U(float v) { return CGridUnit(v); }

// A clock that moves on by a fixed step each time it is read.
class SteppingClock : public IB_AIClock {
 public:
  explicit SteppingClock(double step) : step_(step) {}
  double NowMilliseconds() override { return now_ += step_; }

 private:
  double step_;
  double now_ = 0.0;
};

// The living units of a test as the collision queries see them.
class TestWorld : public ICB_CollisionWorld {
 public:
  std::vector<Unit> units;
  const Unit* FindUnit(int32_t id) const override {
    for (const auto& u : units)
      if (u.id == id) return &u;
    return nullptr;
  }
  void GetHealthyUnitBlockUnits(std::vector<Unit>& out) const override { out = units; }
  void GetHealthySpawnBlockUnits(std::vector<Unit>& out) const override { out.clear(); }
  void GetHealthyProjectileBlockUnits(std::vector<Unit>& out) const override { out = units; }
  void Add(int32_t id, CGridVector p, EB_Team team, float radius = 0.5f) {
    Unit u;
    u.id = id;
    u.m_position = p;
    u.m_radius = U(radius);
    u.team = team;
    u.m_block = true;
    units.push_back(u);
  }
};

class PathSearchTest : public fieldtest::FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    // A 21 × 21 floor with a wall of block from (3, -3) to (3, 3).
    Make(fieldtest::FieldTree("[{AreaUsage: FIELD, Position: [0, 0], Size: [21, 21]},"
                              " {AreaUsage: BLOCK, Position: [3, 0], Size: [1, 7]}]",
                              "[]", "  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n"));
    collision = std::make_shared<CB_Manager_Collision>([this] { return &world; });
    field = std::make_shared<CB_AIBattleField>(CBS_Manager::Instance()->m_fieldMarker.Get(), collision);
    world.Add(1, V(0, 0), EB_Team::Enemy);
  }

  Search::Request Request(CGridVector target, int32_t maxDepth, int32_t maxIteration) {
    Search::Request r;
    r.self = {1, V(0, 0), U(0.5f)};
    r.target = {2, target, U(0.5f)};
    r.moveDistance = U(1.5f);
    r.leastDistance = U(1.0f);
    r.maxDepth = maxDepth;
    r.maxIteration = maxIteration;
    return r;
  }

  // Runs the search to its end by hand; returns the frames it paused for.
  int Run(const Search::Request& r, Search::GetTraceTargetTargetResult& out) {
    auto output = std::make_shared<Search::GetTraceTargetTargetResult>();
    int frames = 0;
    for (auto task = Search::GetTraceTargetPath(field, r, output); task.MoveNext();) ++frames;
    out = *output;
    return frames;
  }

  TestWorld world;
  std::shared_ptr<CB_Manager_Collision> collision;
  std::shared_ptr<CB_AIBattleField> field;
};

TEST_F(PathSearchTest, EndsAsItsLimitsAndTheFieldSay) {
  struct Case {
    const char* name;
    CGridVector target;
    int32_t maxDepth;
    int32_t maxIteration;
    bool succeed;
    int pathPoints;  // -1: no path at all
    const char* log;
  };
  const Case cases[] = {
      {"within reach at the start", V(1, 0), 4, 100, true, -1, nullptr},
      {"depth 4 stops at a three-step path", V(8, 8), 4, 100, false, 3, "Path Finding Interation: Too Far"},
      {"iteration 0 selects only the start", V(8, 8), 0, 0, false, -1, "Path Finding Interation: Too Much"},
      {"no depth limit reaches the target", V(8, 0), 0, 400, true, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    Search::GetTraceTargetTargetResult out;
    Run(Request(c.target, c.maxDepth, c.maxIteration), out);
    EXPECT_EQ(out.Succeed, c.succeed);
    if (c.pathPoints < 0) {
      EXPECT_EQ(out.Path, nullptr);
    } else {
      ASSERT_NE(out.Path, nullptr);
      if (c.pathPoints > 0) {
        EXPECT_EQ(static_cast<int>(out.Path->size()), c.pathPoints);
      }
    }
    if (c.log) {
      EXPECT_EQ(log.Count(engine::LogType::Log, c.log), 1u);
    }
  }
}

TEST_F(PathSearchTest, APathGoesAroundTheWallInSteps) {
  Search::GetTraceTargetTargetResult out;
  const auto r = Request(V(8, 0), 0, 400);
  Run(r, out);
  ASSERT_TRUE(out.Succeed);
  ASSERT_NE(out.Path, nullptr);
  CGridVector at = r.self.position;
  for (CGridVector p : *out.Path) {
    EXPECT_LE(CGridVector::Distance(at, p).unit, 1.5f);
    EXPECT_FALSE(p.x.unit >= 2.5f && p.x.unit <= 3.5f && std::fabs(p.y.unit) <= 3.5f) << "through the wall";
    at = p;
  }
  EXPECT_TRUE(Search::TraceTargetCheck_CloseUp(r.self, r.target, at, r.leastDistance));
  EXPECT_FALSE(Search::TraceTargetCheck_CloseUp(r.self, r.target, out.Path->at(out.Path->size() - 2), r.leastDistance));
}

TEST_F(PathSearchTest, PausesPastItsFrameBudgetAndFindsTheSamePath) {
  Search::GetTraceTargetTargetResult fast, slow;
  EXPECT_EQ(Run(Request(V(8, 0), 0, 400), fast), 0);
  IB_AIClock::Set(std::make_shared<SteppingClock>(5.0));  // each read is 5 ms after the last
  const int frames = Run(Request(V(8, 0), 0, 400), slow);
  EXPECT_GT(frames, 0);
  ASSERT_TRUE(fast.Path && slow.Path);
  EXPECT_EQ(*fast.Path, *slow.Path);
}

// The debug step view shows each selected node's path as red markers while the search runs, finds
// the same path, and leaves no marker behind once the search ends.
TEST_F(PathSearchTest, TheDebugStepViewMarksEachStepAndLeavesNothingBehind) {
  Search::GetTraceTargetTargetResult plain;
  Run(Request(V(8, 0), 0, 400), plain);
  Search::tooglePathFindingStep = true;
  auto output = std::make_shared<Search::GetTraceTargetTargetResult>();
  size_t most = 0;
  for (auto task = Search::GetTraceTargetPath(field, Request(V(8, 0), 0, 400), output); task.MoveNext();)
    most = std::max(most, Search::gos.size());
  Search::tooglePathFindingStep = false;
  EXPECT_GE(most, 2u) << "a step's path from the start";
  ASSERT_TRUE(plain.Path && output->Path);
  EXPECT_EQ(*plain.Path, *output->Path);
  EXPECT_TRUE(Search::gos.empty());
}

TEST_F(PathSearchTest, OccupiedPointsBlockTheSearchUnlessTheyAreOwnTeamAndBypassed) {
  // The target at (8, 0) is ringed by its own team: no free point is left near it.
  int32_t id = 10;
  world.Add(2, V(8, 0), EB_Team::Player1);
  for (float dx = -2; dx <= 2; ++dx)
    for (float dy = -2; dy <= 2; ++dy)
      if (dx != 0 || dy != 0) world.Add(id++, V(8 + dx, dy), EB_Team::Player1);
  engine::LogCapture log;
  Search::GetTraceTargetTargetResult out;
  Run(Request(V(8, 0), 0, 400), out);
  EXPECT_FALSE(out.Succeed);
  EXPECT_EQ(out.Path, nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Log, "Path Finding: No Nearby Point"), 1u);

  // A line of allies across the way: blocked without bypass, walked through with it.
  world.units.resize(1);
  for (float y = -10; y <= 10; ++y) world.Add(id++, V(-3, y), EB_Team::Enemy);
  auto r = Request(V(-6, 0), 0, 400);
  Run(r, out);
  EXPECT_FALSE(out.Succeed) << "the line closes the field";
  r.bypassSameTeamBlock = true;
  Run(r, out);
  EXPECT_TRUE(out.Succeed);
}

// A target behind the wall, far beyond one move: each move toward it is one move long at most,
// never crosses the wall and keeps to one way round it, and move after move the unit comes to a
// place from which it reaches the target. The search's own path can run round either end of the
// wall from one turn to the next, and its moves then go back and forth at the wall.
TEST_F(PathSearchTest, ApproachesToATargetBeyondOneMoveGoRoundTheWallToIt) {
  struct Case {
    const char* name;
    CGridVector start;
    CGridVector target;
  };
  const Case cases[] = {
      {"straight behind the wall", V(1.5f, 0), V(6, 0)},
      {"behind the wall's end", V(1, 2), V(5, 3)},
      {"in the open", V(-6, -6), V(6, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Request(c.target, 0, 0);
    r.self.position = c.start;
    world.units[0].m_position = c.start;
    float side = 0.0f;
    bool arrived = false;
    for (int move = 0; move < 20 && !arrived; ++move) {
      SCOPED_TRACE(move);
      const auto to = Search::ClosestApproach(*field, r);
      ASSERT_TRUE(to.has_value());
      EXPECT_LE(CGridVector::Distance(r.self.position, *to).unit, 1.5f + 1e-4f);
      EXPECT_FALSE(field->AnyCrossLine(1, r.self.position, *to, r.passBlock, r.passing)) << "through the wall";
      // Once it has taken a side of the wall, it keeps to it.
      if (to->y.unit != 0.0f && std::fabs(to->x.unit - 3.0f) < 2.0f) {
        if (side == 0.0f) side = to->y.unit;
        EXPECT_GT(side * to->y.unit, 0.0f) << "back to the other side";
      }
      r.self.position = *to;
      world.units[0].m_position = *to;
      arrived = Search::TraceTargetCheck_CloseUp(r.self, r.target, *to, r.leastDistance);
    }
    EXPECT_TRUE(arrived);
  }
}

// Two halls joined along a wall with a gap, as the ruins are: no point stands on the seam, so only
// a whole move crosses from one hall to the other. A unit behind the wall's near end walks through
// the gap to the target in the far hall.
TEST_F(PathSearchTest, ApproachesCrossASeamWithAWholeMove) {
  CBS_FieldMarker* halls = Field(
      "[{AreaUsage: FIELD, Position: [-6, 0], Size: [12, 14]}, {AreaUsage: FIELD, Position: [6, 0], Size: [12, 14]},"
      " {AreaUsage: BLOCK, Position: [0, 4], Size: [1, 5]}, {AreaUsage: BLOCK, Position: [0, -4.5], Size: [1, 4]}]");
  ASSERT_TRUE(halls);
  CB_AIBattleField ruins(halls, collision);
  auto r = Request(V(8, 5), 0, 0);
  r.moveDistance = U(3.0f);
  r.self.position = V(-2, 4);
  world.units[0].m_position = r.self.position;
  bool arrived = false;
  for (int move = 0; move < 10 && !arrived; ++move) {
    SCOPED_TRACE(move);
    const auto to = Search::ClosestApproach(ruins, r);
    ASSERT_TRUE(to.has_value());
    EXPECT_LE(CGridVector::Distance(r.self.position, *to).unit, 3.0f + 1e-4f);
    EXPECT_FALSE(ruins.AnyCrossLine(1, r.self.position, *to, r.passBlock, r.passing)) << "through the wall";
    r.self.position = *to;
    world.units[0].m_position = *to;
    arrived = Search::TraceTargetCheck_CloseUp(r.self, r.target, *to, r.leastDistance);
  }
  EXPECT_TRUE(arrived);
}

TEST_F(PathSearchTest, NoApproachWhenNoPlaceReachesTheTargetOrTheUnitIsNearestAlready) {
  // A target ringed by units: no point to reach it from.
  int32_t id = 10;
  for (float dx = -2; dx <= 2; ++dx)
    for (float dy = -2; dy <= 2; ++dy)
      if (dx != 0 || dy != 0) world.Add(id++, V(8 + dx, dy), EB_Team::Player1);
  EXPECT_FALSE(Search::ClosestApproach(*field, Request(V(8, 0), 0, 0)).has_value());
  // Already where it reaches the target: no move nearer.
  world.units.resize(1);
  EXPECT_FALSE(Search::ClosestApproach(*field, Request(V(1, 0), 0, 0)).has_value());
}

TEST(PathSearchHeuristic, FavoursDeepPaths) {
  const CGridVector goal = V(5, 5);
  // Manhattan 10 from the start with one point: 2 × (10 + 10 − 1 − 0).
  EXPECT_FLOAT_EQ(Search::h({V(0, 0)}, V(0, 0), goal), 38.0f);
  // Three points, first step of length 1: 2 × (8 + 10 − 3 − 1).
  EXPECT_FLOAT_EQ(Search::h({V(0, 0), V(1, 0), V(1, 1)}, V(1, 1), goal), 28.0f);
}

}  // namespace
