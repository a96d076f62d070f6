// The "UserPurchase" and "UserPurchaseMeta" modules of the local game server: a test store. Its
// catalogue (StoreCatalogue, from the design data) sells lottery tickets and materials for game
// items, and magic bars for money through orders of the publisher's payment platform; the payment platform is stood in for by the store's
// own side (PurchaseOrders), which no player's request reaches. Every order is checked and granted here, once, and only after it was paid;
// what a purchase gives is answered in "itemAdded" and in the reply's sections. Players under 18
// have a monthly spending limit that is checked before an order is made, with the birthday they
// set once; a player who set none is held to the strictest limit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/math/CMath.h"
#include "player/CPlayerInfo.h"
#include "server/GameHandlers.h"
#include "server/game/BattlePassCalendar.h"
#include "server/game/ForgeDesign.h"
#include "server/game/PlayerStore.h"
#include "server/game/PurchaseOrders.h"
#include "server/game/SampleEvents.h"
#include "server/game/ShopEvents.h"
#include "server/game/StoreCatalogue.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using namespace std::chrono;

SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS purchase_meta (
  player_id INTEGER PRIMARY KEY REFERENCES players(id), created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL,
  birthday_ms INTEGER);
CREATE TABLE IF NOT EXISTS purchase_orders (
  order_id TEXT PRIMARY KEY, player_id INTEGER NOT NULL REFERENCES players(id), product_id TEXT NOT NULL,
  price INTEGER NOT NULL, state INTEGER NOT NULL, created_ms INTEGER NOT NULL, granted_ms INTEGER);
CREATE TABLE IF NOT EXISTS purchase_grants (
  order_id TEXT PRIMARY KEY REFERENCES purchase_orders(order_id), item_added TEXT NOT NULL);
)");

using Json = nlohmann::json;
using Product = StoreCatalogue::Product;

constexpr const char* kMagicBar = StoreCatalogue::kMagicBar;
constexpr const char* kCurrency = "CNY";  // prices in fen
// The most of one product a purchase takes, as the client's count box offers.
constexpr int64_t kMaxCount = 100;
constexpr const char* kFirstPurchaseCategory = "FirstTimeIAP";
enum OrderState : int64_t { kCreated = 0, kPaid = 1, kGranted = 2, kRefunded = 3 };
// The largest count an event shop's trade box offers for a product without its own limit.
constexpr int64_t kEventTradeMaxCount = 50;

const Product* FindProduct(const StoreCatalogue& catalogue, const std::string& id) { return catalogue.Find(id); }

// The store's price of a money product: its single money line, in fen; none for anything else.
const StoreCatalogue::PriceLine* MoneyLine(const Product& p) {
  if (!p.IsMoney() || p.productType != "Regular") return nullptr;
  for (const auto& l : p.steps[0])
    if (l.IsMoney()) return &l;
  return nullptr;
}

int64_t NowMs() { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); }

// The start of the next calendar month (UTC), when the spend counter starts again.
int64_t NextMonthMs(int64_t nowMs) {
  const sys_days today = floor<days>(sys_time<milliseconds>(milliseconds(nowMs)));
  year_month_day ymd(today);
  const year_month next = year_month(ymd.year(), ymd.month()) + months(1);
  return duration_cast<milliseconds>(sys_days(next / 1).time_since_epoch()).count();
}
int64_t MonthStartMs(int64_t nowMs) {
  const sys_days today = floor<days>(sys_time<milliseconds>(milliseconds(nowMs)));
  year_month_day ymd(today);
  return duration_cast<milliseconds>(sys_days(ymd.year() / ymd.month() / 1).time_since_epoch()).count();
}

struct Meta {
  int64_t createdMs = 0, updatedMs = 0;
  std::optional<int64_t> birthdayMs;
};

Meta LoadMeta(GameDatabase::Transaction& t, int64_t pid, int64_t now) {
  auto q = t.Prepare("SELECT created_ms, updated_ms, birthday_ms FROM purchase_meta WHERE player_id = ?");
  q.Bind(1, pid);
  Meta m;
  if (q.Step()) {
    m.createdMs = q.Int(0);
    m.updatedMs = q.Int(1);
    if (!q.IsNull(2)) m.birthdayMs = q.Int(2);
    return m;
  }
  m.createdMs = m.updatedMs = now;
  t.Prepare("INSERT INTO purchase_meta (player_id, created_ms, updated_ms) VALUES (?, ?, ?)")
      .Bind(1, pid)
      .Bind(2, now)
      .Bind(3, now)
      .Run();
  return m;
}

