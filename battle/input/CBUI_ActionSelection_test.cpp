/*
 * Plays a player's turn on a sample battle step by step and checks the input selection, the HUD
 * and the units at chosen frames. The fixture puts the HUD components on one object and prepares a
 * manual unit and its turn data. PlayTurn then runs the selection's coroutine, and the callback
 * given to it plays the person at the input. A move passes through three stages: it is aimed
 * through the view controller, shown on a mock unit, and performed on the true unit once
 * confirmed. Several checks therefore compare the mock world with the true one. Some tests also
 * set up a view controller directly, without a running turn.
 */
#include "battle/input/CBUI_ActionSelection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/input/CBUI_CardBar.h"
#include "data/CB_ActionData.h"
#include "data/CActionReader.h"
#include "engine/assets/ObjectTemplate.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "player/CGameProgressManager.h"
#include "services/CPlayerSetting_GameSetting.h"

namespace {

using EState = CBUI_Manager::EState;

// Refuses the move message named by its parameter "Event"; counts the cancellations it hears.
class TestRefuseMoveBuff : public CB_Buff {
 public:
  // The same name is used in the registration below and in the AttachBuff call of the refusal
  // test, so the three have to change together.
  std::string GetBuffClassName() const override { return "TestRefuseMove"; }
  // The answer travels back in the message itself: "Result" is written into the shared parameter
  // object, where the sender can read it. No coroutine is needed for that, hence the null return.
  engine::IEnumerator OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param) override {
    auto record = buffData();
    if (record && record->m_param && param && eventname == record->m_param->GetString("Event", ""))
      param->SetString("Result", "Fail");
    // Counted apart from the refusal, so a cancellation is heard whichever message this buff was
    // told to refuse.
    if (eventname == CBUI_ActionSelection::EVENT_MOVE_CANCEL) ++cancels;
    return nullptr;
  }
  // Shared by all instances, because the tests attach the buff by name and read the count through
  // the class. It outlives a single turn and has to be set to zero before each count.
  static inline int cancels = 0;
};
CLIENT_REGISTER_BUFF(TestRefuseMoveBuff, "TestRefuseMove");

