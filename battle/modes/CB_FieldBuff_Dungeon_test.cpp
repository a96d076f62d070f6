// The dungeon run over the sample game: its artifact tables and offer draws, the history draw of
// rooms' waves and scenes, the levels a room gives its waves, the map data, and the three-room
// sample dungeon played through its own screens to its end, saved and resumed in each phase.
#include "battle/modes/CB_FieldBuff_Dungeon.h"

#include <gtest/gtest.h>

#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"

#include "battle/buffs/CB_BuffStepRecorder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "battle/islandmap/IL_StageSelect_3DMap_IslandRoot.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "graphics/characters/Qv_SpringManagerAutoOnOff.h"
#include "graphics/characters/SpringManager.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager_State.h"
#include "battle/modes/CB_FieldBuffView_Dungeon.h"
#include "battle/modes/CB_FieldBuff_Wave.h"
#include "battle/modes/ModesTestSupport.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "core/app/CGlobalManager_Scene.h"
#include "data/CGameSetting.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/app/Resources.h"
#include "engine/object/LayerMask.h"
#include "engine/testing/TempDir.h"
#include "assets/CAssetPackage.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "services/audio/CAudioManager.h"
#include "battle/islandmap/CL_StageSelect_3DMap_Connector.h"
#include "battle/islandmap/CL_StageSelect_3DMap_Island.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "graphics/blur/PauseBlurTestSupport.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "ui/widgets/IUI_Button.h"
#include "ui/widgets/IUI_AnimatedElement.h"
#include "battle/units/CB_UnitAssetResources.h"
#include "data/CB_UnitAsset.h"
#include "data/CDatabase.h"
#include "engine/object/RectTransform.h"
#include "ui/widgets/CUI_Transition.h"

namespace {

using Artifacts = std::vector<CB_DungeonArtifactManager::ArtifactPtr>;
using EPosMode = CB_FieldBuff_Dungeon::CRoomView::EPosMode;
using CGameState = CGlobalManager::CBattleScene::CGameState;

std::vector<std::string> Ids(const Artifacts& artifacts) {
  std::vector<std::string> ids;
  for (const auto& a : artifacts) ids.push_back(a ? a->Id : "<null>");
  return ids;
}

class DungeonArtifactTest : public battletest::SampleBattleFixture {
 protected:
  CB_DungeonArtifactManager& artifacts = CB_DungeonArtifactManager::Instance();
  CMath::Random random{42};
};

TEST_F(DungeonArtifactTest, OffersDrawTheClassFirstThenFillersAndNeverTheExcluded) {
  struct Case {
    std::string klass;
    int32_t number;
    std::vector<std::string> excluded;
    std::set<std::string> first;   // what the class itself may give, in any order
    size_t fromClass;              // how many of the offer come from it
    size_t total;
  };
  const std::set<std::string> fillers = {"_Artifact_Herb", "_Artifact_Stone"};
  const Case cases[] = {
      // One of the class is obtained: the other comes first, then both fillers.
      {"Guard", 3, {"_Artifact_Shield"}, {"_Artifact_Charm"}, 1, 3},
      // "All" never draws fillers or uniques from its own pool, but tops up with fillers.
      {"All", 6, {}, {"_Artifact_Banner", "_Artifact_Blade", "_Artifact_Map", "_Artifact_Shield", "_Artifact_Charm"}, 5, 6},
      // The one unique is obtained: only fillers are left.
      {"Unique", 2, {"_Artifact_Crown"}, {}, 0, 2},
      // An obtained filler is offered again.
      {"Filler", 2, {"_Artifact_Herb"}, {"_Artifact_Stone"}, 1, 2},
      // More than the class and the fillers hold: the offer is short.
      {"Might", 6, {}, {"_Artifact_Banner", "_Artifact_Blade", "_Artifact_Map"}, 3, 5},
      {"NoSuchClass", 2, {}, {}, 0, 2},
      {"Guard", 0, {}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.klass + " x" + std::to_string(c.number));
    const auto ids = Ids(artifacts.GetArtifactsFromClass(c.klass, c.number, c.excluded, random));
    ASSERT_EQ(ids.size(), c.total);
    std::set<std::string> seen;
    for (size_t i = 0; i < ids.size(); ++i) {
      if (i < c.fromClass) EXPECT_TRUE(c.first.count(ids[i])) << ids[i];
      else EXPECT_TRUE(fillers.count(ids[i])) << ids[i];
      if (c.klass != "Filler" || i < c.fromClass) EXPECT_TRUE(seen.insert(ids[i]).second) << "twice: " << ids[i];
      for (const auto& x : c.excluded)
        if (!fillers.count(x) || c.klass != "Filler") EXPECT_NE(ids[i], x);
    }
  }
}

TEST_F(DungeonArtifactTest, TheDrawFollowsTheGivenGeneratorAndTheTablesAreReadAgainAfterTheSettingsLoad) {
  CMath::Random a(7), b(7);
  EXPECT_EQ(Ids(artifacts.GetArtifactsFromClass("All", 3, {}, a)), Ids(artifacts.GetArtifactsFromClass("All", 3, {}, b)));
  auto banner = artifacts.GetArtifact("_Artifact_Banner");
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->Target, CB_DungeonArtifactManager::EArtifactTartget::TEAM);
  EXPECT_EQ(banner->GetName(), "War Banner");
  EXPECT_EQ(artifacts.GetArtifact("_Artifact_Blade")->Rarity, 3);
  EXPECT_FALSE(artifacts.GetArtifact("_Artifact_None"));
  auto might = artifacts.GetArtifactClass("Might");
  ASSERT_TRUE(might);
  EXPECT_EQ(might->DungeonDoor, "_Enemy_Golem");
  EXPECT_FLOAT_EQ(might->DungeonDoorSize, 0.8f);
  EXPECT_EQ(might->GetDesc(), "");
  // The artifacts' buffs are preloaded with the stage.
  auto rows = artifacts.GetSubDatabaseRowIds();
  (void)rows;

  auto settings = CGameSetting::Get();
  ASSERT_TRUE(settings);
  settings->GameConstant = CSON::New();  // what a load of settings without the tables gives
  EXPECT_FALSE(artifacts.GetArtifact("_Artifact_Banner"));
  settings->Load();
  EXPECT_TRUE(artifacts.GetArtifact("_Artifact_Banner"));
}

TEST(DungeonHistoryDraw, AnEntryIsLeftOutOfTheNextTwoDrawsUnlessAllAre) {
  for (int32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    CMath::Random random(seed);
    std::map<std::string, int32_t> history;
    const std::vector<std::string> list = {"A", "B"};
    const std::string first = CB_FieldBuff_Dungeon::GetRandomStringHandleHistory(list, history, random);
    const std::string second = CB_FieldBuff_Dungeon::GetRandomStringHandleHistory(list, history, random);
    EXPECT_NE(first, second);
    const std::string third = CB_FieldBuff_Dungeon::GetRandomStringHandleHistory(list, history, random);
    EXPECT_TRUE(third == "A" || third == "B");
    EXPECT_EQ(history.count(first) > 0, third == first) << "the first draw has left the history";
    EXPECT_EQ(history[third], 2);
  }
  CMath::Random random(3);
  std::map<std::string, int32_t> history;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CB_FieldBuff_Dungeon::GetRandomStringHandleHistory({"Only"}, history, random), "Only");
  EXPECT_EQ(CB_FieldBuff_Dungeon::GetRandomStringHandleHistory({}, history, random), "");
}

