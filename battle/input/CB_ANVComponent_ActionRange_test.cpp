/*
 * Runs the range rings against a table of areas and checks the radii in grid units, the pair that
 * shows and the bands of that pair. The fixture spawns a real unit, fixes its radius at 0.5 and
 * builds six rings in code. One range component serves all the cases, so each case must also undo
 * the ring choice of the one before.
 */
#include "battle/input/CB_ANVComponent_ActionRange.h"

#include <gtest/gtest.h>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/actions/ActionTestSupport.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/input/CB_ANVSupport.h"
#include "data/CActionReader.h"

namespace {

class RangeRingsTest : public battletest::SampleBattleFixture {
 protected:
  // The base fixture has to be set up first, because spawning the unit needs its battle. The fixed
  // radius of 0.5 is what the table's numbers are worked out from.
  void SetUp() override {
    SampleBattleFixture::SetUp();
    unit = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
    ASSERT_TRUE(unit);
    unit->m_radius = CGridUnit(0.5f);
    auto* go = engine::GameObject::Create("Range");
    range = go->AddComponent<CB_ANVComponent_ActionRange>();
    for (auto* ref : {&range->MoveMaxCircle, &range->MoveMinCircle, &range->FriendlyCircleMax,
                      &range->FriendlyCircleMin, &range->AttackCircleMax, &range->AttackCircleMin}) {
      auto* ring = engine::GameObject::Create("Ring");
      ring->transform()->SetParent(go->transform(), false);
      ring->AddComponent<engine::MeshFilter>();
      *ref = ring->AddComponent<CGeo2D_Cricle>();
    }
  }
  // Builds a minimal node whose container carries the wanted category, since the range component
  // reads the category from there to recognise a move.
  std::shared_ptr<CB_ActionNode> Node(EActionCategory category) {
    auto node = std::make_shared<CB_ActionNode>();
    node->actionContainer = CB_ActionContainer::Build(actiontest::Row("_Probe", EB_ActionType::Hit, "{}", category),
                                                      EWeaponQuality::NORMAL, false);
    return node;
  }
  static bool Shown(const engine::Ref<CGeo2D_Cricle>& ring) { return ring->gameObject()->activeSelf(); }
  CB_UnitObject::UnitPtr unit;
  CB_ANVComponent_ActionRange* range = nullptr;
};

TEST_F(RangeRingsTest, RadiiAndRingChoice) {
  // World length of one grid unit, used to compare the rings' world radii with the table's grid
  // values.
  const float k = anv::World(CGridUnit(1.0f));
  // A max of -1 stands for the unit's own move distance plus its radius, which is known only at
  // run time. The other values follow from an area radius of 1: reach 3 gives 4, and a nearest
  // reach of 2 gives 1.
  struct Case {
    const char* label;
    bool movable;
    float move, maxDistance, minDistance;
    ETargetType target;
    EActionCategory category;
    float max, min;
    int32_t pair;  // 0 move, 1 attack, 2 friendly
  } cases[] = {
      {"a card of reach 3 hugs the unit", false, 0, 3, 0, ETargetType::ENEMY, EActionCategory::CARD, 4.0f, 0.5f, 1},
      {"a nearest reach keeps its inner ring", false, 0, 3, 2, ETargetType::ENEMY, EActionCategory::CARD, 4.0f, 1.0f, 1},
      {"all but oneself are friends", false, 0, 3, 0, ETargetType::ALL_NO_SELF, EActionCategory::CARD, 4.0f, 0.5f, 2},
      {"all are attacked", false, 0, 3, 0, ETargetType::ALL, EActionCategory::CARD, 4.0f, 0.5f, 1},
      {"a move of the unit's own distance", true, 0, 0, 0, ETargetType::ALLY, EActionCategory::MOVE, -1.0f, 0.0f, 0},
      {"a move of the area's distance", true, 2, 0, 0, ETargetType::ALLY, EActionCategory::MOVE, 2.5f, 0.0f, 0},
  };
  const float ownMove = unit->GetStatusGridUnit("MoveDistance").unit;
  // With a distance of zero, the case that falls back to the unit's own move would prove nothing.
  ASSERT_GT(ownMove, 0.0f);
  // Taken by value, because the next line may replace the placeholder in max.
  for (Case c : cases) {
    if (c.max < 0.0f) c.max = ownMove + 0.5f;
    CCircleInfo info;
    info.movable = c.movable;
    info.moveDistance = CGridUnit(c.move);
    // Net distances are measured as they stand, not from the unit's edge.
    info.__netActionDistance = CGridUnit(c.maxDistance);
    info.__netActionDistanceMin = CGridUnit(c.minDistance);
    info.__radius = CGridUnit(1.0f);
    info.targetType = c.target;
    range->Set(Node(c.category), unit, info);
    EXPECT_NEAR(range->MaxRadius().unit, c.max, 1e-5f) << c.label;
    EXPECT_NEAR(range->MinRadius().unit, c.min, 1e-5f) << c.label;
    const engine::Ref<CGeo2D_Cricle>* pairs[3][2] = {{&range->MoveMaxCircle, &range->MoveMinCircle},
                                                     {&range->AttackCircleMax, &range->AttackCircleMin},
                                                     {&range->FriendlyCircleMax, &range->FriendlyCircleMin}};
    // Checks the outer ring of each pair, shown for the expected pair and hidden for the other
    // two.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Shown(*pairs[i][0]), i == c.pair) << c.label;
    CGeo2D_Cricle* outer = pairs[c.pair][0]->Get();
    CGeo2D_Cricle* inner = pairs[c.pair][1]->Get();
    EXPECT_NEAR(outer->m_radius(), c.max * k, 1e-5f) << c.label;
    EXPECT_EQ(outer->m_thickness(), 0.5f) << "the outer band lies inside its radius";
    EXPECT_EQ(inner->m_thickness(), -0.5f) << "the inner band lies outside its radius";
  }
}

}  // namespace