// SetUp leaves the turn prepared but not started. A test can still change units, field or status
// first, and then starts the turn with PlayTurn or drives the coroutine itself.
class PlayerTurnTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    auto* hud = engine::GameObject::Create("BattleHUD");
    ui = hud->AddComponent<CBUI_Manager>();
    selection = hud->AddComponent<CBUI_ActionSelection>();
    errorLine = hud->AddComponent<CBUI_ErrorMessage>();
    endTurn = hud->AddComponent<CBUI_EndTurnButton>();
    hud->AddComponent<CBUI_CostMeter>();
    hud->AddComponent<CBUI_CardBar>();
    Step();
    auto level = std::make_shared<CB_LevelData>();
    level->m_id = "_Level_Test";
    level->m_param()->SetString("SaveGameState", "FALSE");
    manager->levelData(level);
    manager->SetGamePhase(CB_Manager::EGamePhase::UNIT_TURN);
    player = SpawnRow("_Unit_Aria", EB_Team::Player1, 0, IB_UnitView::EBehaviourType::MANUAL);
    ASSERT_TRUE(player);
    // No turn order runs in this fixture, so the acting unit is named by hand. The turn data
    // carries number 1, and tests that play several turns replace it.
    manager->TrueWorldData()->m_currentUnitId = player->m_id;
    turn = std::make_shared<CB_TurnData_True>(1);
  }
  // An open field of 30 x 30 to walk on.
  void OpenField() {
    // Position is the centre and Size the full extent, so this field reaches from -15 to 15 on
    // both axes. The manager's marker reference points to the marker in the same template.
    const std::string text =
        "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData:\n"
        "        m_area_OBB: [{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]}]\n"
        "        m_area_Circle: []\n  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n";
    std::string error;
    auto field = engine::ObjectTemplate::Parse("Field", text, "Field.template.yaml", error);
    // An ASSERT that fails in a helper leaves just the helper. The calling test is marked as
    // failed but runs on.
    ASSERT_TRUE(field) << error;
    ASSERT_TRUE(field->Instantiate());
  }
  // Starts a move in the running turn and aims and confirms it at the point.
  void AimMove(CGridVector point) {
    // Needs a running turn that accepts a move, because the view controller used below belongs to
    // the current selection state. Call it from a PlayTurn callback.
    ASSERT_TRUE(selection->UIEvent_MoveCard());
    auto state = selection->StateSelection();
    ASSERT_TRUE(state && state->moveAVC);
    EXPECT_TRUE(state->moveAVC->OnControlMove(point.ToVector3()));
    // This settles the aim, not the move. The mock unit goes to the end point, and the true unit
    // waits for UIEvent_MoveConfirm unless AutoMoveConfirm is on.
    state->moveAVC->OnConfirm();
  }
  void AutoOn() {
    // The flag item goes into the inventory before the mode is set, and the mode is read back
    // through its getter. A mode that did not take is reported here and not as an odd result
    // later.
    AddItem(CGlobalManager::GameProgress()->GetAutoFightFlag(), CPlayerInfo::CInventory::EItemType::flag, 1);
    ui->GameAutoMode = CBUI_Manager::EAutoMode::AUTO;
    ASSERT_EQ(ui->GetGameAutoMode(), CBUI_Manager::EAutoMode::AUTO);
  }
  // Starts the turn on the selection's object and steps until it ends or the bound passes.
  bool PlayTurn(const std::function<void(int frame)>& perFrame = nullptr, int frames = 600) {
    // The callback runs before the step, so frame 5 sees the state after five steps. Once the turn
    // ends no further callback comes, and checks meant for later frames do not run. The default
    // bound of 600 steps of 0.016 covers 9.6 seconds.
    auto task = selection->StartCoroutine(selection->ActionSelection(turn));
    for (int i = 0; i < frames && !task.IsDone(); ++i) {
      if (perFrame) perFrame(i);
      Step(0.016f, 0.016);
    }
    // False means that the turn is still open after the last frame. Tests with a small bound use
    // this to go on working inside an unfinished turn.
    return task.IsDone();
  }

  // These four point to components of the HUD object made in SetUp; the fixture does not own or
  // delete them.
  CBUI_Manager* ui = nullptr;
  CBUI_ActionSelection* selection = nullptr;
  CBUI_ErrorMessage* errorLine = nullptr;
  CBUI_EndTurnButton* endTurn = nullptr;
  CB_UnitObject::UnitPtr player;
  std::shared_ptr<CB_TurnData_True> turn;
};

TEST_F(PlayerTurnTest, AnInactiveUnitEndsItsTurnAtOnceAfterTheTurnHud) {
  player->m_status->SetString("Active", "Inactive");
  // The status was written directly, so cached values are dropped to make the next read see
  // "Inactive".
  player->CleanAllCachedStatus();
  ASSERT_TRUE(battletest::RunBounded(selection->ActionSelection(turn), 10));
  EXPECT_FALSE(selection->InActionSelection());
  // The turn HUD is switched on before the inactive unit is turned away, so its state remains
  // although no selection took place.
  EXPECT_EQ(ui->CurrentUIState(), EState::PlayerTurn);
  EXPECT_EQ(endTurn->Mode(), CBUI_EndTurnButton::EMode::WAIT);
}

TEST_F(PlayerTurnTest, TheEndTurnButtonEndsAManualTurn) {
  bool pressed = false;
  EXPECT_TRUE(PlayTurn([&](int frame) {
    if (frame == 5) {
      EXPECT_TRUE(selection->InActionSelection());
      EXPECT_TRUE(selection->IsWaitingNextAction());
      pressed = endTurn->OnPress();
    }
  }));
  // Stays false if the press was refused and also if the turn ended before frame 5, so a turn that
  // ends by itself does not pass for one ended by the button.
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(selection->InActionSelection());
  EXPECT_EQ(manager->WorldMode(), CB_Manager::EWorldMode::TRUE);
}

