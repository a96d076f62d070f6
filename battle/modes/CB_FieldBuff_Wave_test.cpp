// The wave mode over the sample game: its levels battle as waves to a win and to a loss, and its
// progression rules (thresholds, waves that wait, repeated and passed-over waves, the count of
// enemies still to come, the saved place) on levels written as the tables carry them.
#include "battle/modes/CB_FieldBuff_Wave.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/core/CB_Manager_DropBox.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/modes/CB_FieldBuffView_Survival.h"
#include "battle/modes/IB_ModePresentation.h"
#include "battle/modes/ModesTestSupport.h"
#include "engine/base/Debug.h"
#include "services/audio/CB_BGMControl.h"

namespace {

using modestest::UnitPtr;

class WaveModeTest : public modestest::WaveBattleFixture {
 protected:
  CB_FieldBuff_Wave* Wave() {
    auto record = manager->TrueWorldData()->GetFieldBuff("Wave");
    return record ? dynamic_cast<CB_FieldBuff_Wave*>(record->m_buff().get()) : nullptr;
  }
  int32_t EnemiesLeft() {
    auto status = std::make_shared<CSON>();
    manager->GetFieldBuffStatus("", *status);
    return status->GetInt("Any", 0);
  }
  std::vector<UnitPtr> LivingEnemies() {
    std::vector<UnitPtr> out;
    CB_WorldData::UnitList all;
    for (const auto& unit : manager->TrueWorldData()->GetHealthyTargetableUnits(all))
      if (unit && unit->IsAlive() && unit->m_team == EB_Team::Enemy) out.push_back(unit);
    return out;
  }
  void Kill(const UnitPtr& unit) {
    unit->Damage(std::make_shared<CB_DamageInfo>(
        CB_Damage(unit->m_id, unit->GetStatusInt("HpMax") + 1, EB_DamageType::REAL_DAMAGE, false), nullptr,
        EB_EffectSource::CARD));
  }
  void WinStage(const std::string& stage, const std::string& level, const std::string& scene) {
    BuildScene(scene);
    engine::LogCapture log;
    Script(EB_Team::Player1, 1);
    RunBattle(Param(stage, level));
    std::string lines;
    for (const auto& line : log.Messages(engine::LogType::Log)) lines += line + "\n";
    for (const auto& line : log.Messages(engine::LogType::Error)) lines += line + "\n";
    EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN) << lines;
    EXPECT_EQ(manager->leftTo, "BattleResult");
    EXPECT_EQ(log.Count(engine::LogType::Log, "Spawn Area not found"), 0u);
    EXPECT_EQ(log.Count(engine::LogType::Log, "Unit cannot spawn"), 0u);
  }
  void SetUpOnly(const std::shared_ptr<CB_Manager::CBattleParam>& param) {
    Script(EB_Team::NotSet, 1);
    manager->StartCoroutine(manager->Setup(param));
    for (int frame = 0; frame < 300 && !manager->setupEnded(); ++frame) Step();
    ASSERT_TRUE(manager->setupEnded());
    ASSERT_FALSE(manager->setupFailed());
  }
};

// The menu bar's wave numbers, the banners and the screen block as the battle's presentation is
// asked for them.
class WaveNumbers : public IB_ModePresentation {
 public:
  void ShowAllUI(bool) override {}
  void BlockAllScreenInput(bool block) override {
    blocked = block;
    if (block) ++blocks;
  }
  bool ScreenInputBlocked() const override { return blocked; }
  engine::IEnumerator PlayWaveBanner(int32_t current, int32_t total) override {
    banners.push_back("wave " + std::to_string(current) + "/" + std::to_string(total));
    if (blocked) ++blockedBanners;
    return nullptr;
  }
  engine::IEnumerator PlayBossBanner() override {
    banners.push_back("boss");
    if (blocked) ++blockedBanners;
    return nullptr;
  }
  std::vector<std::string> banners;
  bool blocked = false;
  int32_t blocks = 0;
  int32_t blockedBanners = 0;
  void ViewControlEnabled(bool) override {}
  void BattleInputEnabled(bool) override {}
  void RegisterOverlayItem(engine::GameObject*) override {}
  void UnregisterOverlayItem(engine::GameObject*) override {}
  void ShowWaveNumber(int32_t current, int32_t total) override {
    shown.push_back(std::to_string(current) + "/" + std::to_string(total));
  }
  std::vector<std::string> shown;
};

