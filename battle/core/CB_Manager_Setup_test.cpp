// Set-up, game flow, spawning and the battle's resources over the sample game: names and ids of
// spawned units, a spawn during a turn, the speed rule, the formation's modes and callback, the
// simulator mode, the level's music with a clip that does not load, and the clean-up.
#include <gtest/gtest.h>

#include "assets/CAssetLoader.h"
#include "graphics/boards/CSpriteBoard.h"

#include <optional>

#include "battle/modes/IB_ModePresentation.h"
#include "core/app/CGlobalManager.h"
#include "ui/popups/CUI_OverlayItem.h"
#include "ui/popups/CUI_OverlayManager.h"

#include "battle/core/SampleBattleTestSupport.h"
#include <fstream>

#include "assets/CAssetPackage.h"
#include "data/CB_LevelData.h"
#include "engine/app/Resources.h"
#include "engine/base/RecordFields.h"
#include "engine/testing/TempDir.h"
#include "data/CDatabase.h"
#include "engine/loop/Time.h"
#include "core/tasks/CB_Coroutine.h"
#include "services/audio/CB_BGMControl.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CAssetPreloader.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/base/Debug.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/MonoBehaviour.h"

namespace {

using battletest::Member;
using battletest::SharedTrace;
using battletest::Team;

class SetupTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    level = CDatabase::Level().GetData("_Level_C1S1");
    ASSERT_TRUE(level);
    level->m_type = {"TestTeams"};
  }
  std::shared_ptr<CB_Manager::CBattleParam> Param() {
    auto param = std::make_shared<CB_Manager::CBattleParam>();
    param->levelId = "_Level_C1S1";
    param->chapterStageId = "_Stage_C1S1";
    param->teamData = {Team(EB_Team::Player1, {Member("_Unit_Aria", {"_Action_Slash"}), Member("_Unit_Cael", {"_Action_Shot"}),
                                               Member("_Unit_Hale", {"_Action_Slash"}), Member("", {})}),
                       Team(EB_Team::Enemy, {Member("_Enemy_Wolf", {})})};
    return param;
  }
  void RunSetup(const std::shared_ptr<CB_Manager::CBattleParam>& param, int frames = 60) {
    manager->StartCoroutine(manager->Setup(param));
    StepFrames(frames);
  }
  // A fresh battle object in place of the last one.
  void NewManager() {
    engine::Object::Destroy(manager->gameObject());
    Step();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
  }
  bool Has(const std::string& line) {
    return std::find(SharedTrace().lines.begin(), SharedTrace().lines.end(), line) != SharedTrace().lines.end();
  }
  std::shared_ptr<CB_LevelData> level;
};

TEST_F(SetupTest, SpawnedUnitsAreNamedAndAnnouncedByTheirIds) {
  manager->TrueWorldData()->AttachFieldBuff("TestTeams", nullptr);
  CB_Manager::SpawnUnitParameter sud;
  sud.unitId = "_Unit_Aria";
  sud.team = EB_Team::Player1;
  const int32_t unnamed = manager->SpawnUnit(sud, false);
  ASSERT_GE(unnamed, 0);
  EXPECT_TRUE(Has("event UnitSpawned " + std::to_string(unnamed)));
  EXPECT_FALSE(manager->TrueWorldData()->GetUnitObject(unnamed)->m_name.has_value());
  sud.unitParam->SetString("Name", "FromParam");
  const int32_t fromParam = manager->SpawnUnit(sud, false);
  EXPECT_EQ(manager->TrueWorldData()->GetUnitObject("FromParam")->m_id, fromParam);
  sud.name = "Given";
  const int32_t given = manager->SpawnUnit(sud, false);
  ASSERT_NE(manager->TrueWorldData()->GetUnitObject("Given"), nullptr);
  EXPECT_EQ(manager->TrueWorldData()->GetUnitObject("Given")->m_id, given);
  // Its level is laid over its parameters.
  sud.level = CUnitLevel(30);
  const int32_t leveled = manager->SpawnUnit(sud, false);
  EXPECT_EQ(manager->TrueWorldData()->GetUnitObject(leveled)->m_status->GetInt("Level", 0), 30);

  engine::LogCapture log;
  sud.unitId = "_Unit_Nobody";
  EXPECT_EQ(manager->SpawnUnit(sud, false), -1);
  EXPECT_EQ(log.Count(engine::LogType::Error, "_Unit_Nobody"), 1u);
  // Views are made and given the creation hook.
  EXPECT_EQ(views.byId.size(), 4u);
}

