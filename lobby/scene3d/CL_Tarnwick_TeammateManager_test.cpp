/*
 * These tests drive the lobby's teammate manager from a list of units to models standing on spawn
 * points. The fixture writes bare model templates and seeds the random generator, then helpers
 * build a manager with chosen spawn point sets and run its Spawn coroutine to the end. Checks read
 * the manager's parallel lists of ids and models, its CurrentTeamIndex and the state of the
 * points. Two tests also follow the spring settings a model gets, one works on a single point, and
 * a parameterised suite at the end reaches the manager through a full lobby start.
 */
#include "lobby/scene3d/CL_Tarnwick_TeammateManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "battle/units/CB_UnitSpawner.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "core/cson/CSON.h"
#include "core/tasks/CB_Coroutine.h"
#include "graphics/characters/SpringManager.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using engine::GameObject;

// A plain object under a parent.
GameObject* TeammateChild(const char* name, engine::Transform* parent) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  return go;
}
using Units = std::vector<std::shared_ptr<CB_UnitData>>;

// Units of the sample game with their model templates, as the content carries them; the lobby
// scene's spawn point sets are made per test.
class TeammateTest : public announcetest::AnnouncementFixture {
 protected:
  // The base set-up and the sample content come first, then the templates are written over them.
  // For "Aria" this makes the asset "_prefab_Unit_Aria" holding one text part, an object called
  // ModelAria with just a CB_UnitViewRef on it.
  void SetUp() override {
    AnnouncementFixture::SetUp();
    LoadSampleContent();
    for (const char* unit : {"Aria", "Bram", "Cael", "Dara", "Eryk"}) {
      const std::string name = std::string("_prefab_Unit_") + unit;
      engine::DataAsset model{name, {}};
      model.parts.push_back(std::make_shared<engine::TextAsset>(
          engine::TextAsset{"template", "name: Model" + std::string(unit) + "\ncomponents:\n  - type: CB_UnitViewRef\n"}));
      WriteAsset(model);
    }
    // Cleared after the writes, so that a lookup cannot return a model cached before its template
    // was replaced.
    engine::Resources::ClearCache();
    // A fixed seed makes the random draws repeat from run to run.
    engine::Random::InitState(7);
  }

  // A manager with one set per entry: (minimum members, spawn points).
  CL_Tarnwick_TeammateManager* MakeManager(const std::vector<std::pair<int, int>>& sets) {
    // For {{3, 4}, {1, 2}} this builds two sets under one object: the first needs three members
    // and has four points, the second needs one and has two. The sets keep the order of the list,
    // so tests may index SpawnPointSets by it.
    GameObject* go = GameObject::Create("Teammates");
    auto* manager = go->AddComponent<CL_Tarnwick_TeammateManager>();
    for (const auto& [minimum, count] : sets) {
      auto* set = TeammateChild("Set", go->transform())->AddComponent<CL_Tarnwick_TeammateSet>();
      set->MinMemberRequired = minimum;
      for (int i = 0; i < count; ++i)
        set->SpawnPoints.emplace_back(TeammateChild("Spot", set->transform())->AddComponent<CL_Tarnwick_Teammate>());
      manager->SpawnPointSets.emplace_back(set);
    }
    return manager;
  }
  // Looks up each id in the unit table and falls back to a record that carries the id alone, so
  // the result has one non-null entry per id, in the same order.
  static Units Team(const std::vector<std::string>& ids) {
    Units units;
    for (const std::string& id : ids) {
      std::shared_ptr<CB_UnitData> data = CDatabase::Unit().GetUnitDataWithLevel(id, nullptr);
      if (!data) {  // the story's own characters have no row in the sample game
        data = std::make_shared<CB_UnitData>();
        data->m_id = id;
      }
      units.push_back(data);
    }
    return units;
  }
  // Runs a spawn to its end.
  void SpawnAndWait(CL_Tarnwick_TeammateManager* manager, const Units& units, int32_t team) {
    // The flag is shared between the wrapping coroutine and the wait, so it stays valid even if
    // the wait gives up first. A failed assertion here leaves just this helper; the calling test
    // goes on to its own checks.
    auto done = std::make_shared<bool>(false);
    engine::IEnumerator spawn = manager->Spawn(units, team);
    manager->StartCoroutine(Wrap(std::move(spawn), done));
    ASSERT_GE(RunUntil([done] { return *done; }, 5.0f), 0.0f);
  }
  // Runs the inner coroutine and raises the flag once it has ended. Both arguments are taken by
  // value, because the coroutine's frame must own them after the caller has returned.
  static engine::IEnumerator Wrap(engine::IEnumerator inner, std::shared_ptr<bool> done) {
    co_yield std::move(inner);
    *done = true;
  }
  // Aria's model as the content ships it (her ponytail's bones and spring manager included) in
  // place of the bare one.
  void UseShippedAriaModel() {
    // Writes under the same asset name as the bare template from SetUp and clears the cache again,
    // so it has to run before the test's first spawn of Aria.
    std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/bundles/units_models/_prefab_Unit_Aria.template.yaml");
    std::stringstream text;
    text << in.rdbuf();
    engine::DataAsset model{"_prefab_Unit_Aria", {}};
    model.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"template", text.str()}));
    WriteAsset(model);
    engine::Resources::ClearCache();
  }
  // Instance ids tell a kept model from a rebuilt one: equal lists before and after a spawn mean
  // that the same objects stayed. An empty reference is recorded as 0, so the list keeps its
  // length.
  static std::vector<int32_t> ModelIds(const CL_Tarnwick_TeammateManager* manager) {
    std::vector<int32_t> ids;
    for (const auto& view : manager->spawnedUnits) ids.push_back(view ? view->GetInstanceID() : 0);
    return ids;
  }
};

