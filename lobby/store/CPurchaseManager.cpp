/*
 * Loads the store catalogue from the game server, keeps it by product id and carries out
 * purchases. LoadProduct turns the reply's rows into ProductInfo records through SetUp, then gives
 * the store skus to the platform along with OnPurchase as its receipt handler. Purchase accepts
 * products of the loaded catalogue and takes one of two routes by the first price line: items are
 * paid through the server, store money through StorePurchase and the platform. Stock, requirements
 * and price steps are counted in the player's inventory at each call, so their answers can change
 * without a reload.
 */
#include "lobby/store/CPurchaseManager.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "engine/app/Application.h"
#include "core/base/CLog.h"
#include "data/CLockCondition.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "lobby/shell/CLobbyManager.h"
#include "core/text/CompositeFormat.h"
#include "engine/loop/YieldInstruction.h"
#include "publish/kits/SDKConstData.h"
#include "services/analytics/CAnalyticsManager.h"

namespace {

constexpr const char* kCategory = "CPurchaseManager";
// The validation's answer for a receipt whose order was already granted.
constexpr const char* kReceiptUsed = "ERROR_RECEIPT_USED";
using json = nlohmann::ordered_json;
using EItemType = CPurchaseManager::EItemType;
using EInventoryType = CPurchaseManager::EInventoryType;

// The product records are read where they stand, in the decoded reply, rather than through a
// JSON copy of each: that copy was most of the catalogue's set-up time. A field reads as it would
// in the record's JSON form: elements without a JSON value are absent, a null text is null.
using StoreElement = CSON::Element;
using StoreType = CSON::Element::EElementType;

// A null text counts as a value here, so StoreField can return one; callers that care must ask
// StoreIsNull or StoreIsText.
bool StoreHasValue(const StoreElement* e) {
  if (!e) return false;
  switch (e->ElementType()) {
    case StoreType::INTEGER:
    case StoreType::FLOAT:
    case StoreType::STRING:
    case StoreType::ASSET:
    case StoreType::BOOLEAN:
    case StoreType::OBJECT:
    case StoreType::ARRAY: return true;
    default: return false;
  }
}
bool StoreIsText(const StoreElement* e) {
  return e && (e->ElementType() == StoreType::STRING || e->ElementType() == StoreType::ASSET) && !e->StringIsNull();
}
// Not the opposite of StoreIsText: for a missing element or a number both are false.
bool StoreIsNull(const StoreElement* e) {
  return e && (e->ElementType() == StoreType::STRING || e->ElementType() == StoreType::ASSET) && e->StringIsNull();
}
bool StoreIsObject(const StoreElement* e) { return e && e->ElementType() == StoreType::OBJECT; }
bool StoreIsArray(const StoreElement* e) { return e && e->ElementType() == StoreType::ARRAY; }

// The field of that key with a value; null when absent.
const StoreElement* StoreField(const CSON& o, const char* key) {
  const int32_t i = o.IndexOfKey(key);
  if (i < 0 || static_cast<size_t>(i) >= o.Elements().size()) return nullptr;
  // The element still belongs to the decoded reply, so the pointer is good just as long as the
  // reply is.
  const StoreElement* e = o.Elements()[static_cast<size_t>(i)].get();
  return StoreHasValue(e) ? e : nullptr;
}
// Accepts a missing parent and answers null, so lookups can be chained. SetUp relies on this when
// a record has no "param".
const StoreElement* StoreField(const StoreElement* object, const char* key) {
  if (!StoreIsObject(object) || !object->RawObject()) return nullptr;
  return StoreField(*object->RawObject(), key);
}
// The values of an array (or the fields of an object), those without a value left out.
std::vector<const StoreElement*> StoreValues(const StoreElement* e) {
  // Skipped elements close the gap: of [a, no value, b] the result has b at position 1. For price
  // steps this position becomes the step number.
  std::vector<const StoreElement*> out;
  if (!e || !e->RawObject()) return out;
  out.reserve(e->RawObject()->Elements().size());
  for (const auto& item : e->RawObject()->Elements())
    if (StoreHasValue(item.get())) out.push_back(item.get());
  return out;
}

// The server may send the kind as a number or as a name. Numbers outside 0 to 3 are turned away
// before the cast, so no value outside that range reaches the enum. A missing element also gives
// none, so callers that have a default must check for presence first.
std::optional<EItemType> ItemTypeOf(const StoreElement* v) {
  if (v && v->ElementType() == StoreType::INTEGER) {
    const int64_t n = v->RawInt();
    if (n >= 0 && n <= 3) return static_cast<EItemType>(n);
    return std::nullopt;
  }
  if (!StoreIsText(v)) return std::nullopt;
  const std::string_view s = v->RawString();
  if (s == "item") return EItemType::item;
  if (s == "unit") return EItemType::unit;
  if (s == "weapon") return EItemType::weapon;
  if (s == "flag") return EItemType::flag;
  return std::nullopt;
}

// Works like ItemTypeOf, with the range 0 to 2; a new inventory kind needs both its name and a
// wider range here.
std::optional<EInventoryType> InvTypeOf(const StoreElement* v) {
  if (v && v->ElementType() == StoreType::INTEGER) {
    const int64_t n = v->RawInt();
    if (n >= 0 && n <= 2) return static_cast<EInventoryType>(n);
    return std::nullopt;
  }
  if (!StoreIsText(v)) return std::nullopt;
  const std::string_view s = v->RawString();
  if (s == "REGULAR") return EInventoryType::REGULAR;
  if (s == "DAILY") return EInventoryType::DAILY;
  if (s == "WEEKLY") return EInventoryType::WEEKLY;
  return std::nullopt;
}

// Strict about the type: a quantity sent as the text "5" or as a fraction gives none and is not
// converted.
std::optional<int32_t> IntOf(const StoreElement* v) {
  if (!v || v->ElementType() != StoreType::INTEGER) return std::nullopt;
  return v->RawInt();
}
// A text field as it stands; a number as its JSON text; anything else empty.
std::string TextOf(const StoreElement* v) {
  if (StoreIsText(v)) return std::string(v->RawString());
  if (v && v->ElementType() == StoreType::INTEGER) return std::to_string(v->RawInt());
  // The JSON writer gives 2.0 as "2.0", where std::to_string would give "2.000000".
  if (v && v->ElementType() == StoreType::FLOAT) return json(static_cast<double>(v->RawFloat())).dump();
  return {};
}

// A counter or requirement item of the parameters, read by field name; none when absent.
bool ReadRequired(const StoreElement* param, const char* key, std::optional<CPurchaseManager::ProductInfo::RequiredItem>& out,
                  std::string& why) {
  // Emptied first, so a record that is set up again does not keep an old counter. The return value
  // tells two cases apart: true with an empty "out" means the item is absent, which is allowed,
  // while false means it is malformed, and then "why" holds the reason.
  out.reset();
  const StoreElement* item = StoreField(param, key);
  if (!item || StoreIsNull(item)) return true;
  const StoreElement* id = StoreField(item, "ItemId");
  if (!StoreIsObject(item) || !StoreIsText(id)) {
    why = std::string("its \"") + key + "\" names no item";
    return false;
  }
  CPurchaseManager::ProductInfo::RequiredItem r;
  r.ItemId = std::string(id->RawString());
  // A missing kind or inventory keeps the defaults of RequiredItem, but one that is present and
  // unknown fails the whole item.
  if (const StoreElement* type = StoreField(item, "Type")) {
    auto t = ItemTypeOf(type);
    if (!t) {
      why = std::string("its \"") + key + "\" has an unknown item kind";
      return false;
    }
    r.Type = *t;
  }
  if (const StoreElement* invType = StoreField(item, "InvType")) {
    auto t = InvTypeOf(invType);
    if (!t) {
      why = std::string("its \"") + key + "\" has an unknown inventory kind";
      return false;
    }
    r.InvType = *t;
  }
  // A counter without a quantity gets 0. As a stock that is a total of 0, unlike a missing stock
  // item, for which TotalStockCount gives -1.
  r.Quantity = IntOf(StoreField(item, "Quantity")).value_or(0);
  out = r;
  return true;
}

// A line needs a whole-number quantity and at least one of an item id or a sku. The type may be
// missing and is then empty.
bool ReadPriceLine(const StoreElement* line, CPurchaseManager::PriceItem& out) {
  if (!StoreIsObject(line)) return false;
  auto q = IntOf(StoreField(line, "quantity"));
  if (!q) return false;
  out.ItemId = TextOf(StoreField(line, "itemId"));
  out.Type = TextOf(StoreField(line, "type"));
  out.Quantity = *q;
  out.IAP = TextOf(StoreField(line, "iap"));
  return !out.ItemId.empty() || !out.IAP.empty();
}

// Reads one list of lines, be it a single step or the whole price of a regular product. An empty
// list succeeds and adds nothing. On failure the lines read so far stay in "out", so the caller
// must discard it, as SetUp does by refusing the product.
bool ReadPriceStep(const StoreElement* step, std::vector<CPurchaseManager::PriceItem>& out) {
  if (!StoreIsArray(step)) return false;
  for (const StoreElement* line : StoreValues(step)) {
    CPurchaseManager::PriceItem p;
    if (!ReadPriceLine(line, p)) return false;
    out.push_back(std::move(p));
  }
  return true;
}

// Gives 0 when nothing is required and also when there is no player or inventory yet, so counts
// read before the login look like "none held".
int32_t Held(const std::optional<CPurchaseManager::ProductInfo::RequiredItem>& r) {
  if (!r) return 0;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->Inventory()) return 0;
  return player->Inventory()->ItemCount(r->ItemId, r->Type, r->InvType);
}

}  // namespace