TEST_F(PlayerTurnTest, AVetoedPressKeepsTheTurnGoing) {
  // A listener that answers false vetoes the press. OnPress then reports false, and PlayTurn runs
  // through its 60 frames without seeing the turn end.
  endTurn->AddPressListener([](CBUI_EndTurnButton::EMode) { return false; });
  EXPECT_FALSE(PlayTurn([&](int frame) {
    if (frame == 5) {
      EXPECT_FALSE(endTurn->OnPress());
    }
  }, 60));
  EXPECT_TRUE(selection->InActionSelection());
}

TEST_F(PlayerTurnTest, AutoModeEndsATurnWithNobodyAtTheInput) {
  AutoOn();
  EXPECT_TRUE(PlayTurn());
  EXPECT_FALSE(selection->InActionSelection());
}

TEST_F(PlayerTurnTest, InputIsRefusedInAutoModeAfterTheEndAndOutsideATurn) {
  auto card = CB_ActionContainer::Build("_Action_Slash", EWeaponQuality::NORMAL, true);
  ASSERT_TRUE(card);
  // Outside a turn nothing is taken and nothing is said.
  EXPECT_FALSE(selection->UIAddCard(card));
  EXPECT_FALSE(selection->UIClearCard());
  EXPECT_FALSE(errorLine->Shown());

  PlayTurn([&](int frame) {
    if (frame != 3) return;
    ASSERT_TRUE(selection->InActionSelection());
    EXPECT_TRUE(selection->UIClearCard());
    // The phase is changed and put back within one callback, so the coroutine does not take a step
    // in the ended phase.
    manager->SetGamePhase(CB_Manager::EGamePhase::ENDED);
    EXPECT_FALSE(selection->UIAddCard(card));
    EXPECT_FALSE(selection->UIEvent_Discard(card));
    // A refusal because of the phase is silent, unlike the one in auto mode below, which shows a
    // line.
    EXPECT_FALSE(errorLine->Shown());
    // Putting a card back has no phase guard.
    EXPECT_TRUE(selection->UIClearCard());
    manager->SetGamePhase(CB_Manager::EGamePhase::UNIT_TURN);
  }, 10);

  // The ten frames above leave the turn open, so what is refused from here on is refused because
  // of auto mode and not for want of a turn.
  AutoOn();
  EXPECT_FALSE(selection->UIAddCard(card));
  EXPECT_TRUE(errorLine->Shown());
  EXPECT_EQ(errorLine->Text(), "Auto play is on.");
  EXPECT_FALSE(selection->UIClearCard());
}

TEST_F(PlayerTurnTest, AnAutoMoveAimsAtTheFarthestQueueableEnemyFirst) {
  auto nearEnemy = SpawnRow("_Unit_Bram", EB_Team::Enemy, 0);
  auto farEnemy = SpawnRow("_Unit_Cael", EB_Team::Enemy, 1);
  auto ally = SpawnRow("_Unit_Dara", EB_Team::Player1, 1);
  ASSERT_TRUE(nearEnemy && farEnemy && ally);
  player->m_position = CGridVector(0.0f, 0.0f);
  nearEnemy->m_position = CGridVector(3.0f, 0.0f);
  farEnemy->m_position = CGridVector(0.0f, 8.0f);
  // At 20 the ally is farther away than both enemies (3 and 8). If allies were taken as targets,
  // it would come first and the count would be three.
  ally->m_position = CGridVector(20.0f, 0.0f);
  auto move = CB_ActionContainer::Build("_Action_Move", EWeaponQuality::NORMAL, false);
  ASSERT_TRUE(move && move->m_actionData->m_actionType == EB_ActionType::Move);
  // The turn's first steps set the acting unit.
  auto running = selection->ActionSelection(turn);
  // Stepped by hand instead of through PlayTurn: the turn has to begin, but no cycle needs to be
  // played. The state below is built after this step because it depends on the acting unit.
  running.MoveNext();
  CBUI_ActionSelection::State_Selection state(selection);
  std::vector<CB_UnitObject::UnitPtr> targets;
  state.GetAutoPossibleTarget(move, targets);
  // Fatal on purpose, since the two lines below index the list.
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], farEnemy);
  EXPECT_EQ(targets[1], nearEnemy);
}

