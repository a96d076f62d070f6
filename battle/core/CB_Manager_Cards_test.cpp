// Cards of a side over the sample game's units and actions: the hand size, the gauge table, the
// deck built from the team record, the class weights of a draw, a refill, a kill that takes a
// unit's cards away, and the same draws from the same seed.
#include <gtest/gtest.h>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/SampleBattleTestSupport.h"

#include <algorithm>
#include <set>

namespace {

using battletest::Member;
using battletest::Team;

class CardsTest : public battletest::SampleBattleFixture {
 protected:
  CB_TeamStatus& Status(EB_Team team = EB_Team::Player1) { return *manager->TrueWorldData()->GetTeamStatus(team); }
  // A Sword unit and a Bow unit with their own cards, spawned at side indices 0 and 1.
  void SwordAndBow(std::vector<std::string> swordCards = {"_Action_Slash", "_Action_SlashPlus"},
                   std::vector<std::string> bowCards = {"_Action_Shot", "_Action_ShotPlus"}) {
    Status().teamData = Team(EB_Team::Player1, {{"_Unit_Aria", swordCards}, {"_Unit_Cael", bowCards}});
    sword = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
    bow = SpawnRow("_Unit_Cael", EB_Team::Player1, 1);
    ASSERT_TRUE(sword && bow);
    // No unit is acting.
    manager->TrueWorldData()->m_currentUnitId = -1;
  }
  std::string ActionOf(int32_t id) {
    auto card = manager->GetContainer(id);
    return card && card->m_actionData ? card->m_actionData->RowId() : std::string("-");
  }
  CB_UnitObject::UnitPtr sword, bow;
};

TEST_F(CardsTest, HandSizeFollowsTheDiversity) {
  struct Case {
    int32_t diversity;
    int32_t hand;
  };
  for (Case c : {Case{4, 7}, Case{1, 4}, Case{0, 3}}) {
    Status().m_teamDiversity = c.diversity;
    EXPECT_EQ(manager->GetTeamHandCardMaxCount(EB_Team::Player1), c.hand) << c.diversity;
  }
}

TEST_F(CardsTest, TheGaugeTable) {
  SwordAndBow({"_Action_Slash", "_Action_Slash", "_Action_Slash", "_Action_Slash", "_Action_Slash"},
              {"_Action_Shot", "_Action_Shot", "_Action_Shot", "_Action_Shot", "_Action_Shot"});
  Status().m_teamDiversity = 4;  // a hand of 7
  // The start of a battle: 300 points draw 3 cards into an empty hand.
  manager->FillGauge(EB_Team::Player1, 300, false);
  EXPECT_EQ(Status().m_cardInHand.size(), 3u);
  EXPECT_EQ(Status().m_cardGauge, 0);

  struct Case {
    int32_t gauge, add;
    size_t drawn;
    int32_t gaugeAfter;
  };
  for (Case c : {Case{80, 100, 1, 80}, Case{80, 10, 0, 90}, Case{0, 900, 5, 0}}) {
    const std::vector<int32_t> kept{Status().m_cardInHand[0], Status().m_cardInHand[1]};
    Status().m_cardInHand = {kept[0], -1, kept[1]};
    Status().m_cardGauge = c.gauge;
    manager->FillGauge(EB_Team::Player1, c.add, false);
    // Empty slots are always removed first.
    EXPECT_EQ(std::count(Status().m_cardInHand.begin(), Status().m_cardInHand.end(), -1), 0) << c.add;
    EXPECT_EQ(Status().m_cardInHand.size(), 2u + c.drawn) << c.gauge << "+" << c.add;
    EXPECT_EQ(Status().m_cardGauge, c.gaugeAfter) << c.gauge << "+" << c.add;
  }
  // A fill past the hand size stops at it and empties the gauge.
  Status().m_cardGauge = 50;
  manager->FillGauge(EB_Team::Player1, 2000, false);
  EXPECT_EQ(Status().m_cardInHand.size(), 7u);
  EXPECT_EQ(Status().m_cardGauge, 0);
}

TEST_F(CardsTest, TheDeckIsBuiltFromTheTeamRecordByClass) {
  SwordAndBow();
  EXPECT_NE(manager->RemoveRandomCardFromDeck(EB_Team::Player1, "Sword", nullptr), -1);
  ASSERT_EQ(Status().m_cardInDeckByClass.Size(), 2u);
  EXPECT_EQ(Status().m_cardInDeckByClass.At(0).first, "Sword");
  EXPECT_EQ(Status().m_cardInDeckByClass.At(1).first, "Bow");
  EXPECT_EQ(Status().m_cardInDeck.size(), 3u);
  EXPECT_EQ(manager->m_actionContainers.size(), 4u);
  for (const auto& [id, card] : manager->m_actionContainers) {
    EXPECT_EQ(card->m_ownerTeam, EB_Team::Player1);
    EXPECT_EQ(card->m_ownerTeamUnitIndex, ActionOf(id).find("Shot") != std::string::npos ? 1 : 0) << ActionOf(id);
  }
  // A drawn card leaves the deck and its class list together.
  size_t inLists = 0;
  for (const auto& [name, deck] : Status().m_cardInDeckByClass) inLists += deck.size();
  EXPECT_EQ(inLists, Status().m_cardInDeck.size());
}

TEST_F(CardsTest, ClassWeights) {
  // No acting player unit and an empty hand: both weights are 0, the total is 0, no class is
  // chosen and the uniform draw picks from the whole deck.
  SwordAndBow();
  const std::vector<std::string> deck{"_Action_Slash", "_Action_SlashPlus", "_Action_Shot", "_Action_ShotPlus"};
  for (int32_t seed : {1, 7, 99, 2024}) {
    manager->m_actionContainers.clear();
    Status().m_cardInDeck.clear();
    Status().m_cardInDeckByClass.Clear();
    manager->ResetCardRandom(seed);
    // The class draw takes one number even when it chooses nothing; the uniform draw the next.
    CMath::Random expected(seed);
    expected.NextDouble();
    const int32_t index = expected.NextInteger(0, 4);
    EXPECT_EQ(ActionOf(manager->RemoveRandomCardFromDeck(EB_Team::Player1, "", nullptr)), deck[index]) << seed;
  }
}

TEST_F(CardsTest, AClassAlreadyInHandIsWeightedAway) {
  SwordAndBow();
  manager->RemoveRandomCardFromDeck(EB_Team::Player1, "Sword", nullptr);  // builds the deck
  // One Bow card in hand: the raw weights are 0 (Sword) and 1 (Bow), the final ones 1 and 0.
  const int32_t bowCard = manager->RemoveRandomCardFromDeck(EB_Team::Player1, "Bow", nullptr);
  Status().m_cardInHand = {bowCard};
  for (int seed = 0; seed < 20; ++seed) {
    Status().m_cardInDeck.clear();
    Status().m_cardInDeckByClass.Clear();
    manager->ResetCardRandom(seed);
    auto card = manager->GetContainer(manager->RemoveRandomCardFromDeck(EB_Team::Player1, "", nullptr));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->m_ownerTeamUnitIndex, 0) << "seed " << seed;
  }
}

