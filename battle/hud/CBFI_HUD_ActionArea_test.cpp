/*
 * Checks the range rings on a spawned unit: their size and colour for given cards, the alternation
 * of the two pairs, the choice of cards from the hand, and showing and hiding through the HUD and
 * a held card. The fixture finds the area through the unit's HUD, and its card helpers register
 * each container with the manager, where ShowArea looks up the ids of a hand. Tests that change Sp
 * clear the unit's cached status before the next ShowArea. Steps of game and real time drive the
 * tween, the fades and the delays.
 */
#include "battle/hud/CBFI_HUD_ActionArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include "battle/units/CB_Skill.h"

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_TeamStatus.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/input/CBUI_Card.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/input/CBUI_CardController.h"
#include "battle/views/ViewTestSupport.h"
#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "engine/loop/Time.h"

namespace {

using ContainerPtr = std::shared_ptr<CB_ActionContainer>;
using EBehaviourType = IB_UnitView::EBehaviourType;

// Reads the ring's own active flag, so a ring can count as shown while the area above it is
// switched off.
bool Shown(const engine::Ref<CGeo2D_Cricle>& ring) { return ring && ring->gameObject()->activeSelf(); }

// A unit of the sample battle on its shipped field root, whose HUD carries the range rings.
class HudActionAreaTest : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    unit = Spawn("A", EB_Team::Player1, EBehaviourType::MANUAL);
    ASSERT_TRUE(unit);
    hud = ViewOf(unit)->hud();
    ASSERT_TRUE(hud);
    area = hud->ActionArea.Get();
    ASSERT_TRUE(area) << "the field root's template names the rings";
    // A frame has to pass so that the area's Start can switch it off, which the first test
    // expects.
    Step();
  }
  ContainerPtr Card(const std::string& id) {
    auto card = CB_ActionContainer::Build(id, EWeaponQuality::NORMAL, true);
    manager->m_actionContainers[card->m_id] = card;
    return card;
  }
  // A move card that reaches exactly the given distance.
  ContainerPtr MoveCard(float distance) {
    // Writes into the same Area object that ShowArea reads the circle from. A distance of 0 leads
    // it on to the unit's own move distance.
    auto card = Card("_Action_Move");
    card->m_actionData->m_param()->GetObject("Area")->SetGridUnit("MoveDistance", CGridUnit(distance));
    return card;
  }
  // Ranges and ring radii are held in engine units, while the expected distances are written in
  // grid units.
  float World(float grid) const { return CGridUnit(grid).engineUnit(); }

  CB_UnitObject::UnitPtr unit;
  CBFI_HUD* hud = nullptr;
  CBFI_HUD_ActionArea* area = nullptr;
};

TEST_F(HudActionAreaTest, RingsReachAsFarAsTheCardsAndAloneTheyAreWhite) {
  EXPECT_FALSE(area->gameObject()->activeSelf()) << "hidden until a card is held";
  area->ShowArea(nullptr, unit, {Card("_Action_Slash")}, {});
  EXPECT_TRUE(area->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(area->EnemyRangeCircleMax) && Shown(area->EnemyRangeCircleMin));
  EXPECT_FALSE(Shown(area->AllyRangeCircleMax) || Shown(area->AllyRangeCircleMin));
  EXPECT_FALSE(area->LoopAllyEnemy());
  // Kept as a copy, because the later ShowArea calls overwrite the enemy range.
  const float circle = area->EnemyRange().MaxRadius;
  EXPECT_NEAR(area->EnemyRangeCircleMax->m_radius(), circle - World(0.2f), 1e-5f);
  EXPECT_NEAR(area->EnemyRangeCircleMin->m_radius(), area->EnemyRange().MinRadius + World(0.2f), 1e-5f);
  EXPECT_EQ(area->EnemyRangeCircleMax->m_color(), (engine::Color{1.0f, 1.0f, 1.0f, 0.85f}));
  EXPECT_EQ(area->EnemyRangeCircleMax->m_thickness(), 0.5f);
  EXPECT_EQ(area->EnemyRangeCircleMin->m_thickness(), -0.5f);
  // The area grows in from nothing on real time.
  EXPECT_EQ(area->transform()->localScale(), engine::Vector3::zero());
  // Enough frames to outlast the 0.3 s growth.
  StepFrames(30);
  EXPECT_EQ(area->transform()->localScale(), engine::Vector3::one());

  // The same reach with a single target adds no area radius: the slash's circle is 1.5 wide.
  area->ShowArea(nullptr, unit, {Card("_Action_SlashPlus")}, {});
  EXPECT_NEAR(circle - area->EnemyRange().MaxRadius, World(1.5f), 1e-4f);
  // A new display forgets the old reach.
  area->ShowArea(nullptr, unit, {Card("_Action_Slash"), Card("_Action_SlashPlus")}, {});
  // Both cards feed one enemy band, and the larger outer bound wins.
  EXPECT_NEAR(area->EnemyRange().MaxRadius, circle, 1e-5f);
}