// An enemy straight behind a wall, far beyond one move: auto play walks the unit round the wall to
// it, one move a turn. Aimed at the enemy itself, each move went to the reachable point nearest the
// enemy, and at the wall that is where the unit already stands.
TEST_F(PlayerTurnTest, AutoMovesGoRoundAWallToAnEnemyBeyondOneMove) {
  const std::string text =
      "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData:\n"
      "        m_area_OBB: [{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]},"
      " {AreaUsage: BLOCK, Position: [0, 0], Size: [1, 12]}]\n"
      "        m_area_Circle: []\n  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n";
  std::string error;
  auto field = engine::ObjectTemplate::Parse("Field", text, "Field.template.yaml", error);
  ASSERT_TRUE(field) << error;
  ASSERT_TRUE(field->Instantiate());
  auto enemy = SpawnRow("_Unit_Bram", EB_Team::Enemy, 0);
  ASSERT_TRUE(enemy);
  // The straight way from (-1, 0) to (4, 0) is 5 long and crosses the wall. The way round passes
  // an end at y = 6 or -6 and first leads away: at (-1, 6) the enemy is about 7.8 off.
  enemy->m_position = CGridVector(4.0f, 0.0f);
  player->m_position = CGridVector(-1.0f, 0.0f);
  const float reach = player->GetStatusGridUnit("MoveDistance").unit;
  auto throughWall = [](CGridVector a, CGridVector b) {
    // The wall holds x from -0.5 to 0.5 for y from -6 to 6.
    if ((a.x.unit < 0.0f) == (b.x.unit < 0.0f)) return false;
    // The share of the way at which the line crosses x = 0. The points lie on different sides
    // here, so the divisor is not zero. From (-1, 5) to (1, 9) it is 0.5, which gives y = 7: past
    // the wall's end at 6, so the way is free.
    const float t = (0.0f - a.x.unit) / (b.x.unit - a.x.unit);
    return std::fabs(a.y.unit + t * (b.y.unit - a.y.unit)) <= 6.0f;
  };
  bool arrived = false;
  // At most ten turns, numbered 2 to 11. Turn 1 is the one SetUp prepared.
  for (int32_t turnNumber = 2; turnNumber < 12 && !arrived; ++turnNumber) {
    SCOPED_TRACE(turnNumber);
    // Needed in each round, because the callback below switches auto play off as soon as a move is
    // chosen.
    AutoOn();
    turn = std::make_shared<CB_TurnData_True>(turnNumber);
    const CGridVector from = player->m_position;
    std::optional<CGridVector> chosen;
    PlayTurn([&](int frame) {
      auto state = selection->StateSelection();
      // The mock unit shows the choice before the true unit moves; standing anywhere but at the
      // start counts as a move.
      const bool moved = state && state->MockUnit && !state->MockUnit->m_position.Equals(from);
      // At frame 400 the wait is given up and the start point is taken as the choice. The distance
      // check below then fails with its own message.
      if (!chosen && (moved || frame == 400)) {
        // The move auto play chose; the rest of the turn is the player's, who ends it.
        chosen = moved ? state->MockUnit->m_position : from;
        ui->GameAutoMode = CBUI_Manager::EAutoMode::NON_AUTO;
        selection->UIEvent_MoveConfirm();
      }
      if (chosen) selection->UIEvent_TurnEnded();
    });
    // Still empty if the turn ended before a choice was seen. The lines below read the value, so
    // the test stops here.
    ASSERT_TRUE(chosen) << "no move chosen from " << from.x.unit << ", " << from.y.unit;
    EXPECT_LE(CGridVector::Distance(from, *chosen).unit, reach + 1e-3f);
    EXPECT_FALSE(throughWall(from, *chosen));
    EXPECT_GT(CGridVector::Distance(from, *chosen).unit, 0.5f) << "the unit stands where it stood";
    // The true unit is set to the chosen point by hand, and its move count goes back to zero
    // because no turn order does that here. With the move used up, the next round could not move
    // at all.
    player->m_position = *chosen;
    player->MoveCount = 0;
    player->CleanAllCachedStatus();
    arrived = CGridVector::Distance(player->m_position, enemy->m_position).unit <= reach;
  }
  EXPECT_TRUE(arrived) << "the unit ends at " << player->m_position.x.unit << ", " << player->m_position.y.unit;
}

