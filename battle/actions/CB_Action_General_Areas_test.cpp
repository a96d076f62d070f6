// The area shapes: what a circle, a line, a single circle and a single line hit, how each
// completes a node and when it accepts one, and their reach.
#include "battle/actions/CB_Action_General_Areas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/actions/ActionTestSupport.h"

namespace {

using actiontest::Make;
using actiontest::Row;

class AreaShapeTest : public actiontest::ActionFixture {
 protected:
  // Wraps the area text in a one-action row; further fields go into more, which must bring its own
  // leading comma because it is appended directly after the area.
  std::shared_ptr<CB_Action_Hit> Hit(const std::string& area, const std::string& more = "") {
    return Make<CB_Action_Hit>(Row("_Action_A", EB_ActionType::Hit, "{\"Area\":" + area + more + "}"));
  }
};

TEST_F(AreaShapeTest, ACircleHitsWhatOverlapsItStrictly) {
  auto u = Put(EB_Team::Player1, CGridVector(-5, 0));
  auto action = Hit(R"({"Type":"CIRCLE","Radius":1,"NetDistance":9})");
  struct Case {
    float x;
    bool hit;
  };
  // The radii add up to 1 + 0.5 = 1.5. A centre exactly that far away only touches and is no hit,
  // while 1.49 overlaps on either side.
  for (const Case& c : {Case{1.5f, false}, Case{1.49f, true}, Case{-1.49f, true}}) {
    auto target = Put(EB_Team::Enemy, CGridVector(c.x, 0), 0.5f);
    auto node = Plan(action, u, CGridVector(0, 0));
    EXPECT_EQ(action->TargetHit(u, target, node), c.hit) << c.x;
    manager->TrueWorldData()->KillUnit(target);
  }
}

TEST_F(AreaShapeTest, ACircleAcceptsAimsWithinItsDistances) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  struct Case {
    const char* area;
    CGridVector aim;
    bool valid;
  };
  const std::vector<Case> cases = {
      {R"({"Type":"CIRCLE","NetDistance":3})", CGridVector(3, 0), true},
      {R"({"Type":"CIRCLE","NetDistance":3})", CGridVector(3.01f, 0), false},
      {R"({"Type":"CIRCLE","NetDistance":3,"NetMinDistance":1})", CGridVector(1, 0), true},
      {R"({"Type":"CIRCLE","NetDistance":3,"NetMinDistance":1})", CGridVector(0.99f, 0), false},
      // The aimed circle must find room on the field.
      {R"({"Type":"CIRCLE","NetDistance":30,"Radius":1,"ActionAreaBlock":"ALL"})", CGridVector(14.5f, 0), false},
      {R"({"Type":"CIRCLE","NetDistance":30,"Radius":1,"ActionAreaBlock":"ALL"})", CGridVector(10, 0), true},
  };
  // The unit stands at the origin, so the aim's x is the distance compared. In the two field cases
  // the limit of 30 is far off, which leaves the room on the field to decide.
  for (const Case& c : cases) {
    auto action = Hit(c.area);
    EXPECT_EQ(action->Valid(u, Plan(action, u, c.aim)), c.valid) << c.area << " at " << c.aim.x.unit;
  }
  // The reach is the distance plus the area's own radius.
  EXPECT_FLOAT_EQ(Hit(R"({"Type":"CIRCLE","NetDistance":3,"Radius":1.5})")->MaxRange(u).unit, 4.5f);
}

