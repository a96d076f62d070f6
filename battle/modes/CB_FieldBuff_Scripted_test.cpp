// The story, tutorial and cinematic modes around a wave battle of the sample game: which stories
// play at which events, that the battle UI comes back only while the battle goes on, the
// tutorial's pages and lock conditions, and the cinematic stage's way out.
#include "battle/modes/CB_FieldBuff_Scripted.h"

#include <gtest/gtest.h>

#include "battle/modes/IB_ModePresentation.h"
#include "battle/modes/ModesTestSupport.h"

namespace {

// Records what the modes ask of the battle's presentation.
class RecordingBattleUI : public IB_ModePresentation {
 public:
  // Holds show and block requests in call order; battle input is kept only as its latest state.
  std::vector<std::string> calls;
  bool shown = true;
  bool blocked = false;
  bool battleInput = true;

  void ViewControlEnabled(bool) override {}
  void RegisterOverlayItem(engine::GameObject*) override {}
  void UnregisterOverlayItem(engine::GameObject*) override {}
  void ShowAllUI(bool show) override {
    shown = show;
    calls.push_back(show ? "show" : "hide");
  }
  void BlockAllScreenInput(bool block) override {
    blocked = block;
    calls.push_back(block ? "block" : "unblock");
  }
  bool ScreenInputBlocked() const override { return blocked; }
  void BattleInputEnabled(bool enabled) override { battleInput = enabled; }
};

// Runs wave battles with the recording UI installed as the current presentation.
class ScriptedModesTest : public modestest::WaveBattleFixture {
 protected:
  void SetUp() override {
    WaveBattleFixture::SetUp();
    // Install receives a raw pointer, so the fixture keeps the owner alive for the whole test.
    ui = std::make_shared<RecordingBattleUI>();
    IB_ModePresentation::Install(ui.get());
  }
  void TearDown() override {
    // Uninstalled before the base teardown, so nothing run there reaches the recorder.
    IB_ModePresentation::Install(nullptr);
    WaveBattleFixture::TearDown();
  }
  // Gives null both for a missing record and for a mode of another class, so tests assert on the
  // result first.
  template <class T>
  T* Mode(const char* type) {
    auto record = manager->TrueWorldData()->GetFieldBuff(type);
    return record ? dynamic_cast<T*>(record->m_buff().get()) : nullptr;
  }
  // Changes the database row itself, so it has to run before the battle is set up. A failed ASSERT
  // leaves only this helper, not the test that called it.
  void Types(const std::string& level, std::vector<std::string> types) {
    auto row = CDatabase::Level().GetData(level);
    ASSERT_TRUE(row);
    row->m_type.assign(types.begin(), types.end());
  }
  // Gives up after 600 frames without failing; the checks that follow have to notice a setup that
  // never ended.
  void RunToSetupEnd(const std::shared_ptr<CB_Manager::CBattleParam>& param) {
    manager->StartCoroutine(manager->Setup(param));
    for (int frame = 0; frame < 600 && !manager->setupEnded(); ++frame) Step();
  }
  static constexpr const char* kThreeWaves = R"({Wave: {Wave: [
      {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]}, {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]},
      {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]}]}})";

  std::shared_ptr<RecordingBattleUI> ui;
};