TEST_F(PlayerTurnTest, TheMoveGoesTowardsTheAimWithinTheUnitsReachAndOnlyOncePerTurn) {
  OpenField();
  player->m_position = CGridVector(0.0f, 0.0f);
  const float reach = player->GetStatusGridUnit("MoveDistance").unit;
  ASSERT_GT(reach, 1.0f);
  auto move = CB_ActionContainer::Build(player->GetStatusString("MoveActionId", ""), EWeaponQuality::NONE, false);
  ASSERT_TRUE(move);
  CBUI_ActionSelection::CActionViewController_Move controller;
  controller.UnitObject = player;
  controller.ActionContainer = move;
  controller.TurnData = turn;
  // Unit, action and turn data are set before SetUp, and the node is read after it from the view
  // data.
  controller.SetUp(nullptr);
  const auto& node = controller.actionChainViewData->ActionNode;
  // Far beyond its reach: as far as it may go towards the aim.
  ASSERT_TRUE(controller.OnControlMove(CGridVector(20.0f, 0.0f).ToVector3()));
  // The aim lies 20 away, so the end should be about one full reach off. The tolerance of 0.5
  // leaves room for an end on a grid point.
  EXPECT_NEAR(CGridVector::Distance(node->m_posUnitEnd, player->m_position).unit, reach, 0.5f);
  EXPECT_GT(node->m_posUnitEnd.x.unit, 0.0f);
  controller.OnConfirm();
  EXPECT_EQ(controller.Result, CBUI_ActionSelection::CActionViewController::EResult::SUCCESS);
  // Onto a unit that blocks (in a new selection: the field is read once per selection): a
  // nearer spot on the way.
  auto enemy = SpawnRow("_Unit_Bram", EB_Team::Enemy, 0);
  ASSERT_TRUE(enemy);
  // Placed exactly one reach away on the x axis, on the spot the first aim was heading for.
  enemy->m_position = CGridVector(reach, 0.0f);
  CBUI_ActionSelection::CActionViewController_Move blocked;
  blocked.UnitObject = player;
  blocked.ActionContainer = move;
  blocked.TurnData = turn;
  blocked.SetUp(nullptr);
  const auto& blockedNode = blocked.actionChainViewData->ActionNode;
  ASSERT_TRUE(blocked.OnControlMove(enemy->m_position.ToVector3()));
  EXPECT_LE(CGridVector::Distance(blockedNode->m_posUnitEnd, player->m_position).unit, reach + 1e-3f);
  // Two units do not overlap when their centres are at least the sum of their radii apart; the
  // small allowance is for float rounding.
  EXPECT_GE(CGridVector::Distance(blockedNode->m_posUnitEnd, enemy->m_position).unit,
            enemy->m_radius.unit + player->m_radius.unit - 1e-3f);
  blocked.OnConfirm();
  EXPECT_EQ(blocked.Result, CBUI_ActionSelection::CActionViewController::EResult::SUCCESS);

  // The move button: taken in a turn, refused once the unit has used its move.
  bool first = false, second = true;
  // The two flags start as the opposite of what is expected, so both checks fail if frame 3 is not
  // reached.
  PlayTurn([&](int frame) {
    if (frame != 3) return;
    first = selection->UIEvent_MoveCard();
    // The first move is taken back before the count is raised, so the second press meets a used-up
    // move and not one still being aimed.
    selection->UIEvent_MoveCancel();
    player->MoveCount = player->GetStatusInt("MaxMoveCount", 1);
    player->CleanAllCachedStatus();
    second = selection->UIEvent_MoveCard();
  }, 10);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
}

