#include <gtest/gtest.h>

#include "assets/bundles/Utility.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_BattleScreens.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/HudTestSupport.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/loop/YieldInstruction.h"
#include "assets/CAssetLoader.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/Debug.h"
#include "engine/ui/PointerEventData.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// The end presentations with the shipped HUD and the end screens of the sample content's battle
// UI bundle, as the packer built it.
class EndPresentationTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    const std::string path = std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" +
                             AssetBundles::Utility::GetPlatformName() + "/ui/battle";
    std::string error;
    bundle = engine::AssetBundle::LoadFromFile("ui/battle", path, 0, error);
    ASSERT_NE(bundle, nullptr) << error;
    if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    ui = CBUI_Manager::Instance();
    // The screens from the packed bundle, made where the flows keep them.
    for (const std::string& id : {ui->Setting.VictoryUIID, ui->Setting.GameOverScreenUIID, ui->Setting.TimesUpUIID}) {
      auto tpl = bundle->LoadAsset<engine::ObjectTemplate>(id);
      ASSERT_TRUE(tpl) << id;
      tpl->Instantiate(hud->transform())->SetActive(false);
    }
    auto stamp = bundle->LoadAsset<engine::ObjectTemplate>(ui->Setting.VictoryStampID);
    ASSERT_TRUE(stamp);
    stamp->Instantiate(manager->transform())->SetActive(false);
    ASSERT_TRUE(unit = SpawnRow("_Unit_Aria", EB_Team::Player1, 0));
    Step();
  }
  void TearDown() override {
    if (bundle) bundle->Unload(true);
    SampleBattleFixture::TearDown();
  }
  // Steps tenths of a second (game and real time alike) until done holds; the seconds it took.
  float StepUntilDone(const std::function<bool()>& done, float limit = 30.0f) {
    float t = 0.0f;
    while (!done() && t < limit) {
      Step(0.1f);
      t += 0.1f;
    }
    return t;
  }
  void Press(engine::Component* screen) {
    engine::PointerEventData data;
    dynamic_cast<engine::IPointerClickHandler*>(screen)->OnPointerClick(data);
  }

  std::shared_ptr<engine::AssetBundle> bundle;
  engine::GameObject* hud = nullptr;
  CBUI_Manager* ui = nullptr;
  std::shared_ptr<CB_UnitObject> unit;
};

TEST_F(EndPresentationTest, TheVictoryRunsAtSpeedOneAndHandsOverByItselfOrByAPress) {
  CB_Manager::GameTime::timeScale(4.0f);
  bool won = false;
  ui->ShowWin([&] { won = true; });
  EXPECT_TRUE(ui->ScreenInputBlocked());
  const float took = StepUntilDone([&] { return won; });
  EXPECT_TRUE(won);
  // 0.5 s before the screen plays, and the screen continues by itself 4.6 s after it started.
  EXPECT_GE(took, 5.0f);
  EXPECT_LT(took, 6.0f);
  ASSERT_TRUE(ui->VictoryScreen() && ui->VictoryStamp());
  EXPECT_TRUE(ui->VictoryScreen()->gameObject()->activeSelf());
  EXPECT_EQ(ui->VictoryScreen()->transform()->parent(), hud->transform());
  EXPECT_EQ(ui->VictoryStamp()->transform()->parent(), manager->transform());
  EXPECT_TRUE(CB_Manager::GameTime::LockTimeScale);
  EXPECT_FLOAT_EQ(CB_Manager::GameTime::trueTimeScale(), 1.0f);
  EXPECT_EQ(ui->UIState(), CBUI_Manager::EState::Setup);
  EXPECT_FALSE(ui->ScreenInputBlocked());

  // A second victory keeps its screen; a press counts once the screen allows it.
  CBUI_Victory* screen = ui->VictoryScreen();
  won = false;
  ui->ShowWin([&] { won = true; });
  StepUntilDone([&] { return screen->CanOut(); });
  EXPECT_EQ(ui->VictoryScreen(), screen);
  Press(screen);
  Step();
  EXPECT_TRUE(won);
  CB_Manager::GameTime::ResetAll();
}

TEST_F(EndPresentationTest, TheVictoryWaitsBehindTheLastActionsWhileTheyMoveOnButNotBehindAStuckOne) {
  // Eight queued steps of a second each: the victory comes after all of them, unwarned.
  auto second = []() -> engine::IEnumerator { co_yield engine::WaitForSecondsRealtime(1.0f); };
  for (int32_t i = 1; i <= 8; ++i) {
    CB_Coroutine_Utility::SubAction(i);
    CB_Coroutine_Utility::Next(second());
  }
  CB_Coroutine_Utility::ResetPriority();
  bool won = false;
  engine::LogCapture log;
  ui->ShowWin([&] { won = true; });
  const float took = StepUntilDone([&] { return won; });
  EXPECT_TRUE(won);
  EXPECT_GE(took, 8.0f + 5.0f) << "the eight steps, then the screen's own time";
  EXPECT_EQ(log.Count(engine::LogType::Warning, "still waits behind"), 0u);

  // A step that never ends: the victory starts by itself once the queue has stood still a while.
  auto never = []() -> engine::IEnumerator {
    for (;;) co_yield nullptr;
  };
  CB_Coroutine_Utility::Next(never());
  won = false;
  ui->ShowWin([&] { won = true; });
  StepUntilDone([&] { return won; });
  EXPECT_TRUE(won);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "still waits behind"), 1u);
  CB_Coroutine::Instance()->KillAllCoroutine();
  CB_Manager::GameTime::ResetAll();
}

