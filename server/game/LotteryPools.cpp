/*
 * Builds the list of pools for a given moment, turns a pool into its JSON record and picks the
 * result of a single draw. Draw neither looks at the pool's time window nor takes payment, so a
 * caller picks a pool from All, asks OpenAt and handles the price itself. The seed is the only
 * state kept between calls; pools are built anew each time and draws leave nothing behind.
 */
#include "server/game/LotteryPools.h"

#include <algorithm>
#include <atomic>
#include <random>

#include <nlohmann/json.hpp>

namespace server {
namespace {

// Atomic, so that setting the seed while other threads draw is not a data race.
std::atomic<uint64_t> g_seed{20261228};

constexpr int64_t kDayMs = 24LL * 3600 * 1000;

}  // namespace

bool LotteryPools::Pool::OpenAt(int64_t nowMs) const {
  // A zero in either field switches off the whole window, not just that side, so a limited pool
  // needs both times set.
  if (timeStartMs == 0 || timeEndMs == 0) return true;
  // Both ends are inclusive: the pool is still open at exactly timeEndMs.
  return timeStartMs <= nowMs && nowMs <= timeEndMs;
}

// Limited windows are computed from nowMs, so they move along with it from call to call.
std::vector<LotteryPools::Pool> LotteryPools::All(int64_t nowMs) {
  std::vector<Pool> pools;
  // Tier bounds 30, 200 and 1000 are cumulative, giving chances of 3%, 17% and 80%. New bounds
  // must keep rising, or a tier can't be reached.
  pools.push_back(Pool{"gpUnit", "Regular", "unit", 0, 0,
                       {{30, {{1, "_Unit_Aria"}, {2, "_Unit_Dara"}}},
                        {200, {{1, "_Unit_Bram"}, {2, "_Unit_Cael"}, {3, "_Unit_Gwen"}}},
                        {1000, {{1, "_Unit_Eryk"}, {2, "_Unit_Fenn"}, {3, "_Unit_Hale"}}}},
                       {{1, "_Item_GachaTicketChar_001", 1}, {10, "_Item_GachaTicketChar_001", 10}},
                       R"({"ordering":1,"textSet":"Unit","canBuyPriceItem":true,"billboard":"LotteryBillboard_Unit",)"
                       R"("promoUnit":["_Unit_Aria","_Unit_Dara"]})"});
  pools.push_back(Pool{"gpWeapon", "Regular", "weapon", 0, 0,
                       {{50, {{1, "_Action_SlashPlus"}, {2, "_Action_BoltPlus"}}},
                        {1000, {{1, "_Action_Slash"}, {2, "_Action_Bash"}, {3, "_Action_Shot"}, {4, "_Action_Bolt"}}}},
                       {{1, "_Item_GachaTicketWeapon_001", 1}, {10, "_Item_GachaTicketWeapon_001", 10}},
                       R"({"ordering":2,"textSet":"Weapon","promoWeapon":["_Action_Slash","_Action_Bolt"]})"});
  // The step-up pool: its event panel sells one product per step once the draws reach it. It runs
  // for a fortnight around today, so its menu entry counts down.
  pools.push_back(Pool{"gpStepUp", "StepUp", "unit", nowMs - kDayMs, nowMs + 13 * kDayMs + 3600 * 1000,
                       {{60, {{1, "_Unit_Aria"}, {3, "_Unit_Dara"}}},
                        {300, {{1, "_Unit_Bram"}, {2, "_Unit_Cael"}, {3, "_Unit_Gwen"}}},
                        {1000, {{1, "_Unit_Eryk"}, {2, "_Unit_Fenn"}, {3, "_Unit_Hale"}}}},
                       {{1, "_Item_GachaTicketChar_001", 1}, {10, "_Item_GachaTicketChar_001", 10}},
                       R"({"ordering":3,"textSet":"StepUp","promoUnit":["_Unit_Dara"],"GachaEventType":"STEP",)"
                       R"("GachaEventData":{"TitleLzId":"Title","StepFlagId":"_Flag_StepUp_Draws",)"
                       R"("ButtonImageId":"LotteryStepUpButton","StepParam":[{"GachaRequire":0},)"
                       R"({"GachaRequire":10,"ZCoinPrice":50,"productId":"_Product_StepUp_1",)"
                       R"("Item":{"ItemId":"_Item_GachaTicketChar_001","ItemType":"item","ItemQuantity":5}},)"
                       R"({"GachaRequire":30,"ZCoinPrice":50,"productId":"_Product_StepUp_2","RequireProductId":"_Product_StepUp_1",)"
                       R"("Item":{"ItemId":"_Item_GachaTicketChar_001","ItemType":"item","ItemQuantity":5}},)"
                       R"({"GachaRequire":60,"ZCoinPrice":50,"StepType":"Highlight","productId":"_Product_StepUp_3",)"
                       R"("RequireProductId":"_Product_StepUp_2",)"
                       R"("Item":{"ItemId":"_Item_GachaTicketChar_001","ItemType":"item","ItemQuantity":10}},)"
                       R"({"GachaRequire":100,"ZCoinPrice":50,"productId":"_Product_StepUp_4","RequireProductId":"_Product_StepUp_3",)"
                       R"("Item":{"ItemId":"_Unit_Kira","ItemType":"unit","ItemQuantity":1}}]}})"});
  // A limited pool that closed a week ago: listed for nobody, drawn by nobody.
  pools.push_back(Pool{"gpKiraPickup", "Pickup", "unit", nowMs - 14 * kDayMs, nowMs - 7 * kDayMs,
                       {{1000, {{1, "_Unit_Kira"}}}},
                       {{1, "_Item_GachaTicketChar_001", 1}},
                       R"({"ordering":4,"textSet":"Pickup"})"});
  // The closed pool is returned too, so callers have to filter with OpenAt.
  return pools;
}

// Times and price quantities go out as strings, while rates and counts stay numbers. Rates are
// written in their cumulative form.
std::string LotteryPools::ToJson(const Pool& pool) {
  nlohmann::json tiers = nlohmann::json::array(), prices = nlohmann::json::array();
  for (const auto& tier : pool.tiers) {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& item : tier.items) items.push_back({{"rate", item.rate}, {"itemId", item.itemId}});
    tiers.push_back({{"rate", tier.rate}, {"pool", std::move(items)}});
  }
  for (const auto& price : pool.prices)
    prices.push_back({{"count", price.count},
                      {"price", {{{"itemId", price.itemId}, {"type", "item"}, {"quantity", std::to_string(price.quantity)}}}}});
  // paramJson is parsed so that it nests as an object instead of an escaped string. The false
  // turns off exceptions: malformed text would not throw here but would spoil the record, so the
  // literals in All must be valid JSON.
  nlohmann::json j = {{"poolId", pool.poolId},
                      {"gachaType", pool.gachaType},
                      {"itemType", pool.itemType},
                      {"timeStart", std::to_string(pool.timeStartMs)},
                      {"timeEnd", std::to_string(pool.timeEndMs)},
                      {"pool", std::move(tiers)},
                      {"price", std::move(prices)},
                      {"param", nlohmann::json::parse(pool.paramJson, nullptr, false)}};
  return j.dump();
}

