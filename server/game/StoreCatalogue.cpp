/*
 * Turns the JSON product records into a shared, read-only catalogue and keeps it for later
 * callers. Get builds it on first demand: the text comes from Use or, when that is empty, from the
 * game settings, then Parse runs each record through Read and keeps those that pass. Use and the
 * reset callback only drop the stored catalogue, so the next Get builds a new one. One mutex
 * guards the text and the pointer. The product methods rely on what Read has checked, above all
 * that a product has at least one price step.
 */
#include "server/game/StoreCatalogue.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"

namespace server {
namespace {

using Json = nlohmann::json;

struct State {
  std::mutex mutex;
  // Empty means the built-in resources are read.
  std::string override;
  // Null until the next Get builds it.
  std::shared_ptr<const StoreCatalogue> catalogue;
};
// A function-local static is built on first use, so the global registration below can reach it
// whatever the order of static initialisation.
State& S() {
  static State s;
  return s;
}
const engine::ResetRegistry::Registration kReset_StoreCatalogue{"server.StoreCatalogue", [] {
  std::lock_guard lock(S().mutex);
  S().override.clear();
  S().catalogue.reset();
}};

// The client's categories, the forge's service products and the event shops' "Shop".
constexpr const char* kCategories[] = {"IAP",        "Item",       "Pack",       "Unit",           "Accu",
                                       "Event",      "Friend",     "ArenaPVEShop", "Skin3DOnly",   "Skin3D2D",
                                       "BattlePass", "EventPass",  "MonthCard",  "MonthBattleCard", "LifeCard",
                                       "Service",    "Shop",       "FirstTimeIAP"};
constexpr const char* kItemTypes[] = {"item", "unit", "weapon", "flag"};

bool Known(const char* const* begin, const char* const* end, const std::string& s) {
  return std::any_of(begin, end, [&](const char* k) { return s == k; });
}

// A missing key, a value that is no string and a non-object all give "", so callers test for empty
// alone.
std::string Text(const Json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A whole number that fits 32 bits, or none.
std::optional<int32_t> Int(const Json& o, const char* key) {
  auto it = o.find(key);
  // A number written as 3.0 is a float to the JSON library and gives none.
  if (it == o.end() || !it->is_number_integer()) return std::nullopt;
  const int64_t v = it->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

// Reads a product record; false with the reason when it cannot be sold as written.
bool Read(const Json& r, StoreCatalogue::Product& p, std::string& why) {
  // The comma operator sets the reason and then returns false. On false, p may be half filled and
  // must be discarded.
  if (!r.is_object()) return why = "no object", false;
  p.id = Text(r, "ProductId");
  p.category = Text(r, "Category");
  // Only a missing key means "Regular"; a ProductType that is no string reads as "" and is refused
  // below.
  p.productType = r.contains("ProductType") ? Text(r, "ProductType") : "Regular";
  if (p.id.empty()) return why = "no ProductId", false;
  if (!Known(std::begin(kCategories), std::end(kCategories), p.category))
    return why = "unknown category \"" + p.category + "\"", false;
  if (p.productType != "Regular" && p.productType != "PriceStep")
    return why = "unknown type \"" + p.productType + "\"", false;
  // Checked first because value() throws when a key holds a type it cannot convert.
  for (const char* key : {"SaleStart", "SaleEnd"})
    if (r.contains(key) && !r[key].is_number_integer()) return why = std::string(key) + " is no time", false;
  p.saleStartMs = r.value("SaleStart", int64_t{0});
  p.saleEndMs = r.value("SaleEnd", int64_t{0});

  auto line = [&](const Json& l, StoreCatalogue::PriceLine& out) {
    if (!l.is_object()) return false;
    auto q = Int(l, "Quantity");
    if (!q || *q <= 0) return false;
    out = {Text(l, "ItemId"), Text(l, "Iap"), *q};
    // The two flags must differ: a line naming both an item and a store product is refused, as is
    // one naming neither.
    return out.itemId.empty() != out.iap.empty();  // either an item or a store product
  };
  auto steps = r.find("Price");
  if (steps == r.end() || !steps->is_array()) return why = "no Price", false;
  // A PriceStep price is a list of lists, one per step; a Regular price is one flat list that
  // becomes step 0.
  if (p.productType == "PriceStep") {
    for (const auto& s : *steps) {
      if (!s.is_array() || s.empty()) return why = "a price step is no list of lines", false;
      auto& step = p.steps.emplace_back();
      for (const auto& l : s)
        if (!line(l, step.emplace_back())) return why = "a price line without item or quantity", false;
    }
  } else {
    auto& step = p.steps.emplace_back();
    for (const auto& l : *steps)
      if (!line(l, step.emplace_back())) return why = "a price line without item or quantity", false;
  }
  // Must be set before the checks below, since IsReward reads it.
  p.claim = r.value("Claim", false) == true;
  // An empty Regular price still makes one empty step, which only a reward may have. Refusing an
  // empty step list here is what lets PriceAt index safely.
  if (p.steps.empty() || (p.steps[0].empty() && !p.IsReward())) return why = "no price", false;
  // Money must stand alone in its step: one money line gives 1 > 1 and passes, money plus an item
  // gives 1 > 0 and is refused.
  for (const auto& s : p.steps)
    if (std::count_if(s.begin(), s.end(), [](const auto& l) { return l.IsMoney(); }) > (s.size() == 1 ? 1 : 0))
      return why = "money beside another price line", false;

  auto contents = r.find("Product");
  if (contents == r.end() || !contents->is_array() || contents->empty()) return why = "no Product", false;
  for (const auto& c : *contents) {
    // Int finds nothing in a non-object, so reading before the is_object check below is harmless.
    auto q = Int(c, "Quantity");
    StoreCatalogue::Line l{Text(c, "ItemId"), Text(c, "Type"), q.value_or(0)};
    if (!c.is_object() || l.itemId.empty() || !Known(std::begin(kItemTypes), std::end(kItemTypes), l.type) || !q || *q <= 0)
      return why = "a content line without item, type or quantity", false;
    p.contents.push_back(std::move(l));
  }

  const Json param = r.contains("Param") ? r["Param"] : Json::object();
  if (!param.is_object()) return why = "Param is no object", false;
  p.paramJson = param.dump();
  // An absent counter is fine and stays unset; only a malformed one fails. Unlike prices, its
  // quantity may be zero or negative.
  auto counter = [&](const char* key, std::optional<StoreCatalogue::Counter>& out) {
    if (!param.contains(key)) return true;
    const Json& c = param[key];
    auto q = Int(c, "Quantity");
    if (!c.is_object() || Text(c, "ItemId").empty() || !q) return false;
    out = StoreCatalogue::Counter{Text(c, "ItemId"), c.contains("Type") ? Text(c, "Type") : "item", *q};
    return true;
  };
  if (!counter("stockItem", p.stock) || !counter("requiredItem", p.required) || !counter("priceStepFlag", p.priceStepFlag))
    return why = "a counter item without ItemId or Quantity", false;
  if (p.productType == "PriceStep" && !p.priceStepFlag) return why = "steps without priceStepFlag", false;
  if (p.productType == "Regular" && p.priceStepFlag) return why = "a step flag on a Regular product", false;
  // A missing or unreadable limit becomes -1, while a negative PaidTokenCount is raised to 0.
  p.max1TimeBoughtCount = Int(param, "Max1TimeBoughtCount").value_or(-1);
  p.paidTokenCount = std::max(0, Int(param, "PaidTokenCount").value_or(0));

  p.once = r.value("Once", false);
  p.maxHeld = Int(r, "MaxHeld").value_or(0);
  p.stepFlag = Text(r, "StepFlag");
  p.stepAt = Int(r, "StepAt").value_or(0);
  p.stepAfter = Text(r, "StepAfter");
  // A reward is claimed once its requirement holds, and counted so it is claimed once: by its stock
  // or, for the first-purchase offer, by the flag it marks ("claimedItem").
  const bool claimMarked = p.category == "FirstTimeIAP" && param.is_object() && param.contains("claimedItem") &&
                           param["claimedItem"].is_object() && !Text(param["claimedItem"], "ItemId").empty();
  // An "Accu" product with requiredItem but no stockItem is refused; claimedItem can replace the
  // stock only for "FirstTimeIAP".
  if (p.IsReward() && !(p.required && (p.stock || claimMarked)))
    return why = "a reward without requiredItem and stockItem (or claimedItem)", false;
  return true;
}

std::string FromResources() {
  auto data = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
  std::shared_ptr<CGameSetting> settings = data ? CGameSetting::FromDataAsset(*data) : nullptr;
  if (settings) settings->Load();
  if (!settings || !settings->GameConstant || !settings->GameConstant->ContainsKey("StoreProducts")) {
    CLog::Error("The game settings hold no StoreProducts: the store sells nothing");
    // A valid empty list, so Parse gives an empty catalogue without logging a second error.
    return "[]";
  }
  return CSON::ToJsonArrayString(*settings->GameConstant->GetArray("StoreProducts"));
}

}  // namespace

// With three steps, a held count of 0 gives the first, 5 is capped to the third and -1 counts as
// 0. The reference lives only as long as the product.
const std::vector<StoreCatalogue::PriceLine>& StoreCatalogue::Product::PriceAt(int32_t stepFlagHeld) const {
  const size_t step = productType == "PriceStep" ? static_cast<size_t>(std::max(stepFlagHeld, 0)) : 0;
  return steps[std::min(step, steps.size() - 1)];
}

// One money line in any step makes the whole product a money product.
bool StoreCatalogue::Product::IsMoney() const {
  return !IsReward() && std::any_of(steps.begin(), steps.end(), [](const auto& s) {
    return std::any_of(s.begin(), s.end(), [](const PriceLine& l) { return l.IsMoney(); });
  });
}

// The pointer leads into products, so the caller must keep the catalogue alive while using it.
const StoreCatalogue::Product* StoreCatalogue::Find(const std::string& id) const {
  for (const auto& p : products)
    if (p.id == id) return &p;
  return nullptr;
}

StoreCatalogue StoreCatalogue::Parse(const std::string& productsJson) {
  StoreCatalogue out;
  // With exceptions off, malformed text yields a discarded value, which fails the array test
  // below.
  const Json list = Json::parse(productsJson, nullptr, false);
  if (!list.is_array()) {
    CLog::Error("The store's products are no list: the store sells nothing");
    return out;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    Product p;
    std::string why;
    if (!Read(list[i], p, why)) {
      CLog::Error("Store product " + std::to_string(i) + " (" + (list[i].is_object() ? Text(list[i], "ProductId") : "") +
                  ") cannot be sold: " + why);
      continue;
    }
    // Compared with accepted products only, so a refused record does not block a later one with
    // the same id.
    if (out.Find(p.id)) {
      CLog::Error("Store product " + p.id + " is named twice; the first is sold");
      continue;
    }
    out.products.push_back(std::move(p));
  }
  return out;
}

// Loading and parsing run under the lock, so concurrent callers wait and share one result. An
// empty result is kept too, until Use or a reset.
std::shared_ptr<const StoreCatalogue> StoreCatalogue::Get() {
  std::lock_guard lock(S().mutex);
  if (!S().catalogue)
    S().catalogue = std::make_shared<const StoreCatalogue>(Parse(S().override.empty() ? FromResources() : S().override));
  return S().catalogue;
}

// The text is not parsed here; its errors are logged at the next Get. Callers still holding the
// former catalogue keep it unchanged.
void StoreCatalogue::Use(const std::string& productsJson) {
  std::lock_guard lock(S().mutex);
  S().override = productsJson;
  S().catalogue.reset();
}

}  // namespace server