// All five models are created, but the single set has four points. Entries 0 to 3 of spawnedUnits
// are matched with points 0 to 3, and entry 4 is left over.
TEST_F(TeammateTest, AFiveUnitTeamOnFourSpotsPlacesFourAndLeavesTheFifthUnplaced) {
  engine::LogCapture log;
  CL_Tarnwick_TeammateManager* manager = MakeManager({{1, 4}});
  SpawnAndWait(manager, Team({"_Unit_Aria", "_Unit_Bram", "_Unit_Cael", "_Unit_Dara", "_Unit_Eryk"}), 2);
  EXPECT_EQ(manager->CurrentTeamIndex, 2);
  ASSERT_EQ(manager->spawnedUnits.size(), 5u);
  const auto& points = manager->SpawnPointSets[0]->SpawnPoints;
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    CL_Tarnwick_Teammate* point = points[i].Get();
    EXPECT_TRUE(point->gameObject()->activeSelf());
    EXPECT_EQ(point->Unitview.Get(), manager->spawnedUnits[i].Get());
    ASSERT_TRUE(point->UnitData);
    // The id is compared with spawnedUnitId at the same index instead of with the input list,
    // which ties together the point, its unit record and its model without assuming the order of
    // the draw.
    EXPECT_EQ(point->UnitData->m_id, manager->spawnedUnitId[i]);
    EXPECT_EQ(manager->spawnedUnits[i]->transform()->parent(), point->transform());
    EXPECT_EQ(manager->spawnedUnits[i]->transform()->localPosition(), engine::Vector3::zero());
  }
  // The model without a point still exists and stays in the list, at the top level of the scene.
  EXPECT_EQ(manager->spawnedUnits[4]->transform()->parent(), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Log, "[TeamSpawn] Over : "), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Log, ", 5, "), 1u);
}

TEST_F(TeammateTest, ALobbyModelSwingsWithItsUnitsLobbySpringSet) {
  UseShippedAriaModel();
  CL_Tarnwick_TeammateManager* manager = MakeManager({{1, 4}});
  SpawnAndWait(manager, Team({"_Unit_Aria", "_Unit_Bram"}), 0);
  // Position in spawnedUnitId gives the position in spawnedUnits, so the model is found by its id
  // and not by where Aria stood in the team.
  const auto at = std::find(manager->spawnedUnitId.begin(), manager->spawnedUnitId.end(), "_Unit_Aria");
  ASSERT_NE(at, manager->spawnedUnitId.end());
  CB_UnitViewRef* model = manager->spawnedUnits[static_cast<size_t>(at - manager->spawnedUnitId.begin())].Get();
  ASSERT_TRUE(model);
  ASSERT_TRUE(model->springManager) << model->gameObject()->name();
  SpringManager* springs = model->springManager.Get();
  // The set's values, not the template's own (0.02 and 0.4).
  EXPECT_FLOAT_EQ(springs->stiffnessForce, 0.012f);
  EXPECT_FLOAT_EQ(springs->dragForce, 0.3f);
  EXPECT_FLOAT_EQ(springs->stiffnessCurve.Evaluate(1.0f), 0.6f);
  // The set has to reach the single bones as well as the manager component, so one named bone is
  // checked for its own force and angle limits.
  SpringBone* root = nullptr;
  for (SpringBone* b : model->gameObject()->GetComponentsInChildren<SpringBone>(true))
    if (b->gameObject()->name() == "Hair_1") root = b;
  ASSERT_TRUE(root);
  EXPECT_FLOAT_EQ(root->springForce.z, 0.0004f);
  EXPECT_TRUE(root->angleConstraint);
  EXPECT_FLOAT_EQ(root->angleFactor, 0.7f);
}

