// The store page's set-up from a catalogue of 2,000 products: the server's reply decoded, every
// product set up, the catalogue put in its order (by Ordering, then by its place in the reply)
// and the page's six lists built from it. The whole must stay under 30 ms of CPU; a run over
// that bound is reported as an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/FreshClientWorld.h"
#include "bench/SpeedGoals.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "lobby/store/CL_StorePage.h"
#include "lobby/store/CPurchaseManager.h"
#include "net/CGameServer_Purchase.h"

namespace {

using Catalogue = std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>>;

// A reply as the game server sends it: one row per product over the six tabs' categories, some
// with stock counters, price steps, store SKUs and accumulation thresholds.
std::string StoreBenchReply(int count) {
  const char* categories[] = {"IAP", "Pack", "Item", "Unit", "Accu", "MonthCard", "LifeCard", "Event"};
  nlohmann::json table = nlohmann::json::array();
  table.push_back({"productId", "category", "productType", "timeStart", "timeEnd", "price", "product", "param"});
  for (int i = 0; i < count; ++i) {
    const std::string id = "_Product_Bench_" + std::to_string(i);
    const std::string category = categories[i % 8];
    nlohmann::json price = nlohmann::json::array({{{"itemId", "_Item_GCoin_001"}, {"type", "item"}, {"quantity", 10 + i % 90}}});
    if (category == "IAP" || category == "MonthCard" || category == "LifeCard")
      price = nlohmann::json::array({{{"itemId", ""}, {"type", "iap"}, {"quantity", 600}, {"iap", "_IAP_Bench_" + std::to_string(i % 40)}}});
    nlohmann::json param = {{"ordering", (i * 7919) % 101}, {"Recommend", i % 5 == 0}};
    if (i % 3 == 0)
      param["stockItem"] = {{"ItemId", "_Counter_Bench_" + std::to_string(i)}, {"Type", "item"}, {"InvType", "REGULAR"}, {"Quantity", 5}};
    if (category == "Accu")
      param["requiredItem"] = {{"ItemId", "_Counter_MagicBarPurchase"}, {"Type", "item"}, {"InvType", "REGULAR"}, {"Quantity", 60 * (1 + i % 10)}};
    if (category == "Unit") param["UnitId"] = "_Unit_Aria";
    table.push_back({id, category, "Regular", "0", "0", price,
                     nlohmann::json::array({{{"itemId", "_Item_Herb"}, {"type", "item"}, {"quantity", 1 + i % 9}}}), param});
  }
  return nlohmann::json{{"allProductTbl", std::move(table)}}.dump();
}

void BM_StoreSetUpOf2000(benchmark::State& state) {
  engine::Debug::SetEchoToStderr(false);
  CLog::CurrentLogLevel(CLog::LogLevel::Error);
  benchworld::FreshClientWorld world;
  // The sample's item and unit tables, which every product's view record reads.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  const std::string reply = StoreBenchReply(2000);
  size_t listed = 0;
  double cpuMs = 0;
  auto cpuNow = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  };
  for (auto _ : state) {
    const double started = cpuNow();
    auto decoded = CGameServer::CPurchase::CAPI_fetchProduct::ReadReply(reply);
    if (!decoded) {
      state.SkipWithError("the reply was not read");
      return;
    }
    Catalogue catalogue;
    std::unordered_map<const CPurchaseManager::ProductInfo*, size_t> position;
    catalogue.reserve(decoded->allProduct.size());
    for (const auto& row : decoded->allProduct) {
      auto info = std::make_shared<CPurchaseManager::ProductInfo>();
      if (!row || !info->SetUp(*row)) continue;
      position[info.get()] = catalogue.size();
      catalogue.push_back(std::move(info));
    }
    std::sort(catalogue.begin(), catalogue.end(), [&](const auto& a, const auto& b) {
      if (a->Ordering != b->Ordering) return a->Ordering < b->Ordering;
      return position[a.get()] < position[b.get()];
    });
    const CL_StorePage::Lists lists = CL_StorePage::SortProducts(
        catalogue, [](const std::string& sku) { return sku.size() % 2 == 0; }, [](const std::string&) { return false; });
    listed = lists.currency.size() + lists.package.size() + lists.item.size() + lists.character.size() +
             lists.recommended.size() + lists.accumulation.size();
    benchmark::DoNotOptimize(listed);
    cpuMs += cpuNow() - started;
  }
  const double mean = state.iterations() ? cpuMs / static_cast<double>(state.iterations()) : 0;
  state.counters["listed"] = static_cast<double>(listed);
  state.counters["cpu_ms"] = mean;
  if (listed == 0) state.SkipWithError("no product was listed");
  if (benchgoals::SpeedGoalsHeld() && mean > 30.0) {
    const std::string why = "the set-up took " + std::to_string(mean) + " ms of CPU, more than 30";
    state.SkipWithError(why.c_str());
  }
}
BENCHMARK(BM_StoreSetUpOf2000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
