// Buffs that move and turn their owner once: knock-backs into open ground, a unit, a wall and a
// hole, with the caster let through, the length status and a radial push; teleports that stop
// before a blocked step; the caster's move behind its target; a turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/actions/BuffActionTestSupport.h"
#include "battle/buffs/movement/CB_Buff_Movement.h"
#include "battle/units/CB_UnitObject.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/object/GameObject.h"

namespace {

using unittest::Params;
using Usage = CBS_FieldAreaData::EAreaUsage;

// Sets the float status "KnockBackLength" to its parameter "Value" (a text when "Text" is set).
class TestKnockBackLengthBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestKnockBackLength"; }
  // Keys other than KnockBackLength leave the output as it came, so attaching this buff changes
  // only the length that a push asks for.
  void OnGetStatus(CSON::Element& output) override {
    if (output.Key() != "KnockBackLength") return;
    auto record = buffData();
    // The text form stands for a status of the wrong type. The "a text length" case below expects
    // a push of 3 to stay 3 then, neither scaled nor dropped to 0.
    if (record->m_param->GetBoolean("Text", false)) output.String("half");
    else output.Float(record->m_param->GetFloat("Value", 1.0f));
  }
};
CLIENT_REGISTER_BUFF(TestKnockBackLengthBuff, "TestKnockBackLength");

// Places the owner at the origin and the pusher three units to its left, so a push built by Pushed
// with the default aim runs along +x and the expected places can be read straight off the x axis.
class MovementTest : public buffactiontest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    owner = Actor(EB_Team::Enemy, CGridVector(0, 0));
    pusher = Actor(EB_Team::Player1, CGridVector(-3, 0));
  }

  // The parameters of a buff attached by the pusher's action aimed at the owner along +x.
  std::shared_ptr<CSON> Pushed(const std::string& members, CGridVector aim = CGridVector(0, 0)) {
    // The parameters are made as an action would leave them: a node is filled in, written out as
    // CSON, and the buff's own members are laid over it. One record then carries both the line of
    // the push and the settings of the buff.
    CB_ActionNode node;
    node.m_unitId = pusher->m_id;
    node.m_posUnitStart = node.m_posUnitEnd = pusher->m_position;
    node.m_actionPosition = aim;
    // With the default aim this is (0,0) - (-3,0) = (3,0), normalized to (1,0). An aim of (0,2)
    // gives (3,2), a slanting line, which the radial and the by-name tests use to tell the two
    // kinds apart.
    node.m_direction = (aim - pusher->m_position).normalized();
    auto params = node.ToCSON();
    auto own = Params("{" + members + "}");
    params->RepaceElement(*own);
    // The JSON text holds Distance as a plain number, so it is rewritten here as a grid unit. A
    // member list without Distance is left without one.
    if (params->ContainsKey("Distance")) params->SetGridUnit("Distance", CGridUnit(params->GetFloat("Distance", 0.0f)));
    return params;
  }

  CB_UnitObject::UnitPtr owner, pusher;
};

