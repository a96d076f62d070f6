// The action factory and the general action: the class made for each type, the action kept on
// its row, the preview id, target gathering and order, validity, the buffs attached per timing,
// the two passes of a performance on the battle step queue, and rows that are bad input.
#include "battle/actions/CB_Action_General.h"

#include <gtest/gtest.h>

#include "battle/actions/ActionTestSupport.h"
#include "battle/actions/CB_Action_Skip.h"
#include "battle/actions/CB_Action_Wait.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/base/Debug.h"

namespace {

using actiontest::Ids;
using actiontest::Make;
using actiontest::Row;
using actiontest::WatchedHit;
using Timing = CBuffDescData::BuffTiming;

// Adds nothing of its own: manager, Put, Plan and the stepping helpers come from ActionFixture,
// and gtest builds a fresh fixture object for each TEST_F.
class GeneralActionTest : public actiontest::ActionFixture {};

// Makes its unit the one target worth choosing.
class TestTauntBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestTaunt"; }
  // Adds to the incoming score, so any start value above -10 ends above 0, which is what marks a
  // taunt while a unit is choosing.
  float OnBeingTargetScore(const UnitPtr&, float score) override { return score + 10.0f; }
};
CLIENT_REGISTER_BUFF(TestTauntBuff, "TestTaunt");

// Takes one off every action's SP cost.
class TestCheaperBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestCheaper"; }
  void OnGetActionDataParameter(EActionDataParameter parameter, const std::shared_ptr<CB_ActionData>&,
                                const NodePtr&, CSON::Element& element) override {
    // The element is changed in place and the call returns nothing, so the lowered number reaches
    // the caller through the reference. Other parameters are left alone, as the cost test expects
    // the delay to stay the same.
    if (parameter == EActionDataParameter::SPCost) element.Int(element.Int() - 1);
  }
};
CLIENT_REGISTER_BUFF(TestCheaperBuff, "TestCheaper");

TEST(ActionFactory, EachTypeMakesItsClassAndEveryOtherValueAWait) {
  struct Case {
    int32_t type;
    const char* expected;
  };
  // The gap at 3 and the out-of-range 99 and -1 must give a wait and not null, so a row with an
  // odd type still gets an action object.
  const Case cases[] = {{0, "wait"}, {1, "move"}, {2, "hit"}, {3, "wait"}, {4, "channel"}, {5, "skip"}, {99, "wait"},
                        {-1, "wait"}};
  for (const Case& c : cases) {
    auto action = CB_Action::GetActionClass(static_cast<EB_ActionType>(c.type));
    ASSERT_TRUE(action) << c.type;
    // Stays "?" when none of the casts fits, so an unexpected class fails the comparison and shows
    // up in its message.
    std::string made = "?";
    // A dynamic cast also succeeds for a base class, so the order of these tests matters.
    // Channeling uses Hit's TargetOverride and is asked about before Hit; the other way round it
    // could be reported as a hit.
    if (std::dynamic_pointer_cast<CB_Action_BasicMove>(action))
      made = "move";
    else if (std::dynamic_pointer_cast<CB_Action_Channeling>(action))
      made = "channel";
    else if (std::dynamic_pointer_cast<CB_Action_Hit>(action))
      made = "hit";
    else if (std::dynamic_pointer_cast<CB_Action_Skip>(action))
      made = "skip";
    else if (std::dynamic_pointer_cast<CB_Action_Wait>(action))
      made = "wait";
    EXPECT_EQ(made, c.expected) << c.type;
  }
}

TEST(ActionFactory, ARowKeepsItsActionAndACopyMakesItsOwn) {
  auto row = Row("_Action_A", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE","Radius":1}})");
  auto action = row->m_action();
  ASSERT_TRUE(action);
  // Compares pointers: a second call must hand back the very object the first one made, not merely
  // an equal one.
  EXPECT_EQ(row->m_action(), action);
  EXPECT_EQ(action->actionData(), row);
  ASSERT_TRUE(action->AreaInfo());
  EXPECT_EQ(action->AreaInfo()->areaType, EAreaType::CIRCLE);
  auto copy = row->Clone();
  ASSERT_TRUE(copy->m_action());
  EXPECT_NE(copy->m_action(), action);
  // The back link must name the copy. An action still tied to the original row would work from
  // that row's data and miss changes made to the clone.
  EXPECT_EQ(copy->m_action()->actionData(), copy);
}

