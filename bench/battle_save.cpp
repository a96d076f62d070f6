// The saved battle of a six-versus-six fight with forty buffs: its capture on the main thread,
// its serialisation (as the worker runs it), and reading it back onto a fresh manager as a resumed
// battle does before its first playable frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Manager_State.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "bench/SpeedGoals.h"
#include "core/cson/CSON.h"
#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"

namespace {

// A buff with a parameter object and a counter of its own, like most battle buffs carry.
class BenchSavedBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "BenchSaved"; }
  void OnGetStatus(CSON::Element& output) override {
    if (output.Key() == "Atk") output.Int(output.Int() + 2);
  }
};
CLIENT_REGISTER_BUFF(BenchSavedBuff, "BenchSaved");

// A unit of the sample design data, so that the resume finds its row as in the shipped game.
std::shared_ptr<CB_UnitData> Record(const char* id, int32_t delay) {
  auto record = std::make_shared<CB_UnitData>();
  record->m_id = id;
  record->m_hpMax = 5000;
  record->m_baseDelay = delay;
  record->m_param = std::make_shared<CSON>();
  return record;
}

// A battle in its loop: six units a side on a field, forty buffs among them.
struct SavedBattle {
  SavedBattle() {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    go = engine::GameObject::Create("Battle");
    manager = go->AddComponent<CB_Manager>();
    manager->ResetCardRandom(20260101);
    auto* world = manager->TrueWorldData();
    for (int i = 0; i < 12; ++i) {
      const EB_Team team = i < 6 ? EB_Team::Player1 : EB_Team::Enemy;
      auto unit = world->SpawnUnit(Record(i < 6 ? "_Unit_Aria" : "_Enemy_Wolf", 90 + 5 * i), nullptr, CGridVector(i < 6 ? 0 : 6, i % 6 - 3), CRotation(), team,
                                   -1, "");
      for (int b = 0; b < (i < 4 ? 4 : 3); ++b) {
        auto buffParam = std::make_shared<CSON>();
        buffParam->SetInt("Turns", 3 + b);
        buffParam->SetString("Source", "bench");
        unit->AttachBuff(unit, "BenchSaved", buffParam);
      }
    }
    manager->SetGamePhase(CB_Manager::EGamePhase::NEXT);
  }
  ~SavedBattle() { engine::Object::DestroyImmediate(go); }
  // The capture with the battle parameters that a battle set up from the stage select carries.
  std::shared_ptr<CB_Manager::State> Capture() const {
    auto state = manager->GetCurrentState();
    auto param = std::make_shared<CB_Manager::CBattleParam>();
    param->levelId = "_Level_Bench";
    param->chapterStageId = "_Stage_Bench";
    param->stagePass = "pass";
    param->param = std::make_shared<CSON>();
    state->_BattleParam = param;
    return state;
  }
  engine::GameObject* go;
  CB_Manager* manager;
};

void BM_CaptureSixVersusSixFortyBuffs(benchmark::State& state) {
  SavedBattle battle;
  for (auto _ : state) benchmark::DoNotOptimize(battle.manager->GetCurrentState());
}
BENCHMARK(BM_CaptureSixVersusSixFortyBuffs)->Unit(benchmark::kMicrosecond);

void BM_SerialiseTheCapture(benchmark::State& state) {
  SavedBattle battle;
  auto captured = battle.Capture();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string written = captured->ToBytes();
    bytes = written.size();
    benchmark::DoNotOptimize(written);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerialiseTheCapture)->Unit(benchmark::kMicrosecond);

// Reading the stored bytes and applying both halves of the resume on a new manager.
void BM_ReadAndResumeOnAFreshManager(benchmark::State& state) {
  std::string stored;
  {
    SavedBattle battle;
    stored = battle.Capture()->ToBytes();
  }
  auto nowUs = [] {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  double totalUs = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* go = engine::GameObject::Create("Battle");
    auto* manager = go->AddComponent<CB_Manager>();
    state.ResumeTiming();
    const double t0 = nowUs();
    CB_Manager::State read;
    std::string reason;
    if (!CB_Manager::State::FromBytes(stored, read, reason) || !read.ResumeState(*manager, reason)) {
      state.SkipWithError(("the stored battle does not resume: " + reason).c_str());
      break;
    }
    read.PostResumeState(*manager);
    totalUs += nowUs() - t0;
    ++runs;
    state.PauseTiming();
    // What is timed must be the whole battle: every unit back with its buffs.
    size_t units = 0, buffs = 0;
    for (EB_Team team : {EB_Team::Player1, EB_Team::Enemy})
      for (int32_t id : manager->TrueWorldData()->GetTeamStatus(team)->m_units)
        if (auto unit = manager->TrueWorldData()->GetUnitObject(id)) {
          ++units;
          buffs += unit->m_buff.size();
        }
    if (units != 12 || buffs != 40) {
      state.SkipWithError(("the resumed battle lacks units or buffs: " + std::to_string(units) + " units, " +
                           std::to_string(buffs) + " buffs").c_str());
      break;
    }
    state.ResumeTiming();
    state.PauseTiming();
    engine::Object::DestroyImmediate(go);
    state.ResumeTiming();
  }
  // The goal: a saved battle read and resumed in under 20 us on average. The library's first
  // probe of a few runs, the first of them cold, is too short to average and is not judged.
  const double meanUs = runs > 0 ? totalUs / static_cast<double>(runs) : 0.0;
  state.counters["mean_us"] = meanUs;
  if (benchgoals::SpeedGoalsHeld() && runs >= 100 && meanUs >= 20.0)
    state.SkipWithError("reading and resuming the saved battle took 20 us or more on average");
}
BENCHMARK(BM_ReadAndResumeOnAFreshManager)->Unit(benchmark::kMicrosecond);

}  // namespace