// Steps are whole: 2.5 moves two places and 0.5 none, and neither counts as a hit, since nothing
// stood in the way. A negative distance pulls towards the pusher.
TEST_F(MovementTest, AKnockBackStepsUntilSomethingStopsIt) {
  struct Case {
    const char* name;
    std::string members;
    std::function<void()> arrange;
    CGridVector end;
    bool hit;
  };
  // Declared before the table because a case's arrange function captures it by reference and fills
  // it while the loop runs.
  std::vector<CB_UnitObject::UnitPtr> walls;
  const std::vector<Case> cases = {
      {"two and a half steps", R"("Distance":2.5)", [] {}, CGridVector(2, 0), false},
      {"half a step", R"("Distance":0.5)", [] {}, CGridVector(0, 0), false},
      {"pulled", R"("Distance":-2)", [] {}, CGridVector(-2, 0), false},
      {"a unit in the way", R"("Distance":3)", [&] { walls.push_back(Put(EB_Team::Player1, CGridVector(2.5f, 0), 0.4f, true)); },
       CGridVector(1, 0), true},
      {"a wall", R"("Distance":5)", [&] { AddBox(Usage::BLOCK, engine::Vector2(4.2f, 0.0f), engine::Vector2(2.0f, 9.0f)); },
       CGridVector(2, 0), true},
  };
  // The box that the wall case adds stays on the field, unlike the units in walls, which are moved
  // away. That case therefore has to remain the last one.
  for (const Case& c : cases) {
    owner->m_position = CGridVector(0, 0);
    c.arrange();
    auto record = owner->AttachBuff(pusher, "KnockBack", Pushed(c.members));
    EXPECT_TRUE(record->IsBuffDead()) << c.name;
    EXPECT_EQ(owner->m_position, c.end) << c.name;
    // The record still holds its buff object after the buff has died, which is what lets the
    // outcome be read here. The cast relies on the name "KnockBack" being registered for
    // CB_Buff_KnockBack.
    EXPECT_EQ(static_cast<CB_Buff_KnockBack&>(*record->m_buff()).hit, c.hit) << c.name;
    // A wall of one case is out of the way of the next.
    for (auto& w : walls) w->m_position = CGridVector(-12, -12);
  }
}

TEST_F(MovementTest, AKnockBackIntoAHoleStopsAtItsEdgeAndFiresTheHitReactions) {
  AddBox(Usage::HOLE, engine::Vector2(3.3f, 0.0f), engine::Vector2(1.0f, 9.0f));
  // The reaction has to be on the owner before the push, because the whole knock-back runs inside
  // the AttachBuff call that follows.
  owner->AttachBuff(owner, "OnKnockBackHit", Params(R"({"Buff":[{"Type":"LiveEmpty","Id":"bumped","Target":"SELF"}]})"));
  auto record = owner->AttachBuff(
      pusher, "KnockBack", Pushed(R"("Distance":4,"Degree":90,"Buff":[{"Type":"LiveEmpty","Id":"stunned","Target":"SELF"}])"));
  // Of the four steps asked for, two are made: the hole around x = 3.3 refuses the third. The turn
  // of 90 degrees and the "stunned" child buff are still applied to a push cut short.
  EXPECT_EQ(owner->m_position, CGridVector(2, 0));
  EXPECT_FLOAT_EQ(owner->m_rotation.degree, 90.0f);
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*owner, "stunned"), 1);
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*owner, "bumped"), 1);
  // The view is told where to go and how far to turn.
  ASSERT_GE(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::Move, owner->m_id), 1);
  const auto& steps = CB_BuffStepRecorder::Steps();
  // The assertion above has shown that at least one Move step of the owner exists, so the result
  // of find_if can be dereferenced without comparing it with end().
  const auto step = *std::find_if(steps.begin(), steps.end(), [&](const CB_BuffStepRecorder::Step& s) {
    return s.kind == CB_BuffStepRecorder::EKind::Move && s.unitId == owner->m_id;
  });
  EXPECT_FLOAT_EQ(step.x, 2.0f);
  EXPECT_FLOAT_EQ(step.degrees, 90.0f);
  (void)record;
}

