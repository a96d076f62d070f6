// The gift codes of the local game server ("User/API_redeemSerial_tap"): a typed code is looked up
// in the server's own gift-code table, trimmed and without regard to case. A code is used once per
// player, only inside its window and while its total uses last; its rewards go to the inventory
// and reach the client through the reply's inventory section. The client's analytics fields of the
// request ("enableLog", "log.") are accepted and not read.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/PlayerStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::json;

// The sample's gift codes: one open to all, one whose window has closed, one with a single use
// left. Codes are kept in upper case; a window bound or a use limit of NULL means none.
SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS gift_codes (
  code TEXT PRIMARY KEY, time_start INTEGER, time_end INTEGER, max_uses INTEGER, uses INTEGER NOT NULL,
  message TEXT NOT NULL, items TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS gift_code_uses (
  player_id INTEGER NOT NULL REFERENCES players(id), code TEXT NOT NULL, used_at INTEGER NOT NULL,
  PRIMARY KEY (player_id, code));
INSERT OR IGNORE INTO gift_codes VALUES ('WELCOME', NULL, NULL, NULL, 0, 'Welcome gift: 5 herbs and 100 gold coins.',
  '[{"itemId":"_Item_Herb","quantity":5},{"itemId":"_Item_GCoin_001","quantity":100}]');
INSERT OR IGNORE INTO gift_codes VALUES ('LAUNCH2024', 1704067200000, 1706745600000, NULL, 0, 'Launch gift: 3 iron.',
  '[{"itemId":"_Item_Iron","quantity":3}]');
INSERT OR IGNORE INTO gift_codes VALUES ('LASTONE', NULL, NULL, 1, 0, 'The last gift: 1 crystal.',
  '[{"itemId":"_Item_Crystal","quantity":1}]');
)");

// The longest code the server reads, in characters.
constexpr size_t kMaxCodeLength = 64;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

size_t Utf8Length(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The code as the table keeps it: blanks around it removed, ASCII letters in upper case.
std::string Normalise(const std::string& typed) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t b = 0, e = typed.size();
  while (b < e && blank(typed[b])) ++b;
  while (e > b && blank(typed[e - 1])) --e;
  std::string code = typed.substr(b, e - b);
  for (char& c : code)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return code;
}

Reply Redeem(const Request& request) {
  const std::string typed = request.Text("serial", "");
  if (Utf8Length(typed) > kMaxCodeLength) return Reply::Error("ERROR_BAD_FIELD");
  const std::string code = Normalise(typed);
  if (code.empty()) return Reply::Error("ERROR_SERIAL_NOT_FOUND");
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t now = NowMs();
    PlayerStore::Load(t, request.PlayerId(), now);
    auto q = t.Prepare("SELECT time_start, time_end, max_uses, uses, message, items FROM gift_codes WHERE code = ?");
    q.Bind(1, code);
    if (!q.Step()) {
      err = "ERROR_SERIAL_NOT_FOUND";
      return;
    }
    const std::optional<int64_t> start = q.IsNull(0) ? std::nullopt : std::optional<int64_t>(q.Int(0));
    const std::optional<int64_t> end = q.IsNull(1) ? std::nullopt : std::optional<int64_t>(q.Int(1));
    const std::optional<int64_t> maxUses = q.IsNull(2) ? std::nullopt : std::optional<int64_t>(q.Int(2));
    const int64_t uses = q.Int(3);
    const std::string message = q.Text(4);
    const Json items = Json::parse(q.Text(5), nullptr, false);
    auto used = t.Prepare("SELECT 1 FROM gift_code_uses WHERE player_id = ? AND code = ?");
    used.Bind(1, request.PlayerId()).Bind(2, code);
    if (used.Step()) {
      err = "ERROR_SERIAL_USED";
      return;
    }
    if ((start && now < *start) || (end && now >= *end) || (maxUses && uses >= *maxUses)) {
      err = "ERROR_SERIAL_EXPIRED";
      return;
    }
    std::vector<PlayerStore::Item> changed;
    Json added = Json::array();
    if (items.is_array()) {
      for (const Json& i : items) {
        const std::string itemId = i.is_object() ? i.value("itemId", "") : "";
        const int64_t quantity = i.is_object() ? i.value("quantity", int64_t{0}) : 0;
        if (itemId.empty() || quantity <= 0) continue;
        PlayerStore::Item item = PlayerStore::FindItem(t, request.PlayerId(), itemId, "item")
                                     .value_or(PlayerStore::Item{"", itemId, "item", 0, 0, std::nullopt});
        item.quantity = static_cast<int32_t>(std::min<int64_t>(int64_t{item.quantity} + quantity, INT32_MAX));
        item = PlayerStore::Put(t, request.PlayerId(), item);
        changed.push_back(item);
        added.push_back({{"invId", item.invId}, {"itemId", itemId}, {"quantity", quantity}, {"type", "item"}});
      }
    }
    t.Prepare("INSERT INTO gift_code_uses (player_id, code, used_at) VALUES (?, ?, ?)")
        .Bind(1, request.PlayerId())
        .Bind(2, code)
        .Bind(3, now)
        .Run();
    t.Prepare("UPDATE gift_codes SET uses = uses + 1 WHERE code = ?").Bind(1, code).Run();
    json = Json{{"mess", {{"result", "ok"}, {"message", message}, {"itemAdded", added}}}}.dump();
    json.pop_back();
    json += R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false) + "}";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

}  // namespace

SERVER_GAME_HANDLER("User/API_redeemSerial_tap", Redeem);

}  // namespace server