TEST_F(PlayerTurnTest, AChosenMoveWaitsForItsConfirmationAndIsThenPerformed) {
  OpenField();
  player->m_position = CGridVector(0.0f, 0.0f);
  const int32_t sp = player->GetStatusInt("SP", 0);
  bool checked = false;
  int performed = -1;
  PlayTurn([&](int frame) {
    auto state = selection->StateSelection();
    if (frame == 3) AimMove(CGridVector(2.0f, 0.0f));
    if (frame == 8) {
      // Chosen, not yet performed: the mock unit stands at the end, the true one where it was.
      ASSERT_TRUE(state);
      EXPECT_TRUE(selection->IsMoving());
      EXPECT_EQ(endTurn->Mode(), CBUI_EndTurnButton::EMode::MOVE_CONFIRM);
      EXPECT_EQ(manager->WorldMode(), CB_Manager::EWorldMode::MOCK);
      ASSERT_TRUE(state->MockUnit);
      EXPECT_TRUE(state->MockUnit->m_position.Equals(CGridVector(2.0f, 0.0f)));
      EXPECT_EQ(state->MockUnit->MoveCount, 1);
      EXPECT_TRUE(manager->TrueWorldData()->GetUnitObject(player->m_id)->m_position.Equals(CGridVector(0.0f, 0.0f)));
      ASSERT_EQ(state->Actions.size(), 1u);
      performed = views.byId[player->m_id]->singleActions;
      // A cancel during the confirmation is ignored: the confirmation decides.
      selection->UIEvent_MoveConfirm();
      selection->UIEvent_MoveCancel();
      // A failed ASSERT ends just this one callback, and a turn that ends early does not reach
      // frame 8. Either way the flag stays false and the test fails after the turn.
      checked = true;
    }
    if (frame == 40) {
      // The confirmation ended the cycle and the move went to the unit's view; a new cycle runs.
      EXPECT_EQ(views.byId[player->m_id]->singleActions, performed + 1);
      EXPECT_FALSE(selection->IsMoving());
      EXPECT_EQ(manager->WorldMode(), CB_Manager::EWorldMode::TRUE);
      EXPECT_TRUE(selection->IsWaitingNextAction());
      selection->UIEvent_TurnEnded();
    }
  });
  EXPECT_TRUE(checked);
  // The skill points read before the turn are unchanged: this move costs none.
  EXPECT_EQ(player->GetStatusInt("SP", 0), sp);
}