TEST_F(WaveModeTest, TheSampleStageIsWonWaveByWaveAndLogsEachWave) {
  BuildScene("field_plains");
  WaveNumbers numbers;
  IB_ModePresentation::Install(&numbers);
  engine::LogCapture log;
  Script(EB_Team::Player1, 1);
  RunBattle(Param());
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  EXPECT_EQ(manager->leftTo, "BattleResult");
  for (const char* line : {"Wave 1/3 starts with 2 of 2 units", "Wave 2/3 starts with 1 of 1 units",
                           "Wave 3/3 starts with 1 of 1 units"})
    EXPECT_EQ(log.Count(engine::LogType::Log, line), 1u) << line;
  IB_ModePresentation::Install(nullptr);
  EXPECT_EQ(numbers.shown, (std::vector<std::string>{"1/3", "2/3", "3/3"})) << "each wave's entry shows its number";
  // The first wave comes before the formation, whose end shows its banner; the later waves show
  // theirs at their entry (each its own, though the battle has moved on), with the screen blocked
  // from their spawn until the banner has been shown, and free again at the end.
  EXPECT_EQ(numbers.banners, (std::vector<std::string>{"wave 1/3", "wave 2/3", "boss"}));
  // Entries that overlap (a quick battle) share the block the first one set.
  EXPECT_GE(numbers.blocks, 1);
  EXPECT_GE(numbers.blockedBanners, 1);
  EXPECT_FALSE(numbers.blocked);
  auto* wave = Wave();
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->waveIndex, 3);
  // The stage result carries every wave unit's outcome under the mode's name; the recorder unit
  // of the pre-spawn wave stands to the end.
  auto result = manager->MakeStageResult();
  auto status = result.BattleStatus->GetObject("Wave");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->ToJsonString(),
            R"({"PreSpawnWave":{"Units":[{"status":"KILLED"},{"status":"ALIVE"}]},"Wave":[{"Units":[{"status":"KILLED"},{"status":"KILLED"}]},)"
            R"({"Units":[{"status":"KILLED"}]},{"Units":[{"status":"KILLED"}]}]})");
}

// The entry reply's drops, one entry a wave unit in the order of the waves and then the pre-spawn
// wave, as the local server draws them for the level.
struct PreparedDropsCase {
  const char* what;
  std::string drops;
  std::vector<std::string> dropped;
  size_t errors;
};
class PreparedDropsTest : public WaveModeTest, public ::testing::WithParamInterface<PreparedDropsCase> {};

TEST_P(PreparedDropsTest, TheDropsTheServerDrewGoToTheirWaveUnitsAndFallAsTheyDo) {
  const PreparedDropsCase& c = GetParam();
  BuildScene("field_plains");
  engine::LogCapture log;
  Script(EB_Team::Player1, 1);
  auto param = Param();
  if (!c.drops.empty()) param->param = CSON::FromJSON(R"({"stagePass":"p","itemDrops":)" + c.drops + "}");
  RunBattle(param);
  ASSERT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  std::vector<std::string> dropped;
  for (const auto& d : manager->DropBox->GetDroppedItems()) dropped.push_back(d.itemId + " x" + std::to_string(d.quantity));
  EXPECT_EQ(dropped, c.dropped);
  EXPECT_EQ(log.Count(engine::LogType::Error, "The drops prepared for this battle do not match its waves"), c.errors);
}

const std::string kGolemNothing = R"({"unitId":"_Enemy_Golem","items":[]})";
const std::string kWolfNothing = R"({"unitId":"_Enemy_Wolf","items":[]})";
const std::string kGolemIron = R"({"unitId":"_Enemy_Golem","items":[{"itemId":"_Item_Iron","type":"item","quantity":2}]})";
const std::string kWolfCrystal = R"({"unitId":"_Enemy_Wolf","items":[{"itemId":"_Item_Crystal","type":"item","quantity":1}]})";
INSTANTIATE_TEST_SUITE_P(
    Wave, PreparedDropsTest,
    ::testing::Values(
        PreparedDropsCase{"AsDrawn", "[" + kGolemIron + "," + kWolfNothing + "," + kWolfCrystal + "," + kGolemNothing + "," + kGolemNothing + "]",
                          {"_Item_Iron x2", "_Item_Crystal x1"}, 0},
        PreparedDropsCase{"FewerEntriesThanUnits", "[" + kGolemIron + "]", {"_Item_Iron x2"}, 0},
        // A list out of step with the waves gives no unit another's drops.
        PreparedDropsCase{"OutOfStep", "[" + kGolemIron + "," + kGolemNothing + "," + kWolfCrystal + "]", {"_Item_Iron x2"}, 1},
        PreparedDropsCase{"NoList", "", {}, 0}),
    [](const ::testing::TestParamInfo<PreparedDropsCase>& info) { return std::string(info.param.what); });

