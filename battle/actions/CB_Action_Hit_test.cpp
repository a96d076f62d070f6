// The concrete action types: a hit's targets, damage records, hit ids, snapshots and queue
// positions, a hit set off inside another, the skip's place in the queue, the wait, the
// channeling, who must pick a target, and the sample game's rows.
#include "battle/actions/CB_Action_Hit.h"

#include <gtest/gtest.h>

#include "battle/actions/ActionTestSupport.h"
#include "battle/actions/CB_Action_Skip.h"
#include "battle/actions/CB_Action_Wait.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "data/CB_Database_Action.h"
#include "data/CDatabase.h"

namespace {

using actiontest::Ids;
using actiontest::Make;
using actiontest::Row;
using actiontest::WatchedHit;

class HitTest : public actiontest::ActionFixture {};

// The units a snapshot holds copies of (the others it shares with the true world).
std::vector<int32_t> SnapshotIds(const std::shared_ptr<CB_TurnData>& turn) {
  // A missing turn or world leaves this list empty, so a test that expects ids fails on its
  // comparison rather than on a null pointer.
  CB_Action::UnitList units;
  if (turn && turn->m_worldData()) turn->m_worldData()->GetAllUnits(units);
  std::vector<int32_t> ids;
  // The test is pointer identity. The snapshot and the true world both know a unit under the same
  // id, so an id alone would not tell a copy from a shared object.
  for (const auto& unit : units)
    if (unit != CB_Manager::Instance()->TrueWorldData()->GetUnitObject(unit->m_id)) ids.push_back(unit->m_id);
  // Sorted so that the result does not depend on the order in which the world hands out its units;
  // expected lists must be sorted too.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The area is centred on (2,0) with radius 2.5, so the enemies at x = 1, 2 and 3 are inside and
// the one at (-9,-9) is not. Ordered from the start position they stand at distances 1, 2 and 3,
// which fixes the order of the hit ids and lets the first target's wound come before the second
// target's turn.
TEST_F(HitTest, ATargetKilledByAnEarlierTargetsEffectIsHitButTakesNoDamage) {
  StartTurn();
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  u->m_status->SetInt("STR", 10);
  u->CleanAllCachedStatus();
  auto first = Put(EB_Team::Enemy, CGridVector(1, 0), 0.2f);
  auto second = Put(EB_Team::Enemy, CGridVector(2, 0), 0.2f);
  auto third = Put(EB_Team::Enemy, CGridVector(3, 0), 0.2f);
  auto bystander = Put(EB_Team::Enemy, CGridVector(-9, -9), 0.2f);
  // The first target's wound kills the second.
  auto probe = first->AttachBuff(first, "TestProbe", nullptr);
  // Runs inside the action, while the first target is taking its damage. The second is already on
  // the hit list by then, so this tells being hit apart from being damaged.
  unittest::BuffOf<unittest::TestProbeBuff>(probe).onBeingDamage = [&](CB_DamageInfo&) {
    second->m_hp = 0;
    second->Kill();
  };
  auto action = Make<WatchedHit>(Row(
      "_Action_A", EB_ActionType::Hit,
      R"({"TargetOrder":{"Point":"POSITION_START"},"Area":{"Type":"CIRCLE","Radius":2.5,"NetDistance":9},)"
      R"("Effect":{"DamageType":"Phy","BaseStat":5},"Buff":[{"Type":"TestProbe","Target":"TARGET"}]})"));
  auto node = Plan(action, u, CGridVector(2, 0));
  unittest::RunToEnd(action->Action(u, node));

  ASSERT_TRUE(node->m_HitUnitIds);
  // The hit list still names the dead target, in distance order; the comparison is
  // order-sensitive.
  EXPECT_EQ(*node->m_HitUnitIds, (std::vector<int32_t>{first->m_id, second->m_id, third->m_id}));
  ASSERT_EQ(action->shown.size(), 1u);
  const auto& shown = action->shown.front();
  EXPECT_EQ(shown.targetIds, *node->m_HitUnitIds);
  ASSERT_TRUE(shown.damage);
  // Three ids are hit but only two damage records exist: the second target was dead when its turn
  // came, so it has no entry at all rather than an entry of zero.
  EXPECT_EQ(shown.damage->size(), 2u);
  EXPECT_EQ(shown.damage->count(first->m_id), 1u);
  EXPECT_EQ(shown.damage->count(third->m_id), 1u);
  // The acting unit counts as touched along with its three targets. The bystander is missing from
  // the expected list because both snapshots share its object with the true world.
  std::vector<int32_t> touched{u->m_id, first->m_id, second->m_id, third->m_id};
  std::sort(touched.begin(), touched.end());
  EXPECT_EQ(SnapshotIds(shown.before), touched);
  EXPECT_EQ(SnapshotIds(shown.after), touched);
  // Without CacheAllUnits the reset is limited to a list of ids; the next test shows the opposite
  // case, where the optional stays empty.
  EXPECT_TRUE(action->StateResetUnitIds());
  // The dead one still received the TARGET buff.
  int secondProbes = 0;
  // Only the row's TARGET buff can account for this one, since the probe attached by hand sits on
  // the first target.
  for (const auto& b : second->m_buff) secondProbes += b->m_buffClassName == "TestProbe";
  EXPECT_EQ(secondProbes, 1);
  (void)bystander;
}

// The far enemy at (-9,-9) lies well outside the radius of 1 around (1,0), so it can be copied
// only because of CacheAllUnits. That makes three copies: the acting unit, the target and the
// untouched one.
TEST_F(HitTest, CacheAllUnitsSnapshotsEveryUnit) {
  StartTurn();
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto target = Put(EB_Team::Enemy, CGridVector(1, 0), 0.2f);
  auto other = Put(EB_Team::Enemy, CGridVector(-9, -9), 0.2f);
  auto action = Make<WatchedHit>(Row("_Action_A", EB_ActionType::Hit,
                                     R"({"Area":{"Type":"CIRCLE","Radius":1,"NetDistance":9},)"
                                     R"("Animation":{"CacheAllUnits":true}})"));
  unittest::RunToEnd(action->Action(u, Plan(action, u, CGridVector(1, 0))));
  ASSERT_EQ(action->shown.size(), 1u);
  EXPECT_EQ(SnapshotIds(action->shown.front().before).size(), 3u);
  EXPECT_FALSE(action->StateResetUnitIds()) << "the reset covers every unit";
  (void)target;
  (void)other;
}

// One action object runs twice at once here: the inner run starts and ends inside the damage step
// of the outer one. Any member the action keeps for a running performance must therefore survive a
// nested run.
TEST_F(HitTest, AHitSetOffByAnotherPlaysAfterItAndKeepsItsOwnRecords) {
  StartTurn();
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto first = Put(EB_Team::Enemy, CGridVector(1, 0), 0.2f);
  auto second = Put(EB_Team::Enemy, CGridVector(5, 5), 0.2f);
  auto action = Make<WatchedHit>(Row("_Action_A", EB_ActionType::Hit,
                                     R"({"Area":{"Type":"SINGLE","NetDistance":99},"Effect":{"BaseStat":3},)"
                                     R"("Buff":[{"Type":"TestProbe","Target":"SELF"}]})"));
  // The first target's wound makes the same action hit the second one.
  int32_t outerNumber = 0;
  auto probe = first->AttachBuff(first, "TestProbe", nullptr);
  // The callback sits on the first target only. The inner hit wounds the second target, which has
  // no callback, so the nesting stops after one level.
  unittest::BuffOf<unittest::TestProbeBuff>(probe).onBeingDamage = [&](CB_DamageInfo&) {
    auto inner = Plan(action, u, second->m_position, second);
    unittest::RunToEnd(action->Action(u, inner));
  };
  auto node = Plan(action, u, first->m_position, first);
  // Read before the run: the outer action is expected to take the next number, and the inner one
  // to push the counter beyond it.
  outerNumber = CB_Coroutine_Utility::ActionNumber + 1;
  unittest::RunToEnd(action->Action(u, node));
  ASSERT_EQ(action->shown.size(), 2u);
  // The inner performance is shown first, because it finishes while the outer one is still
  // applying its effect.
  const auto& inner = action->shown[0];
  const auto& outer = action->shown[1];
  EXPECT_EQ(inner.targetIds, (std::vector<int32_t>{second->m_id}));
  EXPECT_EQ(outer.targetIds, (std::vector<int32_t>{first->m_id}));
  ASSERT_TRUE(outer.damage && inner.damage);
  // With one damage map shared by both runs, the second target would also turn up in the outer
  // records. Each performance must list just its own target.
  EXPECT_EQ(outer.damage->count(first->m_id), 1u);
  EXPECT_EQ(outer.damage->count(second->m_id), 0u);
  EXPECT_EQ(inner.damage->count(second->m_id), 1u);
  // The outer hit ends last, so its list is the one that remains: its target first, then the
  // acting unit. A list left over from the inner hit would name the second target instead.
  EXPECT_EQ(*action->StateResetUnitIds(), (std::vector<int32_t>{first->m_id, u->m_id}));
  EXPECT_GT(CB_Coroutine_Utility::ActionNumber, outerNumber) << "the after phase stands behind the inner action";
}

// The chosen point (1,0) only gives the direction; the line's end lies at the net distance of 4,
// hence (4,0). No enemy is placed, and the performance is still shown.
TEST_F(HitTest, ALineHitLeavesItsPointsOnTheNodeAndItsClone) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto action = Make<WatchedHit>(Row("_Action_A", EB_ActionType::Hit, R"({"Area":{"Type":"LINE","Width":0.5,"NetDistance":4}})"));
  auto node = Plan(action, u, CGridVector(1, 0));
  // Both keys are removed after planning, so finding them later proves that the action wrote them
  // while it ran.
  node->m_param->RemoveKey("lineStart");
  node->m_param->RemoveKey("lineEnd");
  unittest::RunToEnd(action->Action(u, node));
  EXPECT_TRUE(node->m_param->ContainsKey("lineStart"));
  ASSERT_EQ(action->shown.size(), 1u);
  // What is shown works on another node object, so the line's points must be on that one as well
  // as on the caller's node.
  EXPECT_NE(action->shown[0].node, node);
  EXPECT_EQ(action->shown[0].node->m_param->GetGridVector("lineEnd", CGridVector()), CGridVector(4, 0));
}

// Each case puts the unit at delay 3 and first in the queue. An enemy at 7 is preferred to an ally
// at 5 and gives 7; the ally alone gives 5; an enemy at 2 is already earlier, so the unit gets 3 +
// 2 = 5, as it does with nobody else.
TEST_F(HitTest, TheSkipMovesBehindTheNextUnitOfTheOtherSide) {
  struct Case {
    const char* name;
    std::vector<std::pair<EB_Team, int32_t>> others;  // in queue order after u
    int32_t uDelay;
    int32_t expected;
    bool ahead;  // placed ahead of units of equal delay
  };
  const std::vector<Case> cases = {
      {"behind the enemy", {{EB_Team::Player1, 5}, {EB_Team::Enemy, 7}}, 3, 7, false},
      {"behind the ally when alone", {{EB_Team::Player1, 5}}, 3, 5, false},
      {"an earlier enemy: two more", {{EB_Team::Enemy, 2}}, 3, 5, true},
      {"nobody else: two more", {}, 3, 5, true},
  };
  for (const Case& c : cases) {
    CB_Action::UnitList queue;
    auto u = Put(EB_Team::Player1, CGridVector(0, 0));
    u->m_delay.m_delay(c.uDelay);
    queue.push_back(u);
    for (auto [team, delay] : c.others) {
      auto o = Put(team, CGridVector(1, 1));
      o->m_delay.m_delay(delay);
      queue.push_back(o);
    }
    manager->TrueWorldData()->SetUnitQueue(queue);
    // Taken before the skip, since the place among equal delays shows only as a change: a smaller
    // offset afterwards means ahead of equals, an equal or larger one means behind them.
    const int32_t offset = u->m_delay.m_offset;
    // The row asks for 5 SP and a delay of 50, and the unit has 4 SP. The skip must ignore both
    // numbers: SP stays at 4, and no expected delay contains the 50.
    auto action = Make<CB_Action_Skip>(Row("_Action_Skip", EB_ActionType::Skip, R"({})", EActionCategory::OTHER, 5, 50));
    auto node = Plan(action, u, CGridVector(0, 0));
    u->Sp = 4;
    unittest::RunToEnd(action->Action(u, node));
    EXPECT_EQ(u->m_delay.m_delay(), c.expected) << c.name;
    EXPECT_EQ(u->m_delay.m_offset < offset, c.ahead) << c.name;
    EXPECT_EQ(u->Sp, 4) << c.name;
    // The units of one case leave the true world before the next case puts its own there.
    for (const auto& q : queue) manager->TrueWorldData()->KillUnit(q);
  }
}

// The target point (3,3) lies at 45 degrees from the unit, so a facing still at 30 shows that
// NOT_CHANGING was obeyed. The row's cost of 2 SP and 4 delay gives 9 - 2 = 7 SP and four more
// delay.
TEST_F(HitTest, TheWaitPaysAndKeepsItsFacingWhenTheAreaSaysSo) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  u->m_rotation = CRotation::FromDegree(30);
  u->Sp = 9;
  const int32_t delay = u->m_delay.m_delay();
  auto action = Make<CB_Action_Wait>(Row("_Action_Wait", EB_ActionType::Wait,
                                         R"({"Area":{"Type":"CIRCLE","Facing":"NOT_CHANGING"}})", EActionCategory::WAIT, 2,
                                         4));
  unittest::RunToEnd(action->Action(u, Plan(action, u, CGridVector(3, 3))));
  EXPECT_FLOAT_EQ(u->m_rotation.degree, 30.0f);
  EXPECT_EQ(u->Sp, 7);
  EXPECT_EQ(u->m_delay.m_delay(), delay + 4);
  EXPECT_EQ(*action->StateResetUnitIds(), (std::vector<int32_t>{u->m_id}));
}

