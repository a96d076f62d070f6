// The weapon inventory's list work over 2,000 weapon copies, as the shared weapon list does it when
// the inventory hands them over or its filter changes: the copies stacked by weapon (or not), the
// filter's choices (two qualities, ordered by rarity) applied and sorted, and the last page's 15
// cards taken; once filtering the stacks, once the cards of every copy. One pass must stay under 2 ms; the mean and the longest pass
// are the counters, and a pass over the bound, or one that lists nothing, is reported as an error.
// Beside it: the inventory page's build of the player's 2,000 copies, walked in 15 ms slices,
// under 30 ms in all; and the field guide's catalogue of 1,000 weapon rows, under 30 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/FreshClientWorld.h"
#include "bench/SpeedGoals.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "engine/loop/FrameBudget.h"
#include "engine/object/GameObject.h"
#include "lobby/weapons/CL_WeaponFieldGuidePage.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "lobby/weapons/CWeaponSelectPage.h"
#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"
#include "player/CPlayerInfo_CWeaponInventory.h"

namespace {

using InventoryPage = CL_WeaponInventoryPage;
using WeaponList = CWeaponSelectPage;
using Filter = CWeaponSelectPage_WeaponFilter;

void BM_WeaponListOf2000Copies(benchmark::State& state) {
  benchworld::FreshClientWorld world;
  // The sample's action table and the filter's template.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  world.Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));

  std::vector<std::string> weaponIds;
  for (const auto& row : CDatabase::Action().GetAllData())
    if (row && row->m_desc && (row->m_desc->m_type == CB_ActionDescriptor::EType::WEAPON ||
                               row->m_desc->m_type == CB_ActionDescriptor::EType::CHAR_WEAPON))
      weaponIds.push_back(row->m_desc->m_id);
  if (weaponIds.empty()) {
    state.SkipWithError("the sample has no weapons");
    return;
  }
  // 2,000 copies spread over the sample's weapons and the five qualities.
  std::vector<WeaponList::WeaponData> weapons;
  for (int i = 0; i < 2000; ++i) {
    const std::string& id = weaponIds[static_cast<size_t>(i) % weaponIds.size()];
    weapons.push_back(WeaponList::WeaponData{"w" + std::to_string(i), CDatabase::Action().GetData(id),
                                             static_cast<EWeaponQuality>((i / static_cast<int>(weaponIds.size())) % 5), 1});
  }
  WeaponList::FilterUse use;
  use.WeaponType = true;

  engine::GameObject* holder = engine::GameObject::Create("WeaponListBench");
  Filter* filter = Filter::AttachTo(holder->transform());
  if (!filter) {
    state.SkipWithError("the filter's template does not load");
    return;
  }
  filter->Setup(true);
  filter->QualityDic[static_cast<int32_t>(EWeaponQuality::GOOD)] = Filter::OnOffStatus::On;
  filter->QualityDic[static_cast<int32_t>(EWeaponQuality::PREFECT)] = Filter::OnOffStatus::On;
  filter->RarityOrderingState(Filter::OnOffStatus::On);
  filter->AscendingSort(false);

  // Argument 1 filters the stacks, 0 the one-card-per-copy list (the filter's choice not to stack).
  const bool stacked = state.range(0) != 0;
  if (!stacked) filter->ChooseStack(false);
  double totalMs = 0, worstMs = 0;
  size_t shownCount = 0, pageCards = 0;
  for (auto _ : state) {
    const auto t0 = benchworld::Clock::now();
    std::vector<WeaponList::WeaponData> copies = stacked ? WeaponList::StackWeaponData(weapons) : weapons;
    std::vector<WeaponList::WeaponData> shown = WeaponList::FilterAndSort(*filter, copies, use);
    const int32_t last = std::max(0, (static_cast<int32_t>(shown.size()) - 1) / WeaponList::PAGE_ITEM_COUNT);
    const size_t from = static_cast<size_t>(last) * WeaponList::PAGE_ITEM_COUNT;
    std::vector<WeaponList::WeaponData> page(shown.begin() + static_cast<std::ptrdiff_t>(std::min(from, shown.size())),
                                             shown.begin() + static_cast<std::ptrdiff_t>(std::min(from + WeaponList::PAGE_ITEM_COUNT, shown.size())));
    const double ms = benchworld::Ms(benchworld::Clock::now() - t0);
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
    shownCount = shown.size();
    pageCards = page.size();
    benchmark::DoNotOptimize(copies.data());
  }
  const double meanMs = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0.0;
  state.counters["mean_pass_ms"] = meanMs;
  state.counters["worst_pass_ms"] = worstMs;
  state.counters["cards_shown"] = static_cast<double>(shownCount);
  state.counters["last_page_cards"] = static_cast<double>(pageCards);
  if (shownCount == 0 || pageCards == 0) state.SkipWithError("the filtered list shows nothing");
  else if (benchgoals::SpeedGoalsHeld() && meanMs >= 2.0) state.SkipWithError("a pass took 2 ms or more");
  engine::GameObject::Destroy(holder);
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}
BENCHMARK(BM_WeaponListOf2000Copies)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(0)->Iterations(200);

// The sample's weapon rows of the action table, loaded from the built tables.
std::vector<std::shared_ptr<CB_ActionData>> WeaponListBenchWeaponRows(benchworld::FreshClientWorld& world) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  world.Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
  std::vector<std::shared_ptr<CB_ActionData>> rows;
  for (const auto& row : CDatabase::Action().GetAllData())
    if (row && row->m_desc && (row->m_desc->m_type == CB_ActionDescriptor::EType::WEAPON ||
                               row->m_desc->m_type == CB_ActionDescriptor::EType::CHAR_WEAPON))
      rows.push_back(row);
  return rows;
}