// Where the waves' units stand, which way they face and how strong they are comes from the battle's
// seeded generator: the engine's shared generator, which voices and effects draw from, changes
// nothing of it.
TEST_F(WaveModeTest, TheSpawnsDoNotDependOnTheEnginesSharedGenerator) {
  auto spawned = [this] {
    std::vector<std::string> out;
    CB_WorldData::UnitList all;
    for (const auto& unit : manager->TrueWorldData()->GetHealthyTargetableUnits(all))
      if (unit)
        out.push_back(std::to_string(unit->m_id) + " at " + std::to_string(unit->m_position.x.unit) + "," +
                      std::to_string(unit->m_position.y.unit) + " facing " + std::to_string(unit->m_rotation.degree) +
                      " hp " + std::to_string(unit->GetStatusInt("HpMax")));
    return out;
  };
  BuildScene("field_plains");
  SetUpOnly(Param());
  const auto first = spawned();
  ASSERT_FALSE(first.empty());
  TearDown();
  SetUp();
  engine::Random::InitState(8);
  BuildScene("field_plains");
  SetUpOnly(Param());
  EXPECT_EQ(spawned(), first);
}

// The sample's survival, text and third-chapter stages battle in their own scenes to a win.
// The views a wave level lists are made from their templates and follow this battle; a template
// that is not loaded is passed over with one line, and the battle is set up without it.
TEST_F(WaveModeTest, TheViewsALevelListsAreAttachedAndAMissingOneIsPassedOver) {
  BuildScene("field_plains");
  LevelParam("_Level_C1S1", R"({Wave: {FieldBuffView: [_prefab_SurvivalView, _prefab_NoSuchView], Wave: [
      {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]}]}})");
  engine::LogCapture log;
  Script(EB_Team::NotSet, 1);
  manager->StartCoroutine(manager->Setup(Param()));
  StepFrames(2);
  for (int frame = 0; frame < 300 && !manager->setupEnded(); ++frame) Step();
  ASSERT_TRUE(manager->setupEnded());
  ASSERT_NE(Wave(), nullptr);
  ASSERT_EQ(Wave()->FieldBuffView.size(), 1u);
  EXPECT_NE(dynamic_cast<CB_FieldBuffView_Survival*>(Wave()->FieldBuffView.front().Get()), nullptr);
  EXPECT_TRUE(log.Contains("view template _prefab_NoSuchView is not loaded")) << "told once";
}

