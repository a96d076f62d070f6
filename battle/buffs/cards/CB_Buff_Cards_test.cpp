// Card buffs over the sample game's units and actions: refilling a discarded or used card's slot,
// a fixed hand that survives a save, removing cards by action, tag or card, and the player's
// end-turn buff with the bound on its wait.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/cards/CB_Buff_Cards.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/base/Debug.h"

namespace {

using battletest::Team;
using unittest::BuffOf;
using unittest::Params;

// Builds the field the card tests share: sword and bow, two player units whose team data gives
// them Slash and Shot. Hands are then written directly as lists of card ids, so a test decides
// which card sits in which slot.
class CardBuffTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    Status().teamData = Team(EB_Team::Player1, {{"_Unit_Aria", {"_Action_Slash"}}, {"_Unit_Cael", {"_Action_Shot"}}});
    sword = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
    bow = SpawnRow("_Unit_Cael", EB_Team::Player1, 1);
    ASSERT_TRUE(sword && bow);
    // No unit is acting by default. A test that needs an acting unit sets this id before it
    // attaches its buff.
    manager->TrueWorldData()->m_currentUnitId = -1;
    // The deck and its per-class view are emptied together, so no card is left in one of them
    // only.
    Status().m_cardInDeck.clear();
    Status().m_cardInDeckByClass.Clear();
  }
  CB_TeamStatus& Status(EB_Team team = EB_Team::Player1) { return *manager->TrueWorldData()->GetTeamStatus(team); }
  // A card of the action owned by the unit, in the card table.
  std::shared_ptr<CB_ActionContainer> Card(const std::string& actionId, const CB_UnitObject::UnitPtr& owner,
                                           EWeaponQuality quality = EWeaponQuality::NORMAL) {
    auto card = CB_Manager::BuildContainer(actionId, quality, true);
    card->SetOwner(*owner);
    // A hand holds only ids, so a card has to be in this table before a slot that names it can be
    // resolved.
    manager->m_actionContainers[card->m_id] = card;
    return card;
  }
  // Reads a slot as a row id, or as "-" when the slot holds -1, when the table has no such card,
  // or when the card has no action data. A slot past the end of the hand throws from at(), so a
  // hand that shrank by mistake fails the test.
  std::string ActionAt(size_t slot, EB_Team team = EB_Team::Player1) {
    const int32_t id = Status(team).m_cardInHand.at(slot);
    auto card = id == -1 ? nullptr : manager->GetContainer(id);
    return card && card->m_actionData ? card->m_actionData->RowId() : std::string("-");
  }
  CB_UnitObject::UnitPtr sword, bow;
};

TEST_F(CardBuffTest, ADiscardedCardsSlotIsRefilledWithTheGivenCardOrADrawnOne) {
  struct Case {
    const char* name;
    const char* params;
    bool inHand;
    std::string expected;
  };
  // The second row shows that an unknown action still empties the slot, which must then read "-".
  // The third expects Shot where Slash was, so a draw that did nothing would be noticed.
  const Case cases[] = {
      {"given card", R"({"ActionId":"_Action_ShotPlus"})", true, "_Action_ShotPlus"},
      {"given card the table lacks", R"({"ActionId":"_Action_NoSuchCard"})", true, "-"},
      {"drawn by the battle manager", R"({"ClassToDraw":"Bow"})", true, "_Action_Shot"},
      {"not in a hand", R"({"ActionId":"_Action_ShotPlus"})", false, "_Action_Shot"},
  };
  for (const Case& c : cases) {
    auto discarded = Card("_Action_Slash", sword);
    auto kept = Card("_Action_Shot", bow);
    // With inHand false both slots hold the kept card, so the buff cannot find the discarded one
    // and both must still read Shot.
    Status().m_cardInHand = {c.inHand ? discarded->m_id : kept->m_id, kept->m_id};
    auto record = sword->AttachBuff(sword, "DrawCardOfDiscard", Params(c.params));
    // The hook is called directly, while the discarded card's id is still in its slot.
    record->m_buff()->BaseOnDiscard(discarded);
    EXPECT_EQ(ActionAt(0), c.expected) << c.name;
    EXPECT_EQ(ActionAt(1), "_Action_Shot") << c.name;
    if (c.expected == "_Action_ShotPlus") {
      auto card = manager->GetContainer(Status().m_cardInHand[0]);
      EXPECT_EQ(card->m_quality, EWeaponQuality::NONE);
      EXPECT_EQ(card->m_ownerTeam, EB_Team::Player1);
      // sword both carries the buff and owned the discarded card, so this check holds whichever of
      // the two supplies the owner.
      EXPECT_EQ(card->m_ownerTeamUnitIndex, sword->m_teamIndex);
    }
    // Detached so that buffs of earlier rows do not pile up on sword.
    sword->DetachBuff(record);
  }
}