TEST_F(MovementTest, TheCasterCanBeLetThroughAndTheLengthStatusScalesThePush) {
  // The pusher now stands on the first place of the owner's path and blocks it, so the bypass
  // alone decides whether the push gets anywhere.
  pusher->m_position = CGridVector(1, 0);
  pusher->m_block = true;
  // Place and blocking were written straight into the fields, so the cached status is dropped
  // before any push looks at the pusher.
  pusher->CleanAllCachedStatus();
  struct Case {
    const char* name;
    std::string members;
    const char* status;
    CGridVector end;
  };
  // The halved case asks for 4 and gets 4 * 0.5 = 2 steps. The text case keeps its full 3.
  const Case cases[] = {
      {"caster blocks", R"("Distance":2)", nullptr, CGridVector(0, 0)},
      {"caster let through", R"("Distance":2,"KnockBackBypass":["BUFF_CASTER"])", nullptr, CGridVector(2, 0)},
      {"halved", R"("Distance":4,"KnockBackBypass":["BUFF_CASTER"])", R"({"Value":0.5})", CGridVector(2, 0)},
      {"a text length", R"("Distance":3,"KnockBackBypass":["BUFF_CASTER"])", R"({"Text":true})", CGridVector(3, 0)},
  };
  for (const Case& c : cases) {
    owner->m_position = CGridVector(0, 0);
    CB_UnitObject::BuffDataPtr status;
    if (c.status) status = owner->AttachBuff(owner, "TestKnockBackLength", Params(c.status));
    owner->CleanAllCachedStatus();
    // The push comes from (-3, 0) along +x whatever the caster's place.
    auto params = Pushed(c.members);
    // Pushed would derive the line from the pusher's present place (1,0), which gives -x, so start
    // and direction are overwritten after it has run.
    params->SetGridVector("m_posUnitStart", CGridVector(-3, 0));
    params->SetGridVector("m_direction", CGridVector(1, 0));
    owner->AttachBuff(pusher, "KnockBack", params);
    EXPECT_EQ(owner->m_position, c.end) << c.name;
    // Without the detach, the factor of one case would still scale the push of the next.
    if (status) owner->DetachBuff(status);
  }
}

TEST_F(MovementTest, ARadialPushFromTheUnitsOwnPlaceFollowsTheActionsLine) {
  // The default aim is the owner's own place, so the line from aim to unit has no length and gives
  // no direction; the push falls back to the action's line, +x.
  owner->AttachBuff(pusher, "KnockBack", Pushed(R"("Distance":1,"KnockBackType":"RADIAL")"));
  EXPECT_EQ(owner->m_position, CGridVector(1, 0));
  // Aimed beside the unit, a radial push goes away from the aim.
  owner->m_position = CGridVector(0, 0);
  // From the aim (0,2) to the unit (0,0) the direction is (0,-1), and two steps of it end at
  // (0,-2).
  owner->AttachBuff(pusher, "KnockBack", Pushed(R"("Distance":2,"KnockBackType":"RADIAL")", CGridVector(0, 2)));
  EXPECT_EQ(owner->m_position, CGridVector(0, -2));
}

// A teleport does not jump over a blocker. With units at x = 3 and x = -1, a distance of 4 ends at
// 2, and -2 fails on its first step and leaves the owner at 0.
TEST_F(MovementTest, ATeleportStopsOnTheLastFreeStep) {
  Put(EB_Team::Player1, CGridVector(3, 0), 0.4f, true);
  Put(EB_Team::Player1, CGridVector(-1, 0), 0.4f, true);
  struct Case {
    const char* members;
    CGridVector end;
  };
  for (const Case& c : {Case{R"("Distance":4)", CGridVector(2, 0)}, Case{R"("Distance":-2)", CGridVector(0, 0)},
                        Case{R"("Distance":1.5)", CGridVector(1, 0)}}) {
    owner->m_position = CGridVector(0, 0);
    auto record = owner->AttachBuff(pusher, "TeleportOnDamage", Pushed(c.members));
    EXPECT_TRUE(record->IsBuffDead()) << c.members;
    EXPECT_EQ(owner->m_position, c.end) << c.members;
    EXPECT_FLOAT_EQ(owner->m_rotation.degree, 0.0f) << c.members;
  }
}

// The kind of push is written by name or by its number (DIRECTIONAL 0, RADIAL 1).
TEST_F(MovementTest, ATeleportReadsItsKindByNameOrByNumber) {
  // This aim separates the kinds: a directional push slants away from the pusher, a radial one
  // goes straight down to (0,-2).
  const CGridVector aim(0, 2);
  owner->AttachBuff(pusher, "TeleportOnDamage", Pushed(R"("Distance":2,"KnockBackType":"DIRECTIONAL")", aim));
  const CGridVector directional = owner->m_position;
  // If both kinds ended on the same place, the cases below would pass whatever kind had been read.
  ASSERT_NE(directional, CGridVector(0, -2));
  struct Case {
    const char* kind;
    CGridVector end;
  };
  for (const Case& c : {Case{R"("RADIAL")", CGridVector(0, -2)}, Case{"1", CGridVector(0, -2)},
                        Case{"0", directional}, Case{R"("DIRECTIONAL")", directional}}) {
    owner->m_position = CGridVector(0, 0);
    owner->AttachBuff(pusher, "TeleportOnDamage", Pushed(std::string(R"("Distance":2,"KnockBackType":)") + c.kind, aim));
    EXPECT_EQ(owner->m_position, c.end) << c.kind;
  }
}