TEST_F(AreaShapeTest, ALineIsABandAlongItsDirection) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  // Width 0.5 in the distance mode, from 0 to 4 along +x.
  auto action = Hit(R"({"Type":"LINE","Width":0.5,"NetDistance":4,"NetMinDistance":0})");
  struct Case {
    CGridVector at;
    bool hit;
  };
  const std::vector<Case> cases = {{CGridVector(2, 0.6f), true},
                                   {CGridVector(2, 0.8f), false},
                                   {CGridVector(-0.3f, 0), false},
                                   {CGridVector(4.1f, 0), true},
                                   {CGridVector(4.3f, 0), false}};
  for (const Case& c : cases) {
    auto target = Put(EB_Team::Enemy, c.at, 0.2f);
    auto node = Plan(action, u, CGridVector(1, 0));
    EXPECT_EQ(action->TargetHit(u, target, node), c.hit) << c.at.x.unit << "," << c.at.y.unit;
    // The default (9, 9) differs from both expected points, so a missing key cannot pass for a
    // stored value.
    EXPECT_EQ(node->m_param->GetGridVector("lineStart", CGridVector(9, 9)), CGridVector(0, 0));
    // The aim was only (1, 0), yet the line ends at 4: in this mode the max distance sets its end.
    EXPECT_EQ(node->m_param->GetGridVector("lineEnd", CGridVector(9, 9)), CGridVector(4, 0));
    manager->TrueWorldData()->KillUnit(target);
  }
}

TEST_F(AreaShapeTest, ALineReachesAsFarAsItCan) {
  auto u = Put(EB_Team::Player1, CGridVector(1, 1));
  auto action = Hit(R"({"Type":"LINE","Width":0.5,"NetDistance":5})");
  auto node = Plan(action, u, CGridVector(1, 3));
  // The aim gives the direction (0, 1), and five units from (1, 1) along it end at (1, 6).
  EXPECT_EQ(node->m_actionPosition, CGridVector(1, 6));
  EXPECT_NEAR(action->MaxRange(u).unit, std::sqrt(25.0f + 0.25f), 1e-5f);
  // A fixed-length line keeps its aim; its reach adds its length.
  auto fixed = Hit(R"({"Type":"LINE","Width":0.5,"Length":2,"NetDistance":3})");
  auto fixedNode = Plan(fixed, u, CGridVector(1, 3));
  EXPECT_EQ(fixedNode->m_actionPosition, CGridVector(1, 3));
  // Distance 3 plus length 2 makes 5, so the far corner is as distant as that of the line above
  // with distance 5.
  EXPECT_NEAR(fixed->MaxRange(u).unit, std::sqrt(25.0f + 0.25f), 1e-5f);
}

TEST_F(AreaShapeTest, AFixedLengthLineStartsAtTheAim) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto action = Hit(R"({"Type":"LINE","Width":0.5,"Length":2,"Offset":1,"NetDistance":9})");
  auto node = Plan(action, u, CGridVector(3, 0));
  // The band runs from 4 to 6, since the offset of 1 is counted from the aim at 3. A target at 3.5
  // reaches only to 3.7, and one at 6.5 only back to 6.3.
  for (auto [x, hit] : {std::pair{3.5f, false}, std::pair{4.5f, true}, std::pair{5.9f, true}, std::pair{6.5f, false}}) {
    auto target = Put(EB_Team::Enemy, CGridVector(x, 0), 0.2f);
    EXPECT_EQ(action->TargetHit(u, target, node), hit) << x;
    manager->TrueWorldData()->KillUnit(target);
  }
  EXPECT_EQ(node->m_param->GetGridVector("lineStart", CGridVector()), CGridVector(4, 0));
  EXPECT_EQ(node->m_param->GetGridVector("lineEnd", CGridVector()), CGridVector(6, 0));
}

