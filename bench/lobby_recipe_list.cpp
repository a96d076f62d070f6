// Rebuilding the forge's recipe list over a recipe table of 500 recipes, as the list page does
// when it opens or a forge changes what the player holds: every row sorted into its tab by the
// blueprints, history and running requests, the current tab's cards grouped by furnace level and
// the list's column of levels laid out, its visible cards taken from the page's own pool. One rebuild must stay under
// 3 ms; the mean and the longest rebuild are the counters, and a rebuild over the bound, or one
// that shows no card, is reported as an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/FreshClientWorld.h"
#include "bench/SpeedGoals.h"
#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "data/CRecipeData.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"

namespace {

void BM_RecipeListOf500Recipes(benchmark::State& state) {
  benchworld::FreshClientWorld world;
  // The sample's tables and the forge page's template.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  world.Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));

  // The sample's recipes copied under new ids, over ten furnace levels, up to 500 rows.
  auto& recipes = CDatabase::Recipe();
  recipes.Load();
  if (!recipes.Database || recipes.Database->AllRows.empty()) {
    state.SkipWithError("the sample has no recipes");
    return;
  }
  auto& rows = recipes.Database->AllRows;
  const size_t sample = rows.size();
  for (size_t i = sample; i < 500; ++i) {
    auto copy = std::make_shared<CRecipeData>(*rows[i % sample]);
    copy->m_id = "_Recipe_ListBench_" + std::to_string(i);
    copy->m_furnaceLevel = static_cast<int32_t>(i % 10) + 1;
    rows.push_back(copy);
    recipes.Cache.Put(copy->m_id, copy);
  }

  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ForgePage");
  if (!tpl) {
    state.SkipWithError("the forge page's template does not load");
    return;
  }
  engine::GameObject* page = tpl->Instantiate(CGlobalManager::Instance()->transform());
  CL_ForgeRequest_ItemList* list = page->GetComponentInChildren<CL_ForgeRequest_ItemList>(true);
  if (!list) {
    state.SkipWithError("the forge page has no recipe list");
    return;
  }
  engine::Engine::Step(0.016f);

  double totalMs = 0, worstMs = 0;
  size_t cards = 0;
  for (auto _ : state) {
    const auto t0 = benchworld::Clock::now();
    list->SetItemList();
    const double ms = benchworld::Ms(benchworld::Clock::now() - t0);
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
    cards = list->CardRecipes().size();
  }
  const double meanMs = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0.0;
  state.counters["mean_rebuild_ms"] = meanMs;
  state.counters["worst_rebuild_ms"] = worstMs;
  state.counters["recipes"] = static_cast<double>(rows.size());
  state.counters["cards"] = static_cast<double>(cards);
  if (cards == 0) state.SkipWithError("the rebuilt list shows no card");
  else if (benchgoals::SpeedGoalsHeld() && meanMs >= 3.0) state.SkipWithError("a rebuild took 3 ms or more");
  engine::GameObject::Destroy(page);
  recipes.Unload();
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}
BENCHMARK(BM_RecipeListOf500Recipes)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
