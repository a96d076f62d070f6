// Modifiers of an action node on a real field: the reach of the aim, the circle radius in the
// card's own row, the farthest point from the enemies, the turned offset, the seeded scatter, and
// children passed on without the node.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/actions/CB_Buff_ActionModifiers.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/field/FieldTestSupport.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;

class ActionModifierTest : public fieldtest::FieldTest {
 protected:
  // The owner stands at (5, 5), and the expected points of the farthest-position and offset tests
  // are worked out from that spot.
  void SetUp() override {
    FieldTest::SetUp();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    Make(fieldtest::FieldTree("[{AreaUsage: FIELD, Position: [0, 0], Size: [20, 20]}]", "[]",
                              "  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n"));
    owner = Spawn(EB_Team::Player1, CGridVector(5.0f, 5.0f));
  }
  CB_UnitObject::UnitPtr Spawn(EB_Team team, CGridVector at) {
    auto record = unittest::Record(100);
    return manager->TrueWorldData()->SpawnUnit(record, nullptr, at, CRotation(), team, -1, "");
  }
  // Start and end are the same point, so the node begins as an action without travel. A later
  // difference between m_posUnitEnd and the given end can then only come from the modifier.
  static std::shared_ptr<CB_ActionNode> Node(CGridVector end, CGridVector aim) {
    auto node = std::make_shared<CB_ActionNode>();
    node->m_posUnitStart = end;
    node->m_posUnitEnd = end;
    node->m_actionPosition = aim;
    return node;
  }
  // Attaches the modifier, runs one hit action's question through the owner and takes it off.
  bool Modify(const std::string& type, const std::string& params, const std::shared_ptr<CB_ActionNode>& node) {
    // What the buff wrote into the node, or into the card's row, stays there after the detach, and
    // the radius test builds on that. Detaching still matters, since the same owner serves every
    // case of a table and modifiers left on it would stack.
    auto record = owner->AttachBuff(owner, type, Params(params));
    const bool changed = owner->OnBeforeGetTarget(node);
    owner->DetachBuff(record);
    return changed;
  }

  CB_Manager* manager = nullptr;
  CB_UnitObject::UnitPtr owner;
};

// The tolerance leaves room for float error in lengths and turned directions, which seldom come
// out exact.
void ExpectAt(CGridVector actual, float x, float y, const std::string& what) {
  EXPECT_NEAR(actual.x.unit, x, 1e-4f) << what;
  EXPECT_NEAR(actual.y.unit, y, 1e-4f) << what;
}

// x and y are where the aim must end up; the end position is the same for all cases.
struct LengthCase {
  const char* params;
  CGridVector aim;
  float x, y;
};

// The offset from end to aim is (3, 4), of length 5. A fixed length of 10 doubles it to (6, 8),
// giving (7, 9), and FIXED_DELTA reaches the same point through 5 + 5. A cap of 10 leaves the aim
// alone, while a cap of 2.5 or 50 percent halves the offset to (1.5, 2), giving (2.5, 3). The
// first case names no mode and behaves as FIXED, and the third gives MAX_LENGTH by its number.
TEST_F(ActionModifierTest, PositionLengthReshapesTheAimFromTheEndPosition) {
  const CGridVector end(1.0f, 1.0f);
  const CGridVector aimed(4.0f, 5.0f);  // 3-4-5 from the end
  for (const LengthCase& c : {
           LengthCase{R"({"Distance":10})", aimed, 7.0f, 9.0f},
           LengthCase{R"({"Distance":10,"ModifyMode":"MAX_LENGTH"})", aimed, 4.0f, 5.0f},
           LengthCase{R"({"Distance":2.5,"ModifyMode":1})", aimed, 2.5f, 3.0f},
           LengthCase{R"({"Distance":50,"ModifyMode":"PERCENT"})", aimed, 2.5f, 3.0f},
           LengthCase{R"({"Distance":5,"ModifyMode":"FIXED_DELTA"})", aimed, 7.0f, 9.0f},
           // An aim on the end has no direction: every mode leaves it there.
           LengthCase{R"({"Distance":3})", end, 1.0f, 1.0f},
           LengthCase{R"({"Distance":3,"ModifyMode":"FIXED_DELTA"})", end, 1.0f, 1.0f},
           LengthCase{R"({"Distance":300,"ModifyMode":"PERCENT"})", end, 1.0f, 1.0f},
       }) {
    auto node = Node(end, c.aim);
    EXPECT_TRUE(Modify("ActionModifier_ActionPositionLength", c.params, node)) << c.params;
    ExpectAt(node->m_actionPosition, c.x, c.y, c.params);
    // Only the aim may move: the end is the origin of the measured length and must come through
    // unchanged.
    ExpectAt(node->m_posUnitEnd, 1.0f, 1.0f, c.params);
  }
}