TEST_F(MovementTest, TheCasterMovesBehindItsTargetAndActsOnIt) {
  StartTurn();
  TableRow("_Test_Step", EB_ActionType::Move, R"({"Area":{"Type":"CIRCLE","Move":true,"MoveDistance":20,"NetDistance":0}})");
  TableRow("_Test_Stab", EB_ActionType::Hit, R"({"Area":{"Type":"SINGLE","NetDistance":20}})");
  // The owner faces +x: behind it is -x, one radius of each unit away.
  owner->AttachBuff(pusher, "TeleportToBack", Params(R"({"MoveId":"_Test_Step","ActionId":"_Test_Stab","MaxRadius":2})"));
  // An assertion rather than an expectation, because the lines below index into the list. The move
  // comes first and the action on the owner second.
  ASSERT_EQ(performed.size(), 2u);
  EXPECT_EQ(performed[0].unitId, pusher->m_id);
  EXPECT_EQ(performed[0].node->m_posUnitEnd, CGridVector(-1, 0));
  EXPECT_EQ(performed[1].node->m_TargetUnitIds, std::vector<int32_t>{owner->m_id});
  EXPECT_EQ(performed[1].node->actionContainer->m_actionData->RowId(), "_Test_Stab");

  performed.clear();
  // When the move row can't be found, the action is not performed either, although its own row
  // exists.
  owner->AttachBuff(pusher, "TeleportToBack", Params(R"({"MoveId":"_Test_NoSuchMove","ActionId":"_Test_Stab","MaxRadius":2})"));
  EXPECT_TRUE(performed.empty());
}

// The turn plays first; the HUD is refreshed after it, as a later step of the battle's queue.
TEST_F(MovementTest, ARotatesHudRefreshComesAfterItsTurn) {
  // The scheduler is a single instance, so it is created only when there is none yet.
  if (!CB_Coroutine::Instance()) engine::GameObject::Create("Scheduler")->AddComponent<CB_Coroutine>();
  std::vector<std::pair<CB_BuffStepRecorder::EKind, int32_t>> steps;
  // The callback captures locals of this test by reference, so it is taken off again right after
  // the attach. It notes the sub-action number current when a step is recorded; Effect steps are
  // left out of the order being checked.
  CB_BuffStepRecorder::OnStep() = [&](const CB_BuffStepRecorder::Step& step, const std::shared_ptr<CB_UnitObject>&) {
    if (step.unitId == owner->m_id && step.kind != CB_BuffStepRecorder::EKind::Effect)
      steps.emplace_back(step.kind, CB_Coroutine_Utility::SubAction());
  };
  owner->AttachBuff(owner, "Rotate", Params("{}"));
  CB_BuffStepRecorder::OnStep() = nullptr;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].first, CB_BuffStepRecorder::EKind::Move);
  EXPECT_EQ(steps[1].first, CB_BuffStepRecorder::EKind::HudRefresh);
  EXPECT_GT(steps[1].second, steps[0].second);
}

TEST_F(MovementTest, ARotateTurnsTheUnitAroundByDefault) {
  // Starting from 30 rather than 0 shows that the turn is relative: 30 + 180 = 210 by default,
  // then 210 - 90 = 120.
  owner->m_rotation = CRotation(30.0f);
  auto record = owner->AttachBuff(owner, "Rotate", Params("{}"));
  EXPECT_TRUE(record->IsBuffDead());
  EXPECT_FLOAT_EQ(owner->m_rotation.degree, 210.0f);
  owner->AttachBuff(owner, "Rotate", Params(R"({"Degree":-90})"));
  EXPECT_FLOAT_EQ(owner->m_rotation.degree, 120.0f);
}

}  // namespace
