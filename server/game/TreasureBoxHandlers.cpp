// The "UserTreasureBox" module of the local game server: the sample game's treasure boxes (one of
// three phases: a prize list, a bingo card with line bonuses, a resettable bingo card; the relic
// event's prize list paid in its own currency; the winter festival's prize list and its bingo
// cards; the tidal spire's prize list; and the prize list of each photo of the photo
// event, whose prizes are the photo's pieces), each
// player's state of them in the server's database, the fetch, the draw and the reset. A draw pays
// its price for every prize first; a draw the player cannot pay, one beyond the prizes left in the
// current phase, one from the box of a photo that is still locked, a bingo cell that is taken or
// off the card, and a reset of a card that is not resettable or untouched are refused with their
// error code and change nothing.
#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/PhotoEventDesign.h"
#include "server/game/PlayerStore.h"
#include "server/game/TreasureBoxStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::json;

SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_treasure_boxes (
  player_id INTEGER NOT NULL REFERENCES players(id), box_id TEXT NOT NULL, phase INTEGER NOT NULL,
  state TEXT NOT NULL, PRIMARY KEY (player_id, box_id));
)");

constexpr const char* kBoxId = "_TreasureBox_Sample";
constexpr const char* kPriceItem = "_Item_GCoin_001";
constexpr int32_t kPriceQuantity = 1000;
// A photo's box: twenty pieces, each a prize, paid per piece in the medals of the event's stages.
constexpr const char* kPhotoPriceItem = "_Item_EventMedal";
constexpr int32_t kPhotoPiecePrice = 5;
// Prizes one draw may ask for: the most a shop page offers at once.
constexpr int64_t kMaxDraws = 50;

// A refusal inside the transaction: rolls it back and answers the code.
struct Refused {
  std::string code;
};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Json Prize(const char* itemId, int32_t quantity) { return {{"itemId", itemId}, {"type", "item"}, {"quantity", quantity}}; }
Json Entry(const char* itemId, int32_t quantity, int32_t count) { return {{"item", Prize(itemId, quantity)}, {"count", count}}; }

// The sample box's definition: its phases in order.
Json SampleDefinition() {
  return Json{
      {"boxId", kBoxId},
      {"boxType", "EVENT_SHOP"},
      {"price", Json::array({Prize(kPriceItem, kPriceQuantity)})},
      {"param", {{"titleLzKey", "TreasureBox.Sample.Title"}}},
      {"box", Json::array({
                  {{"type", "COUNT"},
                   {"items", Json::array({Entry("_Item_StaminaPotion_001", 1, 2), Entry("_Item_Herb", 2, 1)})}},
                  {{"type", "BINGO"},
                   {"horizontalCount", 3},
                   {"verticalCount", 2},
                   {"items", Json::array({Entry("_Item_Iron", 1, 3), Entry("_Item_Herb", 1, 3)})},
                   {"horizontalBonus", Json::array({Entry("_Item_StaminaPotion_001", 1, 1), Entry("_Item_StaminaPotion_001", 1, 1)})},
                   {"verticalBonus", Json::array({Entry("_Item_Iron", 2, 1), Entry("_Item_Iron", 2, 1), Entry("_Item_Iron", 2, 1)})}},
                  {{"type", "BINGO_LOOP"},
                   {"horizontalCount", 2},
                   {"verticalCount", 2},
                   {"items", Json::array({Entry("_Item_Herb", 1, 2), Entry("_Item_Iron", 1, 2)})}},
              })}};
}

// The relic event's box: two prize lists, each prize paid in the event's shards.
Json RelicDefinition() {
  return Json{{"boxId", "box_evRelic01_01"},
              {"boxType", "EVENT_SHOP"},
              {"price", Json::array({Prize("_Item_evRelic01_01", 10)})},
              {"param", Json::object()},
              {"box", Json::array({
                          {{"type", "COUNT"},
                           {"items", Json::array({Entry("_Item_GCoin_001", 500, 20), Entry("_Item_Herb", 2, 10),
                                                  Entry("_Item_Iron", 1, 10)})}},
                          {{"type", "COUNT"}, {"items", Json::array({Entry("_Item_GCoin_001", 1000, 40)})}},
                      })}};
}