// The plains ferry of the sample's fifth stage carries only who stands on its raft, with the
// middle on its deck (1.9 grid units across): a member beside the raft stays where it stands
// tick after tick, and none starts the battle on it; a member set on the deck rides at the next
// tick. (The ride a player takes there is played through the battle's input in the action
// selection's tests.)
TEST_F(WaveModeTest, TheSampleFerryCarriesOnlyAMemberStandingOnItsRaft) {
  BuildScene("field_plains");
  engine::LogCapture log;
  SetUpOnly(Param("_Stage_C1S5", "_Level_C1S5"));
  auto* world = manager->TrueWorldData();
  auto ferry = world->GetUnitObject(std::string("Ferry"));
  auto west = world->GetUnitObject(std::string("FerryWest"));
  auto east = world->GetUnitObject(std::string("FerryEast"));
  ASSERT_TRUE(ferry && west && east);
  ASSERT_EQ(CB_Buff::GetBuffOnUnit(*ferry, "MovingPlatform").size(), 1u);
  CBS_Manager* scene = CBS_Manager::Instance();
  CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr;
  ASSERT_NE(marker, nullptr);
  for (const char* area : {"FerryWest", "FordBend", "FerryEast"}) EXPECT_TRUE(marker->GetAreaById(area)) << area;
  const CGridVector raft = west->m_position;
  ASSERT_EQ(ferry->m_position, raft);
  // The team's starting ground keeps every middle off the deck.
  auto ground = marker->GetAreaById("Player1");
  ASSERT_TRUE(ground);
  EXPECT_FALSE(ground->Overlap(raft, CGridUnit(0.95f))) << "a member could start on the raft";
  UnitPtr aria;
  CB_WorldData::UnitList all;
  for (const auto& unit : world->GetAllUnits(all))
    if (unit && unit->unitData && unit->unitData->m_id == "_Unit_Aria") aria = unit;
  ASSERT_TRUE(aria);
  EXPECT_EQ(ferry->m_position, raft) << "nobody boarded as the battle started";
  // Beside the raft, a cell off or less: left where it stands.
  const CGridVector beside[] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}, {0.7f, 0.7f}, {-1.0f, 1.0f}};
  for (const CGridVector& offset : beside) {
    const CGridVector at = raft + offset;
    aria->m_position = at;
    aria->CleanAllCachedStatus();
    for (int frame = 0; frame < 120; ++frame) Step();
    EXPECT_EQ(ferry->m_position, raft) << "with Aria at " << offset.x.unit << "," << offset.y.unit;
    EXPECT_EQ(aria->m_position, at) << offset.x.unit << "," << offset.y.unit;
    ASSERT_EQ(ferry->m_position, raft);
  }
  EXPECT_TRUE(CB_Buff::GetBuffOnUnit(*aria, "LiveEmpty").empty()) << "no rider's mark";
  // On the deck, off its middle: carried, with the raft, to the east landing.
  aria->m_position = raft + CGridVector(0.6f, -0.6f);
  aria->CleanAllCachedStatus();
  for (int frame = 0; frame < 600 && ferry->m_position != east->m_position; ++frame) Step();
  EXPECT_EQ(ferry->m_position, east->m_position) << "the raft has ridden";
  EXPECT_EQ(aria->m_position, east->m_position) << "with its rider";
  EXPECT_FALSE(CB_Buff::GetBuffOnUnit(*aria, "LiveEmpty").empty()) << "the rider's mark";
  EXPECT_EQ(log.Count(engine::LogType::Log, "Trap not valid"), 0u);
}

TEST_F(WaveModeTest, TheSampleSurvivalStageIsWon) { WinStage("_Stage_C2S1", "_Level_C2S1", "field_forest"); }
TEST_F(WaveModeTest, TheSampleTextStageIsWon) { WinStage("_Stage_C2S2", "_Level_C2S2", "field_forest"); }
TEST_F(WaveModeTest, TheSampleForestStageIsWon) { WinStage("_Stage_C2S3", "_Level_C2S3", "field_forest"); }
TEST_F(WaveModeTest, TheSampleRuinsStageIsWon) { WinStage("_Stage_C3S1", "_Level_C3S1", "field_ruins"); }

TEST_F(WaveModeTest, TheSampleStageIsLostWhenThePlayersTeamFalls) {
  BuildScene("field_plains");
  Script(EB_Team::Enemy, 1);
  RunBattle(Param());
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::LOSE);
  ASSERT_NE(Wave(), nullptr);
  EXPECT_EQ(Wave()->waveIndex, 0);
}

TEST_F(WaveModeTest, AWaveMovesOnAtItsThresholdAndLeftoversStayTracked) {
  BuildScene("field_plains");
  LevelParam("_Level_C1S1", R"({Wave: {Wave: [
      {UnitsLeftToSpawn: 2, Units: [{Id: _Enemy_Wolf, LocationId: Enemy}, {Id: _Enemy_Wolf, LocationId: Enemy},
                                    {Id: _Enemy_Wolf, LocationId: Enemy}, {Id: _Enemy_Wolf, LocationId: Enemy},
                                    {Id: _Enemy_Wolf, LocationId: Enemy}]},
      {Units: [{Id: _Enemy_Golem, LocationId: Enemy}]},
      {Units: [{Id: _Enemy_Golem, LocationId: Enemy}, {Id: _Enemy_Golem, LocationId: Enemy}]}]}})");
  SetUpOnly(Param());
  auto* wave = Wave();
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->waveUnits.size(), 5u);
  EXPECT_EQ(EnemiesLeft(), 5 + 1 + 2);
  auto enemies = LivingEnemies();
  Kill(enemies[0]);
  Kill(enemies[1]);
  EXPECT_EQ(wave->waveIndex, 0);
  Kill(enemies[2]);
  // Two wolves still stand and the golem of wave 2 came.
  EXPECT_EQ(wave->waveIndex, 1);
  EXPECT_EQ(wave->waveUnits.size(), 3u);
  EXPECT_EQ(EnemiesLeft(), 3 + 2);
  // Wave 2 clears only once its golem and both leftover wolves are dead.
  for (const auto& unit : LivingEnemies())
    if (unit->unitData->m_id == "_Enemy_Golem") Kill(unit);
  EXPECT_EQ(wave->waveIndex, 1);
  for (const auto& unit : LivingEnemies()) Kill(unit);
  EXPECT_EQ(wave->waveIndex, 2);
  EXPECT_EQ(manager->gamePhase() == CB_Manager::EGamePhase::ENDED, false);
}

