// Merging a large "_forge" section: 500 running requests with their summaries, in plain and in
// table form, measured as the longest frame of the merge (the budget is a frame's share, 5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/FreshClientWorld.h"
#include "core/app/CGlobalManager.h"
#include "net/CGameServer_CForge.h"
#include "player/CPlayerInfo_CForge.h"

namespace {

using World = benchworld::FreshClientWorld;

// Builds the section text once per benchmark; MergeForge then feeds that same text to the merge 20
// times and keeps the slowest frame. In table form the first row names the columns and the later
// rows hold bare values, so the order in the heading and in the rows must change together.
std::string Section(int requests, bool tables) {
  nlohmann::json s = {{"clear", true}, {"forgeExp", 1200}, {"additionalForgeSlot", 2}};
  nlohmann::json plain = nlohmann::json::array();
  nlohmann::json table = nlohmann::json::array({{"id", "recipeId", "forgeType", "timeStart", "timeNeed", "quality", "weaponInvId"}});
  nlohmann::json summary = nlohmann::json::array();
  for (int i = 0; i < requests; ++i) {
    // Recipes repeat after 50, so 500 requests give ten to each recipe: request 123 uses
    // _Recipe_23. The summaries below cover the same 50 names.
    const std::string id = std::to_string(i), recipe = "_Recipe_" + std::to_string(i % 50);
    if (tables)
      table.push_back({id, recipe, "normal", "1893456000000", "1800000", i % 5, "w" + id});
    else
      plain.push_back({{"id", id}, {"recipeId", recipe}, {"forgeType", "prem"}, {"timeStart", "1893456000000"},
                       {"timeNeed", "1800000"}, {"quality", i % 5}, {"weaponInvId", "w" + id}});
  }
  for (int i = 0; i < 50; ++i)
    summary.push_back({{"recipeId", "_Recipe_" + std::to_string(i)}, {"product", "_Action_" + std::to_string(i)},
                       {"count", i}, {"quality2", i}});
  // Just one of the two keys is written, so a run exercises a single form.
  if (tables) s["requestTbl"] = table;
  else s["request"] = plain;
  s["summary"] = summary;
  s["summaryDaily"] = summary;
  s["summaryWeekly"] = summary;
  return s.dump();
}

void MergeForge(benchmark::State& state, bool tables) {
  World world;
  const std::string section = Section(500, tables);
  double worst = 0;
  for (auto _ : state) worst = std::max(worst, world.Run(CGlobalManager::GameServer()->Forge()->OnSaveModified(section)));
  // The world lives through all iterations, so the count must still be 500 after 20 merges; if
  // each had added its requests, it would be 10,000.
  if (CGlobalManager::PlayerInfo()->Forge()->GetAllForgeRequest().size() != 500) state.SkipWithError("not merged");
  state.counters["worst_frame_ms"] = worst;
}

void BM_MergeForgeSection500(benchmark::State& state) { MergeForge(state, false); }
void BM_MergeForgeSection500Tables(benchmark::State& state) { MergeForge(state, true); }
// The fixed number of iterations makes the worst frame a maximum over 20 merges in each run, which
// keeps runs comparable.
BENCHMARK(BM_MergeForgeSection500)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MergeForgeSection500Tables)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