void BM_WeaponInventoryBuildOf2000Copies(benchmark::State& state) {
  benchworld::FreshClientWorld world;
  const auto rows = WeaponListBenchWeaponRows(world);
  if (rows.empty()) {
    state.SkipWithError("the sample has no weapons");
    return;
  }
  auto inventory = CGlobalManager::PlayerInfo()->WeaponInventory();
  for (int i = 0; i < 2000; ++i) {
    CPlayerInfo::CWeaponInventory::SavedWeapon saved;
    saved.InvId = "w" + std::to_string(i);
    saved.ActionId = rows[static_cast<size_t>(i) % rows.size()]->m_desc->m_id;
    saved.Quality = i % 5;
    inventory->CacheWeapon(saved);
  }
  double worst = 0, slowest = 0;
  size_t collected = 0, cards = 0;
  for (auto _ : state) {
    auto weapons = std::make_shared<std::vector<WeaponList::WeaponData>>();
    const auto t0 = benchworld::Clock::now();
    double walkMs = 0;
    worst = std::max(worst, world.Run(InventoryPage::CollectWeapons(std::make_shared<engine::FrameBudget>(InventoryPage::kBuildSlice), weapons), &walkMs));
    // The shared list's stacking of what the walk hands it.
    std::vector<WeaponList::WeaponData> copies = WeaponList::StackWeaponData(*weapons);
    slowest = std::max(slowest, benchworld::Ms(benchworld::Clock::now() - t0));
    collected = weapons->size();
    cards = copies.size();
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["total_ms"] = slowest;
  state.counters["copies"] = static_cast<double>(collected);
  if (collected != 2000 || cards == 0) state.SkipWithError("the build does not hold the 2,000 copies");
  else if (benchgoals::SpeedGoalsHeld() && slowest >= 30.0) state.SkipWithError("the build took 30 ms or more");
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}
BENCHMARK(BM_WeaponInventoryBuildOf2000Copies)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WeaponFieldGuideCatalogueOf1000(benchmark::State& state) {
  benchworld::FreshClientWorld world;
  const auto sample = WeaponListBenchWeaponRows(world);
  if (sample.empty()) {
    state.SkipWithError("the sample has no weapons");
    return;
  }
  // 1,000 field guide rows made from the sample's weapons under new ids; the player owns every
  // other one.
  std::vector<std::shared_ptr<CB_ActionData>> rows;
  std::set<std::string> owned;
  for (int i = 0; i < 1000; ++i) {
    auto row = std::make_shared<CB_ActionData>(*sample[static_cast<size_t>(i) % sample.size()]);
    row->m_desc = std::make_shared<CB_ActionDescriptor>(*row->m_desc);
    row->m_desc->m_id = "_Action_GuideBench_" + std::to_string(i);
    row->m_desc->m_rarity = i % 5 + 1;
    auto param = std::make_shared<CSON>();
    param->SetBoolean("InvWeapon", true);
    row->m_param(param);
    if (i % 2 == 0) owned.insert(row->m_desc->m_id);
    rows.push_back(std::move(row));
  }
  double totalMs = 0, worstMs = 0;
  size_t entries = 0;
  for (auto _ : state) {
    const auto t0 = benchworld::Clock::now();
    auto catalogue = CL_WeaponFieldGuidePage::Catalogue(rows, [&](const std::string& id) { return owned.count(id) > 0; });
    auto shown = CL_WeaponFieldGuidePage_WeaponSelect::FilterEntries(nullptr, catalogue);
    const double ms = benchworld::Ms(benchworld::Clock::now() - t0);
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
    entries = shown.size();
  }
  const double meanMs = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0.0;
  state.counters["mean_ms"] = meanMs;
  state.counters["worst_ms"] = worstMs;
  state.counters["entries"] = static_cast<double>(entries);
  if (entries != 1000) state.SkipWithError("the catalogue does not hold the 1,000 rows");
  else if (benchgoals::SpeedGoalsHeld() && meanMs >= 30.0) state.SkipWithError("the catalogue took 30 ms or more");
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}
BENCHMARK(BM_WeaponFieldGuideCatalogueOf1000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