// The area says NOT_CHANGING, as in the wait's test, yet the unit must end at 90 degrees, the
// direction from (0,0) to (0,2). The enemy stands at the centre of the area and the row has a
// BaseStat of 50, so unchanged hit points come from the action type and not from a miss.
TEST_F(HitTest, TheChannelingTurnsToItsPointAndAddsOnlyAPositiveDelay) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto enemy = Put(EB_Team::Enemy, CGridVector(0, 2), 0.3f);
  const int32_t hp = enemy->m_hp;
  for (int32_t d : {-2, 3}) {
    // Read anew in each pass, because the unit carries its delay over: -2 must add 0 and 3 must
    // add 3.
    const int32_t before = u->m_delay.m_delay();
    auto action = Make<CB_Action_Channeling>(Row("_Action_C", EB_ActionType::Channeling,
                                                 R"({"Area":{"Type":"CIRCLE","Radius":1,"NetDistance":9,"Facing":"NOT_CHANGING"},)"
                                                 R"("Effect":{"BaseStat":50}})",
                                                 EActionCategory::SKILL, 0, d));
    unittest::RunToEnd(action->Action(u, Plan(action, u, CGridVector(0, 2))));
    EXPECT_FLOAT_EQ(u->m_rotation.degree, 90.0f);
    EXPECT_EQ(u->m_delay.m_delay() - before, d > 0 ? d : 0);
  }
  EXPECT_EQ(enemy->m_hp, hp) << "a channeling deals no damage";
}