TEST_F(SetupTest, ASpawnDuringATurnSortsTheQueueAndOneBeforeDoesNot) {
  CB_Manager::SpawnUnitParameter sud;
  sud.unitId = "_Unit_Aria";
  sud.team = EB_Team::Player1;
  const int32_t slow = manager->SpawnUnit(sud, false);
  manager->TrueWorldData()->GetUnitObject(slow)->m_delay.m_fineDelay = 90000;
  sud.unitId = "_Unit_Cael";
  const int32_t before = manager->SpawnUnit(sud, false);
  manager->TrueWorldData()->GetUnitObject(before)->m_delay.m_fineDelay = 10;
  EXPECT_EQ(manager->TrueWorldData()->m_unitQueueId(), (std::vector<int32_t>{slow, before}));
  manager->m_currentTurnDataTrue = std::make_shared<CB_TurnData_True>(0);
  const int32_t during = manager->SpawnUnit(sud, false);
  manager->TrueWorldData()->GetUnitObject(during)->m_delay.m_fineDelay = 5;
  EXPECT_EQ(manager->TrueWorldData()->m_unitQueueId().front(), before);
}

TEST_F(SetupTest, TheFastestSpeedNeedsTheMonthCard) {
  manager->gameSpeed = CB_Manager::EGameSpeed::S4;
  RunSetup(Param(), 3);
  EXPECT_EQ(manager->gameSpeed, CB_Manager::EGameSpeed::S3);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);

  NewManager();
  manager->gameSpeed = CB_Manager::EGameSpeed::S4;
  manager->monthBattleCard = true;
  RunSetup(Param(), 3);
  EXPECT_EQ(manager->gameSpeed, CB_Manager::EGameSpeed::S4);
  // A locked time scale is the true scale whatever the others are.
  CB_Manager::GameTime::LockTimeScale = true;
  CB_Manager::GameTime::trueTimeScale(0.5f);
  CB_Manager::GameTime::uiTimeScale(3.0f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(SetupTest, DiversityCountsTheFirstClassesOfThePlayersNamedUnits) {
  RunSetup(Param());
  ASSERT_TRUE(manager->setupEnded());
  // Sword, Bow and Sword again; the empty entry does not count.
  EXPECT_EQ(manager->TrueWorldData()->GetTeamStatus(EB_Team::Player1)->m_teamDiversity, 2);
  EXPECT_EQ(manager->TrueWorldData()->GetTeamStatus(EB_Team::Enemy)->m_teamDiversity, 0);
}

TEST_F(SetupTest, WithoutAFormationTheEventsStillComeAndAFormationCallbackCanHoldTheBattle) {
  level->m_param()->SetString("FormationMode", "NONE");
  RunSetup(Param());
  EXPECT_TRUE(Has("event FormationStart"));
  EXPECT_TRUE(Has("event FormationEnd"));
  EXPECT_NE(manager->m_currentTurnData(), nullptr);

  // A callback that refuses the places keeps the battle from starting.
  SharedTrace().lines.clear();
  level->m_param()->SetString("FormationMode", "GAME");
  NewManager();
  auto param = Param();
  int asked = 0;
  param->formationCallback = [&asked](const std::vector<CGridVector>&) { return ++asked > 1000000; };
  RunSetup(param, 100);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(Has("event FormationEnd"));
  EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::SETUP);
}

