/*
 * Plays discards through the shipped HUD and a sample battle, so the bin's preview can be compared
 * with the SP and delay the battle really takes. SetUp leaves the action selection waiting for the
 * player's choice, with a unit at 5 SP and three cards in hand. Most tests then call the bin
 * directly, in the order press, enter, then drop or leave, instead of moving a pointer. The last
 * one switches UI states and looks only at whether the bin shows.
 */
#include "battle/hud/CBUI_RubbishBin.h"

#include <gtest/gtest.h>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_TeamStatus.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_Card.h"
#include "battle/input/CBUI_CardBar.h"
#include "data/CB_ActionData.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"

namespace {

using EState = CBUI_Manager::EState;

// The shipped HUD over a sample battle with the player's unit at its turn, holding three cards.
class RubbishBinTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    ui = hud->GetComponent<CBUI_Manager>();
    Step();
    bin = ui->Reference.RubbishBin.Get();
    selection = CBUI_ActionSelection::Instance();
    ASSERT_TRUE(bin && selection);
    auto level = std::make_shared<CB_LevelData>();
    level->m_id = "_Level_Test";
    level->m_param()->SetString("SaveGameState", "FALSE");
    manager->levelData(level);
    manager->SetGamePhase(CB_Manager::EGamePhase::UNIT_TURN);
    player = SpawnRow("_Unit_Aria", EB_Team::Player1, 0, IB_UnitView::EBehaviourType::MANUAL);
    ASSERT_TRUE(player);
    manager->TrueWorldData()->m_currentUnitId = player->m_id;
    // A side of four kinds of unit pays 2 SP a discard.
    manager->TrueWorldData()->GetTeamStatus(EB_Team::Player1)->m_teamDiversity = 4;
    turn = std::make_shared<CB_TurnData_True>(1);
    manager->m_currentTurnDataTrue = turn;
    player->Sp = 5;
    // Sp is written directly, so cached status values are dropped for GetStatusInt to see the new
    // number.
    player->CleanAllCachedStatus();
    task = selection->StartCoroutine(selection->ActionSelection(turn));
    // The bound of 30 frames turns a selection that never gets ready into a failed assert instead
    // of an endless loop.
    for (int i = 0; i < 30 && !selection->IsWaitingNextAction(); ++i) Step();
    ASSERT_TRUE(selection->IsWaitingNextAction());
    CBUI_CardBar::Cards hand;
    for (int i = 0; i < 3; ++i) hand.push_back(CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true));
    CBUI_CardBar::Instance()->SetCardUI(player, hand, false);
    // The three cards share one action, so the lookup goes by the container's own id.
    card = CBUI_CardBar::Instance()->GetCard(hand[0]->m_id);
    ASSERT_TRUE(card);
  }
  CBUI_CostMeter* Meter() const { return CBUI_CostMeter::Instance(); }

  engine::GameObject* hud = nullptr;
  CBUI_Manager* ui = nullptr;
  CBUI_RubbishBin* bin = nullptr;
  CBUI_ActionSelection* selection = nullptr;
  CB_UnitObject::UnitPtr player;
  std::shared_ptr<CB_TurnData_True> turn;
  engine::Coroutine task;
  CBUI_Card* card = nullptr;
};

TEST_F(RubbishBinTest, HoveringPreviewsThePriceAndLeavingPutsItAllBack) {
  // Read before the bin sets its price, to show later that only the bin's copy was changed.
  const int32_t tableSp = CDatabase::Action().GetData("_Action_Discard")->m_SP;
  bin->SetUICard(card);
  EXPECT_EQ(bin->HeldCard(), card);
  EXPECT_EQ(bin->ShownPrice(), 2);
  bin->Enter();
  EXPECT_TRUE(ui->IsDiscardingCard());
  // 5 SP less the price of 2.
  EXPECT_EQ(Meter()->CurrentSP(), 3);
  EXPECT_EQ(bin->LastAnimation(), "Start");
  EXPECT_EQ(CDatabase::Action().GetData("_Action_Discard")->m_SP, tableSp) << "the table's row keeps its price";
  // One frame lets LateUpdate shrink the wrap; the check asks only for less than full size, since
  // the amount depends on the frame's length.
  Step();
  EXPECT_LT(card->innerWrap->localScale().x, 1.0f) << "the card is drawn into the bin";

  bin->Leave();
  EXPECT_EQ(Meter()->CurrentSP(), 5);
  EXPECT_EQ(bin->LastAnimation(), "End");
  EXPECT_EQ(card->innerWrap->localScale(), engine::Vector3::one());
  EXPECT_FALSE(ui->IsDiscardingCard());
  // Leaving forgot the held card too: coming back without pressing it again does nothing.
  EXPECT_FALSE(bin->HeldCard());
  bin->Enter();
  EXPECT_FALSE(ui->IsDiscardingCard());
  EXPECT_EQ(Meter()->CurrentSP(), 5);
}