TEST(GeneralActionPreview, ThePreviewIdFollowsTheAreaTypeOrAnvId) {
  struct Case {
    const char* param;
    const char* id;
  };
  // Both line types share one preview. HEXAGON, which the area code does not know, and a row with
  // no Area at all fall back to the circle, so the id is never empty here.
  const Case cases[] = {{R"({"Area":{"Type":"LINE"}})", "_anv_line"},
                        {R"({"Area":{"Type":"SINGLE_LINE"}})", "_anv_line"},
                        {R"({"Area":{"Type":"SINGLE"}})", "_anv_single"},
                        {R"({"Area":{"Type":"CIRCLE"}})", "_anv_circle"},
                        {R"({"Area":{"Type":"HEXAGON"}})", "_anv_circle"},
                        {R"({})", "_anv_circle"}};
  for (const Case& c : cases) {
    auto action = Make<CB_Action_Hit>(Row("_Action_A", EB_ActionType::Hit, c.param));
    EXPECT_EQ(action->actionNodeViewID(0), c.id) << c.param;
  }
}

TEST_F(GeneralActionTest, TargetsAreOrderedByTheTargetOrder) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  // Gathered in the world's order: at distances 3, 1 and 2 from the aimed point (5, 0).
  auto far = Put(EB_Team::Enemy, CGridVector(8, 0), 0.2f);
  auto near = Put(EB_Team::Enemy, CGridVector(5, 1), 0.2f);
  auto mid = Put(EB_Team::Enemy, CGridVector(3, 0), 0.2f);
  struct Case {
    const char* order;
    std::vector<int32_t> expected;
  };
  // RANDOM leaves the gathering order far, near, mid as it is, even with DESCEND. From the start
  // point (0, 0) the distances are 8 for far, about 5.1 for near and 3 for mid. TARGET_FAR
  // measures from the far unit itself, which gives 0 for far, about 3.2 for near and 5 for mid.
  const std::vector<Case> cases = {
      {"", {near->m_id, mid->m_id, far->m_id}},
      {R"("TargetOrder":{"Type":"DISTANCE","Order":"DESCEND"},)", {far->m_id, mid->m_id, near->m_id}},
      {R"("TargetOrder":{"Type":"RANDOM","Order":"DESCEND"},)", {far->m_id, near->m_id, mid->m_id}},
      // Along the direction +x: the projection of (point - unit) is 5-8, 5-5, 5-3.
      {R"("TargetOrder":{"Type":"PROJ_DISTANCE"},)", {far->m_id, near->m_id, mid->m_id}},
      {R"("TargetOrder":{"Type":"PROJ_DISTANCE","Order":"DESCEND"},)", {mid->m_id, near->m_id, far->m_id}},
      {R"("TargetOrder":{"Type":"DISTANCE","Point":"POSITION_START"},)", {mid->m_id, near->m_id, far->m_id}},
      {R"("TargetOrder":{"Type":"DISTANCE","Point":"TARGET_FAR"},)", {far->m_id, near->m_id, mid->m_id}},
  };
  for (const Case& c : cases) {
    // The order text ends in a comma because it is pasted in front of "Area". Radius 4 around (5,
    // 0) takes in all three enemies, the farthest being 3 away, so the cases can differ in order
    // alone.
    auto action = Make<CB_Action_Hit>(Row("_Action_A", EB_ActionType::Hit,
                                          std::string("{") + c.order +
                                              R"("Area":{"Type":"CIRCLE","Radius":4,"NetDistance":9}})"));
    auto node = Plan(action, u, CGridVector(5, 0));
    EXPECT_EQ(Ids(action->GetTarget(u, node, nullptr)), c.expected) << c.order;
  }
}