TEST_F(ScriptedModesTest, StoriesPlayAtTheirWavesAndTheWinWithoutShowingTheUiAfterTheEnd) {
  BuildScene("field_plains");
  Types("_Level_C1S1", {"Wave", "Story"});
  // The wave text begins with a brace, so inserting at index 1 puts the Story section in as the
  // first key of the same object.
  LevelParam("_Level_C1S1", std::string(kThreeWaves).insert(1, R"(Story: {LoadStoryIds: [_Story_C1, _Story_C2],
      GameStart: _Story_C1, GameWin: _Story_C3,
      Wave: [{Story: _Story_C2, Number: 1}, {Story: _Story_C1, Number: 3}]}, )"));
  Script(EB_Team::Player1, 1);
  RunBattle(Param());
  ASSERT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
  // The ending's story is queued behind the win: let it play out.
  StepFrames(200);
  auto* story = Mode<CB_FieldBuff_Story>("Story");
  ASSERT_NE(story, nullptr);
  // Nothing for the second wave; the first wave's story and the game start's come in queue order.
  std::vector<std::string> played = story->played;
  // Four stories: _Story_C1 at the game's start, _Story_C2 at wave 1, _Story_C1 again at wave 3
  // and _Story_C3 at the win. Only the win's place is checked, as the last.
  ASSERT_EQ(played.size(), 4u);
  EXPECT_EQ(std::count(played.begin(), played.end(), "_Story_C2"), 1);
  EXPECT_EQ(std::count(played.begin(), played.end(), "_Story_C1"), 2);
  EXPECT_EQ(played.back(), "_Story_C3");
  EXPECT_TRUE(story->storyEnded);
  EXPECT_TRUE(ui->battleInput);
  // Each story during the battle gives the screen and the UI back; the last one plays after the
  // end, and the UI it hid stays hidden.
  const auto& calls = ui->calls;
  // Each of the four stories hides the UI once, and the three that finish before the battle's end
  // show it again.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("hide")), 4) << ::testing::PrintToString(calls);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("show")), 3) << ::testing::PrintToString(calls);
  EXPECT_EQ(calls.back(), "hide");
  EXPECT_FALSE(ui->shown);
  auto rows = story->GetSubDatabaseRowIds();
  ASSERT_TRUE(rows);
  // _Story_C3 was played but is absent here, because the rows come from LoadStoryIds alone.
  EXPECT_EQ(*rows, (std::vector<CDatabaseRow>{{EDatabaseType::STORY, "_Story_C1"}, {EDatabaseType::STORY, "_Story_C2"}}));
}

// Asks StoryFor directly on a mode built from a bare record, so no battle has to run.
TEST_F(ScriptedModesTest, StoryEventsPickTheirStory) {
  Types("_Level_C1S1", {"Story"});
  LevelParam("_Level_C1S1", R"({Story: {FormationStart: F, Wave: [{Story: W1, Number: 1}, {Story: W3, Number: 3}]}})");
  auto record = std::make_shared<CB_FieldBuffData>();
  record->m_fieldBuffTypeName = "Story";
  // Set before m_buff() is first called, since the mode reads its stories from the param during
  // setup.
  record->m_param = CDatabase::Level().GetData("_Level_C1S1")->m_param();
  auto* story = dynamic_cast<CB_FieldBuff_Story*>(record->m_buff().get());
  ASSERT_NE(story, nullptr);
  auto wave = [](int32_t n) {
    auto p = CSON::New();
    p->SetInt("Wave", n);
    return p;
  };
  struct Case {
    std::string event;
    std::shared_ptr<CSON> param;
    std::string story;
  };
  // Covers events with no story configured, a wave between two configured ones (2, between 1 and
  // 3), a WaveChange without its number and an event the mode does not handle.
  for (const Case& c : {Case{"GameStart", nullptr, ""}, Case{"FormationStart", nullptr, "F"},
                        Case{"GameWin", nullptr, ""}, Case{"WaveChange", wave(1), "W1"}, Case{"WaveChange", wave(2), ""},
                        Case{"WaveChange", wave(3), "W3"}, Case{"WaveChange", CSON::New(), ""},
                        Case{"GameLose", nullptr, ""}}) {
    SCOPED_TRACE(c.event);
    EXPECT_EQ(story->StoryFor(c.event, c.param.get()), c.story);
  }
}