TEST_F(RubbishBinTest, HoveringWithoutACardAndSkillCardsAreIgnored) {
  bin->Enter();
  // Still empty because Enter returns before it plays anything when no card is held.
  EXPECT_EQ(bin->LastAnimation(), "");
  EXPECT_EQ(Meter()->CurrentSP(), 5);
  // Cloned before the category changes, so the change stays with this card.
  card->ActionContainer->m_actionData = card->ActionContainer->m_actionData->Clone();
  card->ActionContainer->m_actionData->m_category = EActionCategory::SKILL;
  bin->SetUICard(card);
  EXPECT_FALSE(bin->HeldCard());
}

TEST_F(RubbishBinTest, ADropDiscardsOnlyWhenThePointerIsLetGo) {
  const auto before = manager->GetCardsInHand(player);
  bin->SetUICard(card);
  bin->Enter();
  StepFrames(3);
  // Update makes this same call on frames when the pointer rests over the bin, so it must neither
  // discard the card nor let it go.
  bin->Drop(false);
  EXPECT_EQ(bin->EnteredCard(), card) << "still held while the button is down";
  bin->Drop(true);
  EXPECT_EQ(bin->LastAnimation(), "Eat") << CBUI_ErrorMessage::Instance()->Text();
  EXPECT_EQ(bin->SfxPlays(), 1);
  EXPECT_FALSE(bin->HeldCard());
  EXPECT_FALSE(bin->EnteredCard());
}

// What the bin previews is what the discard takes: the unit's price in SP and in delay, and a unit
// that cannot pay it keeps its card, its SP and its place.
TEST_F(RubbishBinTest, ADiscardTakesThePriceTheBinShows) {
  struct Case {
    int32_t sp;
    bool discarded;
    int32_t spAfter;
  };
  // The middle case pays with its last SP: 2 - 2 = 0 is allowed, while 1 - 2 = -1 is refused and
  // leaves the unit's SP at 1.
  for (const Case& c : {Case{5, true, 3}, Case{2, true, 0}, Case{1, false, 1}}) {
    SCOPED_TRACE(c.sp);
    player->Sp = c.sp;
    player->CleanAllCachedStatus();
    const int32_t delayBefore = player->m_delay.m_delay();
    // A new hand for each case, as a discard uses up the card of the case before.
    CBUI_CardBar::Cards hand{CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true)};
    CBUI_CardBar::Instance()->SetCardUI(player, hand, false);
    card = CBUI_CardBar::Instance()->GetCard(hand[0]->m_id);
    ASSERT_TRUE(card);
    bin->SetUICard(card);
    ASSERT_EQ(bin->ShownPrice(), 2);
    bin->Enter();
    // Enter sets no preview for a unit that cannot pay, so the meter is compared only where the
    // discard goes through.
    if (c.discarded) {
      EXPECT_EQ(Meter()->CurrentSP(), c.spAfter) << "the preview";
    }
    bin->Drop(true);
    EXPECT_EQ(bin->LastAnimation(), c.discarded ? "Eat" : "End");
    EXPECT_EQ(player->GetStatusInt("SP", -1), c.spAfter) << "what the battle took";
    // The price counts a second time as delay: a discard moves the unit back by 2, a refusal by
    // nothing.
    EXPECT_EQ(player->m_delay.m_delay(), delayBefore + (c.discarded ? 2 : 0));
    if (!c.discarded) continue;
    // The turn goes on: the next case's discard comes from the same selection.
    for (int i = 0; i < 30 && !selection->IsWaitingNextAction(); ++i) Step();
    ASSERT_TRUE(selection->IsWaitingNextAction());
  }
}

TEST_F(RubbishBinTest, TheBinShowsInThePlayersTurnStatesUnlessTheLevelHidesIt) {
  struct Case {
    EState state;
    bool shown;
  };
  // The order matters for None, which leaves the bin as it was: it follows Menu and so expects
  // hidden. Placed after PlayerTurn it would find the bin shown.
  const Case cases[] = {{EState::PlayerTurn, true}, {EState::EnemyTurn, false}, {EState::PlayerTurn_CardControl, true},
                        {EState::Menu, false},      {EState::None, false},      {EState::Formation, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    ui->SetUIState(c.state, false);
    EXPECT_EQ(bin->IsShown(), c.shown);
  }
  // The level's setting has to reach the HUD before the state is set, because the bin asks for it
  // only when a state arrives. PlayerTurn is used since it would otherwise show the bin.
  manager->levelData()->m_param()->SetString("ShowRubbishBin", "FALSE");
  ui->SetLevelUI(manager->levelData());
  ui->SetUIState(EState::PlayerTurn, false);
  EXPECT_FALSE(bin->IsShown());
}

}  // namespace
