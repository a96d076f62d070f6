// The turn loop of a battle's logic alone (no views, no UI): a four-versus-six battle whose
// units take fixed turns (each strikes the first foe standing and waits its delay) for 100
// turns, and one ProcessDelay step over a queue of twelve units.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "battle/core/CB_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "bench/SpeedGoals.h"
#include "core/crypto/CGlobalID.h"
#include "core/cson/CSON.h"
#include "engine/object/GameObject.h"

namespace {

// A view whose turn is fixed: strike the first foe standing, then wait the unit's delay.
class FixedTurnView : public IB_UnitView {
 public:
  // The view keeps the id and looks the unit up again on each turn. The manager is not owned and
  // must outlive the turns played through this view.
  FixedTurnView(CB_Manager* manager, int32_t id) : manager_(manager), id_(id) {}
  void _BaseOnCreate() override {}
  engine::IEnumerator _BaseOnTick() override { return nullptr; }
  engine::IEnumerator _BaseOnTickEnd() override { return nullptr; }
  engine::IEnumerator _BaseSelfTurnStart(std::shared_ptr<CB_TurnData>) override { return nullptr; }
  engine::IEnumerator _BaseSelfTurnEnd(std::shared_ptr<CB_TurnData>) override { return nullptr; }
  // This is a plain function and not a coroutine: the whole turn is played during the call, and
  // the empty enumerator it returns leaves nothing to step through.
  engine::IEnumerator _Turn(std::shared_ptr<CB_TurnData>) override {
    auto* world = manager_->TrueWorldData();
    auto unit = world->GetUnitObject(id_);
    const EB_Team foe = unit->m_team == EB_Team::Player1 ? EB_Team::Enemy : EB_Team::Player1;
    for (int32_t id : world->GetTeamStatus(foe)->m_units) {
      auto target = world->GetUnitObject(id);
      // The team's list may name units that are gone or dead, so these are passed over and the
      // strike lands on the first one alive.
      if (!target || !target->IsAlive()) continue;
      // One point of damage per turn against 100000 health: even if all 100 strikes hit the same
      // unit, it would not fall, so the strikes do not end the battle early.
      target->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(id_, 1, EB_DamageType::REAL_DAMAGE, false), nullptr,
                                                     EB_EffectSource::CARD));
      break;
    }
    unit->m_delay.AtlerDelayToTail(unit->unitData->m_baseDelay);
    // Counted once per turn, also when no foe was left to strike.
    ++turns;
    return nullptr;
  }
  engine::IEnumerator OnSingleAction(std::shared_ptr<CB_TurnData>, std::shared_ptr<CB_ActionNode>,
                                     std::shared_ptr<CB_Skill>) override {
    return nullptr;
  }
  EUnitPhase unitPhase() const override { return EUnitPhase::TURN; }
  void UpdateHud(const std::shared_ptr<CB_UnitObject>&) override {}
  // One count shared by all views, so the benchmark can stop on the turns of the whole battle. It
  // carries over between battles and must be set to zero before each.
  static inline int turns = 0;

 private:
  CB_Manager* manager_;
  int32_t id_;
};

std::shared_ptr<CB_UnitData> Record(int32_t delay) {
  auto record = std::make_shared<CB_UnitData>();
  record->m_id = "_Unit_Bench";
  record->m_hpMax = 100000;
  record->m_baseDelay = delay;
  record->m_param = std::make_shared<CSON>();
  return record;
}

void BM_FourVersusSixHundredTurns(benchmark::State& state) {
  double totalMs = 0.0;
  int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* go = engine::GameObject::Create("Battle");
    auto* manager = go->AddComponent<CB_Manager>();
    manager->gameSpeed = CB_Manager::EGameSpeed::S4;
    auto* world = manager->TrueWorldData();
    for (int i = 0; i < 10; ++i) {
      const EB_Team team = i < 4 ? EB_Team::Player1 : EB_Team::Enemy;
      // The delays differ by 7 from unit to unit, from 90 for the first to 153 for the tenth. All
      // stand on the same spot, as the fixed turn does not look at positions.
      auto unit = world->SpawnUnit(Record(90 + 7 * i), nullptr, CGridVector(), CRotation(), team, -1, "");
      // Puts the fixed view under the unit's id before the loop is made, so the turns run without
      // a real view or any input.
      manager->m_unitView[unit->m_id] = std::make_shared<FixedTurnView>(manager, unit->m_id);
    }
    FixedTurnView::turns = 0;
    engine::IEnumerator loop = manager->GameLoop();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    // Steps the loop by hand until 100 turns are played or the loop ends by itself. The count is
    // checked only between steps.
    while (FixedTurnView::turns < 100 && loop.MoveNext()) {
    }
    // Timed with a clock of its own besides the library's, because the goal below needs a mean
    // that the code can read.
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++runs;
    state.PauseTiming();
    engine::Object::DestroyImmediate(go);
    const int played = FixedTurnView::turns;
    // The timer runs again before the check, so every way out of this iteration leaves it running,
    // as the library expects at the end of a round.
    state.ResumeTiming();
    if (played < 100) {
      state.SkipWithError(("the battle ended before 100 turns: " + std::to_string(played) + " turns").c_str());
      return;
    }
  }
  // The goal: 100 turns of the battle's logic in under 1 ms on average.
  const double meanMs = runs > 0 ? totalMs / static_cast<double>(runs) : 0.0;
  state.counters["mean_ms"] = meanMs;
  // The mean is reported in any case, but it fails the run only when the speed goals are held. A
  // mean of exactly 1 ms counts as too slow.
  if (benchgoals::SpeedGoalsHeld() && meanMs >= 1.0) state.SkipWithError("100 turns took 1 ms or more on average");
}
BENCHMARK(BM_FourVersusSixHundredTurns)->Unit(benchmark::kMillisecond);

void BM_ProcessDelayTwelveUnits(benchmark::State& state) {
  CGlobalID ids;
  CB_WorldData::UnitList queue;
  for (int i = 0; i < 12; ++i) {
    auto unit = std::make_shared<CB_UnitObject>(Record(100));
    unit->m_id = CGlobalID::Get();
    queue.push_back(unit);
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Sets the delays anew before each step, so every iteration measures the same queue: 5400,
    // 6300 and so on up to 5400 + 11 * 900 = 15300. This is done with the timer paused, so only
    // ProcessDelay is measured.
    for (size_t i = 0; i < queue.size(); ++i) queue[i]->m_delay.m_fineDelay = 5400 + static_cast<int32_t>(i) * 900;
    state.ResumeTiming();
    benchmark::DoNotOptimize(CB_Manager::ProcessDelay(queue));
  }
}
BENCHMARK(BM_ProcessDelayTwelveUnits)->Unit(benchmark::kMicrosecond);

}  // namespace