TEST_F(GeneralActionTest, CandidatesFollowTheTeamTypeAndATaunt) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto ally = Put(EB_Team::Player1, CGridVector(1, 0));
  auto e1 = Put(EB_Team::Enemy, CGridVector(2, 0));
  auto e2 = Put(EB_Team::Enemy, CGridVector(3, 0));
  struct Case {
    const char* target;
    std::vector<int32_t> expected;
  };
  // ALLY counts the unit itself and ALLY_NO_SELF leaves it out. The lists come back in the order
  // the units were put down, so the expected ids depend on the order of the Put calls above.
  const std::vector<Case> cases = {
      {"ENEMY", {e1->m_id, e2->m_id}},
      {"ALLY", {u->m_id, ally->m_id}},
      {"ALLY_NO_SELF", {ally->m_id}},
      {"ALL_NO_SELF", {ally->m_id, e1->m_id, e2->m_id}},
      {"SELF", {u->m_id}},
  };
  for (const Case& c : cases) {
    auto action = Make<CB_Action_Hit>(
        Row("_Action_A", EB_ActionType::Hit, std::string(R"({"Area":{"Type":"CIRCLE","Target":")") + c.target + "\"}}"));
    CB_Action::UnitList list;
    action->GetAllPossibleTarget(u, false, list, nullptr);
    EXPECT_EQ(Ids(list), c.expected) << c.target;
  }
  // A taunting enemy (a score above 0) is the only candidate while a unit chooses.
  auto e3 = Put(EB_Team::Enemy, CGridVector(4, 0));
  // The taunt sits on the middle enemy, so the filter has to drop a unit listed before it as well
  // as one listed after it.
  e2->AttachBuff(e2, "TestTaunt", nullptr);
  auto action = Make<CB_Action_Hit>(Row("_Action_A", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE"}})"));
  CB_Action::UnitList plain, choosing;
  // The flag is the sole difference between these two calls: with false the taunt has no effect
  // and all three enemies are listed, with true the scores are taken into account.
  action->GetAllPossibleTarget(u, false, plain, nullptr);
  action->GetAllPossibleTarget(u, true, choosing, nullptr);
  EXPECT_EQ(Ids(plain), (std::vector<int32_t>{e1->m_id, e2->m_id, e3->m_id}));
  EXPECT_EQ(Ids(choosing), (std::vector<int32_t>{e2->m_id}));
}

TEST_F(GeneralActionTest, TwoAreasListAUnitOnceWhereTheFirstFoundIt) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto a = Put(EB_Team::Enemy, CGridVector(2, 0), 0.2f);
  auto b = Put(EB_Team::Enemy, CGridVector(6, 0), 0.2f);
  // The main circle of radius 1 at (2, 0) finds a. The extra circle of radius 6 finds a again and
  // also b, so a must keep its first place and appear once. RANDOM does no sorting here, which
  // leaves the order of discovery visible in the result.
  auto action = Make<CB_Action_Hit>(Row(
      "_Action_A", EB_ActionType::Hit,
      R"({"TargetOrder":{"Type":"RANDOM"},"Area":{"Type":"CIRCLE","Radius":1,"NetDistance":9},)"
      R"("ExtraArea":[{"Type":"CIRCLE","Radius":6}]})"));
  auto node = Plan(action, u, CGridVector(2, 0));
  EXPECT_EQ(Ids(action->GetTarget(u, node, nullptr)), (std::vector<int32_t>{a->m_id, b->m_id}));
  EXPECT_TRUE(action->IsAnyTarget(u, node, false));
}

