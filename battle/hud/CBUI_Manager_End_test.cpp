/*
 * Steps the battle frame by frame through the victory, defeat, times-up and give-up flows of
 * CBUI_Manager, and checks when each calls back and what it leaves behind. One fixture puts the
 * end screens in place from the packed bundle, the other sets up the message boxes; both make sure
 * a CB_Coroutine exists, because the flows queue their work there. A test starts a flow with a
 * callback that sets a local flag, steps until the flag or a screen state changes, then looks at
 * the screens, the music and the logs. Game time, the resource root and the queue are shared
 * static state, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/CAssetPackage.h"
#include "assets/CAssetResolver.h"
#include "assets/bundles/Utility.h"
#include "core/app/CGlobalManager.h"
#include "engine/anim/Animator.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"
#include "services/audio/CAudioManager.h"
#include "services/audio/CB_BGMControl.h"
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
    // Without a scheduler QueueEnd would run each presentation directly on the manager, and the
    // order between presentations and the WatchStart timeout would go untested.
    if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    ui = CBUI_Manager::Instance();
    // The screens from the packed bundle, made where the flows keep them.
    for (const std::string& id : {ui->Setting.VictoryUIID, ui->Setting.GameOverScreenUIID, ui->Setting.TimesUpUIID}) {
      auto tpl = bundle->LoadAsset<engine::ObjectTemplate>(id);
      ASSERT_TRUE(tpl) << id;
      // LoadScreen looks under the parent for a child with the screen's id before it loads
      // anything, so these copies are the ones the flows pick up. They start inactive so that a
      // test waiting on activeSelf sees the flow switch them on.
      tpl->Instantiate(hud->transform())->SetActive(false);
    }
    auto stamp = bundle->LoadAsset<engine::ObjectTemplate>(ui->Setting.VictoryStampID);
    ASSERT_TRUE(stamp);
    // The stamp hangs under the battle manager, not the HUD: WinTask passes battle->transform() as
    // its parent, and ShowAllUI(false) is called on the HUD while the stamp is to be seen.
    stamp->Instantiate(manager->transform())->SetActive(false);
    // The single = is meant: it stores the unit and asserts that it is not null.
    ASSERT_TRUE(unit = SpawnRow("_Unit_Aria", EB_Team::Player1, 0));
    Step();
  }
  void TearDown() override {
    // gtest calls TearDown even when an assertion ended SetUp early, so the bundle can still be
    // null here.
    if (bundle) bundle->Unload(true);
    // The resource root is static and outlives the fixture; left alone, later tests would read
    // from this test's temporary directory.
    if (rootMoved) {
      engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
      engine::Resources::ClearCache();
    }
    SampleBattleFixture::TearDown();
  }
  // Steps tenths of a second (game and real time alike) until done holds; the seconds it took.
  float StepUntilDone(const std::function<bool()>& done, float limit = 30.0f) {
    // Reaching the limit is not a failure in itself: the caller must check its own condition
    // afterwards. If done already holds, nothing is stepped and the result is 0. Times come in
    // steps of 0.1 s, so tests compare them with ranges.
    float t = 0.0f;
    while (!done() && t < limit) {
      Step(0.1f);
      t += 0.1f;
    }
    return t;
  }
  // The sample's clips of these ids as built-in assets beside the client's, loaded ahead as the
  // screens' loader does with the ids their templates name.
  void LoadClips(const std::vector<std::string>& ids) {
    // SetRoot replaces the root instead of adding one, so the client's own assets are linked into
    // the new directory to stay reachable. create_symlink throws if the link exists, so call this
    // once per test with all the ids it needs.
    for (const auto& entry : std::filesystem::directory_iterator(CLIENT_RESOURCES_DIR))
      std::filesystem::create_symlink(entry.path(), std::filesystem::path(resources.path()) / entry.path().filename());
    for (const std::string& id : ids) {
      std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/audio_sfx" / (id + ".audio.yaml"));
      std::stringstream text;
      text << in.rdbuf();
      // A file that could not be opened gives empty text, which is caught here. The assertion
      // leaves only this helper, with the root not yet moved.
      ASSERT_FALSE(text.str().empty()) << id;
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before the preload below reads it.
      std::ofstream(std::filesystem::path(resources.path()) / (id + ".asset"), std::ios::binary)
          << engine::Resources::Encode(CAssetPackage::ToDataAsset(id, engine::AssetKind::AudioClip, text.str()));
    }
    engine::Resources::SetRoot(resources.path());
    engine::Resources::ClearCache();
    rootMoved = true;
    // Runs the preload to its end on the spot and drops what it yields. This suits only a routine
    // that can finish without engine frames passing in between.
    for (engine::IEnumerator load = CAssetResolver::Preload(ids, "test"); load.MoveNext();) {
    }
  }
  // Counts over the whole list of played effects by clip name. Without an audio manager the result
  // is 0, so an expected 0 proves something only beside a later expected 1.
  size_t Played(const char* name) {
    size_t n = 0;
    if (CAudioManager* audio = CGlobalManager::AudioManager())
      for (const auto& shot : audio->PlayedEffects())
        if (shot.clip && shot.clip->name == name) ++n;
    return n;
  }
  // Looks at animator layer 0 only; a screen without an animator is in no state.
  static bool InState(engine::Component* screen, const char* state) {
    auto* animator = screen->GetComponent<engine::Animator>();
    return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(state);
  }
  CB_BGMControl* PlayMusic() {
    auto* music = engine::GameObject::Create("BGMControl")->AddComponent<CB_BGMControl>();
    music->SetBGM(std::make_shared<engine::AudioClip>(engine::AudioClip{"bgm_battle_plains", 96.0f}));
    music->Play();
    return music;
  }
  // Calls the click handler directly, so the input block plays no part. The screen must implement
  // IPointerClickHandler, since the result of the cast is used unchecked.
  void Press(engine::Component* screen) {
    engine::PointerEventData data;
    dynamic_cast<engine::IPointerClickHandler*>(screen)->OnPointerClick(data);
  }

  std::shared_ptr<engine::AssetBundle> bundle;
  engine::GameObject* hud = nullptr;
  CBUI_Manager* ui = nullptr;
  std::shared_ptr<CB_UnitObject> unit;
  engine::TempDir resources;
  bool rootMoved = false;
};

TEST_F(EndPresentationTest, TheVictoryRunsAtSpeedOneAndHandsOverByItselfOrByAPress) {
  // A fast game speed set beforehand shows that WinTask resets it: the time measured below must be
  // that of normal speed.
  CB_Manager::GameTime::timeScale(4.0f);
  bool won = false;
  ui->ShowWin([&] { won = true; });
  // ShowWin blocks input itself, before the queued task has run a single step.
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
  // WinTask sets the lock and does not release it, which is why this test ends with ResetAll.
  EXPECT_TRUE(CB_Manager::GameTime::LockTimeScale);
  EXPECT_FLOAT_EQ(CB_Manager::GameTime::trueTimeScale(), 1.0f);
  // WinTask calls SetUIState(GameEnd) before ShowAllUI(false), and the state read here is Setup.
  // LoseTask makes the two calls the other way round, and the defeat test reads GameEnd.
  EXPECT_EQ(ui->UIState(), CBUI_Manager::EState::Setup);
  EXPECT_FALSE(ui->ScreenInputBlocked());

  // A second victory keeps its screen; a press counts once the screen allows it.
  CBUI_Victory* screen = ui->VictoryScreen();
  won = false;
  ui->ShowWin([&] { won = true; });
  StepUntilDone([&] { return screen->CanOut(); });
  EXPECT_EQ(ui->VictoryScreen(), screen);
  Press(screen);
  // The press clears the waiting flag, but WaitHandOver polls it once a frame, so one step is
  // needed before WinTask calls back.
  Step();
  EXPECT_TRUE(won);
  CB_Manager::GameTime::ResetAll();
}

TEST_F(EndPresentationTest, TheVictoryWaitsBehindTheLastActionsWhileTheyMoveOnButNotBehindAStuckOne) {
  // Eight queued steps of a second each: the victory comes after all of them, unwarned.
  auto second = []() -> engine::IEnumerator { co_yield engine::WaitForSecondsRealtime(1.0f); };
  // Each job that ends changes the head of the queue, which sets WatchStart's wait back to zero.
  // The eight seconds therefore don't add up towards its limit.
  for (int32_t i = 1; i <= 8; ++i) {
    CB_Coroutine_Utility::SubAction(i);
    CB_Coroutine_Utility::Next(second());
  }
  CB_Coroutine_Utility::ResetPriority();
  bool won = false;
  // The capture spans both halves of the test, so the counts add up: 0 after the moving queue, 1
  // in total after the stuck one.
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
  // This job stays at the head with the same number of routines, so WatchStart's wait grows until
  // it starts the presentation itself. The 30 s of StepUntilDone must cover END_QUEUE_WAIT_LIMIT
  // plus about 5 s of victory.
  CB_Coroutine_Utility::Next(never());
  won = false;
  ui->ShowWin([&] { won = true; });
  StepUntilDone([&] { return won; });
  EXPECT_TRUE(won);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "still waits behind"), 1u);
  // The endless step is still queued and would hold back whatever is queued after it.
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
  // LoseTask waits 1.5 s before it shows the screen, so the press times below count from the
  // moment the screen is active.
  StepUntilDone([&] { return ui->GameOverScreen() && ui->GameOverScreen()->gameObject()->activeSelf(); });
  CB_GameOverScreen* screen = ui->GameOverScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(ui->UIState(), CBUI_Manager::EState::GameEnd);
  // A press at 0.5 s counts once 2 s have passed.
  StepFrames(5, 0.1f);
  Press(screen);
  const float took = StepUntilDone([&] { return lost; });
  EXPECT_TRUE(lost);
  // The press came at 0.5 s and counts at 2 s, which leaves 2.0 - 0.5 = 1.5 s.
  EXPECT_NEAR(took, 1.5f, 0.25f);
  ASSERT_TRUE(restore);
  restore();
  // The out animation takes the screen away at its end.
  EXPECT_TRUE(InState(screen, "GameOverOut"));
  StepUntilDone([&] { return !screen->gameObject()->activeSelf(); }, 2.0f);
  EXPECT_FALSE(screen->gameObject()->activeSelf());

  // Nobody presses: the screen still hands over, so the battle can end.
  lost = false;
  ui->ShowLose([&](IB_BattleUI::HideAction) { lost = true; });
  const float alone = StepUntilDone([&] { return lost; });
  EXPECT_TRUE(lost);
  // The sum is LoseTask's own 1.5 s plus the screen's automatic continue. AutoContinueTime has to
  // stay below END_SCREEN_WAIT_LIMIT, or WaitHandOver gives up first and logs an error.
  EXPECT_NEAR(alone, 1.5f + screen->AutoContinueTime, 0.5f);
}

TEST_F(EndPresentationTest, TimesUpComesBeforeAVictoryOfTheSameTickAndHandsOverAfterFiveSeconds) {
  bool won = false, timesUp = false;
  IB_BattleUI::HideAction hide;
  // The victory is asked for first on purpose: the order comes from the action raise each flow
  // hands to QueueEnd, not from the order of the calls.
  ui->ShowWin([&] { won = true; });
  ui->ShowTimesUp([&](IB_BattleUI::HideAction h) {
    hide = std::move(h);
    timesUp = true;
  });
  StepUntilDone([&] { return timesUp; });
  ASSERT_TRUE(timesUp);
  EXPECT_FALSE(won);
  // _Victory is set only once WinTask runs, so the accessor may still return null here; both cases
  // count as not shown.
  EXPECT_FALSE(ui->VictoryScreen() && ui->VictoryScreen()->gameObject()->activeSelf());
  ASSERT_TRUE(ui->TimesUpScreen());
  EXPECT_TRUE(ui->TimesUpScreen()->gameObject()->activeSelf());
  ASSERT_TRUE(hide);
  hide();
  EXPECT_TRUE(InState(ui->TimesUpScreen(), "TimesUpOut"));
  StepUntilDone([&] { return !ui->TimesUpScreen()->gameObject()->activeSelf(); }, 2.0f);
  EXPECT_FALSE(ui->TimesUpScreen()->gameObject()->activeSelf());
  // The victory was queued all along and needs no new call. While the times-up presentation ran,
  // m_endsRunning was above zero, so the victory's watch did not count that time as waiting.
  StepUntilDone([&] { return won; });
  EXPECT_TRUE(won);
  CB_Manager::GameTime::ResetAll();
}

// The victory stops the battle's music on its hit sound at 0.8 s and plays its fanfare at 1.6 s;
// the stamp's animation starts 0.7 s after the screen.
TEST_F(EndPresentationTest, TheVictoryStopsTheMusicOnItsHitAndPlaysItsFanfare) {
  LoadClips({"sfx_battle_victory_hit", "sfx_battle_victory"});
  CB_BGMControl* music = PlayMusic();
  bool won = false;
  ui->ShowWin([&] { won = true; });
  StepUntilDone([&] { return ui->VictoryScreen() && ui->VictoryScreen()->gameObject()->activeSelf(); });
  CBUI_Victory* screen = ui->VictoryScreen();
  ASSERT_TRUE(screen && ui->VictoryStamp());
  auto* stamp = ui->VictoryStamp()->GetComponent<engine::Animator>();
  ASSERT_TRUE(stamp) << "the shipped stamp has its animation";
  // WinTask switches the animator off when it picks up the stamp and on again 0.7 s after the
  // screen starts to play.
  EXPECT_FALSE(stamp->enabled()) << "the stamp waits for the screen";
  // WinTask itself leaves the music alone, so the stop seen below comes from the victory screen.
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(Played("sfx_battle_victory_hit"), 0u);
  StepUntilDone([&] { return !music->IsPlaying(); }, 3.0f);
  EXPECT_EQ(Played("sfx_battle_victory_hit"), 1u) << "the hit sounds as the music stops";
  EXPECT_FALSE(screen->audio.isPlaying());
  StepUntilDone([&] { return screen->CanOut(); });
  ASSERT_TRUE(screen->audio.clip());
  EXPECT_EQ(screen->audio.clip()->name, "sfx_battle_victory");
  EXPECT_TRUE(screen->audio.isPlaying());
  EXPECT_TRUE(stamp->enabled());
  StepUntilDone([&] { return won; });
  EXPECT_TRUE(won);
  CB_Manager::GameTime::ResetAll();
}

// The defeat silences the battle's music under its screen, which plays its own state and sound;
// the restore action after a revival brings the music back from its start at full volume.
TEST_F(EndPresentationTest, TheDefeatSilencesTheMusicAndARevivalRestartsIt) {
  // Both clips are loaded now, though the second is needed only by the times-up part at the end,
  // because the helper can run only once.
  LoadClips({"sfx_battle_defeat", "sfx_battle_times_up"});
  CB_BGMControl* music = PlayMusic();
  // Thirty frames of 0.1 s take the music to about 3 s, so a position below 0.5 s after the
  // restore can only mean a restart.
  StepFrames(30, 0.1f);
  ASSERT_GT(music->BGMAudioSource.time(), 1.0f);
  IB_BattleUI::HideAction restore;
  ui->ShowLose([&](IB_BattleUI::HideAction r) { restore = std::move(r); });
  StepUntilDone([&] { return ui->GameOverScreen() && ui->GameOverScreen()->gameObject()->activeSelf(); });
  CB_GameOverScreen* screen = ui->GameOverScreen();
  ASSERT_TRUE(screen);
  // LoseTask sets the volume to zero before it calls Show, so the music is already silent when the
  // screen is first seen active.
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f) << "silent at once under the game-over screen";
  EXPECT_TRUE(InState(screen, "GameOver"));
  ASSERT_TRUE(screen->AudioSource.clip());
  EXPECT_EQ(screen->AudioSource.clip()->name, "sfx_battle_defeat");
  EXPECT_TRUE(screen->AudioSource.isPlaying());
  Press(screen);
  StepUntilDone([&] { return static_cast<bool>(restore); });
  ASSERT_TRUE(restore);
  // The action sets the volume to 1, then calls Stop and Play, and it is this pair that starts the
  // music over.
  restore();
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_LT(music->BGMAudioSource.time(), 0.5f) << "from its start";

  // The times-up screen plays its state at once and its sound a moment later.
  bool over = false;
  ui->ShowTimesUp([&](IB_BattleUI::HideAction) { over = true; });
  StepUntilDone([&] { return ui->TimesUpScreen() && ui->TimesUpScreen()->gameObject()->activeSelf(); });
  CB_TimesUpScreen* timesUp = ui->TimesUpScreen();
  ASSERT_TRUE(timesUp);
  EXPECT_TRUE(InState(timesUp, "TimesUp"));
  StepUntilDone([&] { return timesUp->AudioSource.isPlaying(); }, 2.0f);
  ASSERT_TRUE(timesUp->AudioSource.clip());
  EXPECT_EQ(timesUp->AudioSource.clip()->name, "sfx_battle_times_up");
  StepUntilDone([&] { return over; });
  EXPECT_TRUE(over);
}

TEST_F(EndPresentationTest, AMissingScreenCallsBackWithoutItAndSaysSo) {
  engine::LogCapture logs;
  // No child and no asset has this id, so LoadScreen tries a load, logs the error and leaves the
  // result null.
  ui->Setting.GameOverScreenUIID = "_BattleSystemUI_NoSuchScreen";
  bool lost = false;
  ui->ShowLose([&](IB_BattleUI::HideAction restore) {
    lost = true;
    // LoseTask wraps the screen's hide action in its own, so restore is callable even though no
    // screen supplied one. It still brings the HUD back.
    if (restore) restore();
  });
  const float took = StepUntilDone([&] { return lost; });
  EXPECT_TRUE(lost);
  // The worst case is the 1.5 s pause plus one full load timeout; the wait for the screen's sounds
  // is skipped without a template. The last second is slack.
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
    // The message box setup is a coroutine, so it needs the frames stepped at the end of this
    // method before a box can be asked for.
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
      // A dismissed box can still exist for a while under the same name, and a new one does not
      // take presses at once; both are passed over until a box can be answered. After 60 steps the
      // result is null.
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
  // ShowGiveUp pauses the battle before it queues the question, so this holds without a step.
  EXPECT_TRUE(manager->IsPause());
  CUI_MessageBox* box = Question();
  ASSERT_TRUE(box);
  box->No->SimulateClickOnce();
  // The click runs the box's callback directly: it releases the pause and the loading box, then
  // answers. No step is needed before these checks.
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(manager->IsPause()) << "the pause is released";
  // Gives the dismissed box time to go, since Question() finds boxes by name.
  StepFrames(70);

  ui->ShowGiveUp([&](bool gaveUp) { answers.push_back(gaveUp); });
  box = Question();
  ASSERT_TRUE(box);
  box->Yes->SimulateClickOnce();
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  // On a yes the pause is released first, then GiveUpAndLose ends the battle, and the answer comes
  // last.
  EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
  EXPECT_FALSE(manager->IsPause());

  // Once the battle has ended nothing is asked.
  StepFrames(70);
  // GiveUpTask finds the phase ENDED, releases what ShowGiveUp took and answers false without
  // opening a box, hence the third entry.
  ui->ShowGiveUp([&](bool gaveUp) { answers.push_back(gaveUp); });
  StepFrames(10);
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
}

}  // namespace
