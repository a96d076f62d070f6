// The "UserPurchase" and "UserPurchaseMeta" modules of the local game server: a test store. Its
// catalogue sells lottery tickets and materials for game items, and magic bars for money through
// orders of the publisher's payment platform; the payment platform is stood in for by the store's
// own side (PurchaseOrders), which no player's request reaches. Every order is checked and granted here, once, and only after it was paid;
// what a purchase gives is answered in "itemAdded" and in the reply's sections. Players under 18
// have a monthly spending limit that is checked before an order is made, with the birthday they
// set once; a player who set none is held to the strictest limit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/ForgeDesign.h"
#include "server/game/PlayerStore.h"
#include "server/game/PurchaseOrders.h"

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

// The magic bars are no held item: a price or content of this id is counted in bars.
constexpr const char* kMagicBar = "_Item_Bar_Magic";
constexpr const char* kCurrency = "CNY";  // prices in fen
enum OrderState : int64_t { kCreated = 0, kPaid = 1, kGranted = 2, kRefunded = 3 };
// The largest count an event shop's trade box offers for a product without its own limit.
constexpr int64_t kEventTradeMaxCount = 50;

struct Content {
  const char* itemId;
  const char* type;
  int32_t quantity;
};
struct Product {
  const char* id;
  const char* category;
  const char* priceItem;  // for game items; empty for money
  int32_t price;          // per piece: the count of priceItem, or fen
  std::vector<Content> contents;
  bool once = false;  // sold to a player only while they hold none of its first content
  int32_t maxHeld = 0;  // when above 0: sold while the player holds fewer of its first content
  const char* param = "{}";  // the catalogue's parameters the client reads (JSON)
  // A step of the step-up event: sold once the player's draws (counted in stepFlag) reach stepAt
  // and the step before (stepAfter, whose bought flag bears its product id) was bought.
  const char* stepFlag = nullptr;
  int32_t stepAt = 0;
  const char* stepAfter = nullptr;
};

const std::vector<Product>& Catalogue() {
  static const std::vector<Product> products = {
      {"_Product_TicketChar_1", "Item", kMagicBar, 30, {{"_Item_GachaTicketChar_001", "item", 1}}},
      {"_Product_TicketChar_10", "Item", kMagicBar, 300, {{"_Item_GachaTicketChar_001", "item", 10}}, false, 0,
       R"({"recommended": true, "ordering": -1})"},
      {"_Product_TicketWeapon_10", "Item", kMagicBar, 300, {{"_Item_GachaTicketWeapon_001", "item", 10}}},
      {"item_GachaTicketChar_001_1", "Item", kMagicBar, 30, {{"_Item_GachaTicketChar_001", "item", 1}}},
      {"item_GachaTicketWeapon_001_1", "Item", kMagicBar, 30, {{"_Item_GachaTicketWeapon_001", "item", 1}}},
      {"_Product_Herb_1", "Item", kMagicBar, 10, {{"_Item_Herb", "item", 1}}},
      // The gold event key, which the daily-limited stages' cost box offers when keys run short.
      {"item_DailyEventKey_Gold", "Item", kMagicBar, 50, {{"_Item_DailyEventKey_Gold", "item", 1}}},
      {"_Product_Iron_Stock3", "Item", "_Item_GCoin_001", 50, {{"_Item_Iron", "item", 1}}, false, 0,
       R"({"stockItem": {"ItemId": "_Counter_Product_Iron_Stock3", "Type": "item", "InvType": "REGULAR", "Quantity": 3}})"},
      {"_Accu_MagicBar_60", "Accu", "", 0, {{"_Item_Herb", "item", 20}, {"_Item_Iron", "item", 5}}, false, 0,
       R"({"AccumulationMode": "MagicBar",
           "stockItem": {"ItemId": "_Counter_Accu_MagicBar_60", "Type": "item", "InvType": "REGULAR", "Quantity": 1},
           "requiredItem": {"ItemId": "_Counter_MagicBarPurchase", "Type": "item", "InvType": "REGULAR", "Quantity": 60}})"},
      {"_Product_HerbPack", "Pack", "_Item_GCoin_001", 100, {{"_Item_Herb", "item", 5}, {"_Item_Iron", "item", 1}}},
      {"_Product_StarterPack", "Event", "_Item_GCoin_001", 300, {{"_Item_Herb", "item", 10}, {"_Item_Iron", "item", 3}}},
      // The relic event's trades, paid in its shards: a counted stock, and one held to five a trade.
      {"_Product_evRelic01_Herb", "Event", "_Item_evRelic01_01", 5, {{"_Item_Herb", "item", 2}}, false, 0,
       R"({"Event": "Event01_Relic01_01",
           "stockItem": {"ItemId": "_Counter_evRelic01_Herb", "Type": "item", "InvType": "REGULAR", "Quantity": 20}})"},
      {"_Product_evRelic01_Iron", "Event", "_Item_evRelic01_01", 10, {{"_Item_Iron", "item", 1}}, false, 0,
       R"({"Event": "Event01_Relic01_01", "Max1TimeBoughtCount": 5})"},
      {"_Product_BattlePass_S1", "BattlePass", "_Item_GCoin_001", 1000, {{"_flag_bp_s1", "flag", 1}}, true},
      {"_Product_StepUp_1", "Event", kMagicBar, 50, {{"_Product_StepUp_1", "flag", 1}, {"_Item_GachaTicketChar_001", "item", 5}},
       true, 0, "{}", "_Flag_StepUp_Draws", 10, nullptr},
      {"_Product_StepUp_2", "Event", kMagicBar, 50, {{"_Product_StepUp_2", "flag", 1}, {"_Item_GachaTicketChar_001", "item", 5}},
       true, 0, "{}", "_Flag_StepUp_Draws", 30, "_Product_StepUp_1"},
      {"_Product_StepUp_3", "Event", kMagicBar, 50, {{"_Product_StepUp_3", "flag", 1}, {"_Item_GachaTicketChar_001", "item", 10}},
       true, 0, "{}", "_Flag_StepUp_Draws", 60, "_Product_StepUp_2"},
      {"_Product_StepUp_4", "Event", kMagicBar, 50, {{"_Product_StepUp_4", "flag", 1}, {"_Item_GachaTicketChar_001", "item", 10}},
       true, 0, "{}", "_Flag_StepUp_Draws", 100, "_Product_StepUp_3"},
      {ForgeDesign::kDefaultSlotProduct, "Service", kMagicBar, 200, {{ForgeDesign::kDefaultSlotProduct, "item", 1}}, false,
       ForgeDesign::kMaxBoughtSlots},
      {"_IAP_MagicBar_60", "IAP", "", 600, {{kMagicBar, "item", 60}}},
      {"_IAP_MagicBar_680", "IAP", "", 6800, {{kMagicBar, "item", 680}}},
      {"_IAP_MagicBar_300", "IAP", "", 3000, {{kMagicBar, "item", 300}}, false, 0, R"({"recommended": true})"},
  };
  return products;
}