TEST_F(CardBuffTest, AUsedCardsSlotIsRefilledOnlyForCardsAndWithItsQualityWhenAsked) {
  struct Case {
    const char* name;
    const char* params;
    const char* used;
    EWeaponQuality expectedQuality;
    std::string expected;
  };
  const Case cases[] = {
      {"with quality", R"({"ActionId":"_Action_SlashPlus","WithWeaponQuality":true})", "_Action_Slash",
       EWeaponQuality::GREAT, "_Action_SlashPlus"},
      {"without quality", R"({"ActionId":"_Action_SlashPlus"})", "_Action_Slash", EWeaponQuality::NONE,
       "_Action_SlashPlus"},
      {"a move", R"({"ActionId":"_Action_SlashPlus"})", "_Action_Move", EWeaponQuality::NONE, "_Action_Move"},
  };
  for (const Case& c : cases) {
    // The used card is GREAT, so a copied quality can be told from the NONE that a refill gets by
    // default.
    auto used = Card(c.used, sword, EWeaponQuality::GREAT);
    // The used card sits in slot 1 rather than 0, so a correctly found index cannot be confused
    // with a zero value.
    Status().m_cardInHand = {Card("_Action_Shot", bow)->m_id, used->m_id};
    auto record = sword->AttachBuff(sword, "DrawCardOfUsed", Params(c.params));
    auto node = CB_ActionNode::Build(used, *sword);
    // The hook before the action remembers the slot and the hook after it refills that slot, so
    // both must run on the same node and in this order.
    unittest::RunToEnd(record->m_buff()->BaseOnBeforeSelfAction(node));
    // Expected equals used only in the row with the move; there the buff must not act, and -1 says
    // that no slot was remembered.
    EXPECT_EQ(BuffOf<CB_Buff_DrawCardOfUsed>(record).handindex, c.expected == c.used ? -1 : 1) << c.name;
    unittest::RunToEnd(record->m_buff()->BaseOnAfterSelfAction(node));
    EXPECT_EQ(ActionAt(1), c.expected) << c.name;
    if (c.expected != c.used) {
      EXPECT_EQ(manager->GetContainer(Status().m_cardInHand[1])->m_quality, c.expectedQuality) << c.name;
    }
    // The remembered slot is saved with the battle.
    EXPECT_EQ(record->GetCurrentState().m_param->GetInt("_handindex", -2), BuffOf<CB_Buff_DrawCardOfUsed>(record).handindex);
    sword->DetachBuff(record);
  }
}

TEST_F(CardBuffTest, AFixedHandIsExactlyItsCardsInOrderAlsoAfterAResume) {
  Status().m_cardInHand = {Card("_Action_Shot", bow)->m_id};
  // The third id has no row and is skipped: four ids are listed and three cards are expected, with
  // the last one moving up.
  auto record = sword->AttachBuff(sword, "FixedDeck", Params(R"({"Cards":["_Action_SlashPlus","_Action_Slash","_Action_NoSuchCard","_Action_Shot"]})"));
  // Reads the hand through the unit rather than the side, since the buff replaces what its unit
  // sees and leaves the side's own list alone.
  const auto rows = [&] {
    std::vector<std::string> ids;
    for (const auto& card : manager->GetCardsInHand(sword)) ids.push_back(card ? card->m_actionData->RowId() : "-");
    return ids;
  };
  const std::vector<std::string> fixed{"_Action_SlashPlus", "_Action_Slash", "_Action_Shot"};
  EXPECT_EQ(rows(), fixed);
  // The side's hand is untouched, and the fixed cards are not in it.
  EXPECT_EQ(Status().m_cardInHand.size(), 1u);
  // Kept to show that a resumed buff goes on with the same cards instead of building new ones with
  // new ids.
  const std::vector<int32_t> ids = BuffOf<CB_Buff_FixedDeck>(record).acId;

  CB_BuffData::State state = record->GetCurrentState();
  // Removed from the list by hand, not through DetachBuff, to imitate a load in which nothing was
  // detached. The record must be in the list, because erasing end() is undefined.
  sword->m_buff.erase(std::find(sword->m_buff.begin(), sword->m_buff.end(), record));
  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  resumed->SetAttachingUnit(sword);
  sword->m_buff.push_back(resumed);
  // The buff list was edited directly, so values cached from it are dropped before the hand is
  // read again.
  sword->CleanAllCachedStatus();
  EXPECT_EQ(BuffOf<CB_Buff_FixedDeck>(resumed).acId, ids);
  EXPECT_EQ(rows(), fixed);
}