// Takes hundredths of the currency, except for yen, which has no smaller unit: 1234 becomes
// "12.34", but "1234" behind the sign for JPY. The sign stands before the minus, so -1234 in CNY
// ends in "-12.34". Currencies other than these two get no sign.
std::string CPurchaseManager::MoneyText(int64_t amount, const std::string& currency) {
  const bool yen = currency == "JPY";
  const std::string sign = yen || currency == "CNY" ? "\xC2\xA5" : "";
  const char* minus = amount < 0 ? "-" : "";
  // Negated as an unsigned number because the smallest int64_t has no positive counterpart; this
  // way it gives 9223372036854775808 without overflow.
  const uint64_t magnitude = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  // The longest result is a minus, 19 digits and a point, 21 characters, so nothing is cut off.
  // The currency sign is added outside the buffer.
  char buf[48];
  if (yen)
    std::snprintf(buf, sizeof buf, "%s%llu", minus, static_cast<unsigned long long>(magnitude));
  else
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu", minus, static_cast<unsigned long long>(magnitude / 100),
                  static_cast<unsigned long long>(magnitude % 100));
  return sign + buf;
}

// Fills the record from one catalogue row. On false the fields read up to then stay filled, so the
// object must be dropped; LoadProduct does so and goes on with the next row, and one bad product
// does not cost the whole catalogue.
bool CPurchaseManager::ProductInfo::SetUp(const CSON& record) {
  // Looked up before any check, so that each refusal can name the product it is about.
  const StoreElement* idField = StoreField(record, "productId");
  const std::string shown = idField ? TextOf(idField) : std::string("(no id)");
  auto refuse = [&](const std::string& why) {
    CLog::Error("The product " + shown + " is left out: " + why, kCategory);
    return false;
  };
  // Tests just for presence. A null text passes here, and for the id it is caught below, where it
  // has become an empty string. The times and the parameters are optional.
  for (const char* key : {"productId", "category", "productType", "price", "product"})
    if (!StoreField(record, key)) return refuse(std::string("it has no \"") + key + "\"");
  ProductId = TextOf(idField);
  Category = TextOf(StoreField(record, "category"));
  ProductType = TextOf(StoreField(record, "productType"));
  TimeStart = TextOf(StoreField(record, "timeStart"));
  TimeEnd = TextOf(StoreField(record, "timeEnd"));
  if (ProductId.empty()) return refuse("its id is empty");
  // Price() handles these two types and returns no lines for another, so a product of an unknown
  // type would appear to have no price.
  if (ProductType != ProductType_Regular && ProductType != ProductType_PriceStep)
    return refuse("its type \"" + ProductType + "\" is unknown");

  const StoreElement* paramField = StoreField(record, "param");
  const StoreElement* param = StoreIsObject(paramField) ? paramField : nullptr;
  // Cloned because the elements belong to the reply, while the record outlives it. Without
  // parameters an empty object takes their place, since the getters below call through Param
  // without a null check.
  Param = param && param->RawObject() ? param->RawObject()->Clone() : CSON::New();
  const StoreElement* recommended = StoreField(param, "recommended");
  // Just a real boolean counts; a number 1 in this field does not recommend the product.
  Recommended = recommended && recommended->ElementType() == StoreType::BOOLEAN && recommended->RawInt() > 0;
  Ordering = IntOf(StoreField(param, "ordering")).value_or(0);
  std::string why;
  if (!ReadRequired(param, "stockItem", _StockItem, why)) return refuse(why);
  ItemsExistedCheckList.clear();
  const StoreElement* checkList = StoreField(param, "ItemsExistedCheckList");
  // Entries that are not text are passed over here, unlike a bad product or price line, which
  // refuses the product.
  if (StoreIsArray(checkList))
    for (const StoreElement* id : StoreValues(checkList))
      if (StoreIsText(id)) ItemsExistedCheckList.emplace_back(id->RawString());
  if (!ReadRequired(param, "requiredItem", _RequiredItem, why)) return refuse(why);

  Product.clear();
  const StoreElement* product = StoreField(record, "product");
  if (!StoreIsArray(product)) return refuse("its \"product\" is no list");
  for (const StoreElement* line : StoreValues(product)) {
    if (!StoreIsObject(line) || !StoreField(line, "itemId") || !IntOf(StoreField(line, "quantity")))
      return refuse("a received line is incomplete");
    Item item;
    item.ItemId = TextOf(StoreField(line, "itemId"));
    const StoreElement* type = StoreField(line, "type");
    const StoreElement* invType = StoreField(line, "invType");
    // A missing kind means an item and a missing inventory the regular one. An unknown value is
    // different: it refuses the product instead of falling back to the default.
    auto t = type ? ItemTypeOf(type) : std::optional<EItemType>(EItemType::item);
    auto inv = invType ? InvTypeOf(invType) : std::optional<EInventoryType>(EInventoryType::REGULAR);
    if (!t || !inv) return refuse("a received line has an unknown kind");
    item.Type = *t;
    item.InvType = *inv;
    // Read without a test because a line lacking a whole-number quantity was refused above.
    item.Quantity = *IntOf(StoreField(line, "quantity"));
    Product.push_back(std::move(item));
  }

  _Price.clear();
  const StoreElement* price = StoreField(record, "price");
  // The two types nest the price differently: a step-priced product has a list of steps, each a
  // list of lines, while a regular one has just the lines.
  if (ProductType == ProductType_PriceStep) {
    if (!ReadRequired(param, "priceStepFlag", _PriceStepFlag, why)) return refuse(why);
    // ReadRequired accepts a missing flag, so it needs its own check. Without a flag the held
    // count would be 0 for good, and the price would stay at the first step.
    if (!_PriceStepFlag) return refuse("a step-priced product has no step flag");
    const std::vector<const StoreElement*> steps = StoreIsArray(price) ? StoreValues(price) : std::vector<const StoreElement*>{};
    if (steps.empty()) return refuse("a step-priced product has no steps");
    for (const StoreElement* step : steps) {
      std::vector<PriceItem> lines;
      if (!ReadPriceStep(step, lines)) return refuse("a price line has no quantity");
      _Price.push_back(std::move(lines));
    }
  } else {
    _PriceStepFlag.reset();
    std::vector<PriceItem> lines;
    if (!ReadPriceStep(price, lines)) return refuse("a price line has no quantity");
    // A regular price is stored as a single step, so after a successful SetUp _Price has at least
    // one entry for either type, even if that entry has no lines.
    _Price.push_back(std::move(lines));
  }
  return true;
}