// The winter festival's box: one prize list paid in festival medals, with a few free magic bars
// among the common prizes.
Json WinterDefinition() {
  return Json{{"boxId", "box_evWinter_01"},
              {"boxType", "EVENT_SHOP"},
              {"price", Json::array({Prize("_Item_EventMedal", 5)})},
              {"param", Json::object()},
              {"box", Json::array({
                          {{"type", "COUNT"},
                           {"items", Json::array({Entry("_Item_Bar_MagicFree", 10, 2), Entry("_Item_Herb", 2, 15),
                                                  Entry("_Item_Iron", 1, 15)})}},
                      })}};
}

// The tidal spire's box: one prize list paid in event medals, its two magic-bar prizes the rare
// ones the shop's speaker cheers for.
Json SpireDefinition() {
  return Json{{"boxId", "box_evLayer01_01"},
              {"boxType", "EVENT_SHOP"},
              {"price", Json::array({Prize("_Item_EventMedal", 5)})},
              {"param", Json::object()},
              {"box", Json::array({
                          {{"type", "COUNT"},
                           {"items", Json::array({Entry("_Item_Bar_MagicFree", 20, 2), Entry("_Item_Crystal", 1, 10),
                                                  Entry("_Item_Herb", 3, 18)})}},
                      })}};
}

// A card's prizes, one entry a cell (a cell is known by its own entry), the kinds taking turns.
Json WinterCells(const std::vector<const char*>& kinds) {
  Json cells = Json::array();
  for (size_t c = 0; c < 9; ++c) cells.push_back(Entry(kinds[c % kinds.size()], static_cast<int32_t>(1 + c / 3), 1));
  return cells;
}

// The winter festival's bingo: a 3 x 3 card paid in medals per cell, with a bonus for every full
// row and column; once it is cleared, a resettable card of the same size follows.
Json WinterBingoDefinition() {
  return Json{{"boxId", "box_evWinter_Bingo"},
              {"boxType", "EVENT_SHOP"},
              {"price", Json::array({Prize("_Item_EventMedal", 5)})},
              {"param", Json::object()},
              {"box", Json::array({
                          {{"type", "BINGO"},
                           {"horizontalCount", 3},
                           {"verticalCount", 3},
                           {"items", WinterCells({"_Item_Herb", "_Item_Iron", "_Item_Crystal"})},
                           {"horizontalBonus", Json::array({Entry("_Item_Crystal", 1, 1), Entry("_Item_Crystal", 1, 1),
                                                            Entry("_Item_Bar_MagicFree", 5, 1)})},
                           {"verticalBonus", Json::array({Entry("_Item_Iron", 3, 1), Entry("_Item_Iron", 3, 1),
                                                          Entry("_Item_Bar_MagicFree", 5, 1)})}},
                          {{"type", "BINGO_LOOP"},
                           {"horizontalCount", 3},
                           {"verticalCount", 3},
                           {"items", WinterCells({"_Item_Herb", "_Item_Iron", "_Item_Herb"})}},
                      })}};
}

// The box of one photo: a prize list of twenty pieces, each piece a prize.
Json PhotoDefinition(const std::string& boxId, int32_t variant) {
  Json items = variant % 2 == 0
                   ? Json::array({Entry("_Item_Herb", 1, 8), Entry("_Item_Iron", 1, 8), Entry("_Item_StaminaPotion_001", 1, 4)})
                   : Json::array({Entry("_Item_Iron", 2, 10), Entry("_Item_Herb", 2, 6), Entry("_Item_Crystal", 1, 4)});
  return Json{{"boxId", boxId},
              {"boxType", "EVENT_PHOTO"},
              {"price", Json::array({Prize(kPhotoPriceItem, kPhotoPiecePrice)})},
              {"param", Json::object()},
              {"box", Json::array({{{"type", "COUNT"}, {"items", std::move(items)}}})}};
}