int64_t MoneySpent(GameDatabase::Transaction& t, int64_t pid, int64_t now) {
  auto q = t.Prepare("SELECT COALESCE(SUM(price), 0) FROM purchase_orders WHERE player_id = ? AND state = ? AND granted_ms >= ?");
  q.Bind(1, pid).Bind(2, int64_t{kGranted}).Bind(3, MonthStartMs(now));
  return q.Step() ? q.Int(0) : 0;
}

std::string IsoText(int64_t ms) {
  const sys_time<milliseconds> at{milliseconds(ms)};
  const sys_days day = floor<days>(at);
  const year_month_day ymd(day);
  const hh_mm_ss<milliseconds> hms(at - day);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
  return buf;
}

nlohmann::json MetaJson(GameDatabase::Transaction& t, int64_t pid, const Meta& m, int64_t now) {
  nlohmann::json j = {{"createdAt", IsoText(m.createdMs)}, {"updatedAt", IsoText(m.updatedMs)}, {"id", pid},
                      {"currency", kCurrency},           {"moneySpent", MoneySpent(t, pid, now)},
                      {"nextResetDate", NextMonthMs(now)}};
  j["birthday"] = m.birthdayMs ? nlohmann::json(*m.birthdayMs) : nlohmann::json(nullptr);
  return j;
}

// Whole years between the birthday and now; -1 without a birthday.
int32_t Age(const Meta& m, int64_t now) {
  if (!m.birthdayMs) return -1;
  const year_month_day born(floor<days>(sys_time<milliseconds>(milliseconds(*m.birthdayMs))));
  const year_month_day today(floor<days>(sys_time<milliseconds>(milliseconds(now))));
  int32_t age = static_cast<int>(today.year()) - static_cast<int>(born.year());
  if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day())) --age;
  return age;
}

// The monthly spending limit in fen; -1 for none.
int32_t Limit(int32_t age) {
  if (age < 16) return 5000;
  if (age < 18) return 20000;
  return -1;
}

nlohmann::json ContentsJson(const Product& p, int32_t count) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& c : p.contents)
    list.push_back({{"itemId", c.itemId}, {"type", c.type}, {"quantity", c.quantity * count}, {"fromBreakLevel", 0},
                    {"toBreakLevel", 0}, {"isNew", false}});
  return list;
}

// Gives the product's contents count times; the reply members "product", "itemAdded" and the
// "_inventory" section.
// Whether the player has a unit of that design.
bool OwnsStoreUnit(GameDatabase::Transaction& t, int64_t pid, const std::string& unitId) {
  for (const auto& u : UnitStore::Units(t, pid))
    if (u.unitId == unitId) return true;
  return false;
}
bool SellsUnits(const Product& p) {
  return std::any_of(p.contents.begin(), p.contents.end(), [](const auto& c) { return std::string(c.type) == "unit"; });
}

nlohmann::json Grant(GameDatabase::Transaction& t, int64_t pid, const Product& p, int32_t count, bool paidBars,
                     std::vector<PlayerStore::Item> changed = {}) {
  std::vector<UnitStore::Unit> units;
  for (const auto& c : p.contents) {
    if (std::string(c.itemId) == kMagicBar) {
      PlayerStore::AddMagicBars(t, pid, paidBars ? 0 : c.quantity * count, paidBars ? c.quantity * count : 0);
      continue;
    }
    // A unit joins the player's units, once: a player is never sold a second copy (checked before
    // the price is taken).
    if (std::string(c.type) == "unit") {
      if (!OwnsStoreUnit(t, pid, c.itemId)) units.push_back(UnitStore::AddUnit(t, pid, c.itemId, NowMs() / 1000));
      continue;
    }
    PlayerStore::Item item;
    if (PlayerStore::AddItem(t, pid, c.itemId, c.type, c.quantity * count, &item)) changed.push_back(item);
  }
  nlohmann::json out = {{"mess", {{"product", ContentsJson(p, 1)}, {"itemAdded", ContentsJson(p, count)}}}};
  out["_inventory"] = nlohmann::json::parse(PlayerStore::InventorySection(
      changed, PlayerStore::MagicBars(t, pid, false), PlayerStore::MagicBars(t, pid, true), false));
  if (!units.empty()) out["_unit"] = nlohmann::json::parse(UnitStore::UnitSection(units, false));
  return out;
}

