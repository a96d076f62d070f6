// The unit catalogue of the field guide over a unit table of 500 collectable units, half of them
// owned: the shared unit select page set up with the catalogue as its source (the rows read, each
// paired with the player's unit, sorted, filtered and laid into the grid) and shown. The whole,
// over the frames it takes, must be done within 50 ms; the whole time and the longest frame are
// the counters, and a run over the bound, or one whose grid misses units, is reported as an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/FreshClientWorld.h"
#include "bench/SpeedGoals.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/units/CL_UnitIndexPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"

namespace {

void BM_UnitCatalogueOf500Units(benchmark::State& state) {
  benchworld::FreshClientWorld world;
  // The sample's tables and the unit select page's template.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  world.Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));

  auto& units = CDatabase::Unit();
  units.Load();
  if (!units.Database || units.Database->AllRows.empty()) {
    state.SkipWithError("the sample has no units");
    return;
  }
  // 500 collectable rows made from the sample's units under new ids; the player owns every other.
  auto& rows = units.Database->AllRows;
  const size_t sample = rows.size();
  auto inventory = CGlobalManager::PlayerInfo()->UnitInventory();
  for (size_t i = 0; i < 500; ++i) {
    auto row = std::make_shared<CB_Database_UnitData>(*rows[i % sample]);
    row->m_id = "_Unit_CatalogueBench_" + std::to_string(i);
    auto param = std::make_shared<CSON>();
    param->SetBoolean("InvUnit", true);
    row->m_param(param);
    rows.push_back(row);
    units.Cache.Put(row->m_id, row);
    if (i % 2 == 0) {
      CPlayerInfo::CUnitInventory::SavedUnit saved;
      saved.InvId = "u-bench-" + std::to_string(i);
      saved.UnitId = row->m_id;
      inventory->CacheUnit(saved);
    }
  }
  // Only the new rows are collectable.
  for (size_t i = 0; i < sample; ++i) {
    auto param = std::make_shared<CSON>();
    param->SetBoolean("InvUnit", false);
    rows[i]->m_param(param);
  }

  world.Run(CUnitSelectPage::CreateInstance());
  if (!CUnitSelectPage::Instance()) {
    state.SkipWithError("the unit select page could not be made");
    return;
  }
  auto setUpAndShow = []() -> engine::IEnumerator {
    CUnitSelectPage::SetUpParam setup;
    setup.showEmpty = false;
    setup.teamIndex = -1;
    setup.ShouldCheckExploreFlag = false;
    setup.HideLevelSort = true;
    setup.ResetFilter = true;
    setup.UnitSourceFunc = [] { return CL_UnitIndexPage::Catalogue(); };
    CUnitSelectPage* select = CUnitSelectPage::Instance();
    engine::IEnumerator set = select->SetUp(std::move(setup));
    co_yield set;
    if ((select = CUnitSelectPage::Instance())) select->Show(true, false);
  };
  double worst = 0, slowest = 0;
  size_t shown = 0, owned = 0;
  for (auto _ : state) {
    double total = 0;
    worst = std::max(worst, world.Run(setUpAndShow(), &total));
    slowest = std::max(slowest, total);
    const auto& list = CUnitSelectPage::Instance()->CombinedList();
    shown = list.size();
    owned = static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const auto& d) { return d && d->Owned(); }));
    CUnitSelectPage::Instance()->Show(false, false);
  }
  state.counters["total_ms"] = slowest;
  state.counters["worst_frame_ms"] = worst;
  state.counters["units"] = static_cast<double>(shown);
  state.counters["owned"] = static_cast<double>(owned);
  if (shown != 500 || owned != 250)
    state.SkipWithError(("the grid holds " + std::to_string(shown) + " units, " + std::to_string(owned) + " owned").c_str());
  else if (benchgoals::SpeedGoalsHeld() && slowest >= 50.0) state.SkipWithError("the catalogue took 50 ms or more");
  units.Unload();
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}
BENCHMARK(BM_UnitCatalogueOf500Units)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