void LotteryPools::Seed(uint64_t seed) { g_seed = seed; }
uint64_t LotteryPools::Seed() { return g_seed; }

// Each draw gets a fresh generator, so its result doesn't depend on the order in which players
// draw. Repeating a drawIndex with the same seed and pool repeats the item.
LotteryPools::Outcome LotteryPools::Draw(const Pool& pool, int64_t playerId, int64_t drawIndex) {
  // seed_seq works on 32-bit values, hence the seed and player id are passed as two halves.
  std::seed_seq seq{static_cast<uint32_t>(g_seed.load()), static_cast<uint32_t>(g_seed.load() >> 32),
                    static_cast<uint32_t>(playerId), static_cast<uint32_t>(static_cast<uint64_t>(playerId) >> 32),
                    static_cast<uint32_t>(drawIndex)};
  std::mt19937 rng(seq);
  // An empty itemId means nothing was drawn; tier 0 is then no valid index.
  if (pool.tiers.empty()) return {0, ""};
  // The last tier's bound is the pool's whole scale, so it need not be 1000.
  const int32_t total = pool.tiers.back().rate;
  const int32_t roll = std::uniform_int_distribution<int32_t>(0, std::max(total, 1) - 1)(rng);
  // With bounds 30, 200 and 1000, a roll of 29 stays in tier 0, 30 lands in tier 1 and 200 in tier
  // 2. The loop stops at the last tier, so the index stays valid.
  size_t tier = 0;
  while (tier + 1 < pool.tiers.size() && roll >= pool.tiers[tier].rate) ++tier;
  const auto& items = pool.tiers[tier].items;
  if (items.empty()) return {tier, ""};
  // The second number from the same generator, on the tier's own scale. With bounds 1 and 3, inner
  // is 0 to 2: 0 takes the first item, 1 and 2 the second.
  const int32_t inner = std::uniform_int_distribution<int32_t>(0, std::max(items.back().rate, 1) - 1)(rng);
  size_t at = 0;
  while (at + 1 < items.size() && inner >= items[at].rate) ++at;
  return {tier, items[at].itemId};
}

}  // namespace server