// The answer is decided in layers: the action type may refuse outright (move, skip), otherwise the
// unit's status override wins over the area's own setting, in both directions. An area at SELF
// needs no pick, nor does a channeling whose ActionTime is DELAY.
TEST_F(HitTest, WhoMustPickATarget) {
  auto p = Put(EB_Team::Player1, CGridVector(0, 0));
  struct Case {
    const char* name;
    EB_ActionType type;
    const char* area;
    std::optional<bool> status;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"a hit at enemies", EB_ActionType::Hit, R"({"Type":"CIRCLE"})", std::nullopt, true},
      {"a hit on the unit itself", EB_ActionType::Hit, R"({"Type":"CIRCLE","Target":"SELF"})", std::nullopt, false},
      {"a hit told not to", EB_ActionType::Hit, R"({"Type":"CIRCLE"})", false, false},
      {"a hit with no need", EB_ActionType::Hit, R"({"Type":"CIRCLE","PlayerShouldTargetSomething":"NO_NEED"})",
       std::nullopt, false},
      {"no need, but the unit says so", EB_ActionType::Hit,
       R"({"Type":"CIRCLE","PlayerShouldTargetSomething":"NO_NEED"})", true, true},
      {"a move, whatever the unit says", EB_ActionType::Move, R"({"Type":"CIRCLE"})", true, false},
      {"a delayed channeling", EB_ActionType::Channeling, R"({"Type":"CIRCLE","ActionTime":"DELAY"})", std::nullopt,
       false},
      {"an instant channeling", EB_ActionType::Channeling, R"({"Type":"CIRCLE"})", std::nullopt, true},
      {"a skip", EB_ActionType::Skip, R"({"Type":"CIRCLE"})", true, false},
  };
  for (const Case& c : cases) {
    // One unit serves all cases, so the override of the previous case is removed first; a case
    // with nullopt must run with no key at all, which is not the same as false.
    p->m_status->RemoveKey("PlayerShouldTargetSomething");
    if (c.status) p->m_status->SetBoolean("PlayerShouldTargetSomething", *c.status);
    p->CleanAllCachedStatus();
    auto row = Row("_Action_A", c.type, std::string(R"({"Area":)") + c.area + "}");
    EXPECT_EQ(row->m_action()->PlayerShouldTargetSomething(p), c.expected) << c.name;
  }
}