const Product* FindProduct(const std::string& id) {
  for (const auto& p : Catalogue())
    if (id == p.id) return &p;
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
nlohmann::json Grant(GameDatabase::Transaction& t, int64_t pid, const Product& p, int32_t count, bool paidBars,
                     std::vector<PlayerStore::Item> changed = {}) {
  for (const auto& c : p.contents) {
    if (std::string(c.itemId) == kMagicBar) {
      PlayerStore::AddMagicBars(t, pid, paidBars ? 0 : c.quantity * count, paidBars ? c.quantity * count : 0);
      continue;
    }
    PlayerStore::Item item;
    if (PlayerStore::AddItem(t, pid, c.itemId, c.type, c.quantity * count, &item)) changed.push_back(item);
  }
  nlohmann::json out = {{"mess", {{"product", ContentsJson(p, 1)}, {"itemAdded", ContentsJson(p, count)}}}};
  out["_inventory"] = nlohmann::json::parse(PlayerStore::InventorySection(
      changed, PlayerStore::MagicBars(t, pid, false), PlayerStore::MagicBars(t, pid, true), false));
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

// A price in magic bars is paid from free and paid bars alike, so the catalogue names it by the
// client's any-bar id.
std::string PriceItemId(const char* priceItem) {
  return std::string(priceItem) == kMagicBar ? "_Item_Bar_MagicAny" : priceItem;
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
  nlohmann::json table = nlohmann::json::array();
  table.push_back({"productId", "category", "productType", "timeStart", "timeEnd", "price", "product", "param"});
  for (const auto& p : Catalogue()) {
    if (categories && std::find(categories->begin(), categories->end(), p.category) == categories->end()) continue;
    // One price step of one line; a money price names the store product (of the same id) to pay.
    nlohmann::json line = std::string(p.priceItem).empty()
                              ? nlohmann::json{{"itemId", ""}, {"type", "iap"}, {"quantity", p.price}, {"iap", p.id}}
                              : nlohmann::json{{"itemId", PriceItemId(p.priceItem)}, {"type", "item"}, {"quantity", p.price}};
    nlohmann::json price = std::string(p.category) == "Accu" ? nlohmann::json::array() : nlohmann::json::array({line});
    table.push_back({p.id, p.category, "Regular", "0", "0", price, ContentsJson(p, 1), nlohmann::json::parse(p.param)});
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
  for (const auto& p : Catalogue()) {
    if (!std::string(p.priceItem).empty() || std::string(p.category) == "Accu") continue;
    list.push_back({{"productId", p.id},
                    {"productType", "Consumable"},
                    {"price",
                     {{"priceText", PriceText(p.price)},
                      {"priceNumber", p.price},
                      {"priceUnit", 100},
                      {"priceCurrency", kCurrency}}}});
  }
  return Reply::Ok(nlohmann::json{{"mess", {{"products", std::move(list)}}}}.dump());
}

Reply BuyItem(const Request& request) {
  const Product* p = FindProduct(request.Text("productId"));
  const int64_t count = request.Int("count");
  request.Bool("buyInShop");
  // An accumulation reward has no price: it is claimed once the player has gathered enough.
  const bool reward = p && std::string(p->category) == "Accu";
  if (!p || (std::string(p->priceItem).empty() && !reward)) return Reply::Error("ERROR_PRODUCT_NOT_FOUND");
  if (count < 1 || count > 99 || ((p->once || reward) && count != 1)) return Reply::Error("ERROR_BAD_FIELD");
  const nlohmann::json param = nlohmann::json::parse(p->param);
  // The counters the catalogue names: the stock bought so far and the item the purchase requires.
  auto counter = [&param](const char* key) -> std::optional<std::pair<std::string, int32_t>> {
    if (!param.contains(key)) return std::nullopt;
    return std::make_pair(param[key].value("ItemId", std::string()), param[key].value("Quantity", 0));
  };
  const auto stock = counter("stockItem");
  const auto required = counter("requiredItem");
  if (param.contains("Max1TimeBoughtCount") && count > param["Max1TimeBoughtCount"].get<int64_t>())
    return Reply::Error("ERROR_BAD_FIELD");
  // An event's trade offers at most this many at once when its product names no limit of its own.
  if (std::string(p->category) == "Event" && !param.contains("Max1TimeBoughtCount") && count > kEventTradeMaxCount)
    return Reply::Error("ERROR_BAD_FIELD");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    auto held = [&](const std::string& id) -> int64_t {
      auto item = PlayerStore::FindItem(t, pid, id, "item");
      return item ? item->quantity : 0;
    };
    if (stock && held(stock->first) + count > stock->second) {
      reply = Reply::Error("ERROR_OUT_OF_STOCK");
      return;
    }
    if (required && held(required->first) < required->second) {
      reply = Reply::Error(reward ? "ERROR_ACCUMULATION_NOT_ENOUGH" : "ERROR_PRODUCT_LOCKED");
      return;
    }
    if (p->once) {
      auto held = PlayerStore::FindItem(t, pid, p->contents[0].itemId, p->contents[0].type);
      if (held && held->quantity > 0) {
        reply = Reply::Error("ERROR_ALREADY_PURCHASED");
        return;
      }
    }
    if (p->stepFlag) {
      auto drawn = PlayerStore::FindItem(t, pid, p->stepFlag, "flag");
      auto before = p->stepAfter ? PlayerStore::FindItem(t, pid, p->stepAfter, "flag") : std::nullopt;
      if (!drawn || drawn->quantity < p->stepAt || (p->stepAfter && (!before || before->quantity < 1))) {
        reply = Reply::Error("ERROR_PURCHASE_LOCKED");
        return;
      }
    }
    if (p->maxHeld > 0) {
      auto held = PlayerStore::FindItem(t, pid, p->contents[0].itemId, p->contents[0].type);
      if ((held ? int64_t{held->quantity} : 0) + count > p->maxHeld) {
        reply = Reply::Error("ERROR_PURCHASE_LIMIT");
        return;
      }
    }
    const int32_t cost = p->price * static_cast<int32_t>(count);
    std::optional<PlayerStore::Item> spent;
    if (reward) {
      // nothing to pay
    } else if (std::string(p->priceItem) == kMagicBar) {
      if (!PlayerStore::SpendMagicBars(t, pid, cost)) {
        reply = Reply::Error("ERROR_MAGIC_BAR_NOT_ENOUGH");
        return;
      }
    } else {
      PlayerStore::Item item;
      if (!PlayerStore::AddItem(t, pid, p->priceItem, "item", -cost, &item)) {
        reply = Reply::Error("ERROR_ITEM_NOT_ENOUGH");
        return;
      }
      spent = item;
    }
    std::vector<PlayerStore::Item> changed;
    if (spent) changed.push_back(*spent);
    if (stock) {
      PlayerStore::Item counted;
      if (PlayerStore::AddItem(t, pid, stock->first, "item", static_cast<int32_t>(count), &counted)) changed.push_back(counted);
    }
    nlohmann::json granted = Grant(t, pid, *p, static_cast<int32_t>(count), false, std::move(changed));
    // A forge slot shows in the forge at once.
    if (std::string(p->id) == ForgeDesign::kDefaultSlotProduct)
      if (auto held = PlayerStore::FindItem(t, pid, p->contents[0].itemId, p->contents[0].type))
        granted["_forge"] = {{"additionalForgeSlot", std::min(held->quantity, ForgeDesign::kMaxBoughtSlots)}};
    reply = Reply::Ok(granted.dump());
  });
  return reply;
}

// The pre-order answer for a money product: whether the player's limit allows it.
nlohmann::json PreOrder(GameDatabase::Transaction& t, int64_t pid, const Product& p, int64_t now, bool* canBuy) {
  const Meta m = LoadMeta(t, pid, now);
  const int32_t age = Age(m, now);
  const int32_t limit = Limit(age);
  const int64_t spent = MoneySpent(t, pid, now);
  *canBuy = limit < 0 || spent + p.price <= limit;
  return {{"canBuy", *canBuy},       {"age", age},
          {"price", p.price},        {"moneySpent", spent},
          {"currency", kCurrency},   {"limit", limit},
          {"purchaseMeta", MetaJson(t, pid, m, now)},
          {"product", {{"goodsid", p.id}, {"platform", "Dovrel"}, {"price", p.price}, {"currency", kCurrency}}}};
}

Reply PreIAP(const Request& request) {
  const Product* p = FindProduct(request.Text("item"));
  if (!p || !std::string(p->priceItem).empty() || std::string(p->category) == "Accu") return Reply::Error("ERROR_PRODUCT_NOT_FOUND");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId(), now = NowMs();
    bool canBuy = false;
    reply = Reply::Ok(nlohmann::json{{"mess", PreOrder(t, pid, *p, now, &canBuy)}}.dump());
  });
  return reply;
}