TEST_F(CardBuffTest, HandCardsAreRemovedByActionOrTagOnTheOwnersSideOnly) {
  CB_TeamStatus& enemy = Status(EB_Team::Enemy);
  struct Case {
    const char* params;
    std::vector<std::string> expected;
  };
  // A removed card leaves "-" in its slot, so the hand stays three long. In the third row both
  // filters are given and the action wins: Shot goes while the Melee cards stay. With no filter
  // nothing is removed.
  const Case cases[] = {
      {R"({"ActionTag":"Melee"})", {"-", "_Action_Shot", "-"}},
      {R"({"ActionId":"_Action_SlashPlus"})", {"_Action_Slash", "_Action_Shot", "-"}},
      {R"({"ActionId":"_Action_Shot","ActionTag":"Melee"})", {"_Action_Slash", "-", "_Action_SlashPlus"}},
      {R"({})", {"_Action_Slash", "_Action_Shot", "_Action_SlashPlus"}},
  };
  for (const Case& c : cases) {
    Status().m_cardInHand = {Card("_Action_Slash", sword)->m_id, Card("_Action_Shot", bow)->m_id,
                             Card("_Action_SlashPlus", sword)->m_id};
    // The enemy holds a Slash that the Melee filter would also match, so a removal that reached
    // across sides would show.
    enemy.m_cardInHand = {Card("_Action_Slash", sword)->m_id};
    // The buff sits on bow, yet sword's cards are the ones removed in the first two rows: the side
    // decides, not the owner of the card. The work is done during the attach, so no hook is
    // called.
    auto record = bow->AttachBuff(bow, "RemoveHandCard", Params(c.params));
    // It is spent at once, even in the row where it removes nothing.
    EXPECT_TRUE(record->IsBuffDead()) << c.params;
    std::vector<std::string> got;
    for (size_t i = 0; i < 3; ++i) got.push_back(ActionAt(i));
    EXPECT_EQ(got, c.expected) << c.params;
    EXPECT_EQ(ActionAt(0, EB_Team::Enemy), "_Action_Slash") << c.params;
  }
}

TEST_F(CardBuffTest, RemoveCardTakesTheCardOfItsActionOutOfEveryHand) {
  auto card = Card("_Action_Slash", sword);
  Status().m_cardInHand = {card->m_id};
  auto node = CB_ActionNode::Build(card, *sword);
  // The buff learns which card to take from the action's own parameters, not from a slot or an id
  // written by the test.
  auto params = CB_Buff_General::ActionNodeToCSON(*node);
  sword->AttachBuff(sword, "RemoveCard", params);
  EXPECT_EQ(manager->GetContainer(card->m_id), nullptr);
  EXPECT_TRUE(manager->GetCardsInHand(EB_Team::Player1).empty());
}

// The cost conditions ask what the card costs the unit acting it, with its buffs: a cut to the
// cost sends the condition down the other branch.
TEST_F(CardBuffTest, CostConditionsReadTheActingUnitsCostWithItsBuffs) {
  auto card = Card("_Action_Slash", sword);  // SP 3, delay 6
  auto node = CB_ActionNode::Build(card, *sword);
  struct Case {
    const char* type;
    int32_t value;
  };
  // Uncut, SP 3 is above 1 and delay 6 is above 4, so both conditions take ElseBuff. With the cut
  // both must take Buff, so the delay condition has to see it as well.
  for (const Case c : {Case{"ActionSPCondition", 1}, Case{"ActionDelayCondition", 4}}) {
    for (bool cut : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.type << (cut ? " with the cut" : " without"));
      // The condition sits on one unit and the action belongs to another. Only the acting unit
      // gets the cut, so a condition that read its holder's cost would fail. New units for each
      // run also keep earlier buffs out of the counts.
      auto holder = SpawnRow("_Unit_Aria", EB_Team::Player1, 2);
      auto acting = SpawnRow("_Unit_Aria", EB_Team::Player1, 3);
      // The node was built for sword, so it has to be pointed at the acting unit before it is
      // turned into parameters below.
      node->m_unitId = acting->m_id;
      if (cut) acting->AttachBuff(acting, "SPModifier_ActionTag", Params(R"({"AlterValue":-3,"ReplaceType":"None"})"));
      auto params = CB_Buff_General::ActionNodeToCSON(*node);
      auto trees = Params(std::string(R"({"Value":)") + std::to_string(c.value) + R"(,"m_HitUnitIds":[)" +
                          std::to_string(holder->m_id) +
                          R"(],"Buff":[{"Type":"LiveEmpty","Id":"cheap","Target":"SELF","ReplaceType":"None"}],)"
                          R"("ElseBuff":[{"Type":"LiveEmpty","Id":"dear","Target":"SELF","ReplaceType":"None"}]})");
      // Lays the threshold and the two branches over the action's parameters, so the condition
      // receives both in one tree.
      params->RepaceElement(*trees);
      holder->AttachBuff(holder, c.type, params);
      EXPECT_EQ(CB_Buff::GetBuffOnUnitByBuffId(*holder, "cheap").size(), cut ? 1u : 0u);
      EXPECT_EQ(CB_Buff::GetBuffOnUnitByBuffId(*holder, "dear").size(), cut ? 0u : 1u);
    }
  }
}

