/*
 * Puts the auto button and the camera panel of the shipped HUD into a sample battle and checks
 * what a player would see of them. Most tests prepare the level's parameters, the inventory or the
 * play mode, push a UI state through the manager and then read the shown flags, the faces or the
 * mode. What is prepared goes in before the state change that is meant to act on it. The halo test
 * steps frames of chosen lengths instead, and the camera test presses the panel's buttons and
 * reads both the camera and the stored settings.
 */
#include "battle/hud/CBUI_AutoBtn.h"

#include <gtest/gtest.h>

#include "battle/core/CB_Camera.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_CameraPanel.h"
#include "battle/hud/HudTestSupport.h"
#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CB_LevelData.h"
#include "engine/object/GameObject.h"
#include "player/CGameProgressManager.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using EState = CBUI_Manager::EState;
using EAutoMode = CBUI_Manager::EAutoMode;
using hudtest::Part;

// The shipped HUD's auto button and camera panel over a sample battle with a level.
class SmallControlsTest : public battletest::SampleBattleFixture {
 protected:
  // The level and the phase are in place before the first frame, so whatever the HUD does in that
  // frame already finds a battle with a level. The parts are looked up after it.
  void SetUp() override {
    SampleBattleFixture::SetUp();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    ui = hud->GetComponent<CBUI_Manager>();
    level = std::make_shared<CB_LevelData>();
    level->m_id = "_Level_Test";
    manager->levelData(level);
    manager->SetGamePhase(CB_Manager::EGamePhase::UNIT_TURN);
    Step();
    autoBtn = Part<CBUI_AutoBtn>(hud, "AutoBtn");
    panel = Part<CBUI_CameraPanel>(hud, "CameraPanel");
    ASSERT_TRUE(ui && autoBtn && panel);
  }
  // Unlocks auto play for the player by adding one of the flag item to the inventory; without it
  // the button stays on its lock face.
  void GiveAutoFlag() {
    AddItem(CGlobalManager::GameProgress()->GetAutoFightFlag(), CPlayerInfo::CInventory::EItemType::flag, 1);
  }
  engine::GameObject* hud = nullptr;
  CBUI_Manager* ui = nullptr;
  std::shared_ptr<CB_LevelData> level;
  CBUI_AutoBtn* autoBtn = nullptr;
  CBUI_CameraPanel* panel = nullptr;
};