// A wave that names a clip of its level's music switches to it as it spawns, with a short
// cross-fade; a wave that names none keeps what plays, and an index past the list plays the first.
TEST_F(WaveModeTest, EachWaveSwitchesToTheMusicItsLevelNames) {
  BuildScene("field_plains");
  auto* music = engine::GameObject::Create("BGMControl")->AddComponent<CB_BGMControl>();
  LevelParam("_Level_C1S1", R"({Wave: {Wave: [
      {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]},
      {BGM: 1, Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]},
      {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]},
      {BGM: 7, Units: [{Id: _Enemy_Golem, LocationId: Enemy}]}]}})");
  SetUpOnly(Param());
  // The clips the level's "BGM" list loads at set-up.
  music->SetBGM({std::make_shared<engine::AudioClip>(engine::AudioClip{"bgm_battle_plains", 96.0f}),
                 std::make_shared<engine::AudioClip>(engine::AudioClip{"bgm_battle_boss", 72.0f})});
  music->Play();
  // Each switch while the music plays fades it out and restarts the new track after the fade.
  const char* expected[] = {"bgm_battle_boss", "bgm_battle_boss", "bgm_battle_plains"};
  auto* wave = Wave();
  ASSERT_NE(wave, nullptr);
  ASSERT_TRUE(music->BGMAudioSource.clip());
  EXPECT_EQ(music->BGMAudioSource.clip()->name, "bgm_battle_plains") << "the first wave keeps the battle's first clip";
  for (int32_t i = 0; i < 3; ++i) {
    for (const auto& unit : LivingEnemies()) Kill(unit);
    ASSERT_EQ(wave->waveIndex, i + 1);
    ASSERT_TRUE(music->BGMAudioSource.clip());
    EXPECT_EQ(music->BGMAudioSource.clip()->name, expected[i]) << "wave " << i + 2;
    EXPECT_TRUE(music->IsRestartPending()) << "wave " << i + 2;
    EXPECT_FLOAT_EQ(music->ToVolume, 0.0f) << "wave " << i + 2;
    EXPECT_TRUE(music->IsPlaying());
  }
}

// A new wave's units are out of sight until the entry's camera tour reaches them, so the player
// sees them arrive; a unit whose record asks to stand there at once ("SpawnEffectTiming" beginning
// with FALSE, in any case) is seen from its spawn.
TEST_F(WaveModeTest, ANewWavesUnitsStayHiddenUntilTheEntryShowsThem) {
  BuildScene("field_plains");
  LevelParam("_Level_C1S1", R"({Wave: {Wave: [
      {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]},
      {Units: [{Id: _Enemy_Golem, LocationId: Enemy},
               {Id: _Enemy_Wolf, LocationId: Enemy, SpawnEffectTiming: false_on_start}]}]}})");
  Script(EB_Team::NotSet, 1);
  auto scripted = views.configure;
  views.configure = [scripted](battletest::ScriptedView& view, int32_t id) {
    if (scripted) scripted(view, id);
    view.object = engine::Ref<engine::GameObject>(engine::GameObject::Create("UnitView" + std::to_string(id)));
  };
  manager->StartCoroutine(manager->Setup(Param()));
  for (int frame = 0; frame < 300 && !manager->setupEnded(); ++frame) Step();
  ASSERT_TRUE(manager->setupEnded());
  auto* wave = Wave();
  ASSERT_NE(wave, nullptr);
  StepFrames(200);
  ASSERT_EQ(LivingEnemies().size(), 1u);
  Kill(LivingEnemies().front());
  ASSERT_EQ(wave->waveIndex, 1);
  engine::GameObject *golem = nullptr, *wolf = nullptr;
  for (const auto& unit : LivingEnemies()) {
    auto view = views.byId.at(unit->m_id);
    (unit->unitData->m_id == "_Enemy_Golem" ? golem : wolf) = view->object.Get();
  }
  ASSERT_TRUE(golem && wolf);
  EXPECT_FALSE(golem->activeSelf()) << "the golem waits for the entry";
  EXPECT_TRUE(wolf->activeSelf()) << "the wolf's record asks to stand there at once";
  for (int frame = 0; frame < 600 && !golem->activeSelf(); ++frame) Step();
  EXPECT_TRUE(golem->activeSelf()) << "the entry shows the golem";
}