TEST_F(GeneralActionTest, ValidityBoundaries) {
  struct Case {
    const char* name;
    const char* area;
    EActionCategory category;
    float moveDistance;  // the unit's status
    int32_t moveCount;
    CGridVector end;
    float radius;
    bool valid;
  };
  // The limit is inclusive: with a distance of 3, an end at 3 passes and 3.01 fails. An area
  // MoveDistance of 2 overrides the unit's 5, so 2.5 fails and 2 passes. The blocker stands at (6,
  // 0): MoveBlock NONE still forbids landing there, and ALL also refuses the path to (8, 0) that
  // crosses it. The last row raises both distances to 99 so that the field's edge, not the range,
  // refuses (0, 20).
  const std::vector<Case> cases = {
      {"exactly the move distance", R"({"Type":"CIRCLE","Move":true,"NetDistance":9})", EActionCategory::MOVE, 3.0f, 0,
       CGridVector(3, 0), 0.5f, true},
      {"a hair beyond it", R"({"Type":"CIRCLE","Move":true,"NetDistance":9})", EActionCategory::MOVE, 3.0f, 0,
       CGridVector(3.01f, 0), 0.5f, false},
      {"the area's move distance wins", R"({"Type":"CIRCLE","Move":true,"MoveDistance":2,"NetDistance":9})",
       EActionCategory::MOVE, 5.0f, 0, CGridVector(2.5f, 0), 0.5f, false},
      {"within the area's move distance", R"({"Type":"CIRCLE","Move":true,"MoveDistance":2,"NetDistance":9})",
       EActionCategory::MOVE, 5.0f, 0, CGridVector(2, 0), 0.5f, true},
      {"a move at its maximum count", R"({"Type":"CIRCLE","Move":true,"NetDistance":9})", EActionCategory::MOVE, 5.0f,
       1, CGridVector(1, 0), 0.5f, false},
      {"landing on a blocker", R"({"Type":"CIRCLE","Move":true,"NetDistance":9,"MoveBlock":"NONE"})",
       EActionCategory::MOVE, 9.0f, 0, CGridVector(6, 0), 0.5f, false},
      {"a negative radius passes every location test",
       R"({"Type":"CIRCLE","Move":true,"NetDistance":9,"MoveBlock":"ALL"})", EActionCategory::MOVE, 9.0f, 0,
       CGridVector(6, 0), -1.0f, true},
      {"walking through a blocker", R"({"Type":"CIRCLE","Move":true,"NetDistance":9,"MoveBlock":"ALL"})",
       EActionCategory::MOVE, 9.0f, 0, CGridVector(8, 0), 0.5f, false},
      {"off the field", R"({"Type":"CIRCLE","Move":true,"NetDistance":99})", EActionCategory::MOVE, 99.0f, 0,
       CGridVector(0, 20), 0.5f, false},
  };
  for (const Case& c : cases) {
    auto u = Put(EB_Team::Player1, CGridVector(0, 0), c.radius, true);
    auto blocker = Put(EB_Team::Enemy, CGridVector(6, 0), 0.5f, true);
    u->unitData->m_moveDistance = c.moveDistance;
    u->m_status->SetInt("MaxMoveCount", 1);
    // The count is written to the member and to the status, so both agree whichever one the move
    // check reads. With a maximum of 1, a count of 1 is already used up.
    u->MoveCount = c.moveCount;
    u->m_status->SetInt("MoveCount", c.moveCount);
    // Has to follow the writes above, so that Valid works from the new numbers and not from values
    // cached earlier.
    u->CleanAllCachedStatus();
    auto action = Make<CB_Action_BasicMove>(
        Row("_Action_Move", EB_ActionType::Move, std::string(R"({"Area":)") + c.area + "}", c.category));
    auto node = Plan(action, u, c.end);
    // Confirms that planning kept the end as given, even one out of range, so the next check
    // judges that very point and not a corrected one.
    EXPECT_EQ(node->m_posUnitEnd, c.end) << c.name;
    EXPECT_EQ(action->Valid(u, node), c.valid) << c.name;
    // The next case puts a new pair on the same spots. Units left standing here would block (0, 0)
    // and (6, 0) for the cases that follow.
    manager->TrueWorldData()->KillUnit(u);
    manager->TrueWorldData()->KillUnit(blocker);
  }
}

TEST_F(GeneralActionTest, CompletingANodeSetsItsDirectionAndKeepsAStillUnitInPlace) {
  auto u = Put(EB_Team::Player1, CGridVector(1, 1));
  u->m_rotation = CRotation::FromDegree(90);
  auto action = Make<CB_Action_Hit>(Row("_Action_A", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE"}})"));
  auto node = CB_ActionNode::Build(action->actionData(), u.get(), EWeaponQuality::NORMAL, false);
  // Plants a stale end and a stale hit list on the node, so the checks below show that completing
  // it overwrites the first and clears the second.
  node->m_posUnitEnd = CGridVector(4, 4);
  node->m_HitUnitIds = std::vector<int32_t>{1};
  action->ProcessActionNode(u, nullptr, node);
  // Facing 90 degrees is the direction (0, 1). The cosine of 90 degrees does not come out as an
  // exact zero in floating point, hence the tolerance.
  EXPECT_NEAR(node->m_direction.x.unit, 0.0f, 1e-6f) << "the unit's facing when it aims at itself";
  EXPECT_NEAR(node->m_direction.y.unit, 1.0f, 1e-6f);
  EXPECT_EQ(node->m_posUnitEnd, CGridVector(1, 1)) << "a still area puts the end back to the start";
  EXPECT_FALSE(node->m_HitUnitIds);
  // The offset (1, 3) - (1, 1) is (0, 2), which must come out at length 1 as (0, 1). The same node
  // is completed a second time, so the call has to cope with one already filled in.
  node->m_actionPosition = CGridVector(1, 3);
  action->ProcessActionNode(u, nullptr, node);
  EXPECT_EQ(node->m_direction, CGridVector(0, 1));
}