TEST_F(HudActionAreaTest, AMoveReachesItsMoveDistanceAndWithAnAttackThePairsTakeTurns) {
  area->ShowArea(nullptr, unit, {MoveCard(2.0f)}, {});
  EXPECT_NEAR(area->AllyRange().MaxRadius, World(2.0f), 1e-5f) << "a movable area reaches its move distance";
  EXPECT_FALSE(Shown(area->EnemyRangeCircleMax));
  // Neither a move distance nor a reach: the unit's own move distance.
  area->ShowArea(nullptr, unit, {MoveCard(0.0f)}, {});
  EXPECT_NEAR(area->AllyRange().MaxRadius, unit->GetStatusGridUnit("MoveDistance").engineUnit(), 1e-5f);

  area->ShowArea(nullptr, unit, {Card("_Action_Slash"), MoveCard(2.0f)}, {});
  ASSERT_TRUE(area->LoopAllyEnemy());
  // 90 steps of 0.016 s cover 1.44 s of real time, longer than the 1.05 s between sign changes, so
  // at least one swap falls inside the loop.
  for (int i = 0; i < 90; ++i) {
    Step(0.016f, 0.016);
    const float s = std::sin(3.0f * engine::Time::unscaledTime());
    // Close to zero a tiny difference in time could flip the sign, so these frames prove nothing
    // about which pair is on.
    if (std::fabs(s) < 0.05f) continue;
    ASSERT_EQ(Shown(area->AllyRangeCircleMax), s > 0.0f) << i;
    ASSERT_EQ(Shown(area->EnemyRangeCircleMax), s <= 0.0f) << i;
    const auto& ring = s > 0.0f ? area->AllyRangeCircleMax : area->EnemyRangeCircleMax;
    const auto& inner = s > 0.0f ? area->AllyRangeCircleMin : area->EnemyRangeCircleMin;
    // The sine moves by at most 3 * 0.016 = 0.048 in a step, so the tolerance absorbs an offset of
    // one frame.
    ASSERT_NEAR(ring->m_color().a, std::fabs(s), 0.05f) << i;
    ASSERT_EQ(inner->m_color(), ring->m_color()) << i;
  }
}

