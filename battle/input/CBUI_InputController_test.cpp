#include "battle/input/CBUI_InputController.h"

#include <gtest/gtest.h>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/SampleBattleSupport.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_FullUnitInfo.h"
#include "battle/hud/CBUI_MenuBar.h"
#include "battle/hud/CBUI_RubbishBin.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_CardBar.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "data/CB_LevelData.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"

namespace {

TEST(InputControllerNamesTest, CardShortcutsAreNumberedFromOneAndTheSkillIsUltimate) {
  struct Case {
    int index;
    const char* name;
  } cases[] = {{-1, "Ultimate"}, {0, "Ultimate"}, {1, "Card1"}, {2, "Card2"}, {9, "Card9"}};
  for (const auto& c : cases) EXPECT_EQ(CBUI_InputController::GetCardActionName(c.index), c.name) << c.index;
}

// The shipped battle HUD with its input controller over a sample battle, keys through the
// client's own input manager and default bindings.
class InputControllerTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    engine::InputSystem::ResetForTests();
    input = CGlobalManager::InputManager();
    ASSERT_TRUE(input);
    const std::string file =
        std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_prefab_BattleHUD.template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse(CBUI_Manager::HUD_TEMPLATE_ID, battletest::ReadFile(file), file, error);
    ASSERT_TRUE(tpl) << error;
    ASSERT_TRUE(tpl->Instantiate());
    Step();
    controller = CBUI_InputController::Instance();
    selection = CBUI_ActionSelection::Instance();
    bar = CBUI_CardBar::Instance();
    ASSERT_TRUE(controller && selection && bar);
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
  void StartTurn() {
    player->Sp = 12;
    player->CleanAllCachedStatus();
    selection->StartCoroutine(selection->ActionSelection(turn));
    for (int i = 0; i < 30 && !selection->IsWaitingNextAction(); ++i) Step();
    ASSERT_TRUE(selection->IsWaitingNextAction());
  }
  void Tap(const char* key) {
    engine::InputSystem::keyboard().Tap(key);
    Step();
  }

  CInputManager* input = nullptr;
  CBUI_InputController* controller = nullptr;
  CBUI_ActionSelection* selection = nullptr;
  CBUI_CardBar* bar = nullptr;
  CB_UnitObject::UnitPtr player;
  std::shared_ptr<CB_TurnData_True> turn;
};

TEST_F(InputControllerTest, ACardShortcutPicksTheCardAndCancelDropsItForTheRestOfTheFrame) {
  StartTurn();
  CBUI_CardBar::Cards hand{CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true),
                           CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true)};
  bar->SetCardUI(player, hand, false);
  EXPECT_TRUE(controller->CanMoveThisFrame());
  // "Card1" is the last card of the hand.
  Tap("1");
  CBUI_Card* last = bar->GetCard(hand[1]->m_id);
  EXPECT_EQ(last->m_Mode(), CBUI_Card::EMode::USING);
  EXPECT_EQ(bar->GetCard(hand[0]->m_id)->m_Mode(), CBUI_Card::EMode::ON);
  EXPECT_FALSE(controller->CanMoveThisFrame());
  Step();
  EXPECT_TRUE(selection->IsPlayerControlling());

  Tap("backspace");
  EXPECT_TRUE(controller->WasSelectingCardThisFrame());
  EXPECT_FALSE(controller->CanMoveThisFrame());
  EXPECT_FALSE(bar->SelectedCard);
  Step();
  EXPECT_FALSE(selection->IsPlayerControlling());
  EXPECT_FALSE(controller->WasSelectingCardThisFrame());
  EXPECT_TRUE(controller->CanMoveThisFrame());
}

TEST_F(InputControllerTest, CancelOutsideTheSelectionOrWhenSkippedDoesNothing) {
  Tap("backspace");
  EXPECT_FALSE(controller->WasSelectingCardThisFrame());
  EXPECT_FALSE(controller->WasMovingThisFrame());
  StartTurn();
  CBUI_CardBar::Cards hand{CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true)};
  bar->SetCardUI(player, hand, false);
  Tap("1");
  ASSERT_TRUE(bar->SelectedCard);
  controller->SkipCancelThisFrame(true);
  Tap("backspace");
  EXPECT_TRUE(bar->SelectedCard);
  EXPECT_FALSE(controller->SkipCancelThisFrame());
}

TEST_F(InputControllerTest, MenuKeyOpensTheBattleMenu) {
  CBUI_MenuBar* menu = CBUI_Manager::Instance()->gameObject()->GetComponentInChildren<CBUI_MenuBar>(true);
  ASSERT_TRUE(menu);
  ASSERT_FALSE(menu->IsMenuShowing());
  Tap("escape");
  EXPECT_TRUE(menu->IsMenuShowing());
}

TEST_F(InputControllerTest, CancellingADiscardKeepsTheSameClickFromMovingAndTheDetailKeyOpensTheTurnsUnit) {
  StartTurn();
  CBUI_CardBar::Cards hand{CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true)};
  bar->SetCardUI(player, hand, false);
  CBUI_Manager* ui = CBUI_Manager::Instance();
  CBUI_RubbishBin* bin = ui->Reference.RubbishBin.Get();
  ASSERT_TRUE(bin);
  bin->SetUICard(bar->GetCard(hand[0]->m_id));
  bin->Enter();
  ASSERT_TRUE(ui->IsDiscardingCard());
  Tap("backspace");
  EXPECT_TRUE(controller->WasDiscardingThisFrame());
  EXPECT_FALSE(controller->CanMoveThisFrame());
  EXPECT_FALSE(ui->IsDiscardingCard()) << "the bin lets the card go";
  Step();
  EXPECT_FALSE(controller->WasDiscardingThisFrame());

  ASSERT_FALSE(ui->IsUnitInfoShowing());
  Tap("i");
  EXPECT_TRUE(ui->IsUnitInfoShowing());
  ASSERT_TRUE(ui->Reference.FullUnitInfo.Get());
  EXPECT_EQ(ui->Reference.FullUnitInfo.Get()->Text("UnitName"), player->unitData->m_name());
  // The open panel is an overlay: it masks the battle's keys until it is dismissed.
  Tap("i");
  EXPECT_TRUE(ui->IsUnitInfoShowing());
  EXPECT_TRUE(ui->DismissLastOverlayItem());
  EXPECT_FALSE(ui->IsUnitInfoShowing());
}

TEST_F(InputControllerTest, MaskedBattleInputFiresNothing) {
  StartTurn();
  CBUI_CardBar::Cards hand{CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true)};
  bar->SetCardUI(player, hand, false);
  CBUI_InputController::DisableAllInput();
  Tap("1");
  EXPECT_EQ(bar->GetCard(hand[0]->m_id)->m_Mode(), CBUI_Card::EMode::ON);
  CBUI_InputController::EnableAllInput();
  Tap("1");
  EXPECT_EQ(bar->GetCard(hand[0]->m_id)->m_Mode(), CBUI_Card::EMode::USING);
}

}  // namespace
