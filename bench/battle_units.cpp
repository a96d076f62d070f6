// A unit's keyed status queries (cached, and a derived key recomputed through 30 buffs) and the
// attach and detach of buffs, as previews and AI scoring call them many times a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/units/CB_UnitObject.h"
#include "core/crypto/CGlobalID.h"
#include "core/cson/CSON.h"

namespace {

// Adds 1 to every integer status that passes it, as the stat buffs do to the keys they change.
class BenchStatBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "BenchStat"; }
  void OnGetStatus(CSON::Element& output) override {
    if (output.Key() == "HpMax" || output.Key() == "Hp") output.Int(output.Int() + 1);
  }
};
CLIENT_REGISTER_BUFF(BenchStatBuff, "BenchStat");

std::shared_ptr<CB_UnitObject> UnitWithBuffs(int buffs) {
  auto record = std::make_shared<CB_UnitData>();
  record->m_id = "_Unit_Bench";
  record->m_hpMax = 1000;
  record->m_param = std::make_shared<CSON>();
  auto unit = std::make_shared<CB_UnitObject>(record);
  unit->m_id = CGlobalID::Get();
  for (int i = 0; i < buffs; ++i) unit->AttachBuff(unit, "BenchStat", nullptr);
  return unit;
}

void BM_StatusQueryCached(benchmark::State& state) {
  CGlobalID ids;
  auto unit = UnitWithBuffs(30);
  unit->GetStatusInt("HpMax");
  const int64_t before = benchsupport::Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(unit->GetStatusInt("HpMax"));
  state.counters["allocs/query"] = benchmark::Counter(static_cast<double>(benchsupport::Allocations() - before),
                                                      benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StatusQueryCached);

// The general form, which fills an element the caller returns to the pool.
void BM_StatusQueryCachedElement(benchmark::State& state) {
  CGlobalID ids;
  auto unit = UnitWithBuffs(30);
  unit->GetStatusInt("HpMax");
  const int64_t before = benchsupport::Allocations();
  for (auto _ : state) {
    CSON::ElementPtr e = unit->GetStatus("HpMax");
    benchmark::DoNotOptimize(e->Int());
    e->ReturnPool();
  }
  state.counters["allocs/query"] = benchmark::Counter(static_cast<double>(benchsupport::Allocations() - before),
                                                      benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StatusQueryCachedElement);

void BM_StatusQueryDerivedUncached30Buffs(benchmark::State& state) {
  CGlobalID ids;
  auto unit = UnitWithBuffs(30);
  for (auto _ : state) {
    unit->CleanAllCachedStatus();
    benchmark::DoNotOptimize(unit->GetStatusFloat("HpPercent"));
  }
}
BENCHMARK(BM_StatusQueryDerivedUncached30Buffs);

void BM_AttachDetach10000Pairs(benchmark::State& state) {
  CGlobalID ids;
  auto unit = UnitWithBuffs(30);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      auto record = unit->AttachBuff(unit, "BenchStat", nullptr);
      unit->DetachBuff(record);
    }
  }
}
BENCHMARK(BM_AttachDetach10000Pairs)->Unit(benchmark::kMillisecond);

}  // namespace