// A popup left open over the field while the battle sets up.
class SetupLeftoverPopup : public CUI_OverlayItem {
 public:
  void Dismiss() override {
    if (auto* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  }
};

// Whatever the set-up left over the field goes before the first turn: the overlay's popups are
// taken off, so the player's first taps reach the field.
TEST_F(SetupTest, TheSetUpTakesTheOverlaysPopupsAwayBeforeTheFirstTurn) {
  CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
  ASSERT_TRUE(overlay);
  auto* popup = engine::GameObject::Create("Leftover")->AddComponent<SetupLeftoverPopup>();
  overlay->AddOverlayItem(popup);
  ASSERT_TRUE(overlay->HasOverlayItem());
  level->m_param()->SetString("FormationMode", "NONE");
  RunSetup(Param(), 100);
  ASSERT_NE(manager->m_currentTurnData(), nullptr);
  EXPECT_FALSE(overlay->HasOverlayItem());
  EXPECT_FALSE(overlay->IsItemInManage(popup));
}

// The presentation's answer to the view control, as the battle's presentation gives it.
class SetupViewControlProbe : public IB_ModePresentation {
 public:
  void ShowAllUI(bool) override {}
  void BlockAllScreenInput(bool) override {}
  void ViewControlEnabled(bool enabled) override { viewControl = enabled; }
  void BattleInputEnabled(bool) override {}
  void RegisterOverlayItem(engine::GameObject*) override {}
  void UnregisterOverlayItem(engine::GameObject*) override {}
  std::optional<bool> viewControl;
};

TEST_F(SetupTest, TheSimulatorModeNeverStartsTheTurnLoopAndHandsTheViewToThePlayer) {
  SetupViewControlProbe presentation;
  IB_ModePresentation::Install(&presentation);
  level->m_param()->SetString("GameMode", "SIMULATOR");
  RunSetup(Param(), 100);
  IB_ModePresentation::Install(nullptr);
  EXPECT_EQ(manager->GameMode(), CB_Manager::EGameMode::SIMULATOR);
  EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::NEXT);
  EXPECT_EQ(manager->m_currentTurnData()->m_turnNumber(), 0);
  EXPECT_EQ(presentation.viewControl, std::optional<bool>(true));
}

TEST_F(SetupTest, TheMusicLeavesOutAClipThatDoesNotLoad) {
  // Two clips among the built-in resources, written as the content tools write them.
  engine::TempDir resources;
  for (const auto& [name, length] : {std::pair{"bgm_battle_01", "96"}, std::pair{"bgm_battle_02", "120"}}) {
    std::ofstream out(resources.path() + "/" + name + ".asset", std::ios::binary);
    out << engine::Resources::Encode(
        CAssetPackage::ToDataAsset(name, engine::AssetKind::AudioClip, std::string("length: ") + length + "\n"));
  }
  engine::Resources::ClearCache();
  engine::Resources::SetRoot(resources.path());
  auto* music = engine::GameObject::Create("Music")->AddComponent<CB_BGMControl>();
  auto bgm = CSON::FromJSON(R"({"BGM":["bgm_battle_01","bgm_missing","bgm_battle_02"]})");
  level->m_param()->SetArray("BGM", bgm->GetArray("BGM"));
  manager->levelData(level);
  // Through the battle's own pre-load, whose clip loads run on the scheduler from frame to frame.
  bool loaded = false;
  CB_Coroutine::OnEndCoroutine preload([&loaded] { loaded = true; });
  preload.Run(manager->PreloadAssetDependency());
  // The fixture's bundles never become ready: the clips come from the built-in resources once
  // the loads stop waiting for them (a second of real time a frame makes that quick).
  for (int frame = 0; frame < 50000 && !loaded; ++frame) Step(0.016f, 1.0);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(manager->BGM(), (std::vector<std::string>{"bgm_battle_01", "bgm_battle_02"}));
  ASSERT_EQ(music->BGM.size(), 2u);
  ASSERT_TRUE(music->BGMAudioSource.clip());
  EXPECT_FLOAT_EQ(music->BGMAudioSource.clip()->length, 96.0f);
  EXPECT_TRUE(music->BGMAudioSource.loop);

  // A level without music leaves the control as it is.
  auto quiet = std::make_shared<CB_LevelData>();
  manager->levelData(quiet);
  ASSERT_TRUE(battletest::RunBounded(manager->SetUpBGM()));
  EXPECT_EQ(music->BGM.size(), 2u);
  engine::Resources::ClearCache();
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
}