TEST_F(CardsTest, AClassListThatRanEmptyBringsAWholeNewSetOfTheSidesCards) {
  SwordAndBow({"_Action_Slash"}, {"_Action_Shot", "_Action_ShotPlus"});
  EXPECT_NE(manager->RemoveRandomCardFromDeck(EB_Team::Player1, "Sword", nullptr), -1);
  // The Sword list is empty now: the next draw first adds one new set of every living unit's
  // cards (the sword's one and the bow's two), then takes a bow card.
  const size_t before = manager->m_actionContainers.size();
  manager->RemoveRandomCardFromDeck(EB_Team::Player1, "Bow", nullptr);
  EXPECT_EQ(manager->m_actionContainers.size(), before + 3);
  ASSERT_EQ(Status().m_cardInDeckByClass.Size(), 2u);
  EXPECT_EQ(Status().m_cardInDeckByClass.At(0).second.size(), 1u);
  EXPECT_EQ(Status().m_cardInDeckByClass.At(1).second.size(), 3u);
  EXPECT_EQ(Status().m_cardInDeck.size(), 4u);
  // Nothing ran empty: the next draw adds nothing.
  manager->RemoveRandomCardFromDeck(EB_Team::Player1, "Bow", nullptr);
  EXPECT_EQ(manager->m_actionContainers.size(), before + 3);
}

