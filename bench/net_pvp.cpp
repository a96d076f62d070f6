// The defence formation the PvP pages edit: cloning a full defence (five units with four cards
// each) and comparing the edited copy with the saved one, as the season manager does before it
// saves a new defence. Target: well under 20 µs for the pair.
#include <benchmark/benchmark.h>

#include <string>

#include "net/PVP.h"

namespace {

PVP::PVPDefenseHouse FullDefense() {
  PVP::PVPDefenseHouse house;
  for (int u = 0; u < 5; ++u) {
    PVP::PVPDefenseHouse_Unit unit;
    unit.InvId = "u-0000000000" + std::to_string(u);
    for (int c = 0; c < 4; ++c)
      unit.Cards.push_back({c % 2 ? PVP::PVPDefenseHouse_UnitCardType::SKILL : PVP::PVPDefenseHouse_UnitCardType::WEAPON,
                            c % 2 ? std::string() : "w-0000000000" + std::to_string(u * 4 + c)});
    unit.XOffset = u - 2;
    unit.YOffset = u % 2;
    house.Units.push_back(std::move(unit));
  }
  return house;
}

void BM_DefenseHouseCloneAndCompare(benchmark::State& state) {
  const PVP::PVPDefenseHouse saved = FullDefense();
  for (auto _ : state) {
    PVP::PVPDefenseHouse edited = saved.Clone();
    bool same = edited == saved;
    benchmark::DoNotOptimize(same);
    benchmark::DoNotOptimize(edited);
  }
}
BENCHMARK(BM_DefenseHouseCloneAndCompare);

void BM_DefenseHouseToJson(benchmark::State& state) {
  const PVP::PVPDefenseHouse saved = FullDefense();
  for (auto _ : state) {
    std::string json = saved.ToJson();
    benchmark::DoNotOptimize(json);
  }
}
BENCHMARK(BM_DefenseHouseToJson);

}  // namespace