// Three ways to end up without a set: none asked for, one asked for that the unit does not list,
// and one listed whose asset cannot be loaded. The model keeps the template's stiffness of 0.02 in
// each, and the last alone logs an error.
TEST_F(TeammateTest, ASpawnerWithoutItsSpringSetKeepsTheModelsOwnSettings) {
  struct Case {
    const char* set;
    const char* springs;  // the unit's "SpringBone" entries, as JSON; empty: the unit's own
    bool fails;
  } cases[] = {{"", "", false}, {"Battle", "", false}, {"Lobby", R"({"Lobby": "spring_Nowhere"})", true}};
  UseShippedAriaModel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    CB_UnitSpawner::SpawnParam param;
    param.UnitData = CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", nullptr);
    ASSERT_TRUE(param.UnitData);
    // This changes the unit's own parameters. The case that does so comes last, so its entry
    // cannot reach the other two.
    if (*c.springs) param.UnitData->m_param->SetObject("SpringBone", CSON::FromJSON(c.springs));
    param.UseSpringBoneSet = c.set;
    // The parameters are moved into the spawner, so everything in them, the set's name included,
    // has to be filled in before this call.
    auto spawner = CB_UnitSpawner::GetUnitSpawner(std::move(param));
    engine::LogCapture log;
    auto done = std::make_shared<bool>(false);
    // Spawn is called after loading has ended, and the log capture is already in place, so an
    // error raised while loading is counted.
    CB_Coroutine::StartNewCoroutine(Wrap(spawner->LoadAllAsset(), done));
    ASSERT_GE(RunUntil([done] { return *done; }, 5.0f), 0.0f);
    engine::GameObject* model = spawner->Spawn();
    ASSERT_TRUE(model);
    EXPECT_FALSE(spawner->SpringBoneSetting());
    EXPECT_FLOAT_EQ(model->GetComponent<SpringManager>()->stiffnessForce, 0.02f);
    EXPECT_EQ(log.Count(engine::LogType::Error, "_Unit_Aria load spring fail"), c.fails ? 1u : 0u);
    engine::Object::Destroy(model);
  }
}