// Works out the price that applies now. For a step-priced product it depends on how many step
// flags the player holds, so two calls around a purchase may differ; keep the result where one
// decision needs a single price.
std::vector<CPurchaseManager::PriceItem> CPurchaseManager::ProductInfo::Price() const {
  if (_Price.empty()) return {};
  if (ProductType == ProductType_Regular) return _Price.front();
  if (ProductType == ProductType_PriceStep) {
    // Beyond the last step the price stays there: with three steps, 0 held gives step 0, 2 gives
    // step 2 and 7 gives step 2 again. The empty check above is needed too, as an upper bound of
    // -1 would lie below the lower one, which std::clamp does not allow.
    const int32_t step = std::clamp(Held(_PriceStepFlag), 0, static_cast<int32_t>(_Price.size()) - 1);
    return _Price[static_cast<size_t>(step)];
  }
  return {};
}

bool CPurchaseManager::ProductInfo::IsIAP() const {
  for (const auto& p : Price())
    if (p.isIAP()) return true;
  return false;
}
// Not the opposite of IsIAP: a price that mixes a sku line and an item line satisfies both, and
// one without lines satisfies neither.
bool CPurchaseManager::ProductInfo::IsItemPrice() const {
  for (const auto& p : Price())
    if (!p.isIAP() && p.Type == "item") return true;
  return false;
}
int32_t CPurchaseManager::ProductInfo::BoughtCount() const { return Held(_StockItem); }
// -1 says that no stock item is set, so there is no limit, while 0 is a real stock of none.
// BoughtCount gives 0 in both cases and cannot tell them apart.
int32_t CPurchaseManager::ProductInfo::TotalStockCount() const { return _StockItem ? _StockItem->Quantity : -1; }
int32_t CPurchaseManager::ProductInfo::RequiredCount() const { return Held(_RequiredItem); }
int32_t CPurchaseManager::ProductInfo::TotalRequiredCount() const { return _RequiredItem ? _RequiredItem->Quantity : -1; }
int32_t CPurchaseManager::ProductInfo::PaidTokenCount() const { return Param->GetInt("PaidTokenCount", -1); }
int32_t CPurchaseManager::ProductInfo::Max1TimeBoughtCount() const { return Param->GetInt("Max1TimeBoughtCount", -1); }
// The extra items have a lock condition of their own, separate from the one in Param that decides
// on the product.
bool CPurchaseManager::ProductInfo::IsExtraItems() const {
  if (!Param->ContainsKey("extraItems")) return false;
  CSON::CSONPtr extra = Param->GetObject("extraItems");
  return extra && CLockCondition::Available(*extra);
}
bool CPurchaseManager::ProductInfo::IsAvailable() const { return CLockCondition::Available(*Param); }
std::string CPurchaseManager::ProductInfo::GetLockedText() const { return CLockCondition::GetText(*Param); }
std::string CPurchaseManager::ProductInfo::ProductName() const {
  return CLocalizationManager::GetString(std::vector<std::string>{"_Product", ProductId, "Name"});
}
std::string CPurchaseManager::ProductInfo::ProductDescription() const {
  return CLocalizationManager::GetString(std::vector<std::string>{"_Product", ProductId, "Desc"});
}