TEST_F(HudActionAreaTest, WithoutCardsTheHandThatCanBePaidForCountsLessTheFilter) {
  auto slash = Card("_Action_Slash");
  auto move = MoveCard(2.0f);
  manager->WorldData()->GetTeamStatus(EB_Team::Player1)->m_cardInHand = {slash->m_id, move->m_id};
  // Both cards must be affordable here, or the pairs would not alternate below.
  unit->Sp = 12;
  // ShowArea reads SP through the unit's status, so a cached value must not hide the new one.
  unit->CleanAllCachedStatus();
  area->ShowArea(nullptr, unit, {}, {});
  EXPECT_TRUE(area->LoopAllyEnemy());
  // The charged skill is collected in this call too, so the checks below also rely on it adding no
  // ally range.
  area->ShowArea(nullptr, unit, {}, {move});
  EXPECT_FALSE(area->LoopAllyEnemy());
  EXPECT_TRUE(Shown(area->EnemyRangeCircleMax));
  EXPECT_FALSE(Shown(area->AllyRangeCircleMax));
  // Nothing the unit can pay for: only its charged skill still reaches; without the charge no ring
  // at all, though the area itself shows.
  unit->Sp = 0;
  unit->CleanAllCachedStatus();
  ASSERT_FALSE(unit->m_skill.empty());
  const auto& skill = unit->m_skill.front();
  ASSERT_TRUE(skill->ChargeComplete());
  area->ShowArea(nullptr, unit, {}, {move});
  // Either pair will do, since the test does not fix which side the skill aims at.
  EXPECT_TRUE(Shown(area->EnemyRangeCircleMax) || Shown(area->AllyRangeCircleMax));
  // The cooldown is raised to at least 3 so that a charge of 0 cannot count as complete.
  skill->FullCoolDown = std::max(skill->FullCoolDown, 3);
  skill->Charge(0);
  area->ShowArea(nullptr, unit, {}, {move});
  EXPECT_TRUE(area->gameObject()->activeSelf());
  for (const auto* ring : {&area->EnemyRangeCircleMax, &area->EnemyRangeCircleMin, &area->AllyRangeCircleMax,
                           &area->AllyRangeCircleMin})
    EXPECT_FALSE(Shown(*ring));
}

TEST_F(HudActionAreaTest, TheHudShowsTheRangeAfterItsRealTimeDelayUnlessHiddenFirst) {
  hud->ShowActionRange({Card("_Action_Slash")}, {}, 0.3f);
  // Game time stands still in these steps, so only real time can bring the display on: 0.1 s falls
  // short of the 0.3 s delay, and 0.4 s in all passes it.
  Step(0.0f, 0.1);
  EXPECT_FALSE(area->Shown());
  Step(0.0f, 0.3);
  EXPECT_TRUE(area->Shown());
  hud->HideActionRange();
  EXPECT_FALSE(area->gameObject()->activeSelf());

  hud->ShowActionRange({Card("_Action_Slash")}, {}, 0.3f);
  hud->HideActionRange();
  // Longer than the delay, so a display that was still pending would have appeared by now.
  Step(0.0f, 0.5);
  EXPECT_FALSE(area->Shown()) << "a hide cancels the pending display";
  hud->ShowActionRange({Card("_Action_Slash")});
  Step();
  EXPECT_TRUE(area->Shown());
}

TEST_F(HudActionAreaTest, AHeldCardShowsItsReachRoundThePlayersUnitUntilItIsLetGo) {
  ASSERT_TRUE(hudtest::MakeShippedHud());
  Step();
  CBUI_CardBar* bar = CBUI_CardBar::Instance();
  ASSERT_TRUE(bar);
  // The held card draws its reach round the current unit, so the world must name this one.
  manager->TrueWorldData()->m_currentUnitId = unit->m_id;
  unit->Sp = 12;
  unit->CleanAllCachedStatus();
  CBUI_CardBar::Cards hand{Card("_Action_Slash")};
  bar->SetCardUI(unit, hand, false);
  CBUI_CardController* controller = bar->GetCard(hand[0]->m_id)->Controller.Get();

  // No Step comes between the calls and their checks: a press must show the area at once, and a
  // release must hide it at once.
  controller->Press();
  EXPECT_TRUE(area->Shown());
  EXPECT_TRUE(Shown(area->EnemyRangeCircleMax));
  controller->Release();
  EXPECT_FALSE(area->Shown());
  EXPECT_FALSE(area->gameObject()->activeSelf());
}

}  // namespace