TEST_F(SetupTest, CleaningUpTakesTheBuffsCardsAndViewsAway) {
  RunSetup(Param());
  ASSERT_TRUE(manager->setupEnded());
  ASSERT_FALSE(manager->m_actionContainers.empty());
  auto system = manager->SystemUnit();
  ASSERT_FALSE(system->m_buff.empty());
  // Every view stands on an object; a battle step still queued must find them.
  std::vector<engine::Ref<engine::GameObject>> objects;
  for (auto& [id, view] : views.byId) {
    view->object = engine::GameObject::Create("View " + std::to_string(id));
    objects.push_back(view->object);
  }
  bool stepRan = false, objectsAtStep = false;
  CB_Coroutine_Utility::Next([](bool& ran, bool& alive, std::vector<engine::Ref<engine::GameObject>>& list) -> engine::IEnumerator {
    ran = true;
    alive = std::all_of(list.begin(), list.end(), [](auto& o) { return static_cast<bool>(o); });
    co_return;
  }(stepRan, objectsAtStep, objects));
  ASSERT_TRUE(battletest::RunBounded(manager->CleanResources()));
  EXPECT_TRUE(system->m_buff.empty());
  EXPECT_TRUE(manager->m_actionContainers.empty());
  EXPECT_TRUE(manager->m_unitView.empty());
  for (auto& o : objects) EXPECT_TRUE(o && !o->activeSelf()) << "hidden at once";
  StepFrames(5);
  EXPECT_TRUE(stepRan && objectsAtStep) << "the objects go behind the steps queued before";
  for (auto& o : objects) EXPECT_FALSE(o) << "and are destroyed then";
  // The old world stays until a new set-up replaces it.
  EXPECT_EQ(manager->SystemUnit(), system);
}

TEST_F(SetupTest, CleaningUpAUnitDestroysItsViewsObjectAndIgnoresUnknownIds) {
  RunSetup(Param());
  ASSERT_TRUE(manager->setupEnded());
  auto player = manager->TrueWorldData()->GetTeamUnit(EB_Team::Player1, 0);
  ASSERT_TRUE(player && views.byId.count(player->m_id));
  engine::Ref<engine::GameObject> object = engine::GameObject::Create("View");
  views.byId[player->m_id]->object = object;
  const size_t before = manager->m_unitView.size();
  manager->CleanUpUnit(987654);
  EXPECT_EQ(manager->m_unitView.size(), before);
  manager->CleanUpUnit(player->m_id);
  EXPECT_FALSE(manager->UnitView(player->m_id));
  Step();
  EXPECT_FALSE(object);
  manager->CleanUpUnit(player->m_id);  // a second time: nothing left to do
  EXPECT_EQ(manager->m_unitView.size(), before - 1);
}

TEST_F(SetupTest, TheSystemUnitsSpawnEventRunsInlineWithoutMovingTheActionNumber) {
  RunSetup(Param());
  ASSERT_TRUE(manager->setupEnded());
  auto system = manager->SystemUnit();
  ASSERT_TRUE(system && views.byId.count(system->m_id));
  const int before = views.byId[system->m_id]->singleActions;
  const int32_t number = CB_Coroutine_Utility::ActionNumber;
  ASSERT_TRUE(battletest::RunBounded(manager->TriggerSpawnEventCor()));
  EXPECT_EQ(views.byId[system->m_id]->singleActions, before + 1);
  EXPECT_EQ(CB_Coroutine_Utility::ActionNumber, number);
}

// A warm-up object: counts its preload calls and notes where it was made.
class TestWarmUpProbe : public engine::MonoBehaviour, public CAssetPreloader::Preloader {
 public:
  static inline int starts = 0, ends = 0;
  static inline engine::Vector3 madeAt;
  void OnPreLoadStart() override {
    ++starts;
    madeAt = transform()->position();
  }
  void OnPreLoadEnd() override { ++ends; }
  static constexpr auto Fields() { return record::FieldList{}; }
};
CLIENT_REGISTER_COMPONENT(TestWarmUpProbe);