// Every box by id: the sample box and one per photo box the photo events name.
// Built again whenever the photos are read again from the game settings.
std::shared_ptr<const std::map<std::string, Json>> Definitions() {
  static std::mutex mutex;
  static std::shared_ptr<const std::vector<PhotoEventDesign::Photo>> source;
  static std::shared_ptr<const std::map<std::string, Json>> defs;
  auto photos = PhotoEventDesign::Photos();
  std::lock_guard lock(mutex);
  if (defs && source == photos) return defs;
  auto d = std::make_shared<std::map<std::string, Json>>();
  d->emplace(kBoxId, SampleDefinition());
  d->emplace("box_evRelic01_01", RelicDefinition());
  d->emplace("box_evWinter_01", WinterDefinition());
  d->emplace("box_evWinter_Bingo", WinterBingoDefinition());
  d->emplace("box_evLayer01_01", SpireDefinition());
  int32_t variant = 0;
  for (const auto& photo : *photos)
    if (!photo.treasureBoxId.empty() && !d->count(photo.treasureBoxId))
      d->emplace(photo.treasureBoxId, PhotoDefinition(photo.treasureBoxId, variant++));
  source = photos;
  defs = d;
  return defs;
}

// The definition of the box, or none.
std::optional<Json> Definition(const std::string& boxId) {
  auto defs = Definitions();
  auto found = defs->find(boxId);
  if (found == defs->end()) return std::nullopt;
  return found->second;
}

// A card's layout: the item index of each cell, alternating.
Json FreshCard(const Json& phase) {
  const int32_t cells = phase["horizontalCount"].get<int32_t>() * phase["verticalCount"].get<int32_t>();
  const auto kinds = static_cast<int32_t>(phase["items"].size());
  Json idx = Json::array(), count = Json::array();
  for (int32_t c = 0; c < cells; ++c) {
    idx.push_back(c % kinds);
    count.push_back(1);
  }
  return {{"itemIdx", idx}, {"count", count}};
}

Json FreshState(const Json& def) {
  Json state = Json::array();
  for (const auto& phase : def["box"]) {
    const std::string type = phase["type"];
    if (type == "COUNT") {
      Json left = Json::array();
      for (const auto& e : phase["items"]) left.push_back(e["count"]);
      state.push_back({{"items", left}});
    } else if (type == "BINGO" || type == "BINGO_LOOP") {
      state.push_back(FreshCard(phase));
    } else {
      state.push_back(Json::object());
    }
  }
  return state;
}

struct BoxState {
  int32_t phase = 0;
  Json state;
};

BoxState Load(GameDatabase::Transaction& t, int64_t playerId, const Json& def) {
  auto q = t.Prepare("SELECT phase, state FROM user_treasure_boxes WHERE player_id = ? AND box_id = ?");
  q.Bind(1, playerId).Bind(2, def["boxId"].get<std::string>());
  if (q.Step()) {
    BoxState s{static_cast<int32_t>(q.Int(0)), Json::parse(q.Text(1), nullptr, false)};
    if (s.state.is_array() && s.state.size() == def["box"].size()) return s;
  }
  return BoxState{0, FreshState(def)};
}

void Store(GameDatabase::Transaction& t, int64_t playerId, const Json& def, const BoxState& s) {
  t.Prepare("INSERT OR REPLACE INTO user_treasure_boxes (player_id, box_id, phase, state) VALUES (?, ?, ?, ?)")
      .Bind(1, playerId)
      .Bind(2, def["boxId"].get<std::string>())
      .Bind(3, int64_t{s.phase})
      .Bind(4, s.state.dump())
      .Run();
}

int32_t Sum(const Json& list) {
  int32_t n = 0;
  for (const auto& v : list) n += v.get<int32_t>() > 0 ? v.get<int32_t>() : 0;
  return n;
}

// Prizes still to draw in a phase.
int32_t Left(const Json& phase, const Json& state) {
  const std::string type = phase["type"];
  if (type == "COUNT") return Sum(state["items"]);
  if (type == "BINGO" || type == "BINGO_LOOP") return Sum(state["count"]);
  return INT32_MAX;
}

std::string Section(const Json& def, const BoxState& s, bool withDefinition) {
  Json section{{"boxes", Json::array({{{"boxId", def["boxId"]}, {"boxPhase", s.phase}, {"box", s.state}}})}};
  if (withDefinition) section["treasures"] = Json::array({def});
  return section.dump();
}

// Whether the box belongs to a photo that the player has not opened yet.
bool PhotoLocked(GameDatabase::Transaction& t, int64_t player, const std::string& boxId) {
  const auto photo = PhotoEventDesign::PhotoOfBox(boxId);
  if (!photo) return false;
  for (const std::string& clear : photo->unlockClear)
    if (!PlayerStore::FindItem(t, player, clear, "flag")) return true;
  return false;
}