TEST_F(AreaShapeTest, TheLinesRectangleIsKeptWhileItsSizeStays) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto target = Put(EB_Team::Enemy, CGridVector(2, 0), 0.2f);
  auto action = Hit(R"({"Type":"LINE","Width":0.5,"NetDistance":4})");
  // The shape object is fetched by area type and shared by both actions below, which is why its
  // rectangle can be watched from outside.
  auto& line = static_cast<CB_Action_General::AreaHit_Line&>(*CB_Action_General::GetAreaHit(EAreaType::LINE));
  // The hit result is ignored; the call is made for the preparation that builds the rectangle.
  action->TargetHit(u, target, Plan(action, u, CGridVector(1, 0)));
  // Holding the pointer keeps the first rectangle alive, so a later one cannot reuse its address
  // and the final comparison is reliable.
  auto kept = line.Rectangle();
  action->TargetHit(u, target, Plan(action, u, CGridVector(0, 1)));
  EXPECT_EQ(line.Rectangle(), kept) << "turned, not resized";
  auto wider = Hit(R"({"Type":"LINE","Width":0.7,"NetDistance":4})");
  // Length and centre are as before; the width alone makes the rectangle differ.
  wider->TargetHit(u, target, Plan(wider, u, CGridVector(1, 0)));
  EXPECT_NE(line.Rectangle(), kept);
}

TEST_F(AreaShapeTest, ASingleCircleHitsTheChosenAndItsSplash) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto chosen = Put(EB_Team::Enemy, CGridVector(3, 0), 0.5f);
  auto beside = Put(EB_Team::Enemy, CGridVector(4.2f, 0), 0.3f);
  auto away = Put(EB_Team::Enemy, CGridVector(6, 0), 0.3f);
  struct Case {
    const char* area;
    std::vector<int32_t> expected;
  };
  // Without a radius only the chosen unit is hit. With radius 1 the neighbour is 1.2 away, less
  // than 1 + 0.3, while the third unit at distance 3 stays out.
  const std::vector<Case> cases = {
      {R"({"Type":"SINGLE","NetDistance":9})", {chosen->m_id}},
      {R"({"Type":"SINGLE","NetDistance":9,"Radius":1})", {chosen->m_id, beside->m_id}},
  };
  for (const Case& c : cases) {
    auto action = Hit(c.area);
    auto node = Plan(action, u, CGridVector(1, 0), chosen);
    EXPECT_EQ(node->m_actionPosition, chosen->m_position);
    EXPECT_EQ(actiontest::Ids(action->GetTarget(u, node, nullptr)), c.expected) << c.area;
  }
  // An id that names no unit any more is passed over.
  auto action = Hit(R"({"Type":"SINGLE","NetDistance":9,"Radius":1})");
  auto node = Plan(action, u, CGridVector(1, 0), chosen);
  // Added after planning, so the hit pass is what meets the unknown id; the chosen unit and its
  // splash must come out unchanged.
  node->m_TargetUnitIds.push_back(9999);
  EXPECT_EQ(actiontest::Ids(action->GetTarget(u, node, nullptr)),
            (std::vector<int32_t>{chosen->m_id, beside->m_id}));
  (void)away;
}

TEST_F(AreaShapeTest, AMovableSingleCircleApproachesItsTarget) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0), 0.5f, true);
  auto target = Put(EB_Team::Enemy, CGridVector(4, 0), 0.5f, true);
  auto action = Hit(R"({"Type":"SINGLE","Move":true,"NetDistance":9})");
  auto node = Plan(action, u, CGridVector(4, 0), target);
  // The nearest free field point to the target within 1.2 of (3, 0).
  EXPECT_LE(CGridVector::Distance(node->m_posUnitEnd, CGridVector(3, 0)).unit, 1.2f + 1e-4f);
  // The two radii of 0.5 add up to 1, so the end position does not overlap the target; the small
  // margin absorbs rounding.
  EXPECT_GE(CGridVector::Distance(node->m_posUnitEnd, target->m_position).unit, 1.0f - 1e-4f);
  // Walled in by blockers: one unit radius short of the target.
  for (CGridVector p : {CGridVector(3, 0), CGridVector(2, 0), CGridVector(3, 1), CGridVector(3, -1), CGridVector(2, 1),
                        CGridVector(2, -1), CGridVector(4, 1), CGridVector(4, -1)})
    Put(EB_Team::Enemy, p, 0.9f, true);
  // Planned again with the same aim and target, so only the blockers can change the outcome: 4 -
  // 0.5 = 3.5.
  node = Plan(action, u, CGridVector(4, 0), target);
  EXPECT_EQ(node->m_posUnitEnd, CGridVector(3.5f, 0));
  // Without a target: twice the radius short of the aim.
  auto free = Plan(action, u, CGridVector(0, 4));
  // The blockers are still standing, but without a target no field points are searched: 4 - 2 *
  // 0.5 = 3.
  EXPECT_EQ(free->m_posUnitEnd, CGridVector(0, 3));
}