// The sample dungeon, played by scripted turns and through its own screens.
class DungeonRunTest : public modestest::WaveBattleFixture {
 public:
  void SetUp() override {
    WaveBattleFixture::SetUp();
    CGameState::Clear();
    CB_Manager::saveCounter = 0;
    // The room map's island models and the artifacts' models of the sample content, served as built-in assets beside the
    // client's (the bundles stand ready with no content network, so loads fall back to them).
    std::filesystem::copy(CLIENT_RESOURCES_DIR, resources_.path(), std::filesystem::copy_options::recursive);
    for (const char* id : {"Dungeon_Island_Normal", "Dungeon_Island_Elite", "Dungeon_Island_Boss", "Dungeon_Artifact_Banner",
                           "Dungeon_Artifact_Blade", "Dungeon_Artifact_Shield", "Dungeon_Artifact_Charm",
                           "Dungeon_Artifact_Crown", "Dungeon_Artifact_Herb", "Dungeon_Artifact_Stone",
                           "Dungeon_Artifact_Map"}) {
      std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/ui_battle" /
                       (std::string(id) + ".template.yaml"));
      std::stringstream text;
      text << in.rdbuf();
      std::ofstream(std::filesystem::path(resources_.path()) / (std::string(id) + ".asset"), std::ios::binary)
          << engine::Resources::Encode(CAssetPackage::ToDataAsset(id, engine::AssetKind::Template, text.str()));
    }
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    if (CAssetBundleManager* abm = CGlobalManager::AssetBundleManager()) abm->SetInitializedForTests(true);
  }
  void TearDown() override {
    engine::BackgroundWorker::StopAndJoinAll();
    WaveBattleFixture::TearDown();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::Resources::ClearCache();
  }
  engine::TempDir resources_;

  CB_FieldBuff_Dungeon* Dungeon() {
    auto record = manager->TrueWorldData()->GetFieldBuff("Dungeon");
    return record ? dynamic_cast<CB_FieldBuff_Dungeon*>(record->m_buff().get()) : nullptr;
  }
  std::shared_ptr<CB_Manager::CBattleParam> DungeonParam(bool resume = false) {
    auto param = Param("_Stage_Dungeon1", "_Level_Dungeon1");
    param->stagePass = "pass-d";
    param->resume = resume;
    return param;
  }
  // A new manager, as a new process makes one: nothing of the old battle's steps is left queued.
  void Fresh() {
    if (CB_Coroutine* steps = CB_Coroutine::Instance()) steps->KillAllCoroutine();
    engine::Object::Destroy(manager->gameObject());
    Step();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    manager->gameSpeed = CB_Manager::EGameSpeed::S4;
  }
  CB_FieldBuffView_Dungeon* View() {
    auto* d = Dungeon();
    return d ? d->DungeonView.Get() : nullptr;
  }
  bool SelectionShown() {
    auto* v = View();
    auto* s = v ? v->ArtifactSelect.Get() : nullptr;
    return s && s->gameObject()->activeSelf();
  }
  bool RoomChoiceShown() {
    auto* v = View();
    auto* m = v ? v->Map.Get() : nullptr;
    return m && m->gameObject()->activeSelf() && m->MapBuilt() && m->mapData() &&
           m->mapData()->MapMode == CB_FieldBuff_Dungeon::CMapData::EMapMode::Selection;
  }
  std::vector<std::string> Offer() {
    std::vector<std::string> ids;
    auto* s = View()->ArtifactSelect.Get();
    for (const auto& panel : s->Panel)
      if (panel.Get() && panel.Get()->gameObject()->activeSelf()) ids.push_back(panel.Get()->Artifact().ArtifactData->Id);
    return ids;
  }
  // Takes the offer's first artifact; a member artifact goes to the first member.
  void TakeFirst() {
    auto* s = View()->ArtifactSelect.Get();
    auto* panel = s->Panel.front().Get();
    panel->SelectButton.Get()->SimulateClickOnce();
    if (panel->Artifact().ArtifactData->Target == CB_DungeonArtifactManager::EArtifactTartget::TEAMMATE) {
      // The confirm button stays covered until a member is chosen.
      panel->ConfirmButton.Get()->SimulateClickOnce();
      s->unitSelectButtons.front().button.Get()->SimulateClickOnce();
      panel->ConfirmButton.Get()->SimulateClickOnce();
    }
  }
  // A tap on the first shown room of that state: a press and release on its island.
  void TapRoom(EPosMode mode) {
    auto* map = View()->Map.Get();
    for (int i = 0; i < 60 && !map->MapBuilt(); ++i) Step();
    for (CB_FieldBuffView_Dungeon_Map_IslandRoot* island : map->RoomIslands())
      if (island->IsShow() && island->room && island->room->PosMode == mode) {
        const engine::Vector2 at = engine::InputSystem::mouse().position();
        island->PointerPressed(at);
        island->PointerReleased();
        island->PointerReleasedOverSelf(at);
        return;
      }
    ADD_FAILURE() << "no room to tap";
  }
  // Steps the battle, answering the dungeon's screens, until it ends or stop says so.
  void Drive(const std::function<bool()>& stop = nullptr, int frames = 6000) {
    for (int frame = 0; frame < frames && manager->gamePhase() != CB_Manager::EGamePhase::ENDED; ++frame) {
      if (stop && stop()) return;
      if (SelectionShown() && answer) {
        offers.push_back(Offer());
        TakeFirst();
      } else if (RoomChoiceShown() && answer) {
        TapRoom(EPosMode::AVAILABLE);
      }
      Step();
      // A save is written on a worker thread: give it real time, not a count of frames.
      if (manager->gamestate_saving) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool answer = true;
  std::vector<std::vector<std::string>> offers;
  using WaveBattleFixture::manager;
};

TEST_F(DungeonRunTest, TheSampleDungeonIsWonRoomByRoomThroughItsScreens) {
  BuildScene("field_ruins");
  engine::LogCapture log;
  Script(EB_Team::Player1, 1);
  manager->StartCoroutine(manager->Setup(DungeonParam()));
  Drive();
  std::string errors;
  for (const auto& line : log.Messages(engine::LogType::Error)) errors += line + "\n";
  ASSERT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN) << errors;
  EXPECT_EQ(manager->leftTo, "BattleResult");
  auto* dungeon = Dungeon();
  ASSERT_NE(dungeon, nullptr);
  EXPECT_EQ(dungeon->_roomBeaten, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(dungeon->roomNow, 2);
  EXPECT_TRUE(dungeon->_finalBossDied);
  EXPECT_EQ(dungeon->GetRoomBeatenCount(), 3);
  // Two rooms offered artifacts (the boss room none); each was taken and kept.
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0].size(), 3u);
  ASSERT_EQ(dungeon->obtainedArtifact.size(), 2u);
  EXPECT_EQ(dungeon->obtainedArtifact[0].ArtifactId, offers[0][0]);
  EXPECT_EQ(dungeon->obtainedArtifact[1].ArtifactId, offers[1][0]);
  EXPECT_EQ(log.Count(engine::LogType::Log, "The dungeon enters room 1"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Log, "The dungeon enters room 2 with the wave _Wave_Boss in field_ruins"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Log, "The stage reloads"), 2u);
  // The battle that each reload ends takes its turn loop with it.
  EXPECT_EQ(log.Count(engine::LogType::Error, "The turn queue is empty"), 0u);
  auto result = manager->MakeStageResult();
  auto status = result.BattleStatus->GetObject("Dungeon");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->GetInt("RoomBeaten", -1), 3);
  EXPECT_FALSE(manager->IsPause());
}