Reply Fetch(const Request& request) {
  const std::optional<Json> def = Definition(request.Text("boxId"));
  if (!def) return Reply::Error("ERROR_TREASURE_BOX_NOT_FOUND");
  std::string json;
  request.Write([&](GameDatabase::Transaction& t) {
    PlayerStore::Load(t, request.PlayerId(), NowMs());
    json = R"({"mess":{},"_treasureBox":)" + Section(*def, Load(t, request.PlayerId(), *def), true) + "}";
  });
  return Reply::Ok(json);
}

// Whether every cell of the line holds no prize any more.
bool LineDrawn(const Json& counts, int32_t width, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t steps) {
  for (int32_t k = 0; k < steps; ++k)
    if (counts[static_cast<size_t>(x0 + dx * k + (y0 + dy * k) * width)].get<int32_t>() > 0) return false;
  return true;
}

Reply Submit(const Request& request) {
  const std::string boxId = request.Text("boxId");
  const int64_t count = request.Int("count");
  if (count < 1 || count > kMaxDraws) throw GameHandlers::BadField("count");
  std::optional<std::pair<int32_t, int32_t>> cell;
  if (request.Has("param")) {
    Json p = Json::parse(request.Text("param"), nullptr, false);
    if (!p.is_object() || !p.contains("x") || !p.contains("y") || !p["x"].is_number_integer() ||
        !p["y"].is_number_integer())
      throw GameHandlers::BadField("param");
    cell = std::make_pair(p["x"].get<int32_t>(), p["y"].get<int32_t>());
  }
  const std::optional<Json> def = Definition(boxId);
  if (!def) return Reply::Error("ERROR_TREASURE_BOX_NOT_FOUND");
  std::string json;
  try {
    request.Write([&](GameDatabase::Transaction& t) {
      const int64_t player = request.PlayerId();
      PlayerStore::Load(t, player, NowMs());
      if (PhotoLocked(t, player, boxId)) throw Refused{"ERROR_TREASURE_BOX_LOCKED"};
      BoxState s = Load(t, player, *def);
      const Json& phases = (*def)["box"];
      const Json& phase = phases[static_cast<size_t>(s.phase)];
      Json& state = s.state[static_cast<size_t>(s.phase)];
      const std::string type = phase["type"];
      const bool card = type == "BINGO" || type == "BINGO_LOOP";
      if (Left(phase, state) == 0) throw Refused{"ERROR_TREASURE_BOX_ENDED"};
      if (count > Left(phase, state)) throw Refused{"ERROR_TREASURE_BOX_NOT_ENOUGH_PRIZES"};
      if (cell && (!card || count != 1)) throw Refused{"ERROR_TREASURE_BOX_INVALID_CELL"};

      // The price of every prize, before anything is drawn.
      const Json& priceItem = (*def)["price"][0];
      const auto price = static_cast<int32_t>(priceItem["quantity"].get<int64_t>() * count);
      std::vector<PlayerStore::Item> changed;
      PlayerStore::Item paid;
      if (!PlayerStore::AddItem(t, player, priceItem["itemId"].get<std::string>(), priceItem["type"].get<std::string>(), -price, &paid))
        throw Refused{"ERROR_ITEM_NOT_ENOUGH"};
      changed.push_back(paid);

      Json gets = Json::array();
      auto give = [&](const Json& prize) {
        PlayerStore::Item got;
        PlayerStore::AddItem(t, player, prize["itemId"], "item", prize["quantity"].get<int32_t>(), &got);
        changed.push_back(got);
        gets.push_back(prize);
      };
      if (type == "COUNT") {
        Json& left = state["items"];
        for (int64_t d = 0; d < count; ++d)
          for (size_t k = 0; k < left.size(); ++k)
            if (left[k].get<int32_t>() > 0) {
              left[k] = left[k].get<int32_t>() - 1;
              give(phase["items"][k]["item"]);
              break;
            }
      } else if (card) {
        const int32_t w = phase["horizontalCount"], h = phase["verticalCount"];
        Json& counts = state["count"];
        std::vector<size_t> drawn;
        if (cell) {
          const auto [x, y] = *cell;
          if (x < 0 || y < 0 || x >= w || y >= h) throw Refused{"ERROR_TREASURE_BOX_INVALID_CELL"};
          const auto c = static_cast<size_t>(x + y * w);
          if (counts[c].get<int32_t>() <= 0) throw Refused{"ERROR_TREASURE_BOX_CELL_TAKEN"};
          drawn.push_back(c);
        } else {
          for (size_t c = 0; c < counts.size() && static_cast<int64_t>(drawn.size()) < count; ++c)
            if (counts[c].get<int32_t>() > 0) drawn.push_back(c);
        }
        std::vector<bool> rowsBefore(static_cast<size_t>(h)), columnsBefore(static_cast<size_t>(w));
        for (int32_t y = 0; y < h; ++y) rowsBefore[static_cast<size_t>(y)] = LineDrawn(counts, w, 0, y, 1, 0, w);
        for (int32_t x = 0; x < w; ++x) columnsBefore[static_cast<size_t>(x)] = LineDrawn(counts, w, x, 0, 0, 1, h);
        for (size_t c : drawn) {
          counts[c] = 0;
          give(phase["items"][state["itemIdx"][c].get<size_t>()]["item"]);
        }
        if (type == "BINGO") {
          for (int32_t y = 0; y < h; ++y)
            if (!rowsBefore[static_cast<size_t>(y)] && LineDrawn(counts, w, 0, y, 1, 0, w))
              give(phase["horizontalBonus"][static_cast<size_t>(y)]["item"]);
          for (int32_t x = 0; x < w; ++x)
            if (!columnsBefore[static_cast<size_t>(x)] && LineDrawn(counts, w, x, 0, 0, 1, h))
              give(phase["verticalBonus"][static_cast<size_t>(x)]["item"]);
        }
      }
      if (Left(phase, state) == 0 && s.phase + 1 < static_cast<int32_t>(phases.size())) ++s.phase;
      Store(t, player, *def, s);
      json = Json{{"mess", {{"itemGets", gets}}}}.dump();
      json.pop_back();
      json += R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false) + R"(,"_treasureBox":)" +
              Section(*def, s, false) + "}";
    });
  } catch (const Refused& refused) {
    return Reply::Error(refused.code);
  }
  return Reply::Ok(json);
}

