// The lottery page's data over the pool list: a reload of ten pools of 300 items each (the
// server's reply read, the pools cached and sorted, the menu, draw buttons, events, carousel cards
// and odds tables built from them) must stay under 20 ms of CPU; the odds tables of one 300-unit
// pool (every tier's and unit's chance as text) under 10 ms. A run over its bound, or one that
// builds nothing, is reported as an error.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/FreshClientWorld.h"
#include "bench/SpeedGoals.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "lobby/lottery/CGachaManager.h"
#include "lobby/lottery/CL_LotteryPage.h"
#include "net/CGameServer_Gacha.h"

namespace {

double LotteryBenchCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// 300 unit rows under new ids made from the sample's units, so every pool item is a known unit.
std::vector<std::string> LotteryBenchUnits(benchworld::FreshClientWorld& world) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  world.Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
  auto& units = CDatabase::Unit();
  units.Load();
  std::vector<std::string> ids;
  if (!units.Database || units.Database->AllRows.empty()) return ids;
  auto& rows = units.Database->AllRows;
  const size_t sample = rows.size();
  for (size_t i = 0; i < 300; ++i) {
    auto row = std::make_shared<CB_Database_UnitData>(*rows[i % sample]);
    row->m_id = "_Unit_LotteryBench_" + std::to_string(i);
    row->m_rarity = 3 + static_cast<int32_t>(i % 3);
    rows.push_back(row);
    units.Cache.Put(row->m_id, row);
    ids.push_back(row->m_id);
  }
  return ids;
}

// One pool as the server lists it: three rarity tiers sharing the items, the first items of each
// tier weighed double as its pick-ups, a single and a ten-draw button, and page parameters with
// featured units and a billboard.
nlohmann::json LotteryBenchPool(int index, const std::vector<std::string>& units) {
  nlohmann::json tiers = nlohmann::json::array();
  const int tierRates[] = {30, 150, 1000};
  const size_t perTier = units.size() / 3;
  for (int t = 0; t < 3; ++t) {
    nlohmann::json items = nlohmann::json::array();
    int rate = 0;
    for (size_t i = 0; i < perTier; ++i) {
      rate += i < 2 ? 20 : 10;
      items.push_back({{"rate", rate}, {"itemId", units[t * perTier + i]}});
    }
    tiers.push_back({{"rate", tierRates[t]}, {"pool", items}});
  }
  nlohmann::json price = nlohmann::json::array();
  for (int count : {1, 10})
    price.push_back({{"count", count},
                     {"price", nlohmann::json::array({{{"itemId", "_Item_GachaTicketChar_001"}, {"type", "item"},
                                                        {"quantity", std::to_string(count)}}})}});
  nlohmann::json param = {{"ordering", (index * 7) % 10},
                          {"billboard", "LotteryBillboard_Bench"},
                          {"promoUnit", nlohmann::json::array({units[0], units[1], units[2]})}};
  return {{"poolId", "gpBench" + std::to_string(index)},
          {"gachaType", "normal"},
          {"itemType", "unit"},
          {"timeStart", "0"},
          {"timeEnd", "0"},
          {"pool", tiers},
          {"price", price},
          {"param", param}};
}

void LotteryBenchBound(benchmark::State& state, double cpuMs, double bound, size_t built, const char* what) {
  const double mean = state.iterations() ? cpuMs / static_cast<double>(state.iterations()) : 0;
  state.counters["built"] = static_cast<double>(built);
  state.counters["cpu_ms"] = mean;
  if (built == 0) state.SkipWithError("nothing was built");
  if (benchgoals::SpeedGoalsHeld() && mean > bound) {
    const std::string why = std::string(what) + " took " + std::to_string(mean) + " ms of CPU, more than " +
                            std::to_string(bound);
    state.SkipWithError(why.c_str());
  }
}

void BM_LotteryReloadOfTenPools(benchmark::State& state) {
  engine::Debug::SetEchoToStderr(false);
  CLog::CurrentLogLevel(CLog::LogLevel::Error);
  benchworld::FreshClientWorld world;
  const std::vector<std::string> units = LotteryBenchUnits(world);
  if (units.empty()) {
    state.SkipWithError("the sample has no units");
    return;
  }
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < 10; ++i) list.push_back(LotteryBenchPool(i, units));
  const std::string reply = nlohmann::json{{"maxDailyGacha", 35}, {"gachaList", list}}.dump();
  size_t built = 0;
  double cpuMs = 0;
  for (auto _ : state) {
    const double started = LotteryBenchCpuMs();
    auto decoded = CGameServer::CGacha::CAPI_GachaInfo::ReadReply(reply);
    if (!decoded) {
      state.SkipWithError("the reply was not read");
      return;
    }
    CGachaManager::GachaCache cache;
    for (const GachaData& pool : decoded->gachaList) cache.Cache(std::make_shared<GachaData>(pool));
    const auto sorted = CL_LotteryPage::SortPools(cache.GetAll());
    const auto menu = CL_LotteryPage::BuildMenu(sorted);
    const auto buttons = CL_LotteryPage::BuildButtons(sorted);
    const auto machines = CL_LotteryPage::BuildMachines(sorted);
    const auto events = CL_LotteryPage::BuildEvents(sorted);
    size_t cards = 0;
    for (const auto& pool : sorted) cards += CL_LotteryPage::BuildCards(*pool).size();
    built = menu.size() + buttons.size() + machines.size() + events.size() + cards;
    benchmark::DoNotOptimize(built);
    cpuMs += LotteryBenchCpuMs() - started;
  }
  LotteryBenchBound(state, cpuMs, 20.0, built, "the reload");
}
BENCHMARK(BM_LotteryReloadOfTenPools)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_LotteryOddsOf300Units(benchmark::State& state) {
  engine::Debug::SetEchoToStderr(false);
  CLog::CurrentLogLevel(CLog::LogLevel::Error);
  benchworld::FreshClientWorld world;
  const std::vector<std::string> units = LotteryBenchUnits(world);
  if (units.empty()) {
    state.SkipWithError("the sample has no units");
    return;
  }
  const std::string reply =
      nlohmann::json{{"maxDailyGacha", 35}, {"gachaList", nlohmann::json::array({LotteryBenchPool(0, units)})}}.dump();
  auto decoded = CGameServer::CGacha::CAPI_GachaInfo::ReadReply(reply);
  if (!decoded || decoded->gachaList.empty()) {
    state.SkipWithError("the reply was not read");
    return;
  }
  const std::vector<std::shared_ptr<GachaData>> pools{std::make_shared<GachaData>(decoded->gachaList[0])};
  size_t rows = 0;
  double cpuMs = 0;
  for (auto _ : state) {
    const double started = LotteryBenchCpuMs();
    const auto machines = CL_LotteryPage::BuildMachines(pools);
    rows = 0;
    if (auto* unitMachine = dynamic_cast<CL_LotteryPage::CharLotteryMachine*>(machines.front().get()))
      for (const auto& table : unitMachine->poolTables) rows += table.entries.size();
    benchmark::DoNotOptimize(rows);
    cpuMs += LotteryBenchCpuMs() - started;
  }
  LotteryBenchBound(state, cpuMs, 10.0, rows, "the odds list");
}
BENCHMARK(BM_LotteryOddsOf300Units)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
