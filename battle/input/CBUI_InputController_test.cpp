/*
 * Drives the input controller in a sample battle by tapping keys and pressing the mouse, stepping
 * frames and reading the state of the controller, card bar, menu and unit panel. The fixture
 * builds the HUD from its template and gives the player's unit the turn; tests that need action
 * selection call StartTurn and most then deal a hand. The controller's flags last from one Update
 * to the next, so they are read straight after Tap, and one more Step shows them cleared. The name
 * test needs no battle.
 */
#include "battle/input/CBUI_InputController.h"

#include <gtest/gtest.h>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/SampleBattleTestSupport.h"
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
#include "engine/input/Mouse.h"
#include "engine/render/Camera.h"
#include "battle/core/CB_Camera.h"
#include "battle/hud/CBFI_HUD.h"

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
  // The input system is reset before the HUD exists, and the HUD is instantiated and stepped once
  // before its three instances are read.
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
    // Sets directly whose turn it is; the controller's detail and camera keys act on the manager's
    // current unit, and the move test changes this id to hand the turn over.
    manager->TrueWorldData()->m_currentUnitId = player->m_id;
    turn = std::make_shared<CB_TurnData_True>(1);
  }
  // Runs the selection as a coroutine and steps until it waits for an action. The limit of 30
  // frames makes a selection that never gets there fail instead of hanging.
  void StartTurn() {
    player->Sp = 12;
    player->CleanAllCachedStatus();
    selection->StartCoroutine(selection->ActionSelection(turn));
    for (int i = 0; i < 30 && !selection->IsWaitingNextAction(); ++i) Step();
    ASSERT_TRUE(selection->IsWaitingNextAction());
  }
  // Steps exactly one frame, so the flags that Update sets for this key are still up on return.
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
  // Here the refusal comes from the bar's selected card; no flag is set yet.
  EXPECT_FALSE(controller->CanMoveThisFrame());
  // The selection is looked at one frame after the pick.
  Step();
  EXPECT_TRUE(selection->IsPlayerControlling());

  Tap("backspace");
  EXPECT_TRUE(controller->WasSelectingCardThisFrame());
  // The card is already dropped, so the move is now refused by the flag alone, which Update read
  // from the bar before it cancelled anything.
  EXPECT_FALSE(controller->CanMoveThisFrame());
  EXPECT_FALSE(bar->SelectedCard);
  // The next Update clears the flags before it looks for a new cancel, so moving is allowed again.
  Step();
  EXPECT_FALSE(selection->IsPlayerControlling());
  EXPECT_FALSE(controller->WasSelectingCardThisFrame());
  EXPECT_TRUE(controller->CanMoveThisFrame());
}

TEST_F(InputControllerTest, CancelOutsideTheSelectionOrWhenSkippedDoesNothing) {
  // No turn has started, so Update finds no action selection to cancel and leaves the flags false.
  Tap("backspace");
  EXPECT_FALSE(controller->WasSelectingCardThisFrame());
  EXPECT_FALSE(controller->WasMovingThisFrame());
  StartTurn();
  CBUI_CardBar::Cards hand{CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true)};
  bar->SetCardUI(player, hand, false);
  Tap("1");
  ASSERT_TRUE(bar->SelectedCard);
  // One Update uses the skip up: the frame inside Tap ignores the cancel key, keeps the card and
  // then resets the flag.
  controller->SkipCancelThisFrame(true);
  Tap("backspace");
  EXPECT_TRUE(bar->SelectedCard);
  EXPECT_FALSE(controller->SkipCancelThisFrame());
}

TEST_F(InputControllerTest, MenuKeyOpensTheBattleMenu) {
  CBUI_MenuBar* menu = CBUI_Manager::Instance()->gameObject()->GetComponentInChildren<CBUI_MenuBar>(true);
  ASSERT_TRUE(menu);
  ASSERT_FALSE(menu->IsMenuShowing());
  // A closed menu opens only if the bar is shown, the menu is enabled and no popup took the key in
  // this frame; the fixture's HUD meets all three.
  Tap("escape");
  EXPECT_TRUE(menu->IsMenuShowing());
}

// Where the HUD is put away (the set-up, the lobby's defence field that borrows the battle's HUD),
// the bar is hidden and the back key that closes a popup there must not open its menu.
TEST_F(InputControllerTest, MenuKeyOpensNothingWhileTheBarIsPutAway) {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  CBUI_MenuBar* menu = ui->gameObject()->GetComponentInChildren<CBUI_MenuBar>(true);
  ASSERT_TRUE(menu);
  ui->SetUIState(CBUI_Manager::EUIState::Setup, false, 0.0f);
  Step();
  ASSERT_FALSE(menu->IsShowing());
  Tap("escape");
  EXPECT_FALSE(menu->IsMenuShowing());
  // A second frame shows that the key is not merely answered late.
  Step();
  EXPECT_FALSE(menu->IsMenuShowing());
}

