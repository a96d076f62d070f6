#include "battle/input/CBUI_CardBar.h"

#include <gtest/gtest.h>

#include "battle/hud/CBUI_FullUnitInfo.h"

#include <cmath>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_Card.h"
#include "battle/input/CBUI_CardController.h"
#include "battle/input/CBUI_ViewControl.h"
#include "data/CB_LevelData.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/ui/CanvasGroup.h"

namespace {

using EMode = CBUI_Card::EMode;

// The shipped battle HUD, read through the template reader, over a sample battle with the
// player's unit at its turn.
class CardBarTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    const std::string file =
        std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_prefab_BattleHUD.template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse(CBUI_Manager::HUD_TEMPLATE_ID, battletest::ReadFile(file), file, error);
    ASSERT_TRUE(tpl) << error;
    ASSERT_TRUE(tpl->Instantiate());
    Step();
    bar = CBUI_CardBar::Instance();
    selection = CBUI_ActionSelection::Instance();
    ASSERT_TRUE(bar && selection);
    auto level = std::make_shared<CB_LevelData>();
    level->m_id = "_Level_Test";
    level->m_param()->SetString("SaveGameState", "FALSE");
    manager->levelData(level);
    manager->SetGamePhase(CB_Manager::EGamePhase::UNIT_TURN);
    player = SpawnRow("_Unit_Aria", EB_Team::Player1, 0, IB_UnitView::EBehaviourType::MANUAL);
    ASSERT_TRUE(player);
    manager->TrueWorldData()->m_currentUnitId = player->m_id;
    turn = std::make_shared<CB_TurnData_True>(1);
  }
  CBUI_CardBar::Cards Hand(int count) {
    CBUI_CardBar::Cards cards;
    for (int i = 0; i < count; ++i) cards.push_back(CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true));
    return cards;
  }
  // Starts the player's turn and steps until the player is asked for input.
  void StartTurn() {
    player->Sp = 12;
    player->CleanAllCachedStatus();
    task = selection->StartCoroutine(selection->ActionSelection(turn));
    for (int i = 0; i < 30 && !selection->IsWaitingNextAction(); ++i) Step();
    ASSERT_TRUE(selection->IsWaitingNextAction());
  }
  engine::Vector3 InsideBar() const {
    engine::Vector3 p = bar->RegionY->position();
    return {p.x, p.y - 60.0f, p.z};
  }
  engine::Vector3 AboveBar() const {
    engine::Vector3 p = bar->RegionY->position();
    return {p.x, p.y + 10.0f, p.z};
  }

  CBUI_CardBar* bar = nullptr;
  CBUI_ActionSelection* selection = nullptr;
  CB_UnitObject::UnitPtr player;
  std::shared_ptr<CB_TurnData_True> turn;
  engine::Coroutine task;
};