TEST_F(PlayerTurnTest, ACancelledMovePutsTheTrueStateBackAndAnAutoConfirmedOneEndsTheCycle) {
  OpenField();
  player->m_position = CGridVector(0.0f, 0.0f);
  // Has to exist before the turn starts, to catch the message logged by the confirmation at frame
  // 2.
  engine::LogCapture log;
  std::shared_ptr<CBUI_ActionSelection::State_Selection> cycle;
  PlayTurn([&](int frame) {
    auto state = selection->StateSelection();
    if (frame == 2) {
      // No move chosen yet: a confirmation has nothing to confirm.
      selection->UIEvent_MoveConfirm();
    }
    if (frame == 3) {
      // Holding the pointer keeps this cycle's state alive, so a later state cannot reuse its
      // address and the comparison at frame 30 can be relied on.
      cycle = state;
      AimMove(CGridVector(0.0f, 2.0f));
    }
    if (frame == 8) {
      ASSERT_TRUE(state && state->MockUnit);
      selection->UIEvent_MoveCancel();
      EXPECT_FALSE(state->MockUnit);
      EXPECT_FALSE(state->moveAVC);
      EXPECT_TRUE(state->Actions.empty());
      EXPECT_FALSE(selection->IsMoving());
      EXPECT_EQ(manager->WorldMode(), CB_Manager::EWorldMode::TRUE);
      EXPECT_EQ(endTurn->Mode(), CBUI_EndTurnButton::EMode::WAIT);
      // Switched on after the cancel, so the first move waits for a confirmation and the second
      // one does not.
      CPlayerSetting_GameSetting::AutoMoveConfirm(true);
    }
    if (frame == 10) {
      // The cancel left the cycle open.
      EXPECT_EQ(state, cycle);
      AimMove(CGridVector(0.0f, -2.0f));
    }
    if (frame == 30) {
      // Confirmed as soon as it was chosen: that cycle ended and a new one runs.
      EXPECT_NE(state, cycle);
      EXPECT_FALSE(selection->IsMoving());
    }
    if (frame == 40) selection->UIEvent_TurnEnded();
  });
  EXPECT_TRUE(log.Contains("moveAVC null!"));
  // The setting is static and outlasts this test; left on, it would confirm the moves of later
  // tests by itself.
  CPlayerSetting_GameSetting::AutoMoveConfirm(false);
}

TEST_F(PlayerTurnTest, AMoveRefusedByABuffAtAnyStepIsCancelledAndNeverPerformed) {
  OpenField();
  for (const char* refused : {CBUI_ActionSelection::EVENT_MOVE_START, CBUI_ActionSelection::EVENT_MOVE_END,
                              CBUI_ActionSelection::EVENT_MOVE_CONFIRM}) {
    SCOPED_TRACE(refused);
    player->m_position = CGridVector(0.0f, 0.0f);
    auto param = std::make_shared<CSON>();
    param->SetString("Event", refused);
    auto refusing = player->AttachBuff(player, "TestRefuseMove", param);
    ASSERT_TRUE(refusing);
    // The count is shared by the three rounds, so each starts from zero.
    TestRefuseMoveBuff::cancels = 0;
    const int performed = views.byId[player->m_id]->singleActions;
    int after = -1;
    PlayTurn([&](int frame) {
      if (frame == 3) {
        ASSERT_TRUE(selection->UIEvent_MoveCard());
        auto state = selection->StateSelection();
        // When the start is refused, the button is still taken but the controller may already be
        // gone. That is why this is a condition and not an assertion, and why AimMove does not fit
        // here.
        if (state->moveAVC && state->isPlayerControlling) {
          state->moveAVC->OnControlMove(CGridVector(2.0f, 0.0f).ToVector3());
          state->moveAVC->OnConfirm();
        }
      }
      // Sent in each round, though it matters for the refused confirmation. After a refused start
      // or end no move is left to confirm.
      if (frame == 8) selection->UIEvent_MoveConfirm();
      if (frame == 20) {
        auto state = selection->StateSelection();
        EXPECT_FALSE(state->MockUnit);
        EXPECT_TRUE(state->Actions.empty());
        EXPECT_FALSE(selection->IsMoving());
        EXPECT_EQ(manager->WorldMode(), CB_Manager::EWorldMode::TRUE);
        EXPECT_EQ(endTurn->Mode(), CBUI_EndTurnButton::EMode::WAIT);
        after = views.byId[player->m_id]->singleActions;
        selection->UIEvent_TurnEnded();
      }
    });
    // Only the spawn event of a chosen move reached the view; the move itself never did.
    EXPECT_LE(after - performed, 1);
    // The buff itself has to hear the cancellation, whichever of the three steps it refused.
    EXPECT_GE(TestRefuseMoveBuff::cancels, 1);
    EXPECT_TRUE(manager->TrueWorldData()->GetUnitObject(player->m_id)->m_position.Equals(CGridVector(0.0f, 0.0f)));
    // Detached so that the next round refuses its own message alone.
    player->DetachBuff(refusing);
  }
}