TEST_F(CardsTest, AClassWhoseUnitsDiedAddsNoCardsAndTheDeckStaysWithinTheSidesSet) {
  SwordAndBow({"_Action_Slash", "_Action_SlashPlus"}, {"_Action_Shot", "_Action_ShotPlus"});
  Status().m_teamDiversity = 4;
  manager->FillGauge(EB_Team::Player1, 300, false);
  sword->m_status->SetString("Health", "Dead");
  sword->CleanAllCachedStatus();
  manager->KillUnit(sword->m_id);
  // What is left of the side's card set: the bow's two cards.
  for (int turn = 0; turn < 40; ++turn) {
    if (!Status().m_cardInHand.empty()) manager->DiscardAndReplaceCardInHard(Status().m_cardInHand.front());
    manager->FillGauge(EB_Team::Player1, 100, false);
    EXPECT_LE(Status().m_cardInDeck.size(), 2u) << "turn " << turn;
    for (int32_t id : Status().m_cardInDeck) EXPECT_EQ(manager->GetContainer(id)->m_ownerTeamUnitIndex, 1);
    for (const auto& [name, deck] : Status().m_cardInDeckByClass)
      if (name == "Sword") EXPECT_TRUE(deck.empty());
  }
}

TEST_F(CardsTest, AKillTakesTheUnitsCardsAndLeavesNoHoles) {
  SwordAndBow();
  Status().m_teamDiversity = 4;
  manager->FillGauge(EB_Team::Player1, 400, false);
  ASSERT_EQ(Status().m_cardInHand.size(), 4u);
  Status().m_cardGauge = 30;
  // The draw decides how many of the four are the bow's; those are what the hand keeps.
  size_t bowCards = 0;
  for (int32_t id : Status().m_cardInHand) bowCards += manager->GetContainer(id)->m_ownerTeamUnitIndex == 1;
  sword->m_status->SetString("Health", "Dead");
  sword->CleanAllCachedStatus();
  manager->KillUnit(sword->m_id);
  for (int32_t id : Status().m_cardInHand) {
    ASSERT_NE(id, -1);
    EXPECT_EQ(manager->GetContainer(id)->m_ownerTeamUnitIndex, 1);
  }
  EXPECT_EQ(Status().m_cardInHand.size(), bowCards);
  EXPECT_EQ(Status().m_cardGauge, 30);
  for (const auto& [id, card] : manager->m_actionContainers) EXPECT_EQ(card->m_ownerTeamUnitIndex, 1);
}

TEST_F(CardsTest, PlayingAndReplacingKeepTheSlot) {
  SwordAndBow();
  Status().m_teamDiversity = 4;
  manager->FillGauge(EB_Team::Player1, 300, false);
  const int32_t played = Status().m_cardInHand[1];
  EXPECT_EQ(manager->RemoveCardInHand(played), 1);
  EXPECT_EQ(Status().m_cardInHand[1], -1);
  EXPECT_EQ(manager->RemoveCardInHand(played), -1);
  EXPECT_EQ(manager->GetCardsInHand(EB_Team::Player1)[1], nullptr);
  const int32_t discarded = Status().m_cardInHand[0];
  manager->DiscardAndReplaceCardInHard(discarded);
  EXPECT_NE(Status().m_cardInHand[0], discarded);
  EXPECT_EQ(Status().m_cardInHand.size(), 3u);
}

TEST_F(CardsTest, APreviewThatDrawsLeavesTheTrueHandsAndRandomAlone) {
  SwordAndBow();
  Status().m_teamDiversity = 4;
  manager->FillGauge(EB_Team::Player1, 300, false);
  const auto hand = Status().m_cardInHand;
  const auto deck = Status().m_cardInDeck;
  const auto containers = manager->m_actionContainers.size();
  const auto randomState = manager->Random().GetState();
  manager->TrueWorldData()->m_currentUnitId = sword->m_id;
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  manager->FillGauge(EB_Team::Player1, 400, false);
  manager->DiscardAndReplaceCardInHard(hand[0]);
  EXPECT_EQ(manager->WorldData()->GetTeamStatus(EB_Team::Player1)->m_cardInHand.size(), 7u);
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  EXPECT_EQ(Status().m_cardInHand, hand);
  EXPECT_EQ(Status().m_cardInDeck, deck);
  EXPECT_EQ(manager->m_actionContainers.size(), containers);
  EXPECT_EQ(manager->Random().GetState(), randomState);
}

TEST_F(CardsTest, TheSameSeedDrawsTheSameCards) {
  auto draws = [&](int32_t seed) {
    manager->m_actionContainers.clear();
    Status().m_cardInHand.clear();
    Status().m_cardInDeck.clear();
    Status().m_cardInDeckByClass.Clear();
    manager->ResetCardRandom(seed);
    std::vector<std::string> out;
    for (int i = 0; i < 6; ++i) out.push_back(ActionOf(manager->RemoveRandomCardFromDeck(EB_Team::Player1, "", nullptr)));
    return out;
  };
  SwordAndBow();
  EXPECT_EQ(draws(42), draws(42));
}

}  // namespace