TEST_F(GeneralActionTest, CostsAskTheUnitOnlyWhenOneIsGiven) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  u->AttachBuff(u, "TestCheaper", nullptr);
  auto action = Make<CB_Action_Hit>(Row("_Action_A", EB_ActionType::Hit, R"({})", EActionCategory::CARD, 7, 40));
  EXPECT_EQ(action->SPCost(nullptr), 7);
  EXPECT_EQ(action->Delay(nullptr), 40);
  // With a unit its buffs are heard: TestCheaper turns 7 into 6, and the delay of 40 passes
  // through unchanged. With null, above, the row's own numbers come back.
  EXPECT_EQ(action->SPCost(u), 6);
  EXPECT_EQ(action->Delay(u), 40);
}

TEST_F(GeneralActionTest, EffectOnSelfTurnsPaysAndMoves) {
  struct Case {
    const char* facing;
    int32_t delay;
    float degree;
    int32_t fineDelayAdded;
  };
  // One unit of delay is 1800 fine units, so 2 adds 3600 and -1 takes 1800 away; a negative delay
  // is not cut to zero. The aim from (0, 0) to (2, 0) is 0 degrees, its reverse is 180, and
  // NOT_CHANGING keeps the 45 set below.
  const std::vector<Case> cases = {{"TARGET", 2, 0.0f, 2 * 1800},
                                   {"TARGET_REVERSE", 0, 180.0f, 0},
                                   {"NOT_CHANGING", -1, 45.0f, -1800}};
  for (const Case& c : cases) {
    auto u = Put(EB_Team::Player1, CGridVector(0, 0));
    u->m_rotation = CRotation::FromDegree(45);
    u->Sp = 10;
    // Remembers the starting value, because the check is on what the action adds and a new unit's
    // delay need not be zero.
    const int32_t fine = u->m_delay.m_fineDelay;
    auto action = Make<CB_Action_Hit>(Row("_Action_A", EB_ActionType::Hit,
                                          std::string(R"({"Area":{"Type":"CIRCLE","Facing":")") + c.facing + "\"}}",
                                          EActionCategory::CARD, 3, c.delay));
    auto node = Plan(action, u, CGridVector(2, 0));
    action->EffectOnSelf(u, node);
    // 180 and -180 degrees are the same heading, so the sign is dropped before comparing.
    EXPECT_FLOAT_EQ(std::fabs(u->m_rotation.degree), c.degree) << c.facing;
    EXPECT_EQ(u->m_delay.m_fineDelay - fine, c.fineDelayAdded) << c.facing;
    EXPECT_EQ(u->Sp, 7);
    EXPECT_EQ(u->m_position, CGridVector(0, 0));
  }
}

// Counts the probe buffs each unit received.
int Probes(const CB_UnitObject::UnitPtr& unit) {
  int n = 0;
  for (const auto& b : unit->m_buff)
    if (b->m_buffClassName == "TestProbe") ++n;
  return n;
}

