// A buff that makes its owner act at once: where each placement aims, the fallbacks of an invalid
// aim and the kinds of action they apply to, and the cases in which nothing is performed. The
// buff never stays on its owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/buffs/actions/BuffActionTestSupport.h"
#include "battle/buffs/actions/CB_Buff_DoAction.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/base/Debug.h"

namespace {

using unittest::Params;

class DoActionTest : public buffactiontest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    owner = Actor(EB_Team::Player1, CGridVector(0, 0));
    enemy = Actor(EB_Team::Enemy, CGridVector(2, 0), "Boss");
    // A blast that reaches 3 from its user, and a strike at one unit within 3.
    TableRow("_Test_Blast", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE","Radius":1,"NetDistance":3}})");
    TableRow("_Test_Strike", EB_ActionType::Hit, R"({"Area":{"Type":"SINGLE","NetDistance":3}})");
    TableRow("_Test_Volley", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE","Radius":1,"NetDistance":30}})");
    StartTurn();
  }

  // Attaches a DoAction with the parameters (a JSON object's members; "@x,y" in a member's place
  // is a grid point, as the tables store positions) and returns its record.
  CB_UnitObject::BuffDataPtr Do(const std::string& members, const CB_UnitObject::UnitPtr& caster = nullptr) {
    auto params = Params("{" + members + "}");
    std::vector<std::pair<std::string, CGridVector>> points;
    for (const CSON::ElementPtr& e : params->Elements()) {
      if (e->ElementType() != CSON::Element::EElementType::STRING || e->RawString().rfind('@', 0) != 0) continue;
      float x = 0, y = 0;
      std::sscanf(std::string(e->RawString()).c_str(), "@%f,%f", &x, &y);
      points.emplace_back(e->Key(), CGridVector(x, y));
    }
    for (const auto& [key, point] : points) params->SetGridVector(key, point);
    auto record = owner->AttachBuff(caster ? caster : owner, "DoAction", params);
    EXPECT_TRUE(CB_Buff::GetBuffOnUnit(*owner, "DoAction").empty()) << members;
    return record;
  }

  CB_UnitObject::UnitPtr owner, enemy;
};

TEST_F(DoActionTest, EachPlacementAimsTheActionWhereItSays) {
  auto other = Actor(EB_Team::Enemy, CGridVector(1, 1));
  struct Case {
    std::string members;
    CGridVector aim;
    std::vector<int32_t> targets;
  };
  const std::vector<Case> cases = {
      {R"("ActionId":"_Test_Blast","DoType":"SELF")", CGridVector(0, 0), {owner->m_id}},
      {R"("ActionId":"_Test_Strike","DoType":"UNIT_NAME","TargetedUnitName":"Boss")", CGridVector(2, 0), {enemy->m_id}},
      {R"("ActionId":"_Test_Volley","DoType":"FIELD_ID","TargetedFieldId":"Spot")", CGridVector(12, 12), {}},
      {R"("ActionId":"_Test_Strike","DoType":"ACTION_NODE_OWNER","m_unitId":)" + std::to_string(other->m_id),
       CGridVector(1, 1), {other->m_id}},
      // The triggering node's aim and targets, its first target's place for a single target.
      {R"("ActionId":"_Test_Blast","ResetMove":true,"m_actionPosition":"@1,2","m_TargetUnitIds":[)" + std::to_string(enemy->m_id) + "]",
       CGridVector(1, 2), {enemy->m_id}},
      {R"("ActionId":"_Test_Strike","DoType":"ACTION_NODE","ResetMove":true,"m_actionPosition":"@1,2","m_TargetUnitIds":[)" +
           std::to_string(enemy->m_id) + "]",
       CGridVector(2, 0), {enemy->m_id}},
  };
  for (const Case& c : cases) {
    performed.clear();
    Do(c.members);
    ASSERT_EQ(performed.size(), 1u) << c.members;
    const auto& node = *performed[0].node;
    EXPECT_EQ(performed[0].unitId, owner->m_id) << c.members;
    EXPECT_EQ(node.m_actionPosition, c.aim) << c.members;
    EXPECT_EQ(node.m_unitId, owner->m_id) << c.members;
    EXPECT_EQ(node.m_posUnitStart, owner->m_position) << c.members;
    EXPECT_EQ(node.m_TargetUnitIds, c.targets) << c.members;
  }
}

TEST_F(DoActionTest, TheCasterPlacementTargetsTheUnitThatGaveTheBuff) {
  Do(R"("ActionId":"_Test_Strike","DoType":"BUFF_CASTER")", enemy);
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_EQ(performed[0].node->m_TargetUnitIds, std::vector<int32_t>{enemy->m_id});
}

TEST_F(DoActionTest, NothingIsPerformedWhenTheRowTheTargetOrTheTurnIsMissing) {
  engine::LogCapture log;
  const std::vector<std::string> cases = {
      R"("ActionId":"_Test_NoSuchRow","DoType":"SELF")",
      // No row named and a triggering node without an action.
      R"("DoType":"SELF")",
      R"("ActionId":"_Test_Strike","DoType":"UNIT_NAME","TargetedUnitName":"Nobody")",
      R"("ActionId":"_Test_Strike","DoType":"UNIT_ID","TargetedUnitId":"_Unit_Nobody")",
      R"("ActionId":"_Test_Strike","DoType":"ACTION_NODE_OWNER","m_unitId":999)",
      // Without "ResetMove" the triggering node's own action decides the move; it has none.
      R"("ActionId":"_Test_Blast","DoType":"ACTION_NODE")",
  };
  for (const std::string& c : cases) Do(c);
  EXPECT_TRUE(performed.empty());
  EXPECT_TRUE(log.Contains("Target not found"));

  manager->m_currentTurnDataTrue.reset();
  Do(R"("ActionId":"_Test_Strike","DoType":"SELF")");
  EXPECT_TRUE(performed.empty());
}