void ExpectNear(engine::Vector3 actual, engine::Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST_F(CardBarTest, TheFanFollowsTheShippedEndsAndClampsTheHandSize) {
  struct Case {
    int count;
    float index;
    engine::Vector3 position;
    float angle;
  } cases[] = {
      // Fewer than four cards use the four-card fan; the first card sits at its left end.
      {1, 0.0f, {-234.0f, 156.0f, 0.0f}, 357.0f - 360.0f},
      {2, 0.0f, {-234.0f, 156.0f, 0.0f}, 357.0f - 360.0f},
      {4, 3.0f, {234.0f, 156.0f, 3.0f}, 3.0f},
      // The middle card of five weighs the middle point by half.
      {5, 2.0f, {0.0f, 0.25f * 156.0f + 0.5f * 120.0f + 0.25f * 156.0f, 2.0f}, 0.0f},
      // A card between the ends leans between their angles, never turned about.
      {5, 1.0f, {0.5625f * -312.0f + 0.0625f * 312.0f, 0.5625f * 156.0f + 0.375f * 120.0f + 0.0625f * 156.0f, 1.0f}, -2.0f},
      // More than nine cards use the nine-card fan.
      {12, 0.0f, {-472.0f, 156.0f, 0.0f}, 354.0f - 360.0f},
      // A fractional index, as the parked slot of a short hand, lies on the same curve.
      {4, 8.0f, {0.0f, 0.0f, 8.0f}, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " cards, index " << c.index);
    const auto [position, angles] = bar->GetCardPos(c.count, c.index);
    if (c.index > 3.0f && c.count == 4) {
      // t = 8/3: the quadratic carries on past the right end.
      const float t = 8.0f / 3.0f, w0 = (1 - t) * (1 - t), w1 = 2 * t * (1 - t), w2 = t * t;
      ExpectNear(position, {w0 * -234.0f + w2 * 234.0f, w0 * 156.0f + w1 * 120.0f + w2 * 156.0f, 8.0f});
      EXPECT_NEAR(angles.z, w0 * (357.0f - 360.0f) + w2 * 3.0f, 1e-2f);
      continue;
    }
    ExpectNear(position, c.position);
    EXPECT_NEAR(angles.z, c.angle, 1e-2f);
  }
}

TEST_F(CardBarTest, AFanWithoutItsEndsIsReportedAndYieldsTheOrigin) {
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<CBUI_CardBar>();
  engine::LogCapture log;
  const auto [position, angles] = bare->GetCardPos(3, 1.0f);
  EXPECT_EQ(position, engine::Vector3{});
  EXPECT_EQ(angles, engine::Vector3{});
  EXPECT_TRUE(log.Contains("Index out of bound: totalCardCount is 4, CardLocation0.Length is 0, CardLocation2.Length is 0"));
}

TEST_F(CardBarTest, TheHandKeepsItsWidgetsClonesMoreAndParksCardsThatLeft) {
  auto hand = Hand(3);
  bar->SetCardUI(player, hand, false);
  ASSERT_EQ(bar->GetAllCard().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    CBUI_Card* card = bar->GetCard(hand[i]->m_id);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->gameObject()->activeSelf());
    EXPECT_NE(card->m_Mode(), EMode::BLANK);
    // The last card answers "Card1".
    EXPECT_EQ(card->Controller->_cardIndex, 3 - i);
    EXPECT_EQ(card->CardRegion, bar->CardRegion);
  }
  StepFrames(40);
  for (int i = 0; i < 3; ++i) ExpectNear(bar->GetCard(hand[i]->m_id)->transform()->localPosition(), bar->GetCardPos(3, i).first);

  CBUI_Card* kept = bar->GetCard(hand[1]->m_id);
  CBUI_Card* left = bar->GetCard(hand[0]->m_id);
  auto fresh = Hand(1).front();
  CBUI_CardBar::Cards next{hand[1], hand[2], fresh};
  bar->SetCardUI(player, next, false);
  EXPECT_EQ(bar->GetCard(hand[1]->m_id), kept);
  // The card that left turned blank and the new card took its widget, rising from 200 below.
  EXPECT_EQ(bar->GetCard(fresh->m_id), left);
  const auto slot = bar->GetCardPos(3, 2);
  ExpectNear(left->transform()->localPosition(), slot.first - engine::Vector3{0.0f, 200.0f, 0.0f});
  // The kept card glides from where it stood.
  ExpectNear(kept->transform()->localPosition(), bar->GetCardPos(3, 1).first);

  CBUI_CardBar::Cards fewer{hand[2]};
  bar->SetCardUI(player, fewer, false);
  int shown = 0;
  // Parked at the right end of the widest fan, 400 below it: out of sight under the bar
  // rather than beside the fan, wherever the hand's own curve would carry index 8.
  const auto parked = bar->GetCardPos(9, 8.0f);
  ExpectNear(parked.first, {472.0f, 156.0f, 8.0f});
  for (const auto& ref : bar->GetAllCard()) {
    if (ref->m_Mode() != EMode::BLANK) {
      ++shown;
      EXPECT_TRUE(ref->gameObject()->activeSelf());
      continue;
    }
    // The widgets past the hand are blank, and those that showed a card are parked.
    if (ref.Get() != kept) continue;
    ExpectNear(ref->transform()->localPosition(), parked.first - engine::Vector3{0.0f, 400.0f, 0.0f});
    EXPECT_NEAR(ref->transform()->localEulerAngles().z, 6.0f, 1e-2f);
  }
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(bar->GetAllCard()[1]->gameObject()->activeSelf());
}

TEST_F(CardBarTest, DraggingACardOutUsesItAndDraggingItBackCancelsIt) {
  StartTurn();
  auto hand = Hand(2);
  bar->SetCardUI(player, hand, false);
  CBUI_Card* card = bar->GetCard(hand[0]->m_id);
  ASSERT_TRUE(card);
  ASSERT_EQ(card->m_Mode(), EMode::ON);
  CBUI_CardController* controller = card->Controller.Get();

  controller->Press();
  EXPECT_TRUE(controller->holding);
  EXPECT_EQ(bar->SelectedCard.Get(), card);
  EXPECT_FALSE(CBUI_ViewControl::Instance()->IsControlEnabled());
  controller->Drag(InsideBar());
  EXPECT_EQ(card->m_Mode(), EMode::ON);
  controller->Drag(AboveBar());
  EXPECT_EQ(card->m_Mode(), EMode::USING);
  EXPECT_EQ(card->DragOutEffectPlays(), 1);
  Step();
  EXPECT_TRUE(selection->IsPlayerControlling());

  // Back into the bar, the pointer still down: the selection is cleared and the card dropped.
  controller->Drag(InsideBar());
  EXPECT_EQ(card->m_Mode(), EMode::ON);
  EXPECT_FALSE(controller->holding);
  EXPECT_FALSE(controller->IsSelecting());
  Step();
  EXPECT_FALSE(selection->IsPlayerControlling());
}