TEST_F(GeneralActionTest, BuffEntriesAttachByTimingAndTargetMode) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  // The owner of a card is looked up by team and index, so u and ally need different indexes
  // within Player1.
  u->m_teamIndex = 0;
  auto ally = Put(EB_Team::Player1, CGridVector(1, 0));
  ally->m_teamIndex = 1;
  auto enemy = Put(EB_Team::Enemy, CGridVector(2, 0));
  auto named = manager->TrueWorldData()->SpawnUnit(unittest::Record(), nullptr, CGridVector(3, 0), CRotation(),
                                                   EB_Team::Enemy, -1, "Boss");
  struct Case {
    const char* name;
    const char* buffs;
    Timing timing;
    bool withTargets;
    std::vector<int> expected;  // probes on u, ally, enemy, named
    int subActions;
  };
  // An entry without "Time" belongs to AFTER, which is why the SELF entry in the first case
  // attaches nothing at BEFORE. The sub-action count rises by one for each entry visited, even one
  // that is skipped or reaches nobody. In the owner case it rises by 1 for two entries, because
  // the loop stops after the first.
  const std::vector<Case> cases = {
      {"only the entries of the timing", R"([{"Type":"TestProbe","Target":"SELF"},
          {"Type":"TestProbe","Target":"TARGET","Time":"BEFORE"}])",
       Timing::BEFORE, true, {0, 0, 1, 0}, 2},
      {"no target list gives TARGET nothing", R"([{"Type":"TestProbe","Target":"TARGET"}])", Timing::AFTER, false,
       {0, 0, 0, 0}, 1},
      {"the card's owner ends the entries", R"([{"Type":"TestProbe","Target":"ACTION_CONTAINER_OWNER"},
          {"Type":"TestProbe","Target":"SELF"}])",
       Timing::AFTER, true, {0, 1, 0, 0}, 1},
      {"a unit by name", R"([{"Type":"TestProbe","Target":"UNIT_NAME","TargetedUnitName":"Boss"},
          {"Type":"TestProbe","Target":"UNIT_NAME","TargetedUnitName":"Nobody"}])",
       Timing::AFTER, true, {0, 0, 0, 1}, 2},
      {"everybody but the unit", R"([{"Type":"TestProbe","Target":"ALL_NO_SELF"}])", Timing::AFTER, true, {0, 1, 1, 1}, 1},
      {"allies", R"([{"Type":"TestProbe","Target":"ALLY"}])", Timing::AFTER, true, {1, 1, 0, 0}, 1},
      {"an unhandled pool", R"([{"Type":"TestProbe","Target":"BUFF_CASTER"}])", Timing::AFTER, true, {0, 0, 0, 0}, 1},
      {"an entry without a class", R"([{"Target":"SELF"}])", Timing::AFTER, true, {0, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    for (const auto& unit : {u, ally, enemy, named}) {
      // Walks over a copy, since detaching changes the unit's own list during the loop. The four
      // units are reused, so probes left from one case would be counted in the next.
      auto list = unit->m_buff;
      for (const auto& b : list) unit->DetachBuff(b);
    }
    auto action = Make<CB_Action_Hit>(
        Row("_Action_A", EB_ActionType::Hit, std::string(R"({"Area":{"Type":"CIRCLE"},"Buff":)") + c.buffs + "}"));
    auto node = Plan(action, u, CGridVector(2, 0));
    // The card is the ally's.
    node->actionContainer->m_ownerTeam = EB_Team::Player1;
    // Player1 with index 1 is ally, while u performs the action. The owner case can therefore tell
    // the card's owner from the acting unit.
    node->actionContainer->m_ownerTeamUnitIndex = 1;
    CB_Action::UnitList targets{enemy};
    // The counter is static and keeps growing across cases, so the test compares the difference
    // and not the value itself.
    const int32_t before = CB_Action_General::QueueSubAction();
    // The probes are counted right after this call with no queue step between, so the buffs must
    // be on the units by the time it returns.
    action->AttachBuff(c.timing, u, c.withTargets ? &targets : nullptr, node);
    EXPECT_EQ(CB_Action_General::QueueSubAction() - before, c.subActions) << c.name;
    EXPECT_EQ((std::vector<int>{Probes(u), Probes(ally), Probes(enemy), Probes(named)}), c.expected) << c.name;
  }
}