TEST_F(DoActionTest, ADoTypeIsReadByItsNameOnly) {
  // 1 is SELF's number, which counts as missing: the triggering node's placement aims at (1, 2).
  Do(R"("ActionId":"_Test_Blast","ResetMove":true,"DoType":1,"m_actionPosition":"@1,2")");
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_EQ(performed[0].node->m_actionPosition, CGridVector(1, 2));
}

TEST_F(DoActionTest, AnAreaNameThatNamesNoAreaFallsBackToTheTriggeringNode) {
  Do(R"("ActionId":"_Test_Blast","ResetMove":true,"DoType":"FIELD_ID","TargetedFieldId":"Nowhere","m_actionPosition":"@0,3")");
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_EQ(performed[0].node->m_actionPosition, CGridVector(0, 3));
}

TEST_F(DoActionTest, FallbacksFindTheNearestValidPlaceOrTargetForTheirKindOfAction) {
  auto far = Actor(EB_Team::Enemy, CGridVector(4, 0));
  struct Case {
    const char* name;
    std::string members;
    bool performs;
    CGridVector aim;
  };
  const std::string farAim = R"("ResetMove":true,"m_actionPosition":"@10,0")";
  const std::string farTarget = farAim + R"(,"m_TargetUnitIds":[)" + std::to_string(far->m_id) + "]";
  const std::vector<Case> cases = {
      {"no fallback", R"("ActionId":"_Test_Blast",)" + farAim, false, {}},
      {"near place", R"("ActionId":"_Test_Blast","TryNearLocationIfNotValid":true,)" + farAim, true, CGridVector(3, 0)},
      // A range given as a plain number is not a length: 8 is used, which reaches (3, 0) from 10.
      {"plain range", R"("ActionId":"_Test_Blast","TryNearLocationIfNotValid":true,"TryNearLocationSearchRange":2,)" + farAim,
       true, CGridVector(3, 0)},
      {"target fallback on an area", R"("ActionId":"_Test_Blast","TryNearTargetIfNotValid":true,)" + farAim, false, {}},
      {"place fallback on a target", R"("ActionId":"_Test_Strike","TryNearLocationIfNotValid":true,)" + farTarget, false, {}},
      // Nearest to (10, 0) first: the unit at 4 is out of reach, the one at 2 is not.
      {"near target", R"("ActionId":"_Test_Strike","TryNearTargetIfNotValid":true,)" + farTarget, true, CGridVector(2, 0)},
  };
  for (const Case& c : cases) {
    performed.clear();
    Do(c.members);
    ASSERT_EQ(performed.size(), c.performs ? 1u : 0u) << c.name;
    if (c.performs) {
      EXPECT_EQ(performed[0].node->m_actionPosition, c.aim) << c.name;
    }
  }
}

TEST_F(DoActionTest, RandomFallbacksAndTheUnitOfAKindDrawFromTheBattlesSeededGenerator) {
  auto twin = Actor(EB_Team::Enemy, CGridVector(0, 2));
  twin->unitData = std::make_shared<CB_UnitData>(*enemy->unitData);
  enemy->unitData = std::make_shared<CB_UnitData>(*enemy->unitData);
  enemy->unitData->m_id = twin->unitData->m_id = "_Unit_Twin";
  const std::vector<std::string> cases = {
      R"("ActionId":"_Test_Strike","DoType":"UNIT_ID","TargetedUnitId":"_Unit_Twin")",
      R"("ActionId":"_Test_Blast","ResetMove":true,"TryRandomLocationIfNotValid":true,"m_actionPosition":"@6,0")",
      R"("ActionId":"_Test_Strike","ResetMove":true,"TryRandomTargetIfNotValid":true,"m_actionPosition":"@9,9", "m_TargetUnitIds":[999])",
  };
  for (const std::string& c : cases) {
    std::vector<CGridVector> aims;
    for (int run = 0; run < 2; ++run) {
      performed.clear();
      manager->ResetCardRandom(77);
      Do(c);
      ASSERT_EQ(performed.size(), 1u) << c;
      aims.push_back(performed[0].node->m_actionPosition);
      EXPECT_LE(CGridVector::Distance(aims.back(), owner->m_position).unit, 3.0f) << c;
    }
    EXPECT_EQ(aims[0], aims[1]) << c;
  }
}

TEST_F(DoActionTest, TheActionRowIsCollectedWithTheStage) {
  auto record = owner->AttachBuff(owner, "LiveEmpty", Params("{}"));
  auto probe = CB_Buff::Create("DoAction");
  auto data = std::make_shared<CB_BuffData>();
  data->m_param = Params(R"({"ActionId":"_Test_Blast"})");
  probe->Setup(nullptr, data);
  auto rows = probe->GetSubDatabaseRowIds();
  ASSERT_TRUE(rows);
  EXPECT_NE(std::find(rows->begin(), rows->end(), CDatabaseRow{EDatabaseType::ACTION, "_Test_Blast"}), rows->end());
  EXPECT_EQ(probe->Priority(), 5000);
  (void)record;
}

}  // namespace