engine::IEnumerator CPurchaseManager::Init(std::optional<std::vector<std::string>> categories) {
  co_yield LoadProduct(std::move(categories));
  // LoadProduct just lowers this flag and leaves raising it to Init, so after a fetch made by
  // calling LoadProduct directly the next load fetches again.
  _isInit = true;
}

// Makes the next load ask the server again. The products themselves stay in the map and can still
// be read until that load replaces them.
void CPurchaseManager::ResetInitFlag() {
  CLog::Debug("Reset Purchase Manager InitFlag", kCategory);
  _userPurchaseMeta.reset();
  _isInit = false;
}

engine::IEnumerator CPurchaseManager::LoadProduct(std::optional<std::vector<std::string>> categories) {
  const CDateTimeOffset now = CacheClock::Now();
  // Decides whether a request is needed. With categories given, one that is unknown or older than
  // kReloadAfter is enough to fetch the whole requested set; without them, the time of the last
  // load counts.
  if (categories) {
    for (const auto& c : *categories) {
      auto it = _categoryLastUpdateMap.find(c);
      if (it == _categoryLastUpdateMap.end() || now - it->second > kReloadAfter) {
        _isInit = false;
        break;
      }
    }
  } else if (!_lastFetchTime || now - *_lastFetchTime > kReloadAfter) {
    _isInit = false;
  }
  if (_isInit) co_return;

  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto request = server->Purchase()->API_fetchProduct();
  co_yield server->StartCoroutine(request->Request(categories));
  // Leaves before the map is touched, so a failed request keeps the catalogue that was loaded
  // earlier.
  if (request->isError() || !request->Respond) {
    CLog::Error("The product catalogue could not be loaded: " + request->err, kCategory);
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBox("purchase init fail", CUI_MessageBox::MessageBoxType::OK, nullptr);
    co_return;
  }
  const CDateTimeOffset loaded = CacheClock::Now();
  // A load by category replaces just the products of those categories; the others keep their
  // records.
  if (categories) {
    for (auto it = AllProductMap.begin(); it != AllProductMap.end();) {
      if (std::find(categories->begin(), categories->end(), it->second->Category) != categories->end())
        it = AllProductMap.erase(it);
      else
        ++it;
    }
  } else {
    AllProductMap.clear();
  }
  int32_t i = 0;
  for (const auto& row : request->Respond->allProduct) {
    // Counted before the row is checked, so empty and refused rows use up a number too. If row 0
    // is refused, row 1 still gets position 1, its place in the server's list.
    const int32_t position = i++;
    if (!row) continue;
    auto info = std::make_shared<ProductInfo>();
    if (!info->SetUp(*row)) continue;
    _productOrderIndexes[info->ProductId] = position;
    // Stamped by accepted products, so a category that has never had one has no entry and is asked
    // for again on the next load.
    _categoryLastUpdateMap[info->Category] = loaded;
    const std::string id = info->ProductId;
    AllProductMap[id] = std::move(info);
  }
  std::string keys;
  for (const auto& [id, _] : AllProductMap) keys += (keys.empty() ? "" : ", ") + id;
  CLog::Debug("AllProductInfo: " + keys, kCategory);
  // Rebuilt from the whole map, not just the categories loaded now, because the platform is given
  // the complete list. Price() supplies the lines, so a step-priced product adds the skus of its
  // present step.
  allSku_.clear();
  for (const auto& [_, product] : AllProductMap)
    for (const auto& line : product->Price())
      if (line.isIAP()) allSku_.insert(line.IAP);
  std::string skus;
  for (const auto& s : allSku_) skus += (skus.empty() ? "" : ", ") + s;
  CLog::Debug("allSku: " + skus, kCategory);
  if (Platform) {
    IIAPPlatform::IAPPlatformConfig config;
    // The handler captures this manager, which therefore has to live as long as the platform may
    // deliver a receipt.
    config.OnPurchase = [this](IIAPPlatform::IAPReceipt receipt, std::shared_ptr<IIAPPlatform::IAPPlatformResult> result) {
      return OnPurchase(std::move(receipt), std::move(result));
    };
    config.itemIds.assign(allSku_.begin(), allSku_.end());
    auto result = std::make_shared<IIAPPlatform::IAPPlatformResult>();
    co_yield Platform->Init(result, std::move(config));
    // Read after Init has been waited for. An error of the platform is just logged, so products
    // priced in items can still be bought.
    AllIAP = Platform->GetAllItems();
    if (!result->err.empty()) CLog::Debug("platform init: " + result->err, kCategory);
  }
  _lastFetchTime = CacheClock::Now();
}