class PlayerEndTurnTest : public CardBuffTest {};

TEST_F(PlayerEndTurnTest, OnlyAnActingPlayerUnitIsMadeInactive) {
  auto enemyUnit = SpawnRow("_Unit_Aria", EB_Team::Enemy, 0);
  struct Case {
    CB_UnitObject::UnitPtr current;
    int inactive;
  };
  // The buff is on sword in both rows, but the unit checked is the one whose turn it is: bow
  // becomes inactive, an enemy does not.
  for (const Case& c : {Case{bow, 1}, Case{enemyUnit, 0}}) {
    manager->TrueWorldData()->m_currentUnitId = c.current->m_id;
    sword->AttachBuff(sword, "PlayerEndTurn", Params("{}"));
    EXPECT_EQ(CB_Buff::GetBuffCount(*c.current, "UnitInactive"), c.inactive);
  }
}

TEST_F(PlayerEndTurnTest, ItLeavesAfterTheNextTurnEndOnceTheQueueBeforeItHasRun) {
  // The queue is created only if there is none yet, as an instance may already exist.
  if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
  auto record = sword->AttachBuff(sword, "PlayerEndTurn", Params("{}"));
  engine::IEnumerator task = record->m_buff()->TurnEnd();
  // The first step runs the hook up to its wait. The buff must still be alive there, with the wait
  // recorded in its saved state.
  ASSERT_TRUE(task.MoveNext());
  EXPECT_FALSE(record->IsBuffDead());
  EXPECT_TRUE(record->GetCurrentState().m_param->GetBoolean("_wait", false));
  int frames = 0;
  // The cap turns a wait that never ends into a failed check instead of a hanging test.
  while (task.MoveNext() && frames < 100) {
    Step();
    ++frames;
  }
  EXPECT_LT(frames, 100);
  EXPECT_TRUE(record->IsBuffDead());
}

// A presentation step that never ends.
engine::IEnumerator Stall() {
  for (;;) co_yield nullptr;
}

TEST_F(PlayerEndTurnTest, AQueueThatStallsEndsTheWaitAfterTenSecondsOfTheBattlesClock) {
  if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
  // A step of an earlier action never ends, so the buff's step behind it never runs.
  CB_Coroutine_Utility::Next(Stall());
  // Raised after Stall is queued, so the stalled step keeps the lower number and steps queued from
  // here on count as a later action's.
  CB_Coroutine_Utility::ActionNumber += 1;
  engine::LogCapture logs;
  // Ten seconds of the battle's clock are 600 of its frames, however long each frame takes.
  for (float dt : {0.1f, 1.0f / 60.0f, 1.0f}) {
    SCOPED_TRACE(dt);
    auto record = sword->AttachBuff(sword, "PlayerEndTurn", Params("{}"));
    engine::IEnumerator task = record->m_buff()->TurnEnd();
    int frames = 0;
    // The cap lies well above the expected 600 frames, so a wait that runs long is still measured.
    while (task.MoveNext() && frames < 2000) {
      Step(dt);
      ++frames;
    }
    // A wait that added up dt would end after about 100 frames at 0.1 s and 10 at 1 s, and fail
    // here. The few frames of slack above 600 leave room for starting and ending the wait.
    EXPECT_GE(frames, 600);
    EXPECT_LT(frames, 610);
    EXPECT_TRUE(record->IsBuffDead());
  }
  EXPECT_TRUE(logs.Contains("did not run within 10 s"));
  // The action number is static and outlives the fixture, so the queue's priority state is reset
  // for the tests that follow.
  CB_Coroutine_Utility::ResetPriority();
}

}  // namespace