TEST_F(SmallControlsTest, BothFollowTheStateAndCardControlOnlyInAutoPlay) {
  GiveAutoFlag();
  struct Case {
    EState state;
    EAutoMode mode;
    bool shown;
  };
  // PlayerTurn_CardControl stands here twice with just the mode changed: hidden in manual play,
  // shown in auto play. None has no answer of its own and leaves the controls as they are, so its
  // row expects true because the row before it did. Placed behind a hidden row it would have to
  // expect false.
  const Case cases[] = {
      {EState::PlayerTurn, EAutoMode::NON_AUTO, true},          {EState::Setup, EAutoMode::NON_AUTO, false},
      {EState::EnemyTurn, EAutoMode::NON_AUTO, true},           {EState::GameEnd, EAutoMode::NON_AUTO, false},
      {EState::NoUnitTurn, EAutoMode::NON_AUTO, true},          {EState::Menu, EAutoMode::NON_AUTO, false},
      {EState::Formation, EAutoMode::NON_AUTO, true},           {EState::PlayerTurn_CardControl, EAutoMode::NON_AUTO, false},
      {EState::PlayerTurn_CardControl, EAutoMode::AUTO, true},  {EState::None, EAutoMode::AUTO, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    // The mode is set before the state, so that the state change is judged under this row's mode
    // and not the previous one's.
    ui->SetGameAutoMode(c.mode);
    ui->SetUIState(c.state, false);
    EXPECT_EQ(autoBtn->IsShown(), c.shown);
    EXPECT_EQ(panel->IsShown(), c.shown);
  }
}

// PlayerTurn and EnemyTurn both show the controls in the table above, so a control hidden here is
// hidden by its level parameter. Setting ShowAutoBtn back to true also proves that the two
// parameters work separately.
TEST_F(SmallControlsTest, TheLevelCanHideEitherForTheWholeBattle) {
  level->m_param()->SetBoolean("ShowAutoBtn", false);
  ui->SetUIState(EState::PlayerTurn, false);
  EXPECT_FALSE(autoBtn->IsShown());
  EXPECT_TRUE(panel->IsShown());
  level->m_param()->SetBoolean("ShowAutoBtn", true);
  level->m_param()->SetBoolean("ShowCameraPanel", false);
  ui->SetUIState(EState::EnemyTurn, false);
  EXPECT_TRUE(autoBtn->IsShown());
  EXPECT_FALSE(panel->IsShown());
}

// The flag has to come first: on a locked button neither the on face nor the off face would be in
// view.
TEST_F(SmallControlsTest, ThePressSwitchesTheModeAndTheFacesFollow) {
  GiveAutoFlag();
  ui->SetGameAutoMode(EAutoMode::NON_AUTO);
  ui->SetUIState(EState::PlayerTurn, false);
  EXPECT_TRUE(autoBtn->OffFaceShown());
  EXPECT_FALSE(autoBtn->OnFaceShown());
  EXPECT_FALSE(autoBtn->LockFaceShown());
  // The off face is in view, so this press asks for AUTO. Mode and faces are read back with no
  // frame in between, which means the switch has to happen within the call.
  autoBtn->OnButtonPress();
  EXPECT_EQ(ui->GetGameAutoMode(), EAutoMode::AUTO);
  EXPECT_TRUE(autoBtn->OnFaceShown());
  EXPECT_FALSE(autoBtn->OffFaceShown());

  // Once the battle has ended the faces still swap, the mode stays, and the next state puts them right.
  manager->SetGamePhase(CB_Manager::EGamePhase::ENDED);
  autoBtn->OnButtonPress();
  EXPECT_TRUE(autoBtn->OnFaceShown());
  manager->SetGamePhase(CB_Manager::EGamePhase::UNIT_TURN);
  EXPECT_EQ(ui->GetGameAutoMode(), EAutoMode::AUTO);
  ui->SetUIState(EState::EnemyTurn, false);
  EXPECT_TRUE(autoBtn->OnFaceShown());
  EXPECT_FALSE(autoBtn->OffFaceShown());
}

TEST_F(SmallControlsTest, ALockedButtonNeverSwitchesAndSaysWhy) {
  // Added just when there is no CB_Coroutine yet, so that the test does not put a second one
  // beside it.
  if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
  CUI_Utility* boxes = CGlobalManager::UIUtility();
  ASSERT_TRUE(boxes);
  // Setup is a coroutine, so it needs some frames after the start before boxes can be asked for.
  boxes->StartCoroutine(boxes->Setup());
  StepFrames(5);
  // Steps until a box that is not dismissed turns up and returns its text. The search is repeated
  // after each frame because the box may come later than the press, and it ends after 60 frames so
  // that a box that never comes cannot hang the test.
  auto shownText = [&]() -> std::string {
    for (int i = 0; i < 60; ++i) {
      if (engine::GameObject* go = engine::GameObject::Find("CUI_MessageBox"))
        if (auto* box = go->GetComponent<CUI_MessageBox>(); box && !box->isDismissed()) return box->MessageText();
      Step();
    }
    return "";
  };
  struct Case {
    bool flag;
    bool available;
    std::string text;
  };
  // With the stage offering no auto play, its message wins even over an unlocked account.
  const Case cases[] = {{false, true, "Auto play unlocks as the story goes on."},
                        {true, false, "Auto play is not available in this stage."}};
  for (const Case& c : cases) {
    // The flag is not taken back between the rows, so the row without it has to stay first.
    if (c.flag) GiveAutoFlag();
    level->m_param()->SetBoolean("GameAutoModeAvailable", c.available);
    ui->SetUIState(EState::PlayerTurn, false);
    EXPECT_TRUE(autoBtn->IsAutoModeLocked());
    EXPECT_TRUE(autoBtn->LockFaceShown());
    EXPECT_FALSE(autoBtn->OnFaceShown() || autoBtn->OffFaceShown());
    autoBtn->OnLockBtnPressed();
    EXPECT_EQ(shownText(), c.text);
    EXPECT_EQ(ui->GetGameAutoMode(), EAutoMode::NON_AUTO);
    // The next case looks for its own box.
    if (engine::GameObject* go = engine::GameObject::Find("CUI_MessageBox")) engine::Object::DestroyImmediate(go);
  }
}

TEST_F(SmallControlsTest, TheHaloPulsesOnGameTimeAndStartsAgain) {
  // With a length of one second, t is at the same time the position on the curves, which the
  // expectations below rely on.
  autoBtn->length = 1.0f;
  autoBtn->t = 0.0f;
  Step(0.5f);
  EXPECT_NEAR(autoBtn->t, 0.5f, 1e-4f);
  Step(0.49f);
  EXPECT_NEAR(autoBtn->t, 0.99f, 1e-4f);
  // 0.99 + 0.02 would be 1.01, past the length of 1, so t goes back to exactly 0 and the extra
  // 0.01 is not carried over.
  Step(0.02f);
  EXPECT_FLOAT_EQ(autoBtn->t, 0.0f) << "the pulse starts again when it would pass its length";
  // After the frame that starts the pulse again, t is already 0 while the halo is still drawn with
  // the values of 0.99.
  EXPECT_FLOAT_EQ(autoBtn->HaloRadius(), autoBtn->radiusCurve.Evaluate(0.99f));
  EXPECT_FLOAT_EQ(autoBtn->HaloAlpha(), autoBtn->alphaCurve.Evaluate(0.99f));
}

TEST_F(SmallControlsTest, TheCameraButtonsCycleThreeSettingsThatOutliveTheBattle) {
  auto* camera = engine::GameObject::Create("Camera")->AddComponent<CB_Camera>();
  // Known starting points for the two cycles; they are written before the second HUD is made, so
  // its panel finds them when it starts.
  CPlayerSetting_GameSetting::CameraHeight(1);
  CPlayerSetting_GameSetting::CameraRot(2);
  // A panel that started before the camera came applies the settings once it is there.
  engine::GameObject* second = hudtest::MakeShippedHud();
  ASSERT_TRUE(second);
  Step();
  auto* fresh = Part<CBUI_CameraPanel>(second, "CameraPanel");
  ASSERT_TRUE(fresh->Applied());
  EXPECT_FLOAT_EQ(camera->m_cameraZoomLevel, 1.0f);
  EXPECT_FLOAT_EQ(camera->m_cameraRotOffset, 1.0f);
  // The zoom stands at 1.0 for setting 1, so the first press goes on to -1.0, the second to 0.3
  // and the third back to 1.0.
  const float zooms[] = {-1.0f, 0.3f, 1.0f};
  for (float zoom : zooms) {
    fresh->OnZoomPressed();
    EXPECT_FLOAT_EQ(camera->m_cameraZoomLevel, zoom);
  }
  EXPECT_EQ(CPlayerSetting_GameSetting::CameraHeight(), 1) << "three presses return to the start";
  fresh->OnRotPressed();
  // Setting 2 is the last of the three, so one press wraps to 0 and the rotation offset goes from
  // 1.0 to 0.0.
  EXPECT_EQ(CPlayerSetting_GameSetting::CameraRot(), 0);
  EXPECT_FLOAT_EQ(camera->m_cameraRotOffset, 0.0f);
  fresh->OnRotPressed();
  EXPECT_FLOAT_EQ(camera->m_cameraRotOffset, -1.0f);
}

}  // namespace