// Null for an unknown id. The shared pointer keeps a record alive for its holder even after a
// reload has taken it out of the map.
std::shared_ptr<const CPurchaseManager::ProductInfo> CPurchaseManager::GetProductInfo(const std::string& productId) const {
  auto it = AllProductMap.find(productId);
  return it == AllProductMap.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>> CPurchaseManager::GetAllProductInfo() const {
  std::vector<std::shared_ptr<const ProductInfo>> all;
  all.reserve(AllProductMap.size());
  for (const auto& [_, p] : AllProductMap) all.push_back(p);
  auto index = [this](const ProductInfo& p) {
    auto it = _productOrderIndexes.find(p.ProductId);
    return it == _productOrderIndexes.end() ? 0 : it->second;
  };
  // Sorts by Ordering, then by the place in the server's list. Products without an "ordering" have
  // 0, so a negative value moves one ahead of them: (0, place 5), (0, place 2), (-1, place 9)
  // comes out as place 9, 2, 5.
  std::sort(all.begin(), all.end(), [&](const auto& a, const auto& b) {
    if (a->Ordering != b->Ordering) return a->Ordering < b->Ordering;
    return index(*a) < index(*b);
  });
  return all;
}

std::shared_ptr<IIAPPlatform> CPurchaseManager::ChoosePlatform(std::shared_ptr<CIAPPlatform_Dovrel> dovrel) {
  CLog::Debug("Using DovrelIAP", "CPurchaseManager");
  return dovrel;
}

// Looks in the kept copies first and then searches the platform's list. What it finds is copied
// into AllIAPMap, so the returned pointer does not dangle when a later load assigns AllIAP anew.
// An unknown sku gives null and a warning, so callers must test the result.
const IIAPPlatform::IAPItem* CPurchaseManager::GetIAPInfo(const std::string& sku) {
  if (auto it = AllIAPMap.find(sku); it != AllIAPMap.end()) return it->second.get();
  for (const auto& item : AllIAP)
    if (item.Id == sku) {
      auto kept = std::make_shared<const IIAPPlatform::IAPItem>(item);
      AllIAPMap[sku] = kept;
      return kept.get();
    }
  CLog::Warn(sku + " Not Found", kCategory);
  return nullptr;
}

std::string CPurchaseManager::PurchaseErrorText(const std::string& code) {
  std::string text = CLocalizationManager::GetString(std::vector<std::string>{"_ErrorCode", code});
  // A code without a text of its own is shown as it stands, so the player can at least report it.
  return text.empty() ? "Purchase Error:" + code : text;
}

namespace {
void ShowPurchaseError(const std::string& code) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->MessageBox(CPurchaseManager::PurchaseErrorText(code), CUI_MessageBox::MessageBoxType::OK, nullptr);
}
std::vector<CPurchaseManager::CPurchasedItem> Converted(const std::vector<CGameServer::CPurchase::CPurchasedItem>& items) {
  std::vector<CPurchaseManager::CPurchasedItem> out;
  for (const auto& i : items) out.push_back(CPurchaseManager::CPurchasedItem::FromGameServerPurchasedItem(i));
  return out;
}
}  // namespace