// Played through the ruins' rooms, the battle camera's every move (the tours to new waves, the
// looks at the team that takes an artifact and at acting units) keeps the rig within the scene's
// camera bound.
TEST_F(DungeonRunTest, TheCameraKeepsWithinTheRuinsBoundThroughTheRun) {
  BuildScene("field_ruins");
  auto* setting = CB_CameraPerSceneSetting::Instance();
  ASSERT_NE(setting, nullptr);
  const engine::Rect bound = setting->CameraBound;
  engine::GameObject* rigGo = engine::GameObject::Create("Rig");
  engine::GameObject* arm = engine::GameObject::Create("Camera");
  arm->transform()->SetParent(rigGo->transform(), false);
  auto* rig = rigGo->AddComponent<CB_Camera>();
  rig->mainCamera = engine::Ref<engine::Camera>(arm->AddComponent<engine::Camera>());
  rig->m_cameraTransfrom = engine::Ref<engine::Transform>(arm->transform());
  Script(EB_Team::Player1, 1);
  manager->StartCoroutine(manager->Setup(DungeonParam()));
  int32_t focusMoves = 0;
  bool wasFocusing = false;
  std::string outside;
  Drive([&] {
    if (CB_CameraPerSceneSetting::Instance() != setting) return false;
    const engine::Vector3 at = rig->transform()->position();
    if (outside.empty() && (at.x > bound.x + bound.width / 2 + 1e-3f || at.x < bound.x - bound.width / 2 - 1e-3f ||
                            at.z > bound.y + bound.height / 2 + 1e-3f || at.z < bound.y - bound.height / 2 - 1e-3f))
      outside = std::to_string(at.x) + ", " + std::to_string(at.z);
    if (rig->IsFocusing() && !wasFocusing) ++focusMoves;
    wasFocusing = rig->IsFocusing();
    return false;
  });
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  EXPECT_GT(focusMoves, 0) << "the run moves the camera";
  EXPECT_EQ(outside, "") << "the rig stood outside the bound";
}

TEST_F(DungeonRunTest, ARunSavedInEachPhaseResumesOnAFreshManagerWithTheSameOffer) {
  BuildScene("field_ruins");
  Script(EB_Team::Player1, 1);
  using EGamePhase = CB_FieldBuff_Dungeon::EGamePhase;
  struct Stop {
    const char* name;
    std::function<bool(DungeonRunTest&)> reached;
  };
  const Stop stops[] = {
      {"artifact offer", [](DungeonRunTest& t) { return t.SelectionShown(); }},
      {"room choice", [](DungeonRunTest& t) { return t.RoomChoiceShown(); }},
      {"battle of the second room",
       [](DungeonRunTest& t) {
         auto* d = t.Dungeon();
         return d && d->roomNow == 1 && d->_gamePhase == EGamePhase::GAME && t.manager->gamePhase() >= CB_Manager::EGamePhase::ON_TICK &&
                !t.manager->gamestate_saving;
       }},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.name);
    CGameState::Clear();
    offers.clear();
    Fresh();
    manager->ResetCardRandom(20260101);
    manager->StartCoroutine(manager->Setup(DungeonParam()));
    // The first offer is taken until the stop; the stop's own screen is left open.
    Drive([&] { return stop.reached(*this) && !manager->gamestate_saving; });
    ASSERT_TRUE(stop.reached(*this));
    auto* before = Dungeon();
    const int32_t room = before->roomNow;
    const auto phase = before->_gamePhase;
    const std::vector<std::string> offer = SelectionShown() ? Offer() : std::vector<std::string>();
    // The run's artifact box, which came with its first battle, goes on with every save.
    auto box = manager->TrueWorldData()->GetUnitObject(std::string(CB_FieldBuff_Dungeon::UNIT_ARTIFACT_BOX_NAME));
    ASSERT_TRUE(box);
    const int32_t boxId = box->m_id;
    EXPECT_EQ(box->m_team, EB_Team::Player1);
    EXPECT_EQ(box->GetStatusInt(CB_FieldBuff_Dungeon::UNIT_STATUS_ARTIFACT_SELECTION_COUNT, -1), 3);
    // Let the forced save of this phase be written.
    const auto written = [&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (manager->gamestate_saving && std::chrono::steady_clock::now() < deadline) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    written();
    if (phase == EGamePhase::GAME) {
      manager->SaveGameState(true);
      written();
    }

    Fresh();
    manager->ResetCardRandom(1);  // the stored random must win over this one
    answer = false;
    manager->StartCoroutine(manager->Setup(DungeonParam(true)));
    Drive([&] { return manager->setupEnded() && (SelectionShown() || RoomChoiceShown() || phase == EGamePhase::GAME); }, 600);
    for (int i = 0; i < 120; ++i) Step();
    ASSERT_FALSE(manager->setupFailed());
    auto* after = Dungeon();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->roomNow, room);
    EXPECT_EQ(after->_gamePhase, phase);
    // The resumed box answers to its name, as it did before the save.
    box = manager->TrueWorldData()->GetUnitObject(std::string(CB_FieldBuff_Dungeon::UNIT_ARTIFACT_BOX_NAME));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->m_id, boxId);
    if (phase == EGamePhase::ARTIFACT_SELECT) {
      ASSERT_TRUE(SelectionShown());
      EXPECT_EQ(Offer(), offer) << "the same offer is drawn again";
    } else if (phase == EGamePhase::ROOM_SELECT) {
      EXPECT_TRUE(RoomChoiceShown());
      EXPECT_EQ(after->obtainedArtifact.size(), 1u);
    }
    // In a resumed room's battle, the box still sets the size of the offer that follows it: one
    // that a buff on the box has lowered to 2 holds two artifacts.
    if (phase == EGamePhase::GAME) {
      box->m_status->SetInt(CB_FieldBuff_Dungeon::UNIT_STATUS_ARTIFACT_SELECTION_COUNT, 2);
      box->CleanAllCachedStatus();
      answer = true;
      Drive([&] { return SelectionShown(); }, 4000);
      ASSERT_TRUE(SelectionShown());
      EXPECT_EQ(Offer().size(), 2u);
    }
    // And the resumed run goes on into its next room.
    if (phase != EGamePhase::GAME) {
      engine::LogCapture log;
      answer = true;
      Drive([&] { return log.Count(engine::LogType::Log, "The dungeon enters room 1") > 0; }, 1500);
      EXPECT_EQ(log.Count(engine::LogType::Log, "The dungeon enters room 1"), 1u);
    }
  }
}

