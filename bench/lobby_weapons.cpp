// The weapon pages' list work on a large collection: the deck editor's stacking, filtering,
// sorting and paging of 2,000 copies (budget 2 ms); the weapon inventory's walk of 2,000
// copies of the sample weapons in 15 ms slices with its stacking (budget 30 ms in all, no frame
// over the slice by much); the field guide's catalogue of 1,000 actions, filtered, searched and
// paged (budget 30 ms); the forge's recipe list of 500 recipes rebuilt into its tabs and cards
// (budget 3 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/FreshClientWorld.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "data/CRecipeData.h"
#include "data/ReadProto.h"
#include "engine/app/Resources.h"
#include "engine/loop/FrameBudget.h"
#include "engine/object/GameObject.h"
#include "engine/assets/ObjectTemplate.h"
#include "lobby/weapons/CL_WeaponFieldGuidePage.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "lobby/weapons/CWeaponSelectPage.h"
#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CWeaponInventory.h"

namespace {

// The sample design data under the client, set before the world starts so that its game settings
// load as in the shipped game.
struct BenchSampleRoot {
  BenchSampleRoot() { engine::Resources::SetRoot(CLIENT_RESOURCES_DIR); }
  ~BenchSampleRoot() { engine::Resources::SetRoot(""); }
};
// Base classes are constructed in the order listed and destroyed in reverse, so the root is set
// before FreshClientWorld's constructor runs and cleared only after its destructor ends. Swapping
// the two would start the world without the sample data.
struct World : BenchSampleRoot, benchworld::FreshClientWorld {};
using WeaponData = CWeaponSelectPage::WeaponData;
using Filter = CWeaponSelectPage_WeaponFilter;

// A made-up weapon row: rarities 1 to 5, SP costs 0 to 4, the four weapon classes in turn.
std::shared_ptr<CB_ActionData> BenchWeaponRow(int32_t i) {
  static const char* const kClasses[] = {"Book", "Bow", "Sword", "Wand"};
  auto row = std::make_shared<CB_ActionData>();
  row->m_desc->m_id = "_Action_Bench" + std::to_string(i);
  // Row 7 gets rarity 3, SP 2 and class Wand. Rarity and SP both come from i % 5, so SP is always
  // rarity minus one, and the mix of class and rarity repeats every 20 rows.
  row->m_desc->m_rarity = 1 + i % 5;
  row->m_desc->m_type = CB_ActionDescriptor::EType::WEAPON;
  row->m_desc->m_unitClass = engine::SlimList<std::string>{kClasses[i % 4]};
  row->m_SP = i % 5;
  auto param = std::make_shared<CSON>();
  // The inventory and forge runs pick the sample table's weapons by this same flag.
  param->SetBoolean("InvWeapon", true);
  row->m_param(std::move(param));
  return row;
}

// The filter panel's state without its template: a component on a bare object, as the rules read
// only its choices.
Filter* BenchFilter(engine::GameObject*& holder) {
  // The component sits on holder, so the caller keeps holder for as long as it uses the returned
  // filter and destroys it afterwards.
  holder = engine::GameObject::Create("BenchFilter");
  Filter* f = holder->AddComponent<Filter>();
  // The defaults go in before the callers add their own choices; a reset after those would undo
  // them.
  f->ResetToDefaultFilter();
  return f;
}

void BM_DeckListStackFilterSortPage2000(benchmark::State& state) {
  World world;
  engine::GameObject* holder = nullptr;
  Filter* filter = BenchFilter(holder);
  // Four of the five rarities, sorted by rarity then SP, descending.
  for (int32_t r = 2; r <= 5; ++r) filter->RarityDic[r] = Filter::OnOffStatus::On;
  filter->AscendingSort(false);
  filter->RarityOrderingState(Filter::OnOffStatus::On);
  filter->SpSpendOrderingState(Filter::OnOffStatus::On);
  // 200 weapons with ten copies each in mixed qualities.
  std::vector<std::shared_ptr<CB_ActionData>> rows;
  for (int32_t i = 0; i < 200; ++i) rows.push_back(BenchWeaponRow(i));
  std::vector<WeaponData> copies;
  // c % 200 picks the row and c % 5 the quality. As 200 is a multiple of 5, copies 7, 207, 407 and
  // so on share both row 7 and quality 2; quality varies between weapons, not within one weapon's
  // ten copies.
  for (int32_t c = 0; c < 2000; ++c)
    copies.push_back(WeaponData{std::to_string(c), rows[static_cast<size_t>(c % 200)], static_cast<EWeaponQuality>(c % 5), 1});
  CWeaponSelectPage::FilterUse use;
  use.WeaponType = true;
  size_t shown = 0;
  for (auto _ : state) {
    auto list = CWeaponSelectPage::FilterAndSort(*filter, CWeaponSelectPage::StackWeaponData(copies), use);
    // Zero-based index of the last page. The empty case is split off because size() - 1 would wrap
    // around to a huge unsigned number. With pages of 10, for example, 40 entries give 3 and 41
    // give 4.
    const size_t last = list.empty() ? 0 : (list.size() - 1) / CWeaponSelectPage::PAGE_ITEM_COUNT;
    // Takes the third page, or the last one when the list is shorter than that.
    const size_t from = std::min(last, size_t{2}) * CWeaponSelectPage::PAGE_ITEM_COUNT;
    // Both ends are clamped to the list's size, so a partly filled last page is copied short and
    // an empty list yields an empty page instead of iterators past the end.
    std::vector<WeaponData> page(list.begin() + static_cast<std::ptrdiff_t>(std::min(from, list.size())),
                                 list.begin() + static_cast<std::ptrdiff_t>(std::min(from + CWeaponSelectPage::PAGE_ITEM_COUNT, list.size())));
    shown = page.size();
    benchmark::DoNotOptimize(page);
  }
  // Checked once after the timing, on the last pass: a filter that lets nothing through would
  // otherwise report a flattering time.
  if (shown == 0) state.SkipWithError("the page is empty");
  // Must come before the function returns, while world, declared first, is still alive.
  engine::Object::DestroyImmediate(holder);
}
BENCHMARK(BM_DeckListStackFilterSortPage2000)->Unit(benchmark::kMillisecond);

void BM_InventoryBuild2000InSlices(benchmark::State& state) {
  World world;
  world.Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
  std::vector<std::string> sample;
  // Rows lacking a descriptor or parameters are passed over, and a missing flag counts as false.
  for (const auto& row : CDatabase::Action().GetAllData())
    if (row && row->m_desc && row->m_param() && row->m_param()->GetBoolean("InvWeapon", false)) sample.push_back(row->m_desc->m_id);
  // This also guards the modulo by sample.size() below, which would divide by zero.
  if (sample.empty()) {
    state.SkipWithError("no sample weapons in " CLIENT_RESOURCES_DIR);
    return;
  }
  auto inventory = CGlobalManager::PlayerInfo()->WeaponInventory();
  for (int32_t c = 0; c < 2000; ++c) {
    CPlayerInfo::CWeaponInventory::SavedWeapon saved;
    // Ids run from 100000 to 101999, so no two copies share one. Copy 7 is "100007" with quality
    // 2.
    saved.InvId = std::to_string(100000 + c);
    saved.ActionId = sample[static_cast<size_t>(c) % sample.size()];
    saved.Quality = c % 5;
    inventory->CacheWeapon(saved);
  }
  double worst = 0, total = 0;
  size_t cards = 0;
  for (auto _ : state) {
    // Shared between this function and the coroutine that fills it while Run steps it. A new
    // vector for each pass keeps the copies of earlier passes out of the count checked below.
    auto copies = std::make_shared<std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>>>();
    double all = 0;
    const double frame = world.Run(CL_WeaponInventoryPage::CollectWeapons(std::make_shared<engine::FrameBudget>(CL_WeaponInventoryPage::kBuildSlice), copies), &all);
    // Stacking runs in one go outside the sliced walk, so it is timed here and added to the pass's
    // total; it does not enter worst_frame_ms.
    const auto start = benchworld::Clock::now();
    auto stacks = CL_WeaponInventoryPage::FilterStacks(nullptr, CL_WeaponInventoryPage::StackWeapons(*copies));
    all += benchworld::Ms(benchworld::Clock::now() - start);
    // Both counters keep the slowest of the passes, not a mean.
    worst = std::max(worst, frame);
    total = std::max(total, all);
    cards = stacks.size();
    if (copies->size() != 2000) state.SkipWithError("not every copy was collected");
  }
  if (cards == 0) state.SkipWithError("no cards");
  state.counters["worst_frame_ms"] = worst;
  state.counters["total_ms"] = total;
}
BENCHMARK(BM_InventoryBuild2000InSlices)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FieldGuideCatalogue1000(benchmark::State& state) {
  World world;
  engine::GameObject* holder = nullptr;
  Filter* filter = BenchFilter(holder);
  // Sword and Bow are the classes of rows whose i % 4 is 2 or 1, half of the 1,000.
  filter->WeaponTypeDic[Filter::WeaponType::Sword] = Filter::OnOffStatus::On;
  filter->WeaponTypeDic[Filter::WeaponType::Bow] = Filter::OnOffStatus::On;
  filter->RarityOrderingState(Filter::OnOffStatus::On);
  std::vector<std::shared_ptr<CB_ActionData>> rows;
  for (int32_t i = 0; i < 1000; ++i) rows.push_back(BenchWeaponRow(i));
  // Tests the character code of the id's last digit. '0' is 48, so the code is even exactly when
  // the digit is: row 12 counts as obtained, row 7 does not. The id must not be empty.
  auto obtained = [](const std::string& id) { return id.back() % 2 == 0; };
  double worst = 0;
  size_t shown = 0;
  for (auto _ : state) {
    auto entries = std::make_shared<std::vector<CL_WeaponFieldGuidePage::Entry>>();
    double all = 0;
    const double frame = world.Run(CL_WeaponFieldGuidePage::CollectCatalogue(rows, obtained, std::make_shared<engine::FrameBudget>(CL_WeaponFieldGuidePage::kBuildSlice), entries), &all);
    worst = std::max(worst, frame);
    // Sorts the collected entries in place before they are filtered. From here on the work counts
    // towards the benchmark's time but not towards worst_frame_ms.
    CL_WeaponFieldGuidePage::SortCatalogue(*entries);
    auto list = CL_WeaponFieldGuidePage::Search(CL_WeaponFieldGuidePage::FilterEntries(filter, *entries), "");
    const int32_t last = CL_WeaponFieldGuidePage::LastPage(static_cast<int32_t>(list.size()));
    const size_t from = static_cast<size_t>(std::min(last, 3) * CL_WeaponFieldGuidePage::PAGE_ITEM_COUNT);
    // Only the page's length is worked out. Clamping from to the list's size keeps the unsigned
    // subtraction from wrapping. With pages of 10, for example, 35 entries and from at 30 give 5.
    shown = std::min(list.size() - std::min(from, list.size()), static_cast<size_t>(CL_WeaponFieldGuidePage::PAGE_ITEM_COUNT));
    benchmark::DoNotOptimize(list);
  }
  if (shown == 0) state.SkipWithError("the page is empty");
  state.counters["worst_frame_ms"] = worst;
  engine::Object::DestroyImmediate(holder);
}
BENCHMARK(BM_FieldGuideCatalogue1000)->Unit(benchmark::kMillisecond)->Iterations(20);

// 500 recipes of the sample weapons beside the sample's own, read through the recipe table's own
// reader: the three categories in turn, furnace levels 1 to 10, a third show-locked.
bool BenchAppendRecipes(const std::vector<std::string>& products) {
  // The recipes are built as objects, written out with WriteProto and appended to the table in
  // that form. products must not be empty, as its size is a divisor below.
  CRecipeList list;
  static const char* const kCategories[] = {CRecipeData::CATEGORY_FURNACE, CRecipeData::CATEGORY_REPAIR, CRecipeData::CATEGORY_CHARWEAPON};
  for (int32_t i = 0; i < 500; ++i) {
    auto r = std::make_shared<CRecipeData>();
    r->m_id = "_Recipe_Bench" + std::to_string(i);
    // Type follows category: recipes with i % 3 of 0 are furnace ones in both, the other two
    // categories use the blueprint type.
    r->m_type = i % 3 == 0 ? CRecipeData::TYPE_FURNACE : CRecipeData::TYPE_BLURPRINT;
    r->m_category = kCategories[i % 3];
    r->m_time = "0:30";
    r->m_furnaceLevel = 1 + i % 10;
    r->m_product = products[static_cast<size_t>(i) % products.size()];
    r->m_material.push_back(CRecipeMaterialData{"_Item_Iron", 5, {}});
    r->m_coin = 500;
    // True when i % 3 is 1 or 2, which is 333 of the 500 recipes.
    r->m_showLockedIfNotObtained = i % 3 != 0;
    list.recipeList.push_back(std::move(r));
  }
  auto& table = CDatabase::Recipe();
  table.GetAllData();
  return table.Database && table.Database->AppendData(WriteProto(list, "_db_recipe_bench"), "_db_recipe_bench");
}

void BM_ForgeRecipeList500Rebuilt(benchmark::State& state) {
  World world;
  world.Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
  std::vector<std::string> products;
  for (const auto& row : CDatabase::Action().GetAllData())
    if (row && row->m_desc && row->m_param() && row->m_param()->GetBoolean("InvWeapon", false)) products.push_back(row->m_desc->m_id);
  // The order matters: the empty test short-circuits, so BenchAppendRecipes is never called
  // without products.
  if (products.empty() || !BenchAppendRecipes(products)) {
    state.SkipWithError("the recipes could not be added to the sample table");
    return;
  }
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ForgePage");
  // Each step passes a null on, so a missing template, a failed instantiation and a page without
  // the component all end in the one check below.
  engine::GameObject* page = tpl ? tpl->Instantiate(nullptr) : nullptr;
  CL_ForgeRequest_ItemList* list = page ? page->GetComponentInChildren<CL_ForgeRequest_ItemList>(true) : nullptr;
  if (!list) {
    state.SkipWithError("no recipe list in the forge page's template");
    return;
  }
  size_t listed = 0;
  for (auto _ : state) {
    // The same list object is filled on every pass, so passes after the first measure a rebuild
    // over existing contents.
    list->SetItemList();
    listed = 0;
    for (int32_t t = 0; t < CL_ForgeRequest_ItemList::kTabs; ++t) listed += list->TabRecipes(t).size();
  }
  // At least 500 rather than exactly 500, because the sample table's own recipes are listed too.
  // The sum restarts on each pass, so this judges the last one alone.
  if (listed < 500) state.SkipWithError("not every recipe was listed");
  state.counters["cards"] = static_cast<double>(list->CardRecipes().size());
  engine::Object::DestroyImmediate(page);
}
BENCHMARK(BM_ForgeRecipeList500Rebuilt)->Unit(benchmark::kMillisecond);

}  // namespace