Reply FetchMeta(const Request& request) {
  nlohmann::json mess;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t now = NowMs();
    mess = MetaJson(t, request.PlayerId(), LoadMeta(t, request.PlayerId(), now), now);
  });
  return Reply::Ok(nlohmann::json{{"mess", mess}}.dump());
}

Reply SetBirthday(const Request& request) {
  const int64_t birthday = request.Int("birthday");
  const int64_t now = NowMs();
  // Nobody living was born before 1900, and nobody in the future.
  constexpr int64_t k1900Ms = -2208988800000;
  if (birthday > now || birthday < k1900Ms) return Reply::Error("ERROR_BAD_FIELD");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    Meta m = LoadMeta(t, pid, now);
    if (m.birthdayMs) {
      reply = Reply::Error("ERROR_USER_BIRTHDAY_ALREADY_SET");
      return;
    }
    m.birthdayMs = birthday;
    m.updatedMs = now;
    t.Prepare("UPDATE purchase_meta SET birthday_ms = ?, updated_ms = ? WHERE player_id = ?")
        .Bind(1, birthday)
        .Bind(2, now)
        .Bind(3, pid)
        .Run();
    reply = Reply::Ok(nlohmann::json{{"mess", MetaJson(t, pid, m, now)}}.dump());
  });
  return reply;
}

struct Refusal {
  const char* err;
};

// The held quantity of a regular item (a missing one holds none).
int32_t Held(GameDatabase::Transaction& t, int64_t pid, const std::string& itemId, const std::string& type) {
  auto item = PlayerStore::FindItem(t, pid, itemId, type);
  return item ? item->quantity : 0;
}

CMath::ECompareType CompareOf(const Json& o) {
  static constexpr std::pair<const char*, CMath::ECompareType> kNames[] = {
      {"GreaterEqual", CMath::ECompareType::GreaterEqual}, {"LessEqual", CMath::ECompareType::LessEqual},
      {"Greater", CMath::ECompareType::Greater},           {"Less", CMath::ECompareType::Less},
      {"Equal", CMath::ECompareType::Equal}};
  auto it = o.find("Compare");
  if (it != o.end() && it->is_string())
    for (const auto& [name, value] : kNames)
      if (*it == name) return value;
  if (it != o.end() && it->is_number_integer()) return static_cast<CMath::ECompareType>(it->get<int32_t>());
  return CMath::ECompareType::GreaterEqual;
}

// Whether one lock condition holds, judged from the server's own stores; none for a kind the
// server keeps nothing of (the day, events, unit levels), which the caller treats as closed so
// nothing is sold on the client's judgement. A kind the client does not know either is skipped.
enum class Judged { kPassed, kFailed, kUnknownKind, kCannotJudge };
Judged Judge(GameDatabase::Transaction& t, int64_t pid, const Json& c) {
  if (!c.is_object()) return Judged::kUnknownKind;
  auto result = [](bool passed) { return passed ? Judged::kPassed : Judged::kFailed; };
  if (c.contains("Clear")) return result(c["Clear"].is_string() && Held(t, pid, c["Clear"].get<std::string>(), "flag") > 0);
  // The player's level is the server's own record of the player's experience.
  if (c.contains("UserLevel")) {
    const auto account = PlayerStore::Find(t, pid);
    if (!account) return Judged::kCannotJudge;
    const int32_t level = CPlayerInfo::GetAccountLevelFromTotalExp(account->exp);
    const Json& u = c["UserLevel"];
    if (u.is_number_integer()) return result(level >= u.get<int32_t>());
    if (u.is_object() && u.value("Level", Json()).is_number_integer())
      return result(CMath::Compare(level, CompareOf(u), u["Level"].get<int32_t>()));
    return Judged::kCannotJudge;
  }
  if (c.contains("Weekday") || c.contains("Event") || c.contains("UnitLevel")) return Judged::kCannotJudge;
  if (c.contains("Locked")) return Judged::kFailed;
  if (c.contains("Item")) {
    const Json& o = c["Item"];
    if (!o.is_object() || !o.value("ItemId", Json()).is_string()) return Judged::kCannotJudge;
    const std::string type = o.value("Type", Json("item")).is_string() ? o.value("Type", std::string("item")) : "";
    if (o.contains("InvType") && o["InvType"] != "REGULAR" && o["InvType"] != 0) return Judged::kCannotJudge;
    const Json quantity = o.value("Quantity", Json(1));
    if (type.empty() || !quantity.is_number_integer()) return Judged::kCannotJudge;
    return result(CMath::Compare(Held(t, pid, o["ItemId"].get<std::string>(), type), CompareOf(o), quantity.get<int32_t>()));
  }
  return Judged::kUnknownKind;
}