// Each step starts from the radius the step before it left behind: 2 + 1.5 = 3.5, then 3.5 + 1.5 =
// 5, then SET replaces it with 1. The first step names no mode and still adds, so ADD is the
// default although SET has the value 0. Reordering the steps changes the expected numbers.
TEST_F(ActionModifierTest, RadiusChangesOnlyTheCardsOwnRowAndAddsAgainEachTime) {
  auto shared = std::make_shared<CB_ActionData>();
  shared->m_param(Params(R"({"Area":{"Type":"CIRCLE"}})"));
  shared->m_param()->GetObject("Area")->SetGridUnit("Radius", CGridUnit(2.0f));
  auto card = CB_ActionContainer::Build(shared, EWeaponQuality::NORMAL, false);
  ASSERT_NE(card, nullptr);
  auto node = Node(owner->m_position, owner->m_position);
  node->actionContainer = card;
  auto radiusOf = [](CB_ActionData& data) {
    return CActionReader::ReadCircleInfo(*data.m_param()->GetObject("Area"))->GetRadius().unit;
  };
  // The row is looked up through the card on every call, so the value is the card's current one
  // even if a modifier has put another row object in place.
  auto radius = [&] { return radiusOf(*card->m_actionData); };

  EXPECT_TRUE(Modify("ActionModifier_ActionRadius", R"({"Radius":1.5})", node));
  EXPECT_FLOAT_EQ(radius(), 3.5f);
  Modify("ActionModifier_ActionRadius", R"({"Radius":1.5,"ModifyMode":"ADD"})", node);
  EXPECT_FLOAT_EQ(radius(), 5.0f);
  Modify("ActionModifier_ActionRadius", R"({"Radius":1,"ModifyMode":"SET"})", node);
  EXPECT_FLOAT_EQ(radius(), 1.0f);
  // The row every unit shares is left alone.
  EXPECT_FLOAT_EQ(radiusOf(*shared), 2.0f);

  // A card without an area, or a node without a card, is answered and left as it is.
  auto bare = Node(owner->m_position, owner->m_position);
  EXPECT_TRUE(Modify("ActionModifier_ActionRadius", R"({"Radius":1})", bare));
  bare->actionContainer = CB_ActionContainer::Build(std::make_shared<CB_ActionData>(), EWeaponQuality::NORMAL, false);
  EXPECT_TRUE(Modify("ActionModifier_ActionRadius", R"({"Radius":1})", bare));
  // The modifier must not create an area on a row that had none.
  EXPECT_FALSE(bare->actionContainer->m_actionData->m_param()->ContainsKey("Area"));
}

// The enemy is 4 to the right of the owner, so with a reach of 3 the best point is straight away
// from it at (2, 5), at a distance of 7. That point is only 1 from the ally at (1, 5), so counting
// allies would give another result. Both the end position and the aim have to land there.
TEST_F(ActionModifierTest, FarestPositionMovesToTheFreePointFarthestFromTheEnemies) {
  Spawn(EB_Team::Enemy, CGridVector(9.0f, 5.0f));
  Spawn(EB_Team::Player1, CGridVector(1.0f, 5.0f));  // an ally does not count
  auto node = Node(owner->m_position, owner->m_position);
  EXPECT_TRUE(Modify("ActionModifier_FarestPosition", R"({"MaxDistance":3})", node));
  ExpectAt(node->m_posUnitEnd, 2.0f, 5.0f, "end");
  ExpectAt(node->m_actionPosition, 2.0f, 5.0f, "aim");
}

// With no enemy there is no distance to maximise, so the first half does not fix a point; it only
// asks for a real number within the reach of 2.
TEST_F(ActionModifierTest, FarestPositionWithoutEnemiesOrReachStaysInsideItsReach) {
  auto node = Node(owner->m_position, owner->m_position);
  EXPECT_TRUE(Modify("ActionModifier_FarestPosition", R"({"MaxDistance":2})", node));
  EXPECT_FALSE(std::isnan(node->m_actionPosition.x.unit));
  EXPECT_LE((node->m_actionPosition - owner->m_position).magnitudeFloat(), 2.0f + 1e-4f);

  // An enemy is present now, so the reach of 0 is the only thing that can hold the aim at (5, 5).
  Spawn(EB_Team::Enemy, CGridVector(9.0f, 5.0f));
  auto still = Node(owner->m_position, owner->m_position);
  Modify("ActionModifier_FarestPosition", R"({"MaxDistance":0})", still);
  ExpectAt(still->m_actionPosition, 5.0f, 5.0f, "no reach");
}

// The facing is in degrees and decides the direction only where the aim lies on the unit itself.
struct OffsetCase {
  const char* params;
  CGridVector aim;
  float facing;
  float x, y;
};

