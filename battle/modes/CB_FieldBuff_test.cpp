// Field buffs in a battle: the order in which the battle calls their hooks, and the levels that
// are refused before a battle starts or run on defaults, each with a clear line in the log.
#include "battle/modes/CB_FieldBuff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "battle/modes/CB_FieldBuff_General.h"
#include "battle/modes/ModesTestSupport.h"
#include "engine/base/Debug.h"

namespace {

using battletest::SharedTrace;

// Writes every hook it hears into the shared trace, a run of the same hook once.
class HookTraceFieldBuff : public CB_FieldBuff_General {
 public:
  // The test finds this buff by this string: it is also the one passed to the registration below
  // and the one put into the level's m_type.
  std::string GetBuffClassName() const override { return "TestHookTrace"; }
  // Only the line just before is compared, so a hook that comes back after another line is written
  // again: OnTick, OnTick, OnUnitDead, OnTick leaves three lines. The scripted turns write their
  // hits into the same trace, and such a line ends a run too.
  static void Note(const std::string& line) {
    auto& lines = SharedTrace().lines;
    if (lines.empty() || lines.back() != line) SharedTrace().Add(line);
  }
  // The only override that also runs the base class's hook; the others replace it with the note.
  void OnSetup() override {
    CB_FieldBuff_General::OnSetup();
    Note("OnSetup");
  }
  void OnAttach() override { Note("OnAttach"); }
  // No coroutine, since it holds no co_yield: the note is written at the call itself, and the null
  // task stands for a phase without steps.
  engine::IEnumerator LoadScenePhase() override {
    Note("LoadScenePhase");
    return nullptr;
  }
  engine::IEnumerator OnAfterLoadScene() override {
    Note("OnAfterLoadScene");
    return nullptr;
  }
  void GetAssetIds(EDependencyMode, std::unordered_set<std::string>&) override { Note("GetAssetIds"); }
  void OnPhaseSpawnUnit() override { Note("OnPhaseSpawnUnit"); }
  void OnUnitSpawn(const UnitPtr&) override { Note("OnUnitSpawn"); }
  engine::IEnumerator OnTick() override {
    Note("OnTick");
    return nullptr;
  }
  // The event's name is part of the line, so two different events in a row are both kept.
  engine::IEnumerator OnCustomEvent(const std::string& name, const std::shared_ptr<CSON>&) override {
    Note("OnCustomEvent " + name);
    return nullptr;
  }
  void OnUnitDead(const UnitPtr&) override { Note("OnUnitDead"); }
  // The quotes keep an empty key visible in the trace.
  void OnGetStatus(const std::string& key, CSON&) override { Note("OnGetStatus '" + key + "'"); }
  void OnGetState() override { Note("OnGetState"); }
  std::shared_ptr<CSON> EndGameBattleStatus() override {
    Note("EndGameBattleStatus");
    return std::make_shared<CSON>();
  }
};
// The name has to equal the entry the test puts into m_type, or the level would name an unknown
// buff.
CLIENT_REGISTER_FIELD_BUFF(HookTraceFieldBuff, "TestHookTrace");

// Lies in the source tree, so an update run rewrites the file that is kept with the sources.
const std::filesystem::path kGolden = std::filesystem::path(CLIENT_SOURCE_DIR) / "battle" / "modes" / "testdata";

// A file that cannot be opened reads as an empty string, so a lost golden file shows up as a
// difference in the comparison.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FieldBuffBattleTest : public modestest::WaveBattleFixture {};

TEST_F(FieldBuffBattleTest, ALevelWithTwoFieldBuffsCallsThemInTheBattlesOrder) {
  BuildScene("field_plains");
  auto level = CDatabase::Level().GetData("_Level_C1S1");
  ASSERT_TRUE(level);
  // Setup is given the level by its id only, so the types have to be on the table's row before
  // RunBattle starts it.
  level->m_type = {"TestHookTrace", "Wave"};
  // One hit is enough for a kill: with HpMax 100 the script deals 100 / 1 + 1 = 101.
  Script(EB_Team::Player1, 1);
  auto param = Param();
  // The scene loading phases belong to the order too.
  param->loadscene = true;
  RunBattle(param);
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  // The trace keeps the hooks only, without the turns' hits.
  std::string text;
  // rfind from position 0 matches at the start of the line only. Lines are dropped after Note has
  // joined the runs, so OnTick, a hit and OnTick leave OnTick twice in a row in the text.
  for (const auto& line : SharedTrace().lines)
    if (line.rfind("hit ", 0) != 0 && line.rfind("event ", 0) != 0) text += line + "\n";
  const auto path = kGolden / "field_buff_hooks.txt";
  // The variable only has to be set, its value is not read. Such a run writes the file and returns
  // without comparing.
  if (std::getenv("CLIENT_UPDATE_GOLDEN")) {
    std::ofstream(path) << text;
    return;
  }
  EXPECT_EQ(text, ReadFile(path)) << "hook order differs from " << path;
}

// Each broken level in turn: refused before the battle starts, or played on its defaults to an
// end within a bound on game time; either way the log names what was wrong.
TEST_F(FieldBuffBattleTest, BrokenLevelsAreRefusedOrRunOnDefaultsWithALogLine) {
  // The param is YAML that replaces the level's parameters, refused is compared with setupFailed,
  // and logged is a piece of text the log must contain.
  struct Case {
    const char* name;
    std::vector<std::string> types;
    std::string param;
    bool refused;
    const char* logged;
  };
  const std::vector<Case> cases{
      {"unknown field buff", {"Wave", "NoSuchMode"}, "{}", true, "names an unknown field buff: NoSuchMode"},
      {"last wave action outside the list", {"Wave"}, "{LastWaveAction: Nowhere}", true, "LastWaveAction"},
      {"last wave action of the wrong kind", {"Wave"}, "{LastWaveAction: 3}", true, "LastWaveAction"},
      {"a reload in a level that forbids saving", {"Wave"},
       "{SaveGameState: false, Wave: {Wave: [{Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]}, {SceneName: field_forest}]}}",
       true, "reloads the stage in field_forest but the level forbids saving"},
      {"waves of the wrong kind", {"Wave"}, "{Wave: 3}", false, "Wave is of the wrong kind"},
      {"wave list of the wrong kind", {"Wave"}, "{Wave: {Wave: {}}}", false, "Wave.Wave is of the wrong kind"},
      {"a wave that is no object", {"Wave"}, "{Wave: {Wave: [7]}}", false, "is not a wave"},
      {"units of the wrong kind", {"Wave"}, "{Wave: {Wave: [{Units: x}]}}", false, "Units is of the wrong kind"},
      {"a threshold of the wrong kind", {"Wave"}, "{Wave: {Wave: [{UnitsLeftToSpawn: two, Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]}]}}",
       false, "UnitsLeftToSpawn is of the wrong kind"},
      {"an unknown wave type", {"Wave"}, "{Wave: {Wave: [{WaveType: Dragon}]}}", false, "WaveType names no value"},
      {"an unknown spawn area", {"Wave"}, "{Wave: {Wave: [{Units: [{Id: _Enemy_Wolf, LocationId: Nowhere}]}]}}", false,
       "Spawn Area not found: Nowhere"},
      {"an unknown unit", {"Wave"}, "{Wave: {Wave: [{Units: [{Id: _Enemy_None, LocationId: Enemy}]}]}}", false,
       "UnitId not found: _Enemy_None"},
  };
  BuildScene("field_plains");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto level = CDatabase::Level().GetData("_Level_C1S1");
    ASSERT_TRUE(level);
    // The row still holds the types of the case before, so the list starts empty.
    level->m_type = engine::SlimList<CompactString>();
    for (const auto& type : c.types) level->m_type.push_back(type);
    LevelParam("_Level_C1S1", c.param);
    // Made anew in each pass and before Setup, so a case cannot pass on a line logged by an
    // earlier one.
    engine::LogCapture log;
    CB_Manager* battle = manager;
    Script(EB_Team::Player1, 1);
    // All cases share one manager. What the last battle left running is stopped and its phase
    // reset first; a phase still at ENDED could end the wait below before the new battle has
    // stepped.
    battle->StopAllCoroutines();
    battle->ResetGamePhase();
    battle->StartCoroutine(battle->Setup(Param()));
    // Ten seconds of game time at most.
    for (int frame = 0; frame < 625 && battle->gamePhase() != CB_Manager::EGamePhase::ENDED; ++frame) Step();
    // A refused level has to reach ENDED as well; setupFailed is what tells it from a level that
    // was played.
    EXPECT_EQ(battle->gamePhase(), CB_Manager::EGamePhase::ENDED);
    EXPECT_EQ(battle->setupFailed(), c.refused);
    EXPECT_TRUE(log.Contains(c.logged)) << "no log line with: " << c.logged;
    StepFrames(2);
  }
}

}  // namespace
