// Building and warming the day's mission list of 1,000 missions of the counting kinds from the
// game settings, as the mission page asks for it: the build and the warm-up give the frame back
// once 15 ms have passed, so no frame may reach 20 ms, and the whole list must be ready within
// half a second. The longest frame and the whole time are the counters; a run over either
// bound is reported as an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/FreshClientWorld.h"
#include "bench/SpeedGoals.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "data/TablePartCodec.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"
#include "lobby/events/CMissionManager.h"

namespace {

using World = benchworld::FreshClientWorld;

std::string Settings(int count) {
  const char* categories[] = {"REGULAR", "DAILY", "WEEKLY", "ACHIEVEMENT"};
  nlohmann::json missions = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    nlohmann::json m = {{"Id", "_Mission_Bench_" + std::to_string(i)},
                        {"Category", categories[i % 4]},
                        {"Reward", {{{"ItemId", "_Item_GCoin_001"}, {"Type", "item"}, {"Quantity", 10}}}}};
    switch (i % 5) {
      case 0: m["Type"] = "Login"; break;
      case 1:
        m["Type"] = "Item";
        m["Mission"] = {{"InvType", "REGULAR"}, {"Items", {{{"ItemId", "_Item_Herb"}, {"Type", "item"}, {"Quantity", 5}}}}};
        break;
      case 2: m["Type"] = "UserLevel"; m["Mission"] = {{"Level", 10}}; break;
      case 3: m["Type"] = "UnitCount"; m["Mission"] = {{"Unique", true}, {"Count", 3}}; break;
      default: m["Type"] = "WeaponCount"; m["Mission"] = {{"Unique", false}, {"Count", 30}}; break;
    }
    if (i % 7 == 3) m["Unlock"] = {{{"Clear", "_Mission_Bench_" + std::to_string(i - 1)}}};
    missions.push_back(std::move(m));
  }
  return nlohmann::json{{"Missions", std::move(missions)}}.dump();
}

void BM_MissionListOf1000(benchmark::State& state) {
  engine::TempDir resources;
  World world;
  engine::Resources::SetRoot(resources.path());
  engine::Resources::ClearCache();
  engine::DataAsset asset;
  asset.name = CGameSetting::kAssetId;
  asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
      CGameSetting::kAssetId, TablePartCodec::Encode(CSON::FromJSON(Settings(1000))->ToStored(), CGameSetting::kAssetId)}));
  std::ofstream(std::filesystem::path(resources.path()) / "_db_gamesetting.asset", std::ios::binary) << engine::Resources::Encode(asset);
  CGameSetting::Init();

  double worst = 0, slowest = 0;
  size_t built = 0;
  for (auto _ : state) {
    CGlobalManager::Mission()->ClearCache();
    auto holder = std::make_shared<CMissionManager::GetMissionClass>();
    double total = 0;
    worst = std::max(worst, world.Run(CGlobalManager::Mission()->GetAllMission(holder), &total));
    slowest = std::max(slowest, total);
    built = holder->allMission ? holder->allMission->size() : 0;
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["total_ms"] = slowest;
  if (built != 1000) state.SkipWithError("the list does not hold the 1,000 missions");
  else if (benchgoals::SpeedGoalsHeld() && worst >= 20.0) state.SkipWithError("a frame reached 20 ms");
  else if (benchgoals::SpeedGoalsHeld() && slowest > 500.0) state.SkipWithError("the list took longer than 0.5 s");
  CGameSetting::Init();
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}
BENCHMARK(BM_MissionListOf1000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