// The offset is added to the aim, not to the unit. From (5, 5) to (8, 5) the direction is 0
// degrees; turned by 90 with distance 1 it gives (8, 6). With the aim on the unit, a facing of 180
// turned by -90 points to 90 degrees, so distance 2 gives (5, 7). The last case has no distance
// and shows the rounding alone, where 4.5 becomes 4.
TEST_F(ActionModifierTest, OffsetTurnsFromTheAimOrTheFacingAndRoundsToTheGrid) {
  for (const OffsetCase& c : {
           OffsetCase{R"({"Distance":1,"Degree":90})", CGridVector(8.0f, 5.0f), 0.0f, 8.0f, 6.0f},
           OffsetCase{R"({"Distance":2})", CGridVector(8.0f, 5.0f), 0.0f, 10.0f, 5.0f},
           OffsetCase{R"({"Distance":2,"Degree":-90})", CGridVector(5.0f, 5.0f), 180.0f, 5.0f, 7.0f},
           OffsetCase{R"({"Distance":2})", CGridVector(5.0f, 5.0f), 90.0f, 5.0f, 7.0f},
           OffsetCase{R"({})", CGridVector(6.4f, 4.5f), 0.0f, 6.0f, 4.0f},
       }) {
    // All cases share one owner, so the facing is set afresh each time, before the modifier reads
    // it.
    owner->m_rotation = CRotation(c.facing);
    auto node = Node(owner->m_position, c.aim);
    EXPECT_TRUE(Modify("ActionModifier_Offset", c.params, node)) << c.params;
    ExpectAt(node->m_actionPosition, c.x, c.y, c.params);
  }
}

// The aim is 4 from the end position, equal to MaxRandomDistance, which is why the whole maximum
// radius of 2 applies. The generator is reset before each draw, so the result depends on the seed
// alone and not on earlier draws.
TEST_F(ActionModifierTest, RandomPositionScattersWithinItsRadiusAndReplaysFromTheSeed) {
  const std::string params = R"({"RandomRadiusMin":0,"RandomRadiusMax":2,"MaxRandomDistance":4})";
  auto scatter = [&](int32_t seed) {
    manager->ResetCardRandom(seed);
    auto node = Node(CGridVector(1.0f, 5.0f), CGridVector(5.0f, 5.0f));  // full reach: radius 2
    EXPECT_TRUE(Modify("ActionModifier_RandomPosition", params, node));
    EXPECT_LE((node->m_actionPosition - CGridVector(5.0f, 5.0f)).magnitudeFloat(), 2.0f + 1e-4f);
    ExpectAt(node->m_posUnitEnd, 1.0f, 5.0f, "the unit does not move");
    return node->m_actionPosition;
  };
  const CGridVector first = scatter(11);
  const CGridVector again = scatter(11);
  ExpectAt(again, first.x.unit, first.y.unit, "same seed");
  bool moved = false;
  // A modifier that never moved the aim would pass every check above. One seed might happen to
  // land on the aim itself, so up to eight are tried and the first that moves it is enough.
  for (int32_t seed = 1; seed <= 8 && !moved; ++seed) {
    const CGridVector p = scatter(seed);
    moved = p.x.unit != 5.0f || p.y.unit != 5.0f;
  }
  EXPECT_TRUE(moved);

  // With no reach, an aim on the unit has no spread and one away from it spreads fully.
  auto onUnit = Node(CGridVector(5.0f, 5.0f), CGridVector(5.0f, 5.0f));
  Modify("ActionModifier_RandomPosition", R"({"RandomRadiusMin":0,"RandomRadiusMax":3})", onUnit);
  ExpectAt(onUnit->m_actionPosition, 5.0f, 5.0f, "on the unit");
  auto away = Node(CGridVector(3.0f, 5.0f), CGridVector(5.0f, 5.0f));
  Modify("ActionModifier_RandomPosition", R"({"RandomRadiusMin":0,"RandomRadiusMax":1,"Move":true})", away);
  EXPECT_LE((away->m_actionPosition - CGridVector(5.0f, 5.0f)).magnitudeFloat(), 1.0f + 1e-4f);
  // The scattered point is not known in advance, so the end position is compared with the aim that
  // was drawn: with Move set, both must be the same point.
  ExpectAt(away->m_posUnitEnd, away->m_actionPosition.x.unit, away->m_actionPosition.y.unit, "moves along");
}

// The parameters imitate what an action node hands to a buff it attaches, with a child buff nested
// under "Buff".
TEST_F(ActionModifierTest, NodeRemovePassesItsChildrenOnWithoutTheNode) {
  auto enemy = Spawn(EB_Team::Enemy, CGridVector(8.0f, 5.0f));
  auto record = owner->AttachBuff(
      owner, "ActionNodeRemove",
      Params(std::string(R"({"m_actionPosition":{"x":3,"y":2},"m_posUnitEnd":{"x":1},"m_HitUnitIds":[)") +
             std::to_string(enemy->m_id) + R"(],"Buff":[{"Type":"LiveEmpty","Id":"child"}]})"));
  // The buff does its work while being attached and is spent at once, so its child can be looked
  // up straight away.
  EXPECT_TRUE(record->IsBuffDead());
  auto children = CB_Buff::GetBuffOnUnitByBuffId(*owner, "child");
  ASSERT_EQ(children.size(), 1u);
  for (const char* key : {"m_actionPosition", "m_posUnitEnd", "m_HitUnitIds", "actionContainer"})
    EXPECT_FALSE(children[0]->m_param->ContainsKey(key)) << key;
  // The enemy is listed among the hit units, yet the child belongs on the owner and nothing may
  // reach the enemy.
  EXPECT_TRUE(CB_Buff::GetBuffOnUnitByBuffId(*enemy, "child").empty());
}

}  // namespace