TEST_F(GeneralActionTest, AnAttachedBuffReceivesTheNode) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto action = Make<CB_Action_Hit>(Row("_Action_A", EB_ActionType::Hit,
                                        R"({"Area":{"Type":"CIRCLE"},"Buff":[{"Type":"TestProbe","Extra":1}]})"));
  auto node = Plan(action, u, CGridVector(2, 0));
  // The entry names neither Target nor Time and no target list is given, yet the probe lands on
  // the acting unit at AFTER: those are the defaults.
  action->AttachBuff(Timing::AFTER, u, nullptr, node);
  // Has to be an ASSERT: front() below on an empty list would be undefined behaviour.
  ASSERT_EQ(Probes(u), 1);
  const auto& param = u->m_buff.front()->m_param;
  EXPECT_EQ(param->GetInt("Extra", 0), 1);
  // The buff's parameters hold the entry's own fields, such as Extra, together with those of the
  // node, such as the aimed point.
  EXPECT_EQ(param->GetGridVector("m_actionPosition", CGridVector()), CGridVector(2, 0));
  EXPECT_TRUE(param->ContainsKey("actionContainer"));
}

// A type whose own step waits two frames.
class SlowAction : public CB_Action_Wait {
 public:
  engine::IEnumerator OnAction(UnitPtr, NodePtr) override {
    co_yield nullptr;
    co_yield nullptr;
  }
};

TEST_F(GeneralActionTest, APerformanceHoldsTheQueueUntilItHasQueuedAllItsWork) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto action = Make<SlowAction>(Row("_Action_Wait", EB_ActionType::Wait, R"({"Area":{"Type":"CIRCLE"}})"));
  auto node = Plan(action, u, CGridVector(0, 0));
  std::vector<std::string> log;
  // Takes the log as an argument and captures nothing: a coroutine copies its parameters into its
  // own frame, while captures stay behind in the lambda object.
  auto mark = [](std::vector<std::string>* log, std::string name) -> engine::IEnumerator {
    log->push_back(std::move(name));
    co_return;
  };
  // Advanced by hand and not through the queue, so the test can stop between the two waits and
  // look at the state in the middle.
  engine::IEnumerator perform = action->Action(u, node);
  ASSERT_TRUE(perform.MoveNext());
  EXPECT_FALSE(action->QueueSet());
  // Work queued behind the performance's wait (a later sub-action of the same action).
  CB_Action_General::QueueNext(mark(&log, "later"));
  // These steps drive the queue and not the performance, so "later" stays held however often the
  // queue is stepped.
  Step();
  Step();
  EXPECT_TRUE(log.empty()) << "held while the type's step still runs";
  EXPECT_TRUE(perform.MoveNext());
  // The second MoveNext stopped at the second wait; this third one runs to the end, and from then
  // on QueueSet is true and the held work may run.
  EXPECT_FALSE(perform.MoveNext());
  EXPECT_TRUE(action->QueueSet());
  StepFrames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"later"}));
}

TEST_F(GeneralActionTest, APerformanceQueuesTheResetOfItsUnits) {
  StartTurn();
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  struct Case {
    const char* name;
    EActionCategory category;
    const char* animation;
    bool reset;
    bool position;
    bool hud;
  };
  // A card resets position and HUD without being asked. OTHER resets nothing unless its Animation
  // asks for it, and ResetUnitPos then brings the position back but leaves the HUD out.
  const std::vector<Case> cases = {
      {"a card", EActionCategory::CARD, "", true, true, true},
      {"OTHER without animation", EActionCategory::OTHER, "", false, false, false},
      {"OTHER with a position reset", EActionCategory::OTHER, R"(,"Animation":{"ResetUnitPos":true})", true, true,
       false},
  };
  for (const Case& c : cases) {
    // The recorder is shared by all cases, so without this the count below would include resets
    // from earlier ones.
    CB_BuffStepRecorder::Clear();
    auto action = Make<CB_Action_Wait>(Row("_Action_Wait", EB_ActionType::Wait,
                                           std::string(R"({"Area":{"Type":"CIRCLE"})") + c.animation + "}", c.category));
    auto node = Plan(action, u, CGridVector(0, 0));
    unittest::RunToEnd(action->Action(u, node));
    ASSERT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::UnitReset), c.reset ? 1 : 0) << c.name;
    // With no reset recorded the step list may be empty, and back() on it would be undefined.
    if (!c.reset) continue;
    const auto& step = CB_BuffStepRecorder::Steps().back();
    EXPECT_EQ(step.ids, (std::vector<int32_t>{u->m_id})) << c.name;
    // The recorder's general fields carry the reset's flags: number is 1 for a position reset, and
    // heal holds the HUD flag.
    EXPECT_EQ(step.number == 1, c.position) << c.name;
    EXPECT_EQ(step.heal, c.hud) << c.name;
  }
}