// Makes an order of a money product after the same checks as the pre-order.
Reply MakeOrder(const Request& request, const std::string& productId, const char* prefix, nlohmann::json extra) {
  const Product* p = FindProduct(productId);
  if (!p || !std::string(p->priceItem).empty() || std::string(p->category) == "Accu") return Reply::Error("ERROR_PRODUCT_NOT_FOUND");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId(), now = NowMs();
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
        .Bind(3, std::string(p->id))
        .Bind(4, int64_t{p->price})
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

// Grants a paid order of the player, once. Asked again for an order it granted, it answers that
// grant's items once more and gives nothing, so a client whose reply was lost ends as a success.
Reply GrantOrder(const Request& request, const std::string& orderId) {
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId(), now = NowMs();
    auto q = t.Prepare("SELECT product_id, state FROM purchase_orders WHERE order_id = ? AND player_id = ?");
    q.Bind(1, orderId).Bind(2, pid);
    if (!q.Step()) {
      reply = Reply::Error("ERROR_ORDER_NOT_FOUND");
      return;
    }
    const Product* p = FindProduct(q.Text(0));
    const int64_t state = q.Int(1);
    if (!p) {
      reply = Reply::Error("ERROR_PRODUCT_NOT_FOUND");
    } else if (state == kCreated) {
      reply = Reply::Error("ERROR_ORDER_NOT_PAID");
    } else if (state == kRefunded) {
      reply = Reply::Error("ERROR_ORDER_REFUNDED");
    } else if (state == kGranted) {
      auto g = t.Prepare("SELECT item_added FROM purchase_grants WHERE order_id = ?");
      g.Bind(1, orderId);
      nlohmann::json itemAdded = g.Step() ? nlohmann::json::parse(g.Text(0), nullptr, false) : nlohmann::json::array();
      if (!itemAdded.is_array()) itemAdded = nlohmann::json::array();
      nlohmann::json out = {{"mess", {{"product", ContentsJson(*p, 1)}, {"itemAdded", std::move(itemAdded)}}}};
      out["_inventory"] = nlohmann::json::parse(PlayerStore::InventorySection(
          {}, PlayerStore::MagicBars(t, pid, false), PlayerStore::MagicBars(t, pid, true), false));
      reply = Reply::Ok(out.dump());
    } else {
      t.Prepare("UPDATE purchase_orders SET state = ?, granted_ms = ? WHERE order_id = ?")
          .Bind(1, int64_t{kGranted})
          .Bind(2, now)
          .Bind(3, orderId)
          .Run();
      // Bought magic bars count toward the accumulation rewards.
      std::vector<PlayerStore::Item> counted;
      for (const auto& c : p->contents)
        if (std::string(c.itemId) == kMagicBar) {
          PlayerStore::Item counter;
          if (PlayerStore::AddItem(t, pid, "_Counter_MagicBarPurchase", "item", c.quantity, &counter)) counted.push_back(counter);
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