// Whether the lock conditions of the parameters ("lock"/"Lock": closed while one holds;
// "unlock"/"Unlock": closed until each holds) allow the product.
bool LockAllows(GameDatabase::Transaction& t, int64_t pid, const Json& param) {
  for (const char* key : {"lock", "Lock", "unlock", "Unlock"}) {
    auto list = param.find(key);
    if (list == param.end() || !list->is_array()) continue;
    const bool unlock = key[0] == 'u' || key[0] == 'U';
    for (const auto& c : *list) {
      const Judged j = Judge(t, pid, c);
      if (j == Judged::kCannotJudge) return false;
      if (j == (unlock ? Judged::kFailed : Judged::kPassed)) return false;
    }
  }
  return true;
}

Json PriceLineJson(const StoreCatalogue::PriceLine& l) {
  if (l.IsMoney()) return {{"itemId", ""}, {"type", "iap"}, {"quantity", l.quantity}, {"iap", l.iap}};
  return {{"itemId", l.itemId}, {"type", "item"}, {"quantity", l.quantity}, {"iap", ""}};
}

Reply FetchProduct(const Request& request) {
  std::optional<std::vector<std::string>> categories;
  if (request.Has("categories")) {
    auto j = nlohmann::json::parse(request.Text("categories"), nullptr, false);
    if (!j.is_array()) return Reply::Error("ERROR_BAD_FIELD");
    categories.emplace();
    for (const auto& c : j)
      if (c.is_string()) categories->push_back(c.get<std::string>());
  }
  const auto catalogue = StoreCatalogue::Get();
  const int64_t now = NowMs();
  nlohmann::json table = nlohmann::json::array();
  table.push_back({"productId", "category", "productType", "timeStart", "timeEnd", "price", "product", "param"});
  for (const auto& p : catalogue->products) {
    if (categories && std::find(categories->begin(), categories->end(), p.category) == categories->end()) continue;
    if (!p.OnSale(now)) continue;
    // A Regular product has one price step, a PriceStep product every step in order.
    Json steps = Json::array();
    for (const auto& s : p.steps) {
      Json lines = Json::array();
      for (const auto& l : s) lines.push_back(PriceLineJson(l));
      steps.push_back(std::move(lines));
    }
    Json price = p.productType == "PriceStep" ? std::move(steps) : steps[0];
    table.push_back({p.id, p.category, p.productType, std::to_string(p.saleStartMs), std::to_string(p.saleEndMs), price,
                     ContentsJson(p, 1), Json::parse(p.paramJson)});
  }
  return Reply::Ok(nlohmann::json{{"mess", {{"allProductTbl", std::move(table)}}}}.dump());
}

std::string PriceText(int32_t fen) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\xC2\xA5%d.%02d", fen / 100, fen % 100);
  return buf;
}

Reply FetchIapProducts(const Request& request) {
  if (request.Text("store") != "Dovrel") return Reply::Error("ERROR_STORE_NOT_SUPPORTED");
  nlohmann::json list = nlohmann::json::array();
  for (const auto& p : StoreCatalogue::Get()->products) {
    const auto* line = MoneyLine(p);
    if (!line) continue;
    list.push_back({{"productId", line->iap},
                    {"productType", "Consumable"},
                    {"price",
                     {{"priceText", PriceText(line->quantity)},
                      {"priceNumber", line->quantity},
                      {"priceUnit", 100},
                      {"priceCurrency", kCurrency}}}});
  }
  return Reply::Ok(nlohmann::json{{"mess", {{"products", std::move(list)}}}}.dump());
}