TEST_F(TeammateTest, TheSameUnitsAsEverySpawnSoFarLeaveTheSceneAlone) {
  const std::vector<std::string> a{"_Unit_Aria", "_Unit_Bram"};
  const std::vector<std::string> b{"_Unit_Cael", "_Unit_Dara"};
  const std::vector<std::string> story{"_Unit_c0001", "_Unit_c0003", "_Unit_c0006"};
  // One spawn and what should hold after it: whether the list of models changed, how many there
  // are, and the manager's team index.
  struct Step {
    std::vector<std::string> team;
    bool reloaded;
    size_t models;
    int32_t teamIndexAfter;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // The position of a step is passed as its team number, so the index shows which spawn last took
  // effect. In the first case the second spawn is skipped and the index stays 0; in the second
  // case B is spawned as 1 and again as 2, with new models each time. Units without a model leave
  // the index as it was, -1 at first or 0 after a team, though the earlier team's models still go.
  const Case cases[] = {
      {"the same team twice", {{a, true, 2, 0}, {a, false, 2, 0}}},
      {"A, B, then B again reloads B", {{a, true, 2, 0}, {b, true, 2, 1}, {b, true, 2, 2}}},
      {"the story's units alone, first", {{story, false, 0, -1}}},
      {"the story's units alone, after a team", {{a, true, 2, 0}, {story, true, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CL_Tarnwick_TeammateManager* manager = MakeManager({{1, 4}});
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      // Taken before the spawn, since the spawn may replace the list.
      const std::vector<int32_t> before = ModelIds(manager);
      SpawnAndWait(manager, Team(c.steps[i].team), static_cast<int32_t>(i));
      Step();  // destroyed models go at the end of the frame
      EXPECT_EQ(ModelIds(manager) != before, c.steps[i].reloaded);
      EXPECT_EQ(manager->spawnedUnits.size(), c.steps[i].models);
      EXPECT_EQ(manager->CurrentTeamIndex, c.steps[i].teamIndexAfter);
      for (const auto& view : manager->spawnedUnits) EXPECT_TRUE(view) << "a kept model was destroyed";
    }
    GameObject* go = manager->gameObject();
    for (const auto& view : manager->spawnedUnits)
      if (view) engine::Object::Destroy(view->gameObject());
    engine::Object::Destroy(go);
    Step();
  }
}

TEST_F(TeammateTest, AUnitWhoseModelFailsToLoadIsLeftOutAndTheRestKeepTheirOrder) {
  CL_Tarnwick_TeammateManager* manager = MakeManager({{1, 4}});
  // "_Unit_Fenn" has a row but no model template.
  SpawnAndWait(manager, Team({"_Unit_Aria", "_Unit_Fenn", "_Unit_Bram"}), 0);
  // Two of the three units remain, so Bram and Aria fill points 0 and 1 and no gap is left where
  // Fenn would have stood. Points 2 and 3 have no unit.
  ASSERT_EQ(manager->spawnedUnitId.size(), 2u);
  for (const std::string& id : manager->spawnedUnitId) EXPECT_NE(id, "_Unit_Fenn");
  const auto& points = manager->SpawnPointSets[0]->SpawnPoints;
  EXPECT_TRUE(points[1]->gameObject()->activeSelf());
  EXPECT_FALSE(points[2]->gameObject()->activeSelf()) << "an empty spot is hidden";
  EXPECT_EQ(manager->CurrentTeamIndex, 0);
}

// The set is drawn at random, so the spawn is repeated four times to catch a draw that ignores the
// minimum. With two units the first set is out, as 2 is less than 3, and the second fits, as 2 is
// at least 1.
TEST_F(TeammateTest, OnlySetsThatSuitTheTeamSizeAreDrawnAndWithNoneNothingIsPlaced) {
  // Sets needing 3 and 1 members: a team of two always stands on the second.
  for (int round = 0; round < 4; ++round) {
    CL_Tarnwick_TeammateManager* manager = MakeManager({{3, 4}, {1, 2}});
    SpawnAndWait(manager, Team({"_Unit_Aria", "_Unit_Bram"}), round);
    EXPECT_FALSE(manager->SpawnPointSets[0]->SpawnPoints[0]->gameObject()->activeSelf());
    EXPECT_TRUE(manager->SpawnPointSets[1]->SpawnPoints[1]->gameObject()->activeSelf());
    engine::Object::Destroy(manager->gameObject());
    Step();
  }
  // With the smaller set gone, no set fits two units. The spawn still has to end, leaving no
  // models and the index at -1 although team 5 was passed.
  CL_Tarnwick_TeammateManager* manager = MakeManager({{3, 4}});
  SpawnAndWait(manager, Team({"_Unit_Aria", "_Unit_Bram"}), 5);
  EXPECT_TRUE(manager->spawnedUnits.empty());
  EXPECT_EQ(manager->CurrentTeamIndex, -1);
}

TEST_F(TeammateTest, ASpotTakesTheModelAndPlaysTheIdleOfTheUnitsGender) {
  auto* point = GameObject::Create("Spot")->AddComponent<CL_Tarnwick_Teammate>();
  GameObject* model = GameObject::Create("Model");
  // The model starts off the origin, so the zero local position checked below must come from
  // SetUp.
  model->transform()->position({3, 4, 5});
  model->transform()->localEulerAngles({0, 90, 0});
  auto* view = model->AddComponent<CB_UnitViewRef>();
  auto* animator = model->AddComponent<engine::Animator>();
  animator->AddState("Run", 1.0f);
  animator->AddState(point->MaleIdle, 1.0f);
  animator->AddState(point->FemaleIdle, 1.0f);
  view->animator = engine::Ref<engine::Animator>(animator);
  point->SetUp("_Unit_Aria", view);
  Step();
  EXPECT_EQ(point->UnitData->m_id, "_Unit_Aria");
  EXPECT_EQ(model->transform()->parent(), point->transform());
  EXPECT_EQ(model->transform()->localPosition(), engine::Vector3::zero());
  EXPECT_EQ(animator->currentStateName(), point->MaleIdle) << "no gender in the unit's info reads as male";
  // Clearing a point hides its object but leaves UnitData in place, so code that reads it
  // afterwards still finds the last unit.
  point->SetUp("", nullptr);
  EXPECT_FALSE(point->gameObject()->activeSelf());
  ASSERT_TRUE(point->UnitData) << "an empty id keeps the unit record";
}

}  // namespace

// Entering the lobby stands one of the player's teams about the scene: the team on show when one
// is, else one drawn from the teams with members; places whose unit the player does not own are
// left out.
struct EntryCase {
  // Printed by PrintTo when a case fails, in place of the raw bytes of the struct.
  const char* what;
  std::vector<std::vector<std::string>> teams;  // inventory ids per team, "inv<unit id>" when owned
  // Put into the manager's CurrentTeamIndex before the lobby is built; -1 stands for no team on
  // show.
  int32_t shown;
  int32_t expectedTeam;
  std::vector<std::string> expectedUnits;  // sorted
  friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.what; }
};

class LobbyEntryTeammateTest : public TeammateTest, public testing::WithParamInterface<EntryCase> {};

// The order matters: units are owned and the formation loaded and overwritten first, then the
// manager is made with its index, and the lobby is built last because its start reads all of
// these.
TEST_P(LobbyEntryTeammateTest, TheLobbyEntrySpawnsTheChosenTeam) {
  const EntryCase& c = GetParam();
  for (const char* unit : {"_Unit_Aria", "_Unit_Bram", "_Unit_Cael", "_Unit_Dara"}) OwnUnit(unit);
  CPlayerInfo::CTeamFormation* formation = CGlobalManager::PlayerInfo()->TeamFormation().get();
  auto load = formation->Load();
  auto loading = CGlobalManager::Instance()->StartCoroutine(std::move(load));
  ASSERT_TRUE(StepUntil([&] { return loading.IsDone(); }));
  auto& saved = formation->GetRawData()->Teams;
  // Teams past the end of the case's list keep what was loaded, and entries beyond the saved teams
  // are ignored.
  for (size_t i = 0; i < c.teams.size() && i < saved.size(); ++i) {
    saved[i].Units.clear();
    for (const std::string& inv : c.teams[i]) saved[i].Units.push_back({inv, {}, 0, 0});
  }
  CL_Tarnwick_TeammateManager* manager = MakeManager({{1, 4}});
  manager->CurrentTeamIndex = c.shown;

  CLobbyManager* lobby = CLobbySceneBuilder::Build();
  ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
  StepFrames(60, kDt);  // the models load after the lobby is ready
  // A sorted copy is compared, so a case fixes who is placed and not on which point.
  std::vector<std::string> ids = manager->spawnedUnitId;
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, c.expectedUnits);
  EXPECT_EQ(manager->CurrentTeamIndex, c.expectedTeam);
}

INSTANTIATE_TEST_SUITE_P(
    Teams, LobbyEntryTeammateTest,
    testing::Values(
        EntryCase{"the only team with members", {{}, {"inv_Unit_Bram", "inv_Unit_Aria"}, {}}, -1, 1,
                  {"_Unit_Aria", "_Unit_Bram"}},
        EntryCase{"the team on show (first)", {{"inv_Unit_Cael"}, {}, {"inv_Unit_Dara"}}, 0, 0, {"_Unit_Cael"}},
        EntryCase{"the team on show (last)", {{"inv_Unit_Cael"}, {}, {"inv_Unit_Dara"}}, 2, 2, {"_Unit_Dara"}},
        EntryCase{"a place whose unit is not owned is left out", {{"invNobody", "inv_Unit_Aria"}}, -1, 0,
                  {"_Unit_Aria"}},
        EntryCase{"no team with members places nobody", {{}, {}, {}}, 1, 1, {}},
        EntryCase{"no team with members and none on show", {{}, {}, {}}, -1, -1, {}}),
    [](const testing::TestParamInfo<EntryCase>& info) { return "Case" + std::to_string(info.index); });