engine::IEnumerator CPurchaseManager::Purchase(std::shared_ptr<const ProductInfo> product, int32_t count, SuccessAction onSuccess,
                                               FailedAction onFailed) {
  // Looked up again by id, because the caller may hold a record from an earlier load. From here on
  // the current record counts, with its present price.
  auto known = product ? GetProductInfo(product->ProductId) : nullptr;
  if (!known) {
    CLog::Error("No product " + (product ? product->ProductId : std::string("(none)")) + " in the catalogue", kCategory);
    if (onFailed) onFailed("ERROR_PRODUCT_NOT_AVAILABLE");
    co_return;
  }
  const auto price = known->Price();
  // The first line alone chooses the route. A product without price lines goes to the server like
  // one paid in items, and the count matters just on that route.
  if (!price.empty() && price.front().isIAP()) {
    co_yield StorePurchase(known, std::move(onSuccess), std::move(onFailed));
    co_return;
  }
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) {
    if (onFailed) onFailed("ERROR_UNKNOWN");
    co_return;
  }
  bool buyInShop = false;
  if (CLobbyManager::Instance() && CLobbyManager::History()) {
    // A page under "Shop" or "Store": one of the address's path segments.
    const std::string url = "/" + CLobbyManager::History()->CurrentUrl().url + "/";
    buyInShop = url.find("/Shop/") != std::string::npos || url.find("/Store/") != std::string::npos ||
                url.find("/Shop?") != std::string::npos || url.find("/Store?") != std::string::npos;
  }
  auto request = server->Purchase()->API_item();
  co_yield server->StartCoroutine(request->Request(known->ProductId, count, buyInShop));
  if (request->isError() || !request->Respond) {
    const std::string code = request->isError() ? request->err : "ERROR_UNKNOWN";
    ShowPurchaseError(code);
    if (onFailed) onFailed(code);
    co_return;
  }
  if (onSuccess) onSuccess(Converted(request->Respond->itemAdded));
}