Reply BuyItem(const Request& request) {
  const auto catalogue = StoreCatalogue::Get();
  const Product* p = FindProduct(*catalogue, request.Text("productId"));
  const int64_t count = request.Int("count");
  request.Bool("buyInShop");
  const int64_t now = NowMs();
  // An accumulation reward has no price: it is claimed once the player has gathered enough. The
  // first-purchase offer is claimed the same way, once its condition holds.
  const bool reward = p && p->IsReward();
  const bool firstPurchase = p && p->category == kFirstPurchaseCategory;
  if (!p || p->IsMoney()) return Reply::Error("ERROR_PRODUCT_NOT_FOUND");
  if (!p->OnSale(now)) return Reply::Error("ERROR_PRODUCT_NOT_AVAILABLE");
  if (const ShopEventState shop = ShopEventOf(SampleEvents::EventsJson(now), p->category, now); shop.eventShop && !shop.open)
    return Reply::Error("ERROR_PRODUCT_NOT_AVAILABLE");
  // A step's price is the step's own, so a purchase takes one step at a time.
  const bool single = p->once || reward || p->productType == "PriceStep" || SellsUnits(*p);
  if (count < 1 || count > kMaxCount || (single && count != 1)) return Reply::Error("ERROR_BAD_FIELD");
  if (p->max1TimeBoughtCount >= 0 && count > p->max1TimeBoughtCount) return Reply::Error("ERROR_BAD_FIELD");
  // An event's trade offers at most this many at once when its product names no limit of its own.
  if (p->category == "Event" && p->max1TimeBoughtCount < 0 && count > kEventTradeMaxCount) return Reply::Error("ERROR_BAD_FIELD");
  const Json param = Json::parse(p->paramJson);
  Reply reply;
  // A refusal after a price line was taken rolls the whole purchase back.
  try {
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    // A battle pass's paid track is sold only while its pass collects points.
    if (p->category == "BattlePass") {
      bool collecting = false;
      for (const auto& pass : BattlePassCalendar::Passes(t, now))
        collecting = collecting || (pass.productId == p->id && BattlePassCalendar::Collects(pass, now));
      if (!collecting) {
        reply = Reply::Error("ERROR_PRODUCT_NOT_AVAILABLE");
        return;
      }
    }
    if (p->stock && Held(t, pid, p->stock->itemId, p->stock->type) + count > p->stock->quantity) {
      reply = Reply::Error("ERROR_OUT_OF_STOCK");
      return;
    }
    if (p->required && Held(t, pid, p->required->itemId, p->required->type) < p->required->quantity) {
      reply = Reply::Error(reward && !firstPurchase ? "ERROR_ACCUMULATION_NOT_ENOUGH" : "ERROR_PRODUCT_LOCKED");
      return;
    }
    // A product sold once says so before its lock (a costume locks itself once held).
    if (p->once && Held(t, pid, p->contents[0].itemId, p->contents[0].type) > 0) {
      reply = Reply::Error("ERROR_ALREADY_PURCHASED");
      return;
    }
    for (const auto& c : p->contents)
      if (std::string(c.type) == "unit" && OwnsStoreUnit(t, pid, c.itemId)) {
        reply = Reply::Error("ERROR_ALREADY_PURCHASED");
        return;
      }
    if (!LockAllows(t, pid, param)) {
      reply = Reply::Error("ERROR_PRODUCT_LOCKED");
      return;
    }
    // A claim-once product marks its claim with a flag of its own, whatever else the player holds.
    std::string claimFlag;
    if (auto mark = param.find("claimedItem"); mark != param.end() && mark->is_object()) {
      claimFlag = mark->value("ItemId", std::string());
      if (claimFlag.empty() || Held(t, pid, claimFlag, "flag") > 0) {
        reply = Reply::Error("ERROR_ALREADY_PURCHASED");
        return;
      }
    }
    if (!p->stepFlag.empty()) {
      auto drawn = PlayerStore::FindItem(t, pid, p->stepFlag, "flag");
      const bool before = p->stepAfter.empty() || Held(t, pid, p->stepAfter, "flag") > 0;
      if (!drawn || drawn->quantity < p->stepAt || !before) {
        reply = Reply::Error("ERROR_PURCHASE_LOCKED");
        return;
      }
    }
    if (p->maxHeld > 0 && Held(t, pid, p->contents[0].itemId, p->contents[0].type) + count > p->maxHeld) {
      reply = Reply::Error("ERROR_PURCHASE_LIMIT");
      return;
    }
    const int32_t step = p->priceStepFlag ? Held(t, pid, p->priceStepFlag->itemId, p->priceStepFlag->type) : 0;
    const auto& price = p->PriceAt(step);
    if (std::any_of(price.begin(), price.end(), [](const auto& l) { return l.IsMoney(); })) {
      // This step is sold through the store only.
      reply = Reply::Error("ERROR_PRODUCT_NOT_FOUND");
      return;
    }
    std::vector<PlayerStore::Item> changed;
    // Marked once every check has passed: a refused claim keeps nothing.
    if (PlayerStore::Item marked; !claimFlag.empty() && PlayerStore::AddItem(t, pid, claimFlag, "flag", 1, &marked))
      changed.push_back(marked);
    for (const auto& line : price) {
      const int64_t cost = int64_t{line.quantity} * count;
      if (cost > INT32_MAX) {
        throw Refusal{"ERROR_BAD_FIELD"};
      }
      if (line.itemId == StoreCatalogue::kAnyMagicBar) {
        if (!PlayerStore::SpendMagicBars(t, pid, static_cast<int32_t>(cost))) {
          throw Refusal{"ERROR_MAGIC_BAR_NOT_ENOUGH"};
        }
        continue;
      }
      PlayerStore::Item item;
      if (!PlayerStore::AddItem(t, pid, line.itemId, "item", -static_cast<int32_t>(cost), &item)) {
        throw Refusal{"ERROR_ITEM_NOT_ENOUGH"};
      }
      changed.push_back(item);
    }
    for (const auto* counter : {p->stock ? &*p->stock : nullptr, p->priceStepFlag ? &*p->priceStepFlag : nullptr}) {
      PlayerStore::Item counted;
      if (counter && PlayerStore::AddItem(t, pid, counter->itemId, counter->type, static_cast<int32_t>(count), &counted))
        changed.push_back(counted);
    }
    nlohmann::json granted = Grant(t, pid, *p, static_cast<int32_t>(count), false, std::move(changed));
    // A forge slot shows in the forge at once.
    if (p->id == ForgeDesign::kDefaultSlotProduct)
      if (auto held = PlayerStore::FindItem(t, pid, p->contents[0].itemId, p->contents[0].type))
        granted["_forge"] = {{"additionalForgeSlot", std::min(held->quantity, ForgeDesign::kMaxBoughtSlots)}};
    reply = Reply::Ok(granted.dump());
  });
  } catch (const Refusal& refusal) {
    return Reply::Error(refusal.err);
  }
  return reply;
}