Reply ResetBox(const Request& request) {
  const std::optional<Json> def = Definition(request.Text("boxId"));
  if (!def) return Reply::Error("ERROR_TREASURE_BOX_NOT_FOUND");
  std::string json;
  try {
    request.Write([&](GameDatabase::Transaction& t) {
      PlayerStore::Load(t, request.PlayerId(), NowMs());
      BoxState s = Load(t, request.PlayerId(), *def);
      const Json& phase = (*def)["box"][static_cast<size_t>(s.phase)];
      Json& state = s.state[static_cast<size_t>(s.phase)];
      if (phase["type"] != "BINGO_LOOP") throw Refused{"ERROR_TREASURE_BOX_CANNOT_RESET"};
      if (Sum(state["count"]) == static_cast<int32_t>(state["count"].size())) throw Refused{"ERROR_TREASURE_BOX_CANNOT_RESET"};
      state = FreshCard(phase);
      Store(t, request.PlayerId(), *def, s);
      json = R"({"mess":{},"_treasureBox":)" + Section(*def, s, false) + "}";
    });
  } catch (const Refused& refused) {
    return Reply::Error(refused.code);
  }
  return Reply::Ok(json);
}

}  // namespace

std::optional<int32_t> TreasureBoxStore::PrizesLeft(GameDatabase::Transaction& t, int64_t playerId, const std::string& boxId) {
  const std::optional<Json> def = Definition(boxId);
  if (!def) return std::nullopt;
  const BoxState s = Load(t, playerId, *def);
  int64_t left = 0;
  for (size_t p = 0; p < (*def)["box"].size(); ++p) {
    const int32_t n = Left((*def)["box"][p], s.state[p]);
    if (n == INT32_MAX) return INT32_MAX;
    left += n;
  }
  return static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
}

SERVER_GAME_HANDLER("UserTreasureBox/API_fetch", Fetch);
SERVER_GAME_HANDLER("UserTreasureBox/API_submit", Submit);
SERVER_GAME_HANDLER("UserTreasureBox/API_resetBox", ResetBox);

}  // namespace server