// The sample's team artifacts do what their descriptions say, through their buffs on the run's
// artifact box: the banner raises the Str of every member of the team (and of no enemy), the map
// makes the next room's offer one artifact larger, shown on as many panels.
TEST_F(DungeonRunTest, TheSamplesTeamArtifactsRaiseTheTeamsStrOrTheNextOffersSize) {
  struct Case {
    const char* artifact;
    float strRise;
    size_t nextOffer;
  } cases[] = {{"_Artifact_Banner", 1.1f, 3}, {"_Artifact_Map", 1.0f, 4}};
  BuildScene("field_ruins");
  Script(EB_Team::Player1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.artifact);
    CGameState::Clear();
    offers.clear();
    Fresh();
    manager->StartCoroutine(manager->Setup(DungeonParam()));
    answer = false;
    Drive([&] { return SelectionShown(); });
    ASSERT_TRUE(SelectionShown());
    auto* world = manager->TrueWorldData();
    auto strOf = [&] {
      std::map<int32_t, int32_t> str;
      CB_WorldData::UnitList units;
      world->GetAllUnits(units);
      for (const auto& u : units)
        if (u && u->unitData && u->unitData->m_isUnit && u->IsAlive()) str[u->m_id] = u->GetStatusInt("Str");
      return str;
    };
    const auto before = strOf();
    auto* select = View()->ArtifactSelect.Get();
    CB_FieldBuffView_Dungeon_ArtifactSelect_Panel* chosen = nullptr;
    for (const auto& panel : select->Panel)
      if (panel.Get() && panel.Get()->gameObject()->activeSelf() && panel.Get()->Artifact().ArtifactData->Id == c.artifact)
        chosen = panel.Get();
    ASSERT_NE(chosen, nullptr) << "the first room offers every artifact of its class";
    chosen->SelectButton.Get()->SimulateClickOnce();
    for (int i = 0; i < 5; ++i) Step();
    const auto after = strOf();
    ASSERT_FALSE(before.empty());
    for (const auto& [id, str] : before) {
      auto unit = world->GetUnitObject(id);
      ASSERT_TRUE(unit);
      SCOPED_TRACE(unit->unitData->m_id);
      const bool member = unit->m_team == EB_Team::Player1;
      const int32_t expected = member ? static_cast<int32_t>(std::ceil(c.strRise * static_cast<float>(str))) : str;
      EXPECT_EQ(after.at(id), expected);
    }
    auto box = world->GetUnitObject(std::string(CB_FieldBuff_Dungeon::UNIT_ARTIFACT_BOX_NAME));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetStatusInt(CB_FieldBuff_Dungeon::UNIT_STATUS_ARTIFACT_SELECTION_COUNT, -1),
              static_cast<int32_t>(c.nextOffer));
    // The next room, entered through the map, offers that many.
    answer = true;
    Drive([&] { return Dungeon() && Dungeon()->roomNow == 1 && SelectionShown(); });
    ASSERT_TRUE(SelectionShown());
    EXPECT_EQ(Offer().size(), c.nextOffer);
    // A member who fought the first room with the banner still has it in the second.
    if (c.strRise > 1.0f)
      for (const auto& [id, str] : before)
        if (auto unit = manager->TrueWorldData()->GetUnitObject(id); unit && unit->m_team == EB_Team::Player1)
          EXPECT_EQ(unit->GetStatusInt("Str"), after.at(id));
  }
}

TEST_F(DungeonRunTest, RoomsGiveTheirWavesLevelsAndTheMapShowsWhereTheRunStands) {
  BuildScene("field_ruins");
  Script(EB_Team::NotSet, 1);
  manager->StartCoroutine(manager->Setup(DungeonParam()));
  for (int frame = 0; frame < 300 && !manager->setupEnded(); ++frame) Step();
  auto* dungeon = Dungeon();
  ASSERT_NE(dungeon, nullptr);

  auto map = dungeon->GetMapData();
  ASSERT_EQ(map.Rooms.size(), 3u);
  EXPECT_EQ(map.MapName, "The Ruined Depths");
  EXPECT_EQ(map.Rooms[0].PosMode, EPosMode::CURRENT);
  EXPECT_EQ(map.Rooms[1].PosMode, EPosMode::AVAILABLE);
  EXPECT_EQ(map.Rooms[2].PosMode, EPosMode::NONE);
  EXPECT_EQ(map.Rooms[0].PrefabId, "Dungeon_Island_Normal");
  EXPECT_EQ(map.Rooms[1].PrefabId, "Dungeon_Island_Elite");
  EXPECT_EQ(map.Rooms[2].PrefabId, "Dungeon_Island_Boss");
  EXPECT_EQ(map.Rooms[0].UnitId, "_Enemy_Golem");
  EXPECT_EQ(map.Rooms[2].UnitId, "") << "the boss room offers no class";
  const auto links = CB_FieldBuffView_Dungeon_Map::Connectors(map);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].Id, "0:1");
  EXPECT_TRUE(links[0].Lit);
  EXPECT_FALSE(links[1].Lit) << "between two rooms out of reach";

  // A room's levels reach its waves up to the next wave with its own scene.
  auto levels = [&](int32_t wave) {
    std::vector<int32_t> out;
    auto param = manager->TrueWorldData()->GetFieldBuff("Wave")->m_param;
    auto units = param->GetObject("Wave")->GetArray("Wave")->Item(wave)->Object()->GetArray("Units");
    for (int32_t i = 0; i < units->Count(); ++i) out.push_back(units->Item(i)->Object()->GetInt("Level", -1));
    return out;
  };
  for (int i = 0; i < 20; ++i) {
    dungeon->AssignWaveData(1, "", 10, 2);
    for (int32_t level : levels(1)) EXPECT_TRUE(level >= 8 && level <= 12) << level;
    dungeon->AssignWaveData(1, "", 1, 3);
    for (int32_t level : levels(1)) EXPECT_TRUE(level >= 1 && level <= 4) << level;
  }
  EXPECT_EQ(levels(2), (std::vector<int32_t>{12, 12})) << "the next scene's wave keeps its levels";
  dungeon->AssignWaveData(2, "field_forest", 0, 5);
  EXPECT_EQ(levels(2), (std::vector<int32_t>{12, 12})) << "a level below 1 changes only the scene";
  EXPECT_EQ(manager->TrueWorldData()->GetFieldBuff("Wave")->m_param->GetObject("Wave")->GetArray("Wave")->Item(2)->Object()->GetString("SceneName", ""),
            "field_forest");

  // The layout operation places rooms without a position one row below the room leading to them.
  dungeon->LevelInfo.Dungeon.RoomList.resize(3);
  for (auto& room : dungeon->LevelInfo.Dungeon.RoomList) room.PosX = room.PosY = 0.0f;
  dungeon->LevelInfo.Dungeon.RoomList[0].NextRoom = {1, 2};
  dungeon->LevelInfo.Dungeon.RoomList[1].NextRoom = {};
  dungeon->GenMap();
  EXPECT_EQ(dungeon->LevelInfo.Dungeon.RoomList[1].PosX, 0.0f);
  EXPECT_EQ(dungeon->LevelInfo.Dungeon.RoomList[1].PosY, 1.0f);
  EXPECT_EQ(dungeon->LevelInfo.Dungeon.RoomList[2].PosX, 1.0f);
  EXPECT_EQ(dungeon->LevelInfo.Dungeon.RoomList[2].PosY, 1.0f);
}

TEST_F(DungeonRunTest, GivingUpIsAVictoryWithTheRoomsBeatenAndTheScreensKeepTheBattleStill) {
  BuildScene("field_ruins");
  Script(EB_Team::Player1, 1);
  manager->StartCoroutine(manager->Setup(DungeonParam()));
  Drive([&] { return manager->gamePhase() >= CB_Manager::EGamePhase::ON_TICK; });
  auto* view = View();
  ASSERT_NE(view, nullptr);
  // The tool bar shows in the player's turn and hides in the menu.
  view->OnUIState(IB_BattleUI::EUIState::Menu, false);
  EXPECT_FALSE(view->ToolBar.Get()->Shown());
  view->OnUIState(IB_BattleUI::EUIState::PlayerTurn, false);
  EXPECT_TRUE(view->ToolBar.Get()->Shown());
  Step();
  // Its map opens the map for viewing and pauses the battle; the back button closes it.
  view->ToolBar.Get()->MapBtn.Get()->SimulateClickOnce();
  for (int i = 0; i < 10; ++i) Step();
  auto* map = view->Map.Get();
  ASSERT_TRUE(map->gameObject()->activeSelf());
  EXPECT_TRUE(manager->IsPause());
  EXPECT_TRUE(view->lockedUIState);
  EXPECT_TRUE(map->BackButtonGO.Get()->activeSelf());
  TapRoom(EPosMode::AVAILABLE);  // viewing only: nothing happens
  EXPECT_EQ(Dungeon()->roomNow, 0);
  map->BackButton.Get()->SimulateClickOnce();
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_FALSE(map->gameObject()->activeSelf());
  EXPECT_FALSE(manager->IsPause());
  EXPECT_FALSE(view->lockedUIState);
  // The artifact list: nothing obtained yet.
  view->ToolBar.Get()->ArtifactBoxBtn.Get()->SimulateClickOnce();
  for (int i = 0; i < 5; ++i) Step();
  auto* list = view->ArtifactList.Get();
  ASSERT_TRUE(list->gameObject()->activeSelf());
  EXPECT_TRUE(list->NoArtifactDisplay.Get()->activeSelf());
  EXPECT_TRUE(list->Dismiss());
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_FALSE(manager->IsPause());

  auto* dungeon = Dungeon();
  dungeon->_roomBeaten = {0, 1, 2};
  CSON::ElementPtr text = CSON::Element::GetPooledObject(true);
  manager->GetCustomParam("STRING_GIVE_UP_MESS", *text);
  EXPECT_EQ(text->String().value_or(""), "Leave the depths now? Rooms beaten: 3 (best marks: 0)");
  text->ReturnPool();
  manager->GiveUpAndLose();
  for (int i = 0; i < 600 && manager->gamePhase() != CB_Manager::EGamePhase::ENDED; ++i) Step();
  EXPECT_EQ(manager->leftTo, "BattleResult");
  EXPECT_EQ(dungeon->EndGameBattleStatus()->GetInt("RoomBeaten", -1), 3);
}