// The pre-order answer for a money product: whether the player's limit allows it.
nlohmann::json PreOrder(GameDatabase::Transaction& t, int64_t pid, const Product& p, int64_t now, bool* canBuy) {
  const Meta m = LoadMeta(t, pid, now);
  const int32_t age = Age(m, now);
  const int32_t limit = Limit(age);
  const int64_t spent = MoneySpent(t, pid, now);
  const int32_t price = MoneyLine(p)->quantity;
  *canBuy = limit < 0 || spent + price <= limit;
  return {{"canBuy", *canBuy},       {"age", age},
          {"price", price},          {"moneySpent", spent},
          {"currency", kCurrency},   {"limit", limit},
          {"purchaseMeta", MetaJson(t, pid, m, now)},
          {"product", {{"goodsid", p.id}, {"platform", "Dovrel"}, {"price", price}, {"currency", kCurrency}}}};
}

// The money product the player may order now: on sale and open to them; an error code otherwise.
std::string OrderableError(GameDatabase::Transaction& t, int64_t pid, const Product* p, int64_t now) {
  if (!p || !MoneyLine(*p)) return "ERROR_PRODUCT_NOT_FOUND";
  if (!p->OnSale(now)) return "ERROR_PRODUCT_NOT_AVAILABLE";
  if (p->stock && Held(t, pid, p->stock->itemId, p->stock->type) >= p->stock->quantity) return "ERROR_OUT_OF_STOCK";
  // A product sold once (a costume) is not ordered again by a player who holds it.
  if (p->once && Held(t, pid, p->contents[0].itemId, p->contents[0].type) > 0) return "ERROR_ALREADY_PURCHASED";
  if (!LockAllows(t, pid, Json::parse(p->paramJson))) return "ERROR_PRODUCT_LOCKED";
  return "";
}