TEST_F(ScriptedModesTest, TutorialPagesTakeTheirTextsUnderTheLocalizationRoot) {
  // The sample stage 1-2 opens with its tutorial.
  BuildScene("field_plains");
  RunToSetupEnd(Param("_Stage_C1S2", "_Level_C1S2"));
  auto* tutorial = Mode<CB_FieldBuff_Tutorial>("Tutorial");
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(tutorial->available);
  auto pages = tutorial->BuildPages();
  ASSERT_EQ(pages.size(), 2u);
  // The expected path is written out in full, so the test also checks that the root comes before
  // the page's own key.
  EXPECT_EQ(pages[0].title, CLocalizationManager::GetString({"Battle", "Tutorial", "Waves", "Page1Title"}));
  EXPECT_EQ(pages[1].message, CLocalizationManager::GetString({"Battle", "Tutorial", "Waves", "Page2Message"}));
  // The equality above would hold even if both lookups came back empty or gave one common text, so
  // these two lines rule that out.
  EXPECT_FALSE(pages[0].title.empty());
  EXPECT_NE(pages[0].title, pages[1].title);
}

TEST_F(ScriptedModesTest, TutorialWhoseConditionsFailBlocksNothing) {
  struct Case {
    std::string tutorial;
    bool available;
  };
  // The same condition makes the tutorial unavailable under Unlock but leaves it available under
  // Lock; with neither key it is available.
  for (const Case& c : {Case{"{}", true}, Case{"{Unlock: [{Locked: true}]}", false},
                        Case{"{Lock: [{Locked: true}]}", true}}) {
    SCOPED_TRACE(c.tutorial);
    auto record = std::make_shared<CB_FieldBuffData>();
    record->m_fieldBuffTypeName = "Tutorial";
    record->m_param = CSON::LoadCSONByYaml(YAML::Load("{Tutorial: " + c.tutorial + "}"));
    auto* tutorial = dynamic_cast<CB_FieldBuff_Tutorial*>(record->m_buff().get());
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->available, c.available);
    if (!c.available) {
      // Drops whatever was recorded earlier, so the list shows only what ShowTutorial asks for. A
      // locked tutorial must not even block and unblock.
      ui->calls.clear();
      auto show = tutorial->ShowTutorial();
      while (show.MoveNext()) {
      }
      EXPECT_TRUE(ui->calls.empty());
      EXPECT_FALSE(tutorial->shown);
    }
  }
}

TEST_F(ScriptedModesTest, CinematicStageRunsHiddenUntilItsExitEventLeavesForTheLobby) {
  BuildScene("field_plains");
  Types("_Level_C1S1", {"Wave", "Cinematic"});
  LevelParam("_Level_C1S1", std::string(kThreeWaves).insert(1, "Cinematic: {ExitEvent: CinematicEnd}, "));
  // The scripted units only push back their own delay and deal no damage, so the waves are not
  // cleared and the battle does not end by itself during the frames below.
  views.configure = [](battletest::ScriptedView& view, int32_t) {
    view.actionDelay = 0;
    view.script = [](CB_Manager&, const modestest::UnitPtr& unit) { unit->m_delay.AtlerDelayToTail(100); };
  };
  RunToSetupEnd(Param());
  StepFrames(300);
  // Without its event the stage goes on, its UI hidden and its screen blocked.
  EXPECT_NE(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
  EXPECT_FALSE(ui->shown);
  EXPECT_TRUE(ui->blocked);
  // The chapter stage's id is preferred to the level's, which would be _Level_C1S1.
  EXPECT_EQ(CB_FieldBuff_Cinematic::StageFlag(), "_Stage_C1S1");
  manager->StartCoroutine(manager->SendCustomMessage("CinematicEnd", CSON::New()));
  // Exit sets the phase and leftTo without a yield between them, so both can be checked as soon as
  // leftTo is filled.
  for (int frame = 0; frame < 300 && manager->leftTo.empty(); ++frame) Step();
  EXPECT_EQ(manager->leftTo, "Lobby");
  EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
  // Leaving ends the phase without deciding a winner, so the result stays as it was.
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::NOT_END);
}

}  // namespace