TEST_F(WaveModeTest, WavesThatWaitRepeatOrCannotSpawn) {
  BuildScene("field_plains");
  LevelParam("_Level_C1S1", R"({Wave: {Wave: [
      {Id: first, AutoNextWave: false, Units: [{Id: _Enemy_Wolf, LocationId: Enemy}],
       WaveEndAction: [{Type: EVENT, Event: Ended}]},
      {Id: nowhere, Units: [{Id: _Enemy_Wolf, LocationId: NoSuchArea}]},
      {Id: last, Units: [{Id: _Enemy_Golem, LocationId: Enemy}]}]}})");
  SetUpOnly(Param());
  auto* wave = Wave();
  ASSERT_NE(wave, nullptr);
  Kill(LivingEnemies().front());
  // The wave ended but waits for an explicit next wave.
  EXPECT_TRUE(wave->WaveEnded);
  EXPECT_EQ(wave->waveIndex, 0);
  auto again = std::make_shared<CSON>();
  again->SetInt("Wave", 0);
  EXPECT_TRUE(battletest::RunBounded(manager->SendCustomMessage("DoNextWave", again)));
  // Wave 0 again with fresh flags and a fresh wolf.
  EXPECT_EQ(wave->waveIndex, 0);
  EXPECT_FALSE(wave->WaveEnded);
  EXPECT_EQ(LivingEnemies().size(), 1u);
  Kill(LivingEnemies().front());
  auto byId = std::make_shared<CSON>();
  byId->SetString("WaveId", "nowhere");
  EXPECT_TRUE(battletest::RunBounded(manager->SendCustomMessage("DoNextWave", byId)));
  // No unit of the second wave could stand: it is passed over at once.
  EXPECT_EQ(wave->waveIndex, 2);
  ASSERT_EQ(wave->_waveUnitStatus.size(), 3u);
  ASSERT_EQ(wave->_waveUnitStatus[1].units.size(), 1u);
  EXPECT_EQ(wave->_waveUnitStatus[1].units[0].Status, CB_FieldBuff_General::CUnitStatus::EStatus::NOT_SPAWNED);
  EXPECT_EQ(wave->_waveUnitStatus[0].units.size(), 2u) << "the repeated wave adds its units to its set";
  Kill(LivingEnemies().front());
  for (int i = 0; i < 50 && manager->gamePhase() != CB_Manager::EGamePhase::ENDED; ++i) Step();
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
}

TEST_F(WaveModeTest, AUnitsDeathActionDecidesTheBattle) {
  BuildScene("field_plains");
  LevelParam("_Level_C1S1", R"({Wave: {Wave: [{Units: [{Id: _Enemy_Wolf, LocationId: Enemy}, {Id: _Enemy_Wolf, LocationId: Enemy}]}]}})");
  SetUpOnly(Param());
  auto enemy = LivingEnemies().front();
  enemy->m_status->SetString("OnDeadAction", "PlayerLose");
  enemy->CleanAllCachedStatus();
  Kill(enemy);
  for (int i = 0; i < 50 && manager->gamePhase() != CB_Manager::EGamePhase::ENDED; ++i) Step();
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::LOSE);
}