Reply PreIAP(const Request& request) {
  const auto catalogue = StoreCatalogue::Get();
  const Product* p = FindProduct(*catalogue, request.Text("item"));
  if (!p || !MoneyLine(*p)) return Reply::Error("ERROR_PRODUCT_NOT_FOUND");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId(), now = NowMs();
    if (auto err = OrderableError(t, pid, p, now); !err.empty()) {
      reply = Reply::Error(err);
      return;
    }
    bool canBuy = false;
    reply = Reply::Ok(nlohmann::json{{"mess", PreOrder(t, pid, *p, now, &canBuy)}}.dump());
  });
  return reply;
}

// Makes an order of a money product after the same checks as the pre-order.
Reply MakeOrder(const Request& request, const std::string& productId, const char* prefix, nlohmann::json extra) {
  const auto catalogue = StoreCatalogue::Get();
  const Product* p = FindProduct(*catalogue, productId);
  if (!p || !MoneyLine(*p)) return Reply::Error("ERROR_PRODUCT_NOT_FOUND");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId(), now = NowMs();
    if (auto err = OrderableError(t, pid, p, now); !err.empty()) {
      reply = Reply::Error(err);
      return;
    }
    bool canBuy = false;
    PreOrder(t, pid, *p, now, &canBuy);
    if (!canBuy) {
      reply = Reply::Error("ERROR_PURCHASE_LIMIT");
      return;
    }
    auto q = t.Prepare("SELECT COUNT(*) FROM purchase_orders");
    const int64_t n = q.Step() ? q.Int(0) : 0;
    const std::string orderId = std::string(prefix) + std::to_string(pid) + "_" + std::to_string(n + 1);
    t.Prepare("INSERT INTO purchase_orders (order_id, player_id, product_id, price, state, created_ms) VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(1, orderId)
        .Bind(2, pid)
        .Bind(3, p->id)
        .Bind(4, int64_t{MoneyLine(*p)->quantity})
        .Bind(5, int64_t{kCreated})
        .Bind(6, now)
        .Run();
    extra["orderId"] = orderId;
    extra["transId"] = "T" + orderId;
    reply = Reply::Ok(nlohmann::json{{"mess", std::move(extra)}}.dump());
  });
  return reply;
}

Reply InitDovrel(const Request& request) {
  const std::string productId = request.Text("productId");
  return MakeOrder(request, productId, "DV",
                   {{"productId", productId}, {"notifyUrl", "https://localhost/store/notify"}, {"product", nlohmann::json::array()},
                    {"itemAdded", nlohmann::json::array()}});
}

Reply InitSteam(const Request& request) {
  // The desktop store's ids are unsigned 64- and 32-bit numbers.
  for (const char* key : {"steamId", "appId"}) {
    const std::string id = request.Text(key);
    if (id.empty() || id.size() > 20 || id.find_first_not_of("0123456789") != std::string::npos)
      return Reply::Error("ERROR_BAD_FIELD");
  }
  return MakeOrder(request, request.Text("productId"), "ST", nlohmann::json::object());
}

// Grants a paid order of the player, once. A receipt already used is refused with a code of its
// own: answering the old items again would let a replayed receipt pass as a new grant.
Reply GrantOrder(const Request& request, const std::string& orderId) {
  const auto catalogue = StoreCatalogue::Get();
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId(), now = NowMs();
    auto q = t.Prepare("SELECT product_id, state FROM purchase_orders WHERE order_id = ? AND player_id = ?");
    q.Bind(1, orderId).Bind(2, pid);
    if (!q.Step()) {
      reply = Reply::Error("ERROR_ORDER_NOT_FOUND");
      return;
    }
    const Product* p = FindProduct(*catalogue, q.Text(0));
    const int64_t state = q.Int(1);
    if (!p) {
      reply = Reply::Error("ERROR_PRODUCT_NOT_FOUND");
    } else if (state == kCreated) {
      reply = Reply::Error("ERROR_ORDER_NOT_PAID");
    } else if (state == kRefunded) {
      reply = Reply::Error("ERROR_ORDER_REFUNDED");
    } else if (state == kGranted) {
      reply = Reply::Error("ERROR_RECEIPT_USED");
    } else {
      t.Prepare("UPDATE purchase_orders SET state = ?, granted_ms = ? WHERE order_id = ?")
          .Bind(1, int64_t{kGranted})
          .Bind(2, now)
          .Bind(3, orderId)
          .Run();
      // Bought magic bars count toward the accumulation rewards.
      std::vector<PlayerStore::Item> counted;
      for (const auto& c : p->contents)
        if (c.itemId == kMagicBar) {
          PlayerStore::Item counter;
          if (PlayerStore::AddItem(t, pid, "_Counter_MagicBarPurchase", "item", c.quantity, &counter)) counted.push_back(counter);
        }
      // The paid tokens a money product carries, which the paid-token rewards count.
      if (p->paidTokenCount > 0) {
        PlayerStore::Item tokens;
        if (PlayerStore::AddItem(t, pid, "_Item_PaidToken", "item", p->paidTokenCount, &tokens)) counted.push_back(tokens);
      }
      nlohmann::json out = Grant(t, pid, *p, 1, true, std::move(counted));
      t.Prepare("INSERT INTO purchase_grants (order_id, item_added) VALUES (?, ?)")
          .Bind(1, orderId)
          .Bind(2, out["mess"]["itemAdded"].dump())
          .Run();
      reply = Reply::Ok(out.dump());
    }
  });
  return reply;
}