// The circle of radius 1 around (2,0) holds the near enemy and not the one at (9,9). Once the node
// has a hit list, that list wins: the far unit is returned although it is outside the area.
TEST_F(HitTest, ABuffsNodeWithoutAHitListTakesTheTargetsOfItsCardsAction) {
  auto u = Put(EB_Team::Player1, CGridVector(0, 0));
  auto enemy = Put(EB_Team::Enemy, CGridVector(2, 0), 0.3f);
  auto far = Put(EB_Team::Enemy, CGridVector(9, 9), 0.3f);
  auto action = Make<CB_Action_Hit>(Row("_Action_A", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE","Radius":1,"NetDistance":9}})"));
  auto node = Plan(action, u, CGridVector(2, 0));
  auto record = u->AttachBuff(u, "LiveEmpty", nullptr);
  auto& general = unittest::BuffOf<CB_Buff_General>(record);
  EXPECT_EQ(Ids(general._GetHitTargets({}, node)), (std::vector<int32_t>{enemy->m_id}));
  node->m_HitUnitIds = std::vector<int32_t>{far->m_id};
  EXPECT_EQ(Ids(general._GetHitTargets({}, node)), (std::vector<int32_t>{far->m_id}));
}

// The sample game's rows, read by the game's own table reader, each make the action type of its row.
class SampleActionTest : public battletest::SampleBattleFixture {};