TEST_F(PlayerTurnTest, ACircleCardAimedInsideItsRingCentresWithinTheRingTowardsTheAim) {
  // A ringed circle (its centre at least a distance from the unit) aimed at a target right next
  // to the unit: the centre goes to a whole grid point within the ring on the target's side, and
  // the card is valid.
  auto card = CB_ActionContainer::Build("_Action_ShotGuard", EWeaponQuality::NORMAL, false);
  ASSERT_TRUE(card);
  auto area = card->m_actionData->m_action()->AreaInfo();
  ASSERT_TRUE(area && area->areaType == EAreaType::CIRCLE);
  // Both limits are distances from the unit to the circle's centre and depend on the unit's
  // radius, so they are asked of the card and not written as numbers.
  const float ring = area->GetMinActionDistance(player->m_radius).unit;
  const float outer = area->GetMaxActionDistance(player->m_radius).unit;
  ASSERT_GT(ring, 1.0f);
  auto enemy = SpawnRow("_Unit_Bram", EB_Team::Enemy, 0);
  ASSERT_TRUE(enemy);
  player->m_position = CGridVector(0.0f, 0.0f);
  // The centres are one sum of radii apart: the two units just touch.
  enemy->m_position = CGridVector(player->m_radius.unit + enemy->m_radius.unit, 0.0f);
  for (bool snap : {false, true}) {
    CBUI_ActionSelection::CActionViewController_SingleCardWithMove controller;
    // Without the automatic move the unit stays where it is, so the ring is measured from the
    // origin.
    controller.AutoMove = false;
    controller.SnapNearestTarget = snap;
    controller.UnitObject = player;
    controller.ActionContainer = card;
    controller.TurnData = turn;
    controller.SetUp(nullptr);
    ASSERT_TRUE(controller.OnControlMove(enemy->m_position.ToVector3())) << snap;
    const auto& node = controller._ActionViewData->ActionNode;
    const float distance = CGridVector::Distance(node->m_actionPosition, player->m_position).unit;
    EXPECT_GE(distance, ring - 1e-3f);
    EXPECT_LE(distance, outer + 1e-3f);
    EXPECT_GT(node->m_actionPosition.x.unit, 0.0f);
    // A point that is its own nearest grid point lies on the grid.
    EXPECT_TRUE(CGridVector::NearestGrid(node->m_actionPosition).Equals(node->m_actionPosition));
  }
  // Aimed inside the ring away from the target: with snapping on, the centre is pulled to where
  // it hits the target.
  CBUI_ActionSelection::CActionViewController_SingleCardWithMove snapping;
  snapping.AutoMove = false;
  snapping.SnapNearestTarget = true;
  snapping.UnitObject = player;
  snapping.ActionContainer = card;
  snapping.TurnData = turn;
  snapping.SetUp(nullptr);
  // This aim is about 1.7 from the unit and 45 degrees off the line to the enemy, so the centre
  // has to be pulled round to reach it.
  ASSERT_TRUE(snapping.OnControlMove(CGridVector(1.2f, 1.2f).ToVector3()));
  CB_WorldData::UnitList hit;
  // The action itself is asked whom the chosen node hits, so the check does not rest on the
  // controller's own list of targets.
  card->m_actionData->m_action()->GetTarget(player, snapping._ActionViewData->ActionNode, &hit);
  EXPECT_NE(std::find(hit.begin(), hit.end(), enemy), hit.end());
}

}  // namespace