TEST_F(WaveModeTest, TheSavedPlaceResumesAndDropsIdsThatNameNoUnit) {
  BuildScene("field_plains");
  SetUpOnly(Param());
  auto* wave = Wave();
  ASSERT_NE(wave, nullptr);
  Kill(LivingEnemies().front());
  auto record = manager->TrueWorldData()->GetFieldBuff("Wave");
  auto state = record->GetCurrentState();
  auto units = CSON::New();
  for (int32_t id : {0, -4, wave->waveUnits.front()}) {
    auto e = CSON::Element::New();
    e->Int(id);
    units->Push(e);
  }
  state.m_param->SetArray("_waveUnits", units);
  auto copy = std::make_shared<CB_FieldBuffData>();
  copy->ResumeState(state);
  auto* resumed = dynamic_cast<CB_FieldBuff_Wave*>(copy->m_buff().get());
  ASSERT_NE(resumed, nullptr);
  EXPECT_NE(resumed, wave);
  EXPECT_EQ(resumed->waveIndex, wave->waveIndex);
  EXPECT_EQ(resumed->spawnedIndex, wave->spawnedIndex);
  EXPECT_EQ(resumed->waveUnits, std::vector<int32_t>{wave->waveUnits.front()});
  EXPECT_EQ(resumed->_waveUnitStatus.size(), wave->_waveUnitStatus.size());
  EXPECT_EQ(resumed->EndGameBattleStatus()->ToJsonString(), wave->EndGameBattleStatus()->ToJsonString());
}

// A wave that names a scene reloads the stage: until it has come, its units are still to come (the
// battle is not won meanwhile); the battle set up again from the save meets the wave with the
// player's team it had, and only one turn loop runs on.
TEST_F(WaveModeTest, AStageReloadKeepsTheBattleOpenUntilItsWaveComes) {
  BuildScene("field_plains");
  LevelParam("_Level_C1S1", R"({Wave: {Wave: [{Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]},
      {SceneName: field_plains, Units: [{Id: _Enemy_Golem, LocationId: Enemy}]}]}})");
  engine::LogCapture log;
  SetUpOnly(Param());
  Kill(LivingEnemies().front());
  ASSERT_NE(Wave(), nullptr);
  EXPECT_EQ(Wave()->waveIndex, 1);
  EXPECT_EQ(EnemiesLeft(), 1) << "the wave of the reload is still to come";
  for (int frame = 0; frame < 600 && log.Count(engine::LogType::Log, "Wave 2/2 starts") == 0; ++frame) {
    Step();
    if (manager->gamestate_saving) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(log.Count(engine::LogType::Log, "The stage reloads for wave 2 in field_plains"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Log, "Wave 2/2 starts with 1 of 1 units"), 1u);
  EXPECT_NE(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
  ASSERT_NE(Wave(), nullptr);
  EXPECT_EQ(Wave()->waveIndex, 1);
  EXPECT_EQ(LivingEnemies().size(), 1u);
  StepFrames(60);
  EXPECT_EQ(log.Count(engine::LogType::Error, "The turn queue is empty"), 0u);
}

TEST(WaveDisplay, NumbersCountPerSceneBlock) {
  struct Case {
    std::string waves;
    std::vector<std::pair<int, int>> shown;
  };
  for (const Case& c : std::vector<Case>{
           {"[{SceneName: a}, {}, {}, {SceneName: b}, {}, {}]", {{1, 3}, {2, 3}, {3, 3}, {1, 3}, {2, 3}, {3, 3}}},
           {"[{SceneName: a}, {}, {}]", {{1, 3}, {2, 3}, {3, 3}}},
       }) {
    auto param = CSON::LoadCSONByYaml(YAML::Load("{Wave: {WaveAnimationMode: PER_SCENE, Wave: " + c.waves + "}}"));
    auto record = std::make_shared<CB_FieldBuffData>();
    record->m_fieldBuffTypeName = "Wave";
    record->m_param = param;
    auto* wave = dynamic_cast<CB_FieldBuff_Wave*>(record->m_buff().get());
    ASSERT_NE(wave, nullptr);
    for (size_t i = 0; i < c.shown.size(); ++i) {
      wave->waveIndex = static_cast<int32_t>(i);
      EXPECT_EQ(wave->getWaveDisplayNumber(), c.shown[i]) << c.waves << " wave " << i;
    }
  }
}

TEST(WaveEntry, NewUnitsEnterNearestFirstFromThePlayer) {
  const std::vector<CGridVector> units{CGridVector(1, 0), CGridVector(5, 0), CGridVector(2, 0)};
  EXPECT_EQ(CB_FieldBuff_Wave::NearestOrder(units, {CGridVector(0, 0)}), (std::vector<int32_t>{0, 2, 1}));
  // Without a player the first new unit starts.
  EXPECT_EQ(CB_FieldBuff_Wave::NearestOrder({CGridVector(5, 0), CGridVector(1, 0), CGridVector(4, 0)}, {}),
            (std::vector<int32_t>{0, 2, 1}));
}

}  // namespace