TEST_F(InputControllerTest, CancellingADiscardKeepsTheSameClickFromMovingAndTheDetailKeyOpensTheTurnsUnit) {
  StartTurn();
  CBUI_CardBar::Cards hand{CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true)};
  bar->SetCardUI(player, hand, false);
  CBUI_Manager* ui = CBUI_Manager::Instance();
  CBUI_RubbishBin* bin = ui->Reference.RubbishBin.Get();
  ASSERT_TRUE(bin);
  // The discard is set up directly on the bin, without dragging the card there.
  bin->SetUICard(bar->GetCard(hand[0]->m_id));
  bin->Enter();
  ASSERT_TRUE(ui->IsDiscardingCard());
  Tap("backspace");
  // Update asks the bin for its entered card before calling its Cancel. That order lets the flag
  // be up here while the bin is already empty; the other way round it would stay false.
  EXPECT_TRUE(controller->WasDiscardingThisFrame());
  EXPECT_FALSE(controller->CanMoveThisFrame());
  EXPECT_FALSE(ui->IsDiscardingCard()) << "the bin lets the card go";
  Step();
  EXPECT_FALSE(controller->WasDiscardingThisFrame());

  ASSERT_FALSE(ui->IsUnitInfoShowing());
  // The panel opens for the manager's current unit, which the fixture made the player, hence the
  // name compared below.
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
  // The same key is tapped masked and then unmasked: the second tap proves that the card could be
  // picked, so only the mask can have stopped the first.
  Tap("1");
  EXPECT_EQ(bar->GetCard(hand[0]->m_id)->m_Mode(), CBUI_Card::EMode::ON);
  CBUI_InputController::EnableAllInput();
  Tap("1");
  EXPECT_EQ(bar->GetCard(hand[0]->m_id)->m_Mode(), CBUI_Card::EMode::USING);
}

// The acting unit's field HUD reads the move key each frame: a press anywhere on the field starts
// the unit's move, and the release ends its aim; an open overlay, or another unit's turn, starts
// nothing.
TEST_F(InputControllerTest, TheMoveKeyStartsTheActingUnitsMoveAndItsReleaseEndsTheAim) {
  engine::GameObject* rigGo = engine::GameObject::Create("Rig");
  engine::GameObject* arm = engine::GameObject::Create("Camera");
  arm->transform()->SetParent(rigGo->transform(), false);
  auto* rig = rigGo->AddComponent<CB_Camera>();
  auto* eye = arm->AddComponent<engine::Camera>();
  rig->mainCamera = engine::Ref<engine::Camera>(eye);
  // The camera hangs 14 above the field and looks straight down, so a field point can be projected
  // to the screen position where the mouse must press.
  arm->transform()->position({0.0f, 14.0f, 0.0f});
  arm->transform()->eulerAngles({90.0f, 0.0f, 0.0f});
  StartTurn();
  CBFI_HUD* hud = engine::GameObject::Create("PlayerRoot")->AddComponent<CBFI_HUD>();
  hud->UpdateHud(player);
  Step();
  engine::Mouse& mouse = engine::InputSystem::mouse();
  // Away from the unit, so no press reaches its own HUD: only the key can start the move.
  const engine::Vector3 aim = (player->m_position + CGridVector(CGridUnit(4.0f), CGridUnit(0.0f))).ToVector3();
  const engine::Vector3 screen = eye->WorldToScreenPoint(aim);
  mouse.MoveTo(engine::Vector2(screen.x, screen.y));
  Step();
  // Whether the press started the unit's move; the release ends the aim, and a placed move is
  // dropped again for the next case.
  auto pressAndRelease = [&] {
    mouse.Press("leftButton");
    StepFrames(2);
    // Read while the button is still down; after the release the answer would be false in every
    // case.
    const bool started = selection->IsPlayerControlling();
    mouse.Release("leftButton");
    StepFrames(3);
    EXPECT_FALSE(selection->IsPlayerControlling()) << "the release ends the aim";
    // A move left in place would make CanMoveThisFrame refuse the next press, whatever that case
    // is about.
    if (selection->IsMoving()) selection->UIEvent_MoveCancel();
    StepFrames(2);
    return started;
  };
  EXPECT_TRUE(pressAndRelease()) << "the press started the move";
  CBUI_Manager* ui = CBUI_Manager::Instance();
  // The open panel is what must stop this press; the turn still belongs to the player's unit.
  ui->ShowUnitInfo(true, player);
  Step();
  EXPECT_FALSE(pressAndRelease()) << "an overlay is open";
  ASSERT_TRUE(ui->DismissLastOverlayItem());
  // CanMoveThisFrame also refuses the last frame recorded with an overlay. Letting frames pass
  // ensures that the next refusal comes from the enemy's turn and not from the panel just closed.
  StepFrames(2);
  auto enemy = SpawnRow("_Unit_Bram", EB_Team::Enemy, 1);
  ASSERT_TRUE(enemy);
  // Only the turn changes; the field HUD still belongs to the player's unit.
  manager->TrueWorldData()->m_currentUnitId = enemy->m_id;
  EXPECT_FALSE(pressAndRelease()) << "another unit acts";
  manager->TrueWorldData()->m_currentUnitId = player->m_id;
  // Repeats the first case, which shows that the two refusals came from their own conditions and
  // not from state left behind.
  EXPECT_TRUE(pressAndRelease()) << "the unit's turn again";
}

}  // namespace