TEST_F(SetupTest, TheWarmUpMakesEachTemplateAtTheCameraRunsItsPreloadAndDestroysIt) {
  engine::TempDir resources;
  {
    std::ofstream out(resources.path() + "/fx_Warm.asset", std::ios::binary);
    out << engine::Resources::Encode(CAssetPackage::ToDataAsset(
        "fx_Warm", engine::AssetKind::Template,
        "name: fx_Warm\nchildren: [{name: Sequence, active: false, components: [{type: TestWarmUpProbe}]}]\n"));
  }
  engine::Resources::ClearCache();
  engine::Resources::SetRoot(resources.path());
  TestWarmUpProbe::starts = TestWarmUpProbe::ends = 0;
  // No camera: the warm-up gives up after its bound and says so.
  {
    engine::LogCapture log(false);
    CB_Coroutine::OnEndCoroutine ended(nullptr);
    ended.Run(manager->PreloadObj({"fx_Warm"}));
    StepFrames(700);
    EXPECT_TRUE(ended.isEnded());
    EXPECT_TRUE(log.Contains("no battle camera"));
    EXPECT_EQ(TestWarmUpProbe::starts, 0);
  }
  auto* camera = engine::GameObject::Create("Camera")->AddComponent<CB_Camera>();
  camera->transform()->position(engine::Vector3(3, 4, 5));
  CB_Coroutine::OnEndCoroutine ended(nullptr);
  ended.Run(manager->PreloadObj({"fx_Warm", "no_such_asset"}));
  EXPECT_EQ(TestWarmUpProbe::starts, 1) << "a sequence inside the copy, even a hidden one, is warmed up";
  EXPECT_EQ(TestWarmUpProbe::ends, 0) << "its clean-up waits a frame";
  EXPECT_TRUE(engine::GameObject::Find("fx_Warm"));
  EXPECT_FLOAT_EQ(TestWarmUpProbe::madeAt.x, 3.0f);
  EXPECT_FLOAT_EQ(TestWarmUpProbe::madeAt.z, 5.0f);
  StepFrames(5);
  EXPECT_TRUE(ended.isEnded());
  EXPECT_EQ(TestWarmUpProbe::ends, 1);
  EXPECT_FALSE(engine::GameObject::Find("fx_Warm")) << "the copy is destroyed at the end";
  engine::Resources::ClearCache();
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
}

}  // namespace

namespace {

// A stage's bonus characters bring their buffs' needs into the battle's pre-load: each buff made
// as the battle makes it (a row's description under its own keys), asked for everything it may
// show; a stage without bonus characters needs nothing.
TEST_F(SetupTest, TheStageRowNeedsWhatItsBonusCharactersBuffsNeed) {
  auto plain = CDatabase::Chapter().GetChapterStageData("_Stage_C1S1");
  ASSERT_TRUE(plain);
  std::unordered_set<std::string> ids;
  plain->GetAssetIds(EDependencyMode::BATTLE, ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_FALSE(plain->GetSubDatabaseRowIds().has_value());

  auto bonus = CDatabase::Chapter().GetChapterStageData("_Stage_EV1");
  ASSERT_TRUE(bonus);
  bonus->GetAssetIds(EDependencyMode::PREVIEW, ids);
  // The buffs' icon board with the pictures it holds, whatever the mode.
  std::unordered_set<std::string> board{"_sprite_BuffIcon"};
  auto icons = CAssetLoader::GetAsset<CSpriteBoard>("_sprite_BuffIcon");
  ASSERT_TRUE(icons);
  for (const CSpriteBoard::SpriteboardData& entry : icons->SpriteBoard) board.insert(entry.Sprite);
  EXPECT_GT(board.size(), 1u);
  EXPECT_EQ(ids, board) << "the buffs' icon board and its pictures, whatever the mode";
  EXPECT_TRUE(bonus->GetSubDatabaseRowIds().has_value());

  CB_ChapterStageData made;
  made.m_param = CSON::FromJSON(R"({"BonusChars":[{"UnitId":"_Unit_Aria","Buff":[
      {"BuffId":"_Buff_Passive04","IconSpriteBoard":"_sprite_Test"}]}]})");
  ids.clear();
  made.GetAssetIds(EDependencyMode::BATTLE, ids);
  EXPECT_EQ(ids, (std::unordered_set<std::string>{"_sprite_Test"})) << "the description's own key over the row's";
}

// A stage is a function of its choices: every sample level seeds the battle's card draws through
// its own field buff, whatever generator the battle object came with, so the same turns deal the
// same cards on every run.
class SampleLevelSeedTest : public battletest::SampleBattleFixture {};

TEST_F(SampleLevelSeedTest, EverySampleLevelSeedsItsCardDraws) {
  const auto levels = CDatabase::Level().GetAllData();
  ASSERT_FALSE(levels.empty());
  for (const auto& level : levels) {
    SCOPED_TRACE(level->m_id);
    ASSERT_FALSE(level->m_type.empty());
    std::vector<std::vector<int32_t>> draws;
    for (int32_t before : {7, 8}) {
      manager->ResetCardRandom(before);
      manager->TrueWorldData()->AttachFieldBuff(level->m_type.front().str(), level->m_param()->Clone());
      std::vector<int32_t> drawn;
      for (int i = 0; i < 8; ++i) drawn.push_back(manager->CardRandom().NextInteger(0, 1000));
      draws.push_back(drawn);
    }
    EXPECT_EQ(draws[0], draws[1]);
  }
}

}  // namespace