// Walks all rows of the table, so a newly added row is covered without a change here.
TEST_F(SampleActionTest, EverySampleRowMakesARegisteredActionOfItsType) {
  auto db = CDatabase::Action().Database;
  ASSERT_TRUE(db);
  // An empty table would let the loop below pass without having checked a single row.
  ASSERT_FALSE(db->AllRows.empty());
  for (const auto& row : db->AllRows) {
    auto action = row->m_action();
    ASSERT_TRUE(action) << row->RowId();
    // The order of the casts matters: the basic move and the channeling derive from the hit, so a
    // cast to the hit succeeds for them too and has to come after theirs. Whatever matches none of
    // the four counts as a wait.
    std::string made = std::dynamic_pointer_cast<CB_Action_BasicMove>(action)    ? "Move"
                       : std::dynamic_pointer_cast<CB_Action_Channeling>(action) ? "Channeling"
                       : std::dynamic_pointer_cast<CB_Action_Hit>(action)        ? "Hit"
                       : std::dynamic_pointer_cast<CB_Action_Skip>(action)       ? "Skip"
                                                                                 : "Wait";
    const EB_ActionType type = row->m_actionType;
    const std::string expected = type == EB_ActionType::Move         ? "Move"
                                 : type == EB_ActionType::Channeling ? "Channeling"
                                 : type == EB_ActionType::Hit        ? "Hit"
                                 : type == EB_ActionType::Skip       ? "Skip"
                                                                     : "Wait";
    EXPECT_EQ(made, expected) << row->RowId();
    // Hits and channelings find their targets through the area, so their rows must have one; the
    // move row's area is checked separately below.
    if (type == EB_ActionType::Hit || type == EB_ActionType::Channeling)
      EXPECT_TRUE(action->AreaInfo()) << row->RowId() << " has no area";
  }
  // The move row moves the unit.
  auto move = CDatabase::Action().GetData("_Action_Move");
  ASSERT_TRUE(move);
  ASSERT_TRUE(move->m_action()->AreaInfo());
  EXPECT_TRUE(move->m_action()->AreaInfo()->movable);
}

}  // namespace