TEST_F(GeneralActionTest, BadRowsLogAndLeaveTheWorldAlone) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto enemy = Put(EB_Team::Enemy, CGridVector(1, 0));
  struct Case {
    const char* name;
    const char* param;
    const char* log;
  };
  // The enemy stands on the aimed point, well inside radius 5, so an accepted area would have
  // found it; an empty target list shows that the row was refused. The last case leaves the loop
  // before the log check, so its log text is not used.
  const std::vector<Case> cases = {
      {"an unknown area type", R"({"Area":{"Type":"HEXAGON","Radius":5}})", "unknown area type HEXAGON"},
      {"an unknown extra area type", R"({"Area":{"Type":"NONE"},"ExtraArea":[{"Type":"STAR"}]})",
       "unknown extra area type STAR"},
      {"a target pool outside the list", R"({"Area":{"Type":"CIRCLE","Radius":5,"TargetPool":7}})",
       "unknown target pool 7"},
      {"a negative move count", R"({"Area":{"Type":"CIRCLE","Radius":5}})", ""},
  };
  engine::LogCapture logs;
  for (const Case& c : cases) {
    // Cleared before the action is made, because reading the row may already log, and a message
    // from an earlier case must not satisfy this one.
    logs.Clear();
    auto action = Make<CB_Action_Hit>(Row("_Action_Bad", EB_ActionType::Hit, c.param));
    auto node = Plan(action, u, CGridVector(1, 0));
    const int32_t hp = enemy->m_hp;
    // This branch is picked by the case's name, so renaming the case means changing the text here
    // too.
    if (std::string(c.name) == "a negative move count") {
      node->actionContainer->m_actionData->m_category = EActionCategory::MOVE;
      u->m_status->SetInt("MaxMoveCount", -1);
      u->CleanAllCachedStatus();
      EXPECT_FALSE(action->Valid(u, node)) << c.name;
      // The unit is shared with the rest of the test, so the maximum of -1 is taken off again and
      // the cache is dropped once more.
      u->m_status->RemoveKey("MaxMoveCount");
      u->CleanAllCachedStatus();
      continue;
    }
    EXPECT_TRUE(action->GetTarget(u, node, nullptr).empty()) << c.name;
    // Runs the whole performance and not just the search, so a bad row must also get through the
    // buff, effect and animation steps to its end.
    unittest::RunToEnd(action->Action(u, node));
    EXPECT_EQ(enemy->m_hp, hp) << c.name;
    EXPECT_TRUE(logs.Contains(c.log)) << c.name;
  }
  // An area index past the extra list has no area, and so no preview.
  auto action = Make<CB_Action_Hit>(Row("_Action_A", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE"},"ExtraArea":[]})"));
  EXPECT_EQ(action->GetAreaInfoByIndex(3), nullptr);
  // A missing card owner is told and the turn goes on.
  logs.Clear();
  auto owned = Make<CB_Action_Hit>(Row("_Action_A", EB_ActionType::Hit,
                                       R"({"Area":{"Type":"CIRCLE"},"Buff":[{"Type":"TestProbe","Target":"ACTION_CONTAINER_OWNER"}]})"));
  auto node = Plan(owned, u, CGridVector(1, 0));
  node->actionContainer->m_ownerTeam = EB_Team::Enemy;
  // No enemy has index 7, so the lookup fails. The expected message gives both the team and the
  // index that were asked for.
  node->actionContainer->m_ownerTeamUnitIndex = 7;
  owned->AttachBuff(Timing::AFTER, u, nullptr, node);
  EXPECT_TRUE(logs.Contains("ACTION_CONTAINER_OWNER Not found! Enemy 7"));
  // A performance without a unit does nothing but say so.
  unittest::RunToEnd(owned->Action(nullptr, node));
  EXPECT_TRUE(logs.Contains("without a unit"));
}

}  // namespace