// Runs a store purchase in two stages: the server first checks whether the player may buy, then
// the platform takes the payment. On each way out at most one of the two callbacks is called.
engine::IEnumerator CPurchaseManager::StorePurchase(std::shared_ptr<const ProductInfo> product, SuccessAction onSuccess,
                                                    FailedAction onFailed) {
  CGameServer* server = CGlobalManager::GameServer();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!server || !Platform) {
    if (onFailed) onFailed("ERROR_UNKNOWN");
    co_return;
  }
  const std::string sku = product->Price().front().IAP;
  // May be null for a sku the platform does not list. The purchase still goes on, just without a
  // channel from the item.
  const IIAPPlatform::IAPItem* item = GetIAPInfo(sku);
  std::optional<std::string> channel;
  if (item && !item->PayChannel.empty()) {
    channel = item->PayChannel;
  } else {
    CLog::Error("payChannel == null, productId: " + product->ProductId, kCategory);
    // The phone store of an iPhone takes the payment when the store item names no channel.
    if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) channel = "app_store";
  }
  auto pre = server->Purchase()->API_PreIAP();
  co_yield server->StartCoroutine(pre->Request(product->ProductId, std::string(), channel.value_or("")));
  if (pre->isError() || !pre->Respond) {
    const std::string code = pre->isError() ? pre->err : "ERROR_UNKNOWN";
    // Fetched anew after the wait, since the coroutine was suspended and the earlier pointer may
    // no longer be current.
    if ((ui = CGlobalManager::UIUtility())) ui->MessageBoxErrorCode(code);
    if (onFailed) onFailed(code);
    co_return;
  }
  const auto& r = *pre->Respond;
  CLog::Debug("canBuy: " + std::string(r.canBuy ? "True" : "False") + ", age: " + std::to_string(r.age) +
                  ", limit: " + std::to_string(r.limit) + ", price: " + std::to_string(r.price) +
                  ", moneySpent: " + std::to_string(r.moneySpent) + ", currency: " + r.currency,
              kCategory);
  // The refusal comes before the platform is asked for anything, so a player over the limit is
  // told so before a payment starts.
  if (!r.canBuy) {
    const std::string sign = r.currency == "JPY" || r.currency == "CNY" ? "\xC2\xA5" : "";
    const std::string text = CompositeFormat::Format(CLocalizationManager::GetString("Lobby.Store.ExceedIAPLimitFormat"),
                                                     sign + std::to_string(r.moneySpent), sign + std::to_string(r.limit));
    if ((ui = CGlobalManager::UIUtility())) ui->MessageBox(text, CUI_MessageBox::MessageBoxType::OK, nullptr);
    if (onFailed) onFailed("ERROR_USER_IAP_LIMIT_EXCEEDED");
    co_return;
  }
  auto result = std::make_shared<IIAPPlatform::IAPPlatformResult>();
  // The outcome comes back in the shared result: OnPurchase writes the granted items or the error
  // into the one it is handed.
  co_yield Platform->Purchase(product->ProductId, result);
  if (!result->err.empty()) {
    ShowPurchaseError(result->err);
    if (onFailed) onFailed(result->err);
  } else if (result->canceled) {
    if (onFailed) onFailed(result->err);
  } else if (onSuccess) {
    std::vector<CPurchasedItem> granted;
    // The platform may report success without listing items; onSuccess then gets an empty list.
    if (result->itemAdded) granted = Converted(*result->itemAdded);
    onSuccess(std::move(granted));
  }
}