TEST_F(CardBarTest, AVetoingListenerKeepsTheCardFromBeingUsed) {
  StartTurn();
  auto hand = Hand(1);
  bar->SetCardUI(player, hand, false);
  CBUI_Card* card = bar->GetCard(hand[0]->m_id);
  int asked = 0, later = 0;
  const int veto = card->OnMouseExitEvent.Add([&](CBUI_Card*) { return ++asked, false; });
  card->OnMouseExitEvent.Add([&](CBUI_Card*) { return ++later, true; });
  card->Controller->Press();
  card->Controller->Drag(AboveBar());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(card->m_Mode(), EMode::ON);
  card->OnMouseExitEvent.Remove(veto);
  card->Controller->Drag(AboveBar());
  EXPECT_EQ(later, 1);
  EXPECT_EQ(card->m_Mode(), EMode::USING);
}

TEST_F(CardBarTest, AnOffCardStillAsksAndIsRefusedWithTheSelectionsMessage) {
  StartTurn();
  player->Sp = 0;
  player->CleanAllCachedStatus();
  auto hand = Hand(1);
  bar->SetCardUI(player, hand, false);
  CBUI_Card* card = bar->GetCard(hand[0]->m_id);
  ASSERT_EQ(card->m_Mode(), EMode::OFF);
  card->Controller->Press();
  card->Controller->Drag(AboveBar());
  EXPECT_EQ(card->m_Mode(), EMode::OFF);
  EXPECT_FALSE(bar->SelectedCard);
  EXPECT_TRUE(CBUI_ErrorMessage::Instance()->Shown());
}

TEST_F(CardBarTest, WithControlOffGesturesDoNothingAndTheCardEasesBack) {
  StartTurn();
  auto hand = Hand(1);
  bar->SetCardUI(player, hand, false);
  CBUI_Card* card = bar->GetCard(hand[0]->m_id);
  CBUI_CardController* controller = card->Controller.Get();
  engine::Transform* wrap = controller->CardWrap->transform();
  wrap->localPosition({0.0f, 90.0f, 0.0f});
  controller->StartControl(false);
  controller->Press();
  EXPECT_FALSE(controller->holding);
  controller->Drag(AboveBar());
  controller->SelectCard();
  EXPECT_EQ(card->m_Mode(), EMode::ON);
  EXPECT_FALSE(controller->IsSelecting());
  StepFrames(60);
  EXPECT_NEAR(wrap->localPosition().y, 0.0f, 0.5f);
}

TEST_F(CardBarTest, TheBarSlidesAwayWhileAimingAndShowsTheCancelAreaOnlyForCards) {
  struct Case {
    bool show, moveMode, cancel;
    float height;
  } cases[] = {{false, false, true, -150.0f}, {false, true, false, -150.0f}, {true, true, false, 0.0f}};
  for (const auto& c : cases) {
    bar->ShowCardInAction(c.show, c.moveMode);
    StepFrames(30);
    EXPECT_EQ(bar->CancelAreaShown(), c.cancel);
    EXPECT_NEAR(bar->CardBarTrs->localPosition().y, c.height, 1e-3f);
  }
}

// The hand goes and comes with the HUD: the battle's end, the menu and the formation put it away
// (no card left standing under the victory screen, none taking a press), a turn brings it back.
TEST_F(CardBarTest, TheHandFadesOutWithTheHudAndBackOnATurn) {
  auto* group = bar->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(group) << "the shipped hand has a group to fade";
  using EUIState = IB_BattleUI::EUIState;
  struct Case {
    EUIState state;
    bool shown;
  } cases[] = {{EUIState::PlayerTurn, true},      {EUIState::GameEnd, false}, {EUIState::EnemyTurn, true},
               {EUIState::Menu, false},           {EUIState::PlayerTurn_CardControl, true},
               {EUIState::Setup, false},          {EUIState::NoUnitTurn, true},
               {EUIState::Formation, false}};
  for (const auto& c : cases) {
    bar->OnUIState(c.state, true);
    StepFrames(60);
    EXPECT_NEAR(group->alpha(), c.shown ? 1.0f : 0.0f, 1e-3f) << static_cast<int>(c.state);
    EXPECT_EQ(group->blocksRaycasts(), c.shown) << static_cast<int>(c.state);
  }
}

}  // namespace

namespace {

// The pointer over a card without a press shows its weapon information and takes it away as it
// leaves, whether the card can be played now or not.
TEST_F(CardBarTest, HoveringACardShowsItsWeaponInformation) {
  StartTurn();
  CBUI_FullWeaponInfo* info = CBUI_Manager::Instance()->Reference.FullWeaponInfo.Get();
  ASSERT_TRUE(info) << "the shipped HUD has the weapon information panel";
  for (const int32_t sp : {12, 0}) {
    SCOPED_TRACE(sp ? "a card that can be played" : "a card short of SP");
    player->Sp = sp;
    player->CleanAllCachedStatus();
    auto hand = Hand(1);
    bar->SetCardUI(player, hand, false);
    CBUI_Card* card = bar->GetCard(hand[0]->m_id);
    ASSERT_EQ(card->m_Mode(), sp ? EMode::ON : EMode::OFF);
    card->Controller->HoverEnter();
    EXPECT_TRUE(info->Showed());
    card->Controller->HoverExit();
    EXPECT_FALSE(info->Showed());
  }
}

}  // namespace