TEST_F(AreaShapeTest, SingleShapesAcceptAChosenTargetWithinTheirRing) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto enemy = Put(EB_Team::Enemy, CGridVector(1, 0), 0.5f);
  auto ally = Put(EB_Team::Player1, CGridVector(0, 1), 0.5f);
  struct Case {
    const char* area;
    CB_UnitObject::UnitPtr target;
    bool valid;
  };
  // The enemy's body spans 0.5 to 1.5 from the unit. A min of 2 encloses it and refuses, 1.4 does
  // not, and a max of 0.4 falls short of its near edge. The ally is in reach but fails on its
  // team, and a missing target fails before any distance counts.
  const std::vector<Case> cases = {
      {R"({"Type":"SINGLE","NetDistance":3,"NetMinDistance":2})", enemy, false},
      {R"({"Type":"SINGLE","NetDistance":3,"NetMinDistance":1.4})", enemy, true},
      {R"({"Type":"SINGLE_LINE","NetDistance":3,"NetMinDistance":2})", enemy, false},
      {R"({"Type":"SINGLE_LINE","NetDistance":3,"NetMinDistance":1.4})", enemy, true},
      {R"({"Type":"SINGLE","NetDistance":0.4})", enemy, false},
      {R"({"Type":"SINGLE","NetDistance":3})", ally, false},
      {R"({"Type":"SINGLE","NetDistance":3})", nullptr, false},
      {R"({"Type":"SINGLE_LINE","NetDistance":3})", nullptr, false},
  };
  for (const Case& c : cases) {
    auto action = Hit(c.area);
    auto node = Plan(action, u, c.target ? c.target->m_position : CGridVector(1, 0), c.target);
    EXPECT_EQ(action->Valid(u, node), c.valid) << c.area << (c.target == ally ? " ally" : "");
  }
  // A dead chosen target fails "at least one", a living one passes.
  auto action = Hit(R"({"Type":"SINGLE","NetDistance":3,"TargetingMode":"AT_LEAST_ONE"})");
  auto node = Plan(action, u, enemy->m_position, enemy);
  EXPECT_TRUE(action->Valid(u, node));
  enemy->m_hp = 0;
  enemy->Kill();
  // The node is not planned again: the same ids are judged by the target's state at the moment of
  // the call.
  EXPECT_FALSE(action->Valid(u, node));
}

TEST_F(AreaShapeTest, ASingleLineAimsAtItsTargetAndReachesOn) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto target = Put(EB_Team::Enemy, CGridVector(0, 2), 0.5f);
  auto action = Hit(R"({"Type":"SINGLE_LINE","Width":0.3,"NetDistance":5})");
  // The aim points along +x on purpose, away from the target, to show that the target's position
  // replaces it.
  auto node = Plan(action, u, CGridVector(3, 0), target);
  EXPECT_EQ(node->m_direction, CGridVector(0, 1));
  // The target is 2 away, and the aim goes on past it to the full distance of 5.
  EXPECT_EQ(node->m_actionPosition, CGridVector(0, 5));
  // A plain line of this width would give the root of 25.09, slightly more than 5, so the check
  // tells the two formulas apart.
  EXPECT_FLOAT_EQ(action->MaxRange(u).unit, 5.0f);
}

}  // namespace