// Turns a paid receipt into items: the server grants them, then the platform is told that the
// purchase is complete. The order matters, because a receipt the server did not grant must not be
// confirmed as finished.
engine::IEnumerator CPurchaseManager::OnPurchase(IIAPPlatform::IAPReceipt receipt,
                                                 std::shared_ptr<IIAPPlatform::IAPPlatformResult> result) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  // A function and not a value, because the tokens are counted twice, before the first request and
  // again for the report.
  auto paidTokens = [] {
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    return player && player->Inventory()
               ? player->Inventory()->ItemCount(CPlayerInfo::CInventory::PAID_TOKEN, EItemType::item, EInventoryType::REGULAR)
               : 0;
  };
  const int32_t before = paidTokens();
  // The pause grows by the number of earlier retries. If each request fails, the pauses are 3, 3,
  // 4, 6, 9 and 13 seconds, so the loop gives up after six requests and 38 seconds of waiting.
  float wait = 3;
  int32_t retries = 0;
  std::string lastError;
  bool granted = false;
  while (true) {
    // Fetched on each turn, as the server object may have gone during the pause.
    CGameServer* server = CGlobalManager::GameServer();
    if (!server) {
      lastError = "ERROR_UNKNOWN";
      break;
    }
    auto check = server->Purchase()->API_Dovrel_IAP();
    // Filled member by member: braced lists in coroutine bodies trip GCC 12.
    CGameServer::CPurchase::CAPI_IAP_Dovrel::DovrelIAPParam param;
    param.OrderId = receipt.TransactionID;
    param.AppId = SDKConstData::sdkAppId();
    co_yield server->StartCoroutine(check->Request(std::move(param)));
    if (!check->isError() && check->Respond) {
      result->itemAdded = check->Respond->itemAdded;
      CLog::Debug("IAP success: " + check->mess.value_or(""), kCategory);
      granted = true;
      break;
    }
    lastError = check->isError() ? check->err : "ERROR_UNKNOWN";
    // A receipt the server has already used never becomes valid: asking again only keeps the
    // player waiting, and nothing new is granted.
    if (lastError == kReceiptUsed) break;
    CLog::Debug(std::to_string(retries + 1) + " time retrying, IAP error: " + lastError + ", retrying in " +
                    std::to_string(static_cast<int32_t>(wait)) + " sec ",
                kCategory);
    co_yield engine::WaitForSeconds(wait);
    wait += static_cast<float>(retries);
    ++retries;
    if (retries >= 6) break;
  }
  if (!granted) {
    // Just recorded here; StorePurchase reads the error from its result and shows the message, so
    // a box here as well could show it twice.
    result->err = lastError;
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
    co_return;
  }
  // A result of its own, so a failed confirmation does not mark the purchase as failed: the server
  // has granted the items by now.
  auto confirm = std::make_shared<IIAPPlatform::IAPPlatformResult>();
  if (Platform) co_yield Platform->ConfirmPurchase(receipt.TransactionID, confirm);
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (!confirm->err.empty()) {
    ShowPurchaseError(confirm->err);
    // Ends before the analytics, so a purchase whose confirmation failed is not reported there.
    co_return;
  }
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
    const IIAPPlatform::IAPItem* item = GetIAPInfo(receipt.ItemId);
    // Three outcomes: "0" when the platform does not know the item, no value when it knows the
    // item but not its price, and otherwise the price as text.
    std::optional<std::string> money = "0";
    if (item) money = item->PriceNumber ? std::optional<std::string>(CompositeFormat::Format("{0}", *item->PriceNumber)) : std::nullopt;
    // The token counts go as integers: the first-purchase names are chosen by comparing them.
    CAnalyticsManager::Record params = CSON::New();
    params->SetString("product_id", receipt.ItemId);
    params->SetString("pay_money", money);
    params->SetString("pay_currency", item ? item->PriceCurrency : std::string());
    params->SetString("product_type", std::string());
    params->SetInt("paid_token_before", before);
    params->SetInt("paid_token_after", paidTokens());
    analytics->OnEvent(CAnalyticsEventType::IAP, params);
  }
}