TEST_F(DungeonRunTest, TheScreensWaitForThePlayerInTheBattlesFramesNotInRealTime) {
  BuildScene("field_ruins");
  engine::LogCapture log;
  Script(EB_Team::Player1, 1);
  manager->StartCoroutine(manager->Setup(DungeonParam()));
  // The first room beaten, the offer comes up; the player takes a long time (a slow machine's
  // frames, or a player away): each frame below lasts twenty minutes of real time.
  answer = false;
  Drive([&] { return SelectionShown(); });
  ASSERT_TRUE(SelectionShown());
  for (int i = 0; i < 10; ++i) Step(0.016f, 1200.0);
  EXPECT_TRUE(SelectionShown()) << "the offer waits for the player";
  EXPECT_EQ(log.Count(engine::LogType::Error, "The artifact choice timed out"), 0u);
  TakeFirst();
  answer = true;
  Drive([&] { return Dungeon()->roomNow == 1 && manager->gamePhase() >= CB_Manager::EGamePhase::ON_TICK; });
  // The map opened for viewing stays open as long as the player looks at it.
  auto* view = View();
  ASSERT_NE(view, nullptr);
  view->OnUIState(IB_BattleUI::EUIState::PlayerTurn, false);
  Step();
  view->ToolBar.Get()->MapBtn.Get()->SimulateClickOnce();
  for (int i = 0; i < 10; ++i) Step();
  ASSERT_TRUE(view->Map.Get()->gameObject()->activeSelf());
  for (int i = 0; i < 10; ++i) Step(0.016f, 1200.0);
  EXPECT_TRUE(view->Map.Get()->gameObject()->activeSelf());
  EXPECT_TRUE(manager->IsPause());
  EXPECT_EQ(log.Count(engine::LogType::Error, "The dungeon map stayed open too long"), 0u);
}

// What the battle UI does with the dungeon screens' requests: hiding and showing all of it is a
// change of its state, which a listener may refuse.
class DungeonScreensPresentation : public IB_ModePresentation {
 public:
  void ShowAllUI(bool show) override {
    for (auto& listener : listeners)
      if (listener && !listener(show ? IB_BattleUI::EUIState::PlayerTurn : IB_BattleUI::EUIState::Setup)) return;
    allUI = show;
  }
  void BlockAllScreenInput(bool) override {}
  void ViewControlEnabled(bool enabled) override { viewControl = enabled; }
  void BattleInputEnabled(bool) override {}
  void RegisterOverlayItem(engine::GameObject*) override {}
  void UnregisterOverlayItem(engine::GameObject*) override {}
  void ShowFieldUI(bool show) override { fieldUI = show; }
  int32_t AddUIStateListener(std::function<bool(IB_BattleUI::EUIState)> listener) override {
    listeners.push_back(std::move(listener));
    return static_cast<int32_t>(listeners.size()) - 1;
  }
  void RemoveUIStateListener(int32_t id) override {
    if (id >= 0 && id < static_cast<int32_t>(listeners.size())) listeners[id] = nullptr;
  }
  bool allUI = true, fieldUI = true, viewControl = true;
  std::vector<std::function<bool(IB_BattleUI::EUIState)>> listeners;
};