TEST_F(EndPresentationTest, TheDefeatTakesAPressAfterTwoSecondsAndItsRestoreBringsTheHudBack) {
  IB_BattleUI::HideAction restore;
  bool lost = false;
  ui->ShowLose([&](IB_BattleUI::HideAction r) {
    restore = std::move(r);
    lost = true;
  });
  StepUntilDone([&] { return ui->GameOverScreen() && ui->GameOverScreen()->gameObject()->activeSelf(); });
  CB_GameOverScreen* screen = ui->GameOverScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(ui->UIState(), CBUI_Manager::EState::GameEnd);
  // A press at 0.5 s counts once 2 s have passed.
  StepFrames(5, 0.1f);
  Press(screen);
  const float took = StepUntilDone([&] { return lost; });
  EXPECT_TRUE(lost);
  EXPECT_NEAR(took, 1.5f, 0.25f);
  ASSERT_TRUE(restore);
  restore();
  EXPECT_FALSE(screen->gameObject()->activeSelf());

  // Nobody presses: the screen still hands over, so the battle can end.
  lost = false;
  ui->ShowLose([&](IB_BattleUI::HideAction) { lost = true; });
  const float alone = StepUntilDone([&] { return lost; });
  EXPECT_TRUE(lost);
  EXPECT_NEAR(alone, 1.5f + screen->AutoContinueTime, 0.5f);
}

TEST_F(EndPresentationTest, TimesUpComesBeforeAVictoryOfTheSameTickAndHandsOverAfterFiveSeconds) {
  bool won = false, timesUp = false;
  IB_BattleUI::HideAction hide;
  ui->ShowWin([&] { won = true; });
  ui->ShowTimesUp([&](IB_BattleUI::HideAction h) {
    hide = std::move(h);
    timesUp = true;
  });
  StepUntilDone([&] { return timesUp; });
  ASSERT_TRUE(timesUp);
  EXPECT_FALSE(won);
  EXPECT_FALSE(ui->VictoryScreen() && ui->VictoryScreen()->gameObject()->activeSelf());
  ASSERT_TRUE(ui->TimesUpScreen());
  EXPECT_TRUE(ui->TimesUpScreen()->gameObject()->activeSelf());
  ASSERT_TRUE(hide);
  hide();
  EXPECT_FALSE(ui->TimesUpScreen()->gameObject()->activeSelf());
  StepUntilDone([&] { return won; });
  EXPECT_TRUE(won);
  CB_Manager::GameTime::ResetAll();
}

TEST_F(EndPresentationTest, AMissingScreenCallsBackWithoutItAndSaysSo) {
  engine::LogCapture logs;
  ui->Setting.GameOverScreenUIID = "_BattleSystemUI_NoSuchScreen";
  bool lost = false;
  ui->ShowLose([&](IB_BattleUI::HideAction restore) {
    lost = true;
    if (restore) restore();
  });
  const float took = StepUntilDone([&] { return lost; });
  EXPECT_TRUE(lost);
  EXPECT_LT(took, 1.5f + CBUI_Manager::END_SCREEN_WAIT_LIMIT + 1.0f);
  EXPECT_EQ(logs.Count(engine::LogType::Error, "Battle end screen missing: _BattleSystemUI_NoSuchScreen"), 1u);
  EXPECT_FALSE(ui->GameOverScreen());
}

}  // namespace

namespace {

// The give-up question of the battle menu, with the client's own message boxes.
class GiveUpTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
    boxes = CGlobalManager::UIUtility();
    ASSERT_TRUE(boxes);
    boxes->StartCoroutine(boxes->Setup());
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    ui = CBUI_Manager::Instance();
    ASSERT_TRUE(SpawnRow("_Unit_Aria", EB_Team::Player1, 0));
    StepFrames(10);
  }
  // The question on screen, once it takes answers.
  CUI_MessageBox* Question() {
    for (int i = 0; i < 60; ++i) {
      if (engine::GameObject* go = engine::GameObject::Find("CUI_MessageBox"))
        if (auto* box = go->GetComponent<CUI_MessageBox>(); box && !box->isDismissed() && box->canPress()) return box;
      Step();
    }
    return nullptr;
  }
  CUI_Utility* boxes = nullptr;
  engine::GameObject* hud = nullptr;
  CBUI_Manager* ui = nullptr;
};

TEST_F(GiveUpTest, ANoResumesTheBattleAndAYesGivesItUp) {
  std::vector<bool> answers;
  ui->ShowGiveUp([&](bool gaveUp) { answers.push_back(gaveUp); });
  EXPECT_TRUE(manager->IsPause());
  CUI_MessageBox* box = Question();
  ASSERT_TRUE(box);
  box->No->SimulateClickOnce();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(manager->IsPause()) << "the pause is released";
  StepFrames(70);

  ui->ShowGiveUp([&](bool gaveUp) { answers.push_back(gaveUp); });
  box = Question();
  ASSERT_TRUE(box);
  box->Yes->SimulateClickOnce();
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
  EXPECT_FALSE(manager->IsPause());

  // Once the battle has ended nothing is asked.
  StepFrames(70);
  ui->ShowGiveUp([&](bool gaveUp) { answers.push_back(gaveUp); });
  StepFrames(10);
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
}

}  // namespace