Reply CheckDovrel(const Request& request) { return GrantOrder(request, request.Text("orderId")); }

// A receipt of the test store is {"orderId": ...} of a paid order.
Reply CheckReceipt(const Request& request) {
  auto receipt = nlohmann::json::parse(request.Text("receipt"), nullptr, false);
  if (!receipt.is_object() || !receipt.contains("orderId") || !receipt["orderId"].is_string())
    return Reply::Error("ERROR_RECEIPT_INVALID");
  Reply reply = GrantOrder(request, receipt["orderId"].get<std::string>());
  if (reply.err.empty()) {
    auto out = nlohmann::json::parse(reply.json);
    out["mess"]["receipt"] = receipt;
    reply.json = out.dump();
  }
  return reply;
}

}  // namespace

bool PurchaseOrders::Pay(GameDatabase::Transaction& t, const std::string& orderId) {
  auto q = t.Prepare("SELECT state FROM purchase_orders WHERE order_id = ?");
  q.Bind(1, orderId);
  if (!q.Step() || q.Int(0) != kCreated) return false;
  t.Prepare("UPDATE purchase_orders SET state = ? WHERE order_id = ?").Bind(1, int64_t{kPaid}).Bind(2, orderId).Run();
  return true;
}

bool PurchaseOrders::Refund(GameDatabase::Transaction& t, const std::string& orderId) {
  auto q = t.Prepare("SELECT state, player_id, product_id FROM purchase_orders WHERE order_id = ?");
  q.Bind(1, orderId);
  if (!q.Step()) return false;
  const int64_t state = q.Int(0);
  if (state != kPaid && state != kGranted) return false;
  // A refunded order no longer counts toward the month's spend; goods already granted stay.
  if (state == kGranted)
    std::fprintf(stderr, "store: order %s of player %lld was refunded after its grant (%s)\n", orderId.c_str(),
                 static_cast<long long>(q.Int(1)), q.Text(2).c_str());
  t.Prepare("UPDATE purchase_orders SET state = ? WHERE order_id = ?").Bind(1, int64_t{kRefunded}).Bind(2, orderId).Run();
  return true;
}

bool PurchaseOrders::Paid(GameDatabase::Transaction& t, const std::string& orderId) {
  auto q = t.Prepare("SELECT state FROM purchase_orders WHERE order_id = ?");
  q.Bind(1, orderId);
  return q.Step() && (q.Int(0) == kPaid || q.Int(0) == kGranted);
}

SERVER_GAME_HANDLER("UserPurchaseMeta/API_Fetch", FetchMeta);
SERVER_GAME_HANDLER("UserPurchaseMeta/API_setBirthday", SetBirthday);
SERVER_GAME_HANDLER("UserPurchase/API_fetchProduct", FetchProduct);
SERVER_GAME_HANDLER("UserPurchase/API_fetchIapProducts", FetchIapProducts);
SERVER_GAME_HANDLER("UserPurchase/API_item", BuyItem);
SERVER_GAME_HANDLER("UserPurchase/API_preIAP", PreIAP);
SERVER_GAME_HANDLER("UserPurchase/API_initIAPDovrel", InitDovrel);
SERVER_GAME_HANDLER("UserPurchase/API_initSteamIAP", InitSteam);
SERVER_GAME_HANDLER("UserPurchase/API_IAPDovrel", CheckDovrel);
SERVER_GAME_HANDLER("UserPurchase/API_iap", CheckReceipt);

}  // namespace server