TEST_F(DungeonRunTest, TheViewingMapBlursTheBattleDragsPastItsThresholdAndGivesTheBattleBackWhenClosed) {
  DungeonScreensPresentation presentation;
  IB_ModePresentation::Install(&presentation);
  struct Uninstall {
    ~Uninstall() { IB_ModePresentation::Install(nullptr); }
  } uninstall;
  QvCameraPauseBlurRenderer* blur = graphics_testing::PauseBlurRig::Make().renderer;
  engine::LogCapture log;
  BuildScene("field_ruins");
  // Nobody strikes: the room's battle goes on behind the map and after it, so that the only pause
  // the battle can hold is the map's own.
  Script(EB_Team::NotSet, 1);
  manager->StartCoroutine(manager->Setup(DungeonParam()));
  Drive([&] { return manager->gamePhase() >= CB_Manager::EGamePhase::ON_TICK; });
  auto* view = View();
  ASSERT_NE(view, nullptr);
  view->OnUIState(IB_BattleUI::EUIState::PlayerTurn, false);  // the player's turn shows the tool bar
  Step();
  view->ToolBar.Get()->MapBtn.Get()->SimulateClickOnce();
  for (int i = 0; i < 30 && !view->Map.Get()->MapBuilt(); ++i) Step();
  auto* map = view->Map.Get();
  ASSERT_TRUE(map->gameObject()->activeSelf());
  ASSERT_TRUE(map->MapBuilt());
  EXPECT_TRUE(QvCameraPauseBlurManager::isBlurring()) << "the battle behind the map is blurred";
  EXPECT_FALSE(presentation.viewControl);
  EXPECT_FALSE(presentation.allUI);
  EXPECT_FALSE(presentation.fieldUI);

  // The rooms are islands of the 3D map at their grid places, with their room models and door
  // models; the current room has the pointer, a reachable one its plate, one out of reach neither.
  CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get();
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(renderer->IsShow());
  EXPECT_FLOAT_EQ(renderer->Config().GridSize, 7.5f);
  const auto islands = map->RoomIslands();
  ASSERT_EQ(islands.size(), 3u);

  EXPECT_EQ(islands[1]->transform()->localPosition(), engine::Vector3(0.0f, 0.0f, 7.5f));
  EXPECT_EQ(islands[1]->IslandData().PrefabId, "Dungeon_Island_Elite");
  EXPECT_FLOAT_EQ(islands[1]->IslandData().PrefabSize, 1.4f);
  EXPECT_FLOAT_EQ(islands[1]->IslandData().Rot, 180.0f);
  for (auto* island : islands) {
    EXPECT_TRUE(island->IsShow());
    EXPECT_NE(island->Island(), nullptr) << "the room's island model loads";
  }
  EXPECT_EQ(islands[0]->IslandData().UnitPrefabId, "_Enemy_Golem") << "the class's door model stands on the room";
  EXPECT_EQ(islands[2]->IslandData().UnitPrefabId, "") << "the boss room offers no class";
  EXPECT_EQ(islands[0]->Island()->gameObject()->layer(), engine::LayerMask::NameToLayer("3DUI"));
  EXPECT_TRUE(islands[0]->PointerShown());
  EXPECT_TRUE(islands[0]->PlateShown());
  EXPECT_FALSE(islands[1]->PointerShown());
  EXPECT_TRUE(islands[1]->PlateShown());
  EXPECT_FALSE(islands[2]->PointerShown());
  EXPECT_FALSE(islands[2]->PlateShown());
  EXPECT_EQ(islands[2]->Colour(), engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(islands[1]->Colour(), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  for (const char* id : {"0:1", "1:2"}) {
    CL_StageSelect_3DMap_Connector* link = renderer->GetConnector(id);
    ASSERT_NE(link, nullptr) << id;
    EXPECT_TRUE(link->IsShow()) << id;
  }
  EXPECT_EQ(renderer->CameraRootPosition(), engine::Vector3(0.0f, 0.0f, 0.0f)) << "the map opens over the first room";
  EXPECT_EQ(log.Count(engine::LogType::Error, "Island model"), 0u);
  // Each room's name plate stands where the map camera sees its island.
  Step();
  engine::Canvas::ForceUpdateCanvases();
  for (auto* island : islands) {
    const engine::Vector3 seen = renderer->cam->WorldToScreenPoint(island->transform()->position());
    const engine::Vector2 plate = engine::EventSystem::CenterOf(island->UIWrap->gameObject());
    EXPECT_NEAR(plate.x, seen.x, 1.0f);
    EXPECT_NEAR(plate.y, seen.y, 1.0f);
  }

  // A press on the second room that moves less than the threshold leaves the map where it is; past
  // the threshold the map follows the pointer from there on.
  engine::Mouse& mouse = engine::InputSystem::mouse();
  mouse.MoveTo({360, 540});
  Step();
  islands[1]->PointerPressed(mouse.position());
  mouse.MoveTo({360, 500});  // 40 units
  Step();
  EXPECT_FALSE(map->MapDragging());
  EXPECT_EQ(renderer->CameraRootPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
  mouse.MoveTo({360, 480});  // 60 units: a drag from here
  Step();
  ASSERT_TRUE(map->MapDragging());
  const engine::Vector3 grabbed = renderer->ToFloorPosition(360, 480);
  mouse.MoveTo({360, 420});
  Step();
  const engine::Vector3 under = renderer->ToFloorPosition(360, 420);
  EXPECT_GT(renderer->CameraRootPosition().z, 0.0f) << "pulling the map down shows the rooms beyond";
  EXPECT_NEAR(under.x, grabbed.x, 0.01f);
  EXPECT_NEAR(under.z, grabbed.z, 0.01f) << "the point grabbed stays under the pointer";
  // Past the last room the renderer keeps the camera within the map.
  mouse.MoveTo({360, -4000});
  Step();
  EXPECT_EQ(renderer->CameraRootPosition(), engine::Vector3(0.0f, 0.0f, 22.5f));
  // Released far from where it was pressed: no tap.
  islands[1]->PointerReleased();
  islands[1]->PointerReleasedOverSelf(mouse.position());
  EXPECT_FALSE(map->MapDragging());
  EXPECT_EQ(Dungeon()->roomNow, 0);
  Step();

  // Closing gives the battle back: the blur fades, the camera control and the HUD return.
  map->BackButton.Get()->SimulateClickOnce();
  EXPECT_TRUE(graphics_testing::AskedToRestore(blur));
  EXPECT_TRUE(presentation.viewControl);
  EXPECT_TRUE(presentation.allUI) << "the lock is released before the HUD shows again";
  EXPECT_TRUE(presentation.fieldUI);
  EXPECT_FALSE(view->lockedUIState);
  for (int i = 0; i < 90; ++i) Step();
  EXPECT_FALSE(QvCameraPauseBlurManager::isBlurring());
  EXPECT_FALSE(manager->IsPause());
}

// A figure with spring bones stands still on its island: its springs and their switch are off,
// and stay off.
TEST_F(DungeonRunTest, AnIslandsFigureKeepsItsSpringBonesStill) {
  engine::GameObject* figure = engine::GameObject::Create("Figure");
  auto* view = figure->AddComponent<CB_UnitViewRef>();
  engine::GameObject* bones = engine::GameObject::Create("Bones");
  bones->transform()->SetParent(figure->transform(), false);
  auto* springs = bones->AddComponent<SpringManager>();
  auto* onOff = bones->AddComponent<Qv_SpringManagerAutoOnOff>();
  onOff->springManager = engine::Ref<SpringManager>(springs);
  view->springManager = engine::Ref<SpringManager>(springs);
  IL_StageSelect_3DMap_IslandRoot::StillSprings(figure);
  EXPECT_FALSE(springs->enabled());
  EXPECT_FALSE(onOff->enabled());
  Step();
  Step();
  EXPECT_FALSE(springs->enabled()) << "nothing wakes them";
  IL_StageSelect_3DMap_IslandRoot::StillSprings(nullptr);
  engine::Object::Destroy(figure);
}

TEST_F(DungeonRunTest, BrokenDungeonLevelsAreRefusedBeforeTheBattleStarts) {
  struct Case {
    const char* name;
    std::function<void(CSON&)> edit;
    const char* reason;
  };
  const Case cases[] = {
      {"no view", [](CSON& p) { p.GetObject("Dungeon")->SetArray("FieldBuffView", CSON::New()); }, "FieldBuffView"},
      {"no rooms", [](CSON& p) { p.GetObject("Dungeon")->SetArray("RoomList", CSON::New()); }, "RoomList is empty"},
      {"a link to no room",
       [](CSON& p) {
         auto next = CSON::New();
         auto e = CSON::Element::New();
         e->Int(7);
         next->Push(e);
         p.GetObject("Dungeon")->GetArray("RoomList")->Item(0)->Object()->SetArray("NextRoom", next);
       },
       "NextRoom names no room: 7"},
      {"a wave set that is missing",
       [](CSON& p) { p.GetObject("Dungeon")->GetArray("RoomList")->Item(1)->Object()->SetString("StartWaveSetId", "Nope"); },
       "names no wave set"},
      {"a wave id of no wave",
       [](CSON& p) {
         auto ids = CSON::New();
         auto e = CSON::Element::New();
         e->String(std::string("_Wave_Nowhere"));
         ids->Push(e);
         p.GetObject("Dungeon")->GetArray("WaveSet")->Item(0)->Object()->SetArray("WaveId", ids);
       },
       "names no wave of the level: _Wave_Nowhere"},
      {"a room's first wave without a scene",
       [](CSON& p) { p.GetObject("Wave")->GetArray("Wave")->Item(1)->Object()->RemoveKey("SceneName"); }, "names no scene"},
  };
  auto level = CDatabase::Level().GetData("_Level_Dungeon1");
  ASSERT_TRUE(level);
  std::string error;
  const std::vector<std::string> types(level->m_type.begin(), level->m_type.end());
  ASSERT_TRUE(CB_FieldBuff::CheckLevel(level->m_id, types, *level->m_param(), error)) << error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto param = level->m_param()->Clone();
    c.edit(*param);
    error.clear();
    EXPECT_FALSE(CB_FieldBuff::CheckLevel(level->m_id, types, *param, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("_Level_Dungeon1"), std::string::npos) << error;
  }
}

}  // namespace

namespace {

// The room map sounds its refusal for a room out of reach and its confirmation for a room taken.
TEST_F(DungeonRunTest, TheRoomMapSoundsARefusedRoomAndAConfirmedOne) {
  // The sample's two clips, as built-in assets beside the client's (the battle's sound bundle is
  // in memory by the time the map shows).
  for (const char* id : {"sfx_dungeon_room_refused", "sfx_dungeon_room_enter"}) {
    std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/audio_sfx" / (std::string(id) + ".audio.yaml"));
    std::stringstream text;
    text << in.rdbuf();
    std::ofstream(std::filesystem::path(resources_.path()) / (std::string(id) + ".asset"), std::ios::binary)
        << engine::Resources::Encode(CAssetPackage::ToDataAsset(id, engine::AssetKind::AudioClip, text.str()));
  }
  engine::Resources::ClearCache();
  BuildScene("field_ruins");
  Script(EB_Team::NotSet, 1);
  manager->StartCoroutine(manager->Setup(DungeonParam()));
  for (int frame = 0; frame < 300 && !manager->setupEnded(); ++frame) Step();
  auto* dungeon = Dungeon();
  ASSERT_NE(dungeon, nullptr);
  ASSERT_NE(View(), nullptr);
  CAudioManager* audio = CGlobalManager::AudioManager();
  ASSERT_NE(audio, nullptr);
  auto played = [&](const std::string& name) {
    size_t n = 0;
    for (const auto& shot : audio->PlayedEffects()) n += shot.clip && shot.clip->name == name;
    return n;
  };
  const auto map = dungeon->GetMapData();
  ASSERT_EQ(map.Rooms[2].PosMode, EPosMode::NONE);
  dungeon->OnRoomChosen(map.Rooms[2]);
  EXPECT_EQ(played("sfx_dungeon_room_refused"), 1u);
  EXPECT_EQ(played("sfx_dungeon_room_enter"), 0u);
  Step();
  dungeon->OnRoomChosen(map.Rooms[1]);
  EXPECT_EQ(played("sfx_dungeon_room_enter"), 1u);
  EXPECT_EQ(played("sfx_dungeon_room_refused"), 1u);
  // The map's camera flies to the room and then draws back a little.
  CL_StageSelect_3DMapRenderer* renderer = View()->Map.Get() ? View()->Map->MapRenderer.Get() : nullptr;
  ASSERT_TRUE(renderer && renderer->CameraRoot.Get());
  const engine::Vector3 room = renderer->GridPosToEngineSpace(map.Rooms[1].RoomData.PosX, map.Rooms[1].RoomData.PosY);
  StepFrames(31, 0.016f);
  engine::Vector3 at = renderer->CameraRoot->localPosition();
  EXPECT_NEAR(at.x, room.x, 0.1f);
  EXPECT_NEAR(at.z, room.z, 0.1f);
  StepFrames(45, 0.016f);
  at = renderer->CameraRoot->localPosition();
  EXPECT_NEAR(at.x, room.x - 5.0f, 0.05f);
  EXPECT_NEAR(at.y, room.y - 5.0f, 0.05f);
  EXPECT_NEAR(at.z, room.z + 3.5f, 0.05f);
}



// The battle of the sample dungeon stood up to its first turn, with the view's sounds served.
class DungeonScreensTest : public DungeonRunTest {
 public:
  void SetUp() override {
    DungeonRunTest::SetUp();
    for (const char* id : {"sfx_dungeon_artifact_open", "sfx_dungeon_artifact_open_rare"}) {
      std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/audio_sfx" / (std::string(id) + ".audio.yaml"));
      std::stringstream text;
      text << in.rdbuf();
      std::ofstream(std::filesystem::path(resources_.path()) / (std::string(id) + ".asset"), std::ios::binary)
          << engine::Resources::Encode(CAssetPackage::ToDataAsset(id, engine::AssetKind::AudioClip, text.str()));
    }
    engine::Resources::ClearCache();
    BuildScene("field_ruins");
    Script(EB_Team::NotSet, 1);
    manager->StartCoroutine(manager->Setup(DungeonParam()));
    for (int frame = 0; frame < 300 && !manager->setupEnded(); ++frame) Step();
  }
  CB_FieldBuffView_Dungeon_ArtifactSelect::CArtifactSelectData OfferOf(std::vector<std::string> ids) {
    CB_FieldBuffView_Dungeon_ArtifactSelect::CArtifactSelectData offer;
    for (const auto& id : ids) offer.Artifacts.push_back({CB_DungeonArtifactManager::Instance().GetArtifact(id)});
    return offer;
  }
  size_t Played(const std::string& name) {
    size_t n = 0;
    for (const auto& shot : CGlobalManager::AudioManager()->PlayedEffects()) n += shot.clip && shot.clip->name == name;
    return n;
  }
};

// The artifact's name floats over the units that take it: every targetable member for a team
// artifact, the owner alone for a member's.
TEST_F(DungeonScreensTest, TheArtifactsNameFloatsOverTheUnitsThatTakeIt) {
  auto* dungeon = Dungeon();
  ASSERT_NE(dungeon, nullptr);
  auto artifact = CB_DungeonArtifactManager::Instance().GetArtifact("_Artifact_Banner");
  ASSERT_TRUE(artifact);
  auto texts = [&] {
    std::vector<int32_t> ids;
    for (const auto& step : CB_BuffStepRecorder::Steps())
      if (step.kind == CB_BuffStepRecorder::EKind::BuffText && step.text == artifact->GetName()) ids.push_back(step.unitId);
    return ids;
  };
  CB_BuffStepRecorder::Clear();
  dungeon->ApplyArtifact({artifact}, -1);
  auto team = manager->TrueWorldData()->GetTeamStatus(EB_Team::Player1);
  size_t targetable = 0;
  for (int32_t id : team->m_units)
    if (auto unit = manager->TrueWorldData()->GetUnitObject(id); unit && unit->GetStatusBool("Targetable", true)) ++targetable;
  ASSERT_GT(targetable, 0u);
  EXPECT_EQ(texts().size(), targetable);
  CB_BuffStepRecorder::Clear();
  dungeon->ApplyArtifact({artifact}, 0);
  const auto owner = texts();
  ASSERT_EQ(owner.size(), 1u);
  EXPECT_EQ(manager->TrueWorldData()->GetUnitObject(owner[0])->m_teamIndex, 0);
}

TEST_F(DungeonScreensTest, EachPanelTakesItsRaritysLookAndItsArtifactsModel) {
  auto* select = View() ? View()->ArtifactSelect.Get() : nullptr;
  ASSERT_NE(select, nullptr);
  // Herb has rarity 0, Shield 2, Blade 3.
  select->SetupArtifactSelection(OfferOf({"_Artifact_Herb", "_Artifact_Shield", "_Artifact_Blade"}), nullptr);
  ASSERT_EQ(select->Panel.size(), 3u);
  for (int i = 0; i < 10; ++i) Step();
  const struct {
    const char* prefab;
    const char* background;
    engine::Color button, pressed;
    bool shines;
  } looks[] = {{"Dungeon_Artifact_Herb", "ArtifactBase_Rarity_1", engine::Color(1, 1, 1, 1), engine::Color(0.7f, 0.7f, 0.7f, 1), false},
               {"Dungeon_Artifact_Shield", "ArtifactBase_Rarity_2", engine::Color(0.4f, 0.6f, 1, 1), engine::Color(0.25f, 0.4f, 0.7f, 1), false},
               {"Dungeon_Artifact_Blade", "ArtifactBase_Rarity_3", engine::Color(1, 0.8f, 0.2f, 1), engine::Color(0.7f, 0.55f, 0.1f, 1), true}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(looks[i].prefab);
    auto* panel = select->Panel[i].Get();
    EXPECT_EQ(panel->background.Get()->GetSpriteName(), looks[i].background);
    EXPECT_EQ(panel->buttonImage.Get()->color(), looks[i].button);
    EXPECT_EQ(panel->pressedImage.Get()->color(), looks[i].pressed);
    engine::GameObject* shine = panel->RareAnimation.Get();
    EXPECT_EQ(shine->activeSelf(), looks[i].shines);
    if (looks[i].shines) EXPECT_TRUE(shine->GetComponent<IUI_AnimatedElement>()->IsShow());
    // The model stands at the root's origin on the layer of the mask's bit, seen by the panel's camera.
    engine::GameObject* model = panel->ArtifactModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->transform()->parent(), panel->Artifact3DRoot.Get());
    EXPECT_EQ(model->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(model->layer(), CB_FieldBuffView_Dungeon_ArtifactSelect_Panel::LayerOfMask(panel->Artifact3DLayer));
    EXPECT_EQ(panel->Artifact3DRoot.Get()->gameObject()->layer(), model->layer());
    ASSERT_NE(panel->ArtifactCamera.Get()->targetTexture(), nullptr);
    EXPECT_EQ(panel->ArtifactView.Get()->renderTexture(), panel->ArtifactCamera.Get()->targetTexture());
  }
  EXPECT_EQ(CB_FieldBuffView_Dungeon_ArtifactSelect_Panel::LayerOfMask(32768), 15);
  EXPECT_EQ(CB_FieldBuffView_Dungeon_ArtifactSelect_Panel::LayerOfMask(0), 0);
  // Opening with a rare artifact in the offer plays the rare sound; a later offer of common ones
  // keeps it, as the flag is never cleared.
  select->Show(true);
  EXPECT_EQ(Played("sfx_dungeon_artifact_open_rare"), 1u);
  EXPECT_EQ(Played("sfx_dungeon_artifact_open"), 0u);
  // A second set-up of the same panel with another artifact drops the earlier model.
  select->SetupArtifactSelection(OfferOf({"_Artifact_Stone"}), nullptr);
  for (int i = 0; i < 10; ++i) Step();
  ASSERT_NE(select->Panel[0].Get()->ArtifactModel(), nullptr);
  EXPECT_EQ(select->Panel[0].Get()->Artifact3DRoot.Get()->childCount(), 1);
  EXPECT_FALSE(select->Panel[2].Get()->gameObject()->activeSelf());
}

TEST_F(DungeonScreensTest, AMemberArtifactMovesItsPanelAndTheChosenMemberIsLitAndMarked) {
  auto* select = View()->ArtifactSelect.Get();
  std::vector<std::pair<std::string, int32_t>> chosen;
  select->SetupArtifactSelection(OfferOf({"_Artifact_Banner", "_Artifact_Charm"}),
                                 [&](const CB_FieldBuff_Dungeon::CArtifactDataView& a, int32_t team) {
                                   chosen.emplace_back(a.ArtifactData->Id, team);
                                 });
  select->Show(true);
  EXPECT_EQ(Played("sfx_dungeon_artifact_open"), 1u);
  // The thumbnails show the members in their own slots; buttons beyond them stay cleared and dark.
  const size_t members = select->memberTeamIndex.size();
  ASSERT_GE(members, 2u);
  ASSERT_LT(members, select->unitSelectButtons.size()) << "the sample's team leaves a button empty";
  for (size_t i = 0; i < select->unitSelectButtons.size(); ++i) {
    const auto& entry = select->unitSelectButtons[i];
    EXPECT_EQ(entry.unitThumbView.Get()->UnitData() != nullptr, i < members) << i;
    EXPECT_TRUE(entry.blackGO.Get()->activeSelf()) << i;
  }
  auto* charm = select->Panel[1].Get();
  charm->SelectButton.Get()->SimulateClickOnce();
  Step();
  auto* rect = dynamic_cast<engine::RectTransform*>(charm->transform());
  EXPECT_EQ(charm->transform()->parent(), select->selectedArtifactPos.Get());
  EXPECT_EQ(rect->pivot(), engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(charm->transform()->localPosition(), engine::Vector3::zero());
  EXPECT_TRUE(select->selectUnitTransition.Get()->gameObject()->activeSelf());
  EXPECT_EQ(select->_selectedArtifact, charm);
  EXPECT_TRUE(charm->Artifact3DRoot.Get()->gameObject()->activeSelf());
  EXPECT_FALSE(select->Panel[0].Get()->Artifact3DRoot.Get()->gameObject()->activeSelf())
      << "a model left in the row would stand in the moved panel's view";
  // Confirming before a member is chosen does nothing: the cover is up.
  charm->ConfirmButton.Get()->SimulateClickOnce();
  EXPECT_TRUE(chosen.empty());
  select->unitSelectButtons[1].button.Get()->SimulateClickOnce();
  for (size_t i = 0; i < select->unitSelectButtons.size(); ++i) {
    const auto& entry = select->unitSelectButtons[i];
    EXPECT_EQ(entry.blackGO.Get()->activeSelf(), i != 1) << i;
    EXPECT_EQ(entry.transform.Get()->Find("Highlight")->gameObject()->activeSelf(), i == 1) << i;
  }
  engine::GameObject* selector = select->selector.Get();
  EXPECT_TRUE(selector->activeSelf());
  EXPECT_FLOAT_EQ(selector->transform()->localPosition().x, select->unitSelectButtons[1].transform.Get()->localPosition().x);
  charm->ConfirmButton.Get()->SimulateClickOnce();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], std::make_pair(std::string("_Artifact_Charm"), select->memberTeamIndex[1]));
  // Only the first choice counts.
  select->Panel[0].Get()->SelectButton.Get()->SimulateClickOnce();
  EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(DungeonScreensTest, AListItemShowsTheRaritysOrnamentsTheIconAndTheOwnersPicture) {
  auto* list = View()->ArtifactList.Get();
  ASSERT_NE(list, nullptr);
  CB_FieldBuffView_Dungeon_ArtifactList::ViewData data;
  data.ObtainedArtifact.push_back({"_Artifact_Banner", "", -1});
  // A member artifact whose owner has left the field: its picture comes from the unit table.
  data.ObtainedArtifact.push_back({"_Artifact_Blade", "_Unit_Aria", 9999});
  list->SetUp(data, [] {});
  list->Show(true, false);
  auto* team = list->Items[0].Get();
  auto* member = list->Items[1].Get();
  EXPECT_EQ(team->LeftSpAssigner.Get()->GetSpriteName(), "ArtifactDeco_Left_1");
  EXPECT_EQ(team->RightSpAssigner.Get()->GetSpriteName(), "ArtifactDeco_Right_1");
  EXPECT_EQ(member->LeftSpAssigner.Get()->GetSpriteName(), "ArtifactDeco_Left_3");
  EXPECT_EQ(member->RightSpAssigner.Get()->GetSpriteName(), "ArtifactDeco_Right_3");
  EXPECT_TRUE(team->WholeTeamDisplay.Get()->activeSelf());
  EXPECT_EQ(team->UnitIcon.Get()->color(), engine::Color(0, 0, 0, 1));
  EXPECT_FALSE(member->WholeTeamDisplay.Get()->activeSelf());
  ASSERT_TRUE(member->artifactSpLoader);
  EXPECT_EQ(member->artifactSpLoader->assetId(), "_aicon_Blade");
  // The icons start clear and fade in when their sprites arrive.
  EXPECT_LT(member->ArtifactIcon.Get()->color().a, 1.0f);
  auto aria = CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", nullptr);
  ASSERT_TRUE(aria && aria->UnitAsset());
  // Its circle picture is not in memory yet: it is loaded and fades in.
  ASSERT_TRUE(member->unitSpLoader);
  EXPECT_EQ(member->unitSpLoader->assetId(), aria->UnitAsset()->CircleThumbId);
  EXPECT_EQ(member->UnitIcon.Get()->color(), engine::Color(1, 1, 1, 0));
  // Destroyed, an item gives its loaders back.
  engine::Object::DestroyImmediate(member->gameObject());
}

}  // namespace
