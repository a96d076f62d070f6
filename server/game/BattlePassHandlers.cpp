// The "BattlePass" module of the local game server. A reward is redeemed once per track, inside
// the pass's redeeming window, when the player's points reach it; the paid track only after the
// pass was bought (its flag item, sold by the store). A boost costs the pass's magic bars per
// missing point and is sold only while the pass is collecting. The windows follow the server's
// clock and the calendar's stored windows (BattlePassCalendar).
#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/BattlePassCalendar.h"
#include "server/game/PlayerStore.h"
#include "server/game/SampleEvents.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Pass = SampleEvents::Pass;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// An item the player has no row for counts as zero, so callers can compare amounts and flags
// without a separate test for absence.
int32_t Quantity(GameDatabase::Transaction& t, int64_t pid, const std::string& itemId, const std::string& type) {
  auto item = PlayerStore::FindItem(t, pid, itemId, type);
  return item ? item->quantity : 0;
}

// Reward 0 of pass "bp_s1" on the free track gives "_flag_bp_s1_0_free", while the purchase flag
// is plain "_flag_bp_s1". Redeeming writes this id and later requests look it up, so changing the
// format would make rewards already taken redeemable again.
std::string FlagId(const Pass& p, size_t index, const char* track) {
  return "_flag_" + p.battlePassId + "_" + std::to_string(index) + "_" + track;
}

// The pass a request names while it is open for what is asked: its rewards until its grace end, its
// boosts until its end. Otherwise none, with the refusal in the reply.
std::optional<Pass> OpenPass(GameDatabase::Transaction& t, const std::string& id, int64_t now, bool boost, Reply& reply) {
  auto pass = BattlePassCalendar::Find(t, id, now);
  if (!pass) {
    reply = Reply::Error("ERROR_BATTLE_PASS_NOT_FOUND");
    return std::nullopt;
  }
  // Both ends are half-open: at exactly timeEndMs a boost is refused while a redeem still passes,
  // until graceTimeEndMs.
  if (!(boost ? BattlePassCalendar::Collects(*pass, now) : BattlePassCalendar::Redeems(*pass, now))) {
    reply = Reply::Error("ERROR_BATTLE_PASS_CLOSED");
    return std::nullopt;
  }
  return pass;
}

// Gives one reward of a track: its items and its redeemed flag, recorded in the reply lists.
void Redeem(GameDatabase::Transaction& t, int64_t pid, const Pass& p, size_t index, bool paid,
            std::vector<PlayerStore::Item>& changed, nlohmann::json& flags, nlohmann::json& added) {
  // Nothing is checked here: the caller must already have settled the index, the points, the
  // purchase and the redeemed flag.
  const auto& reward = p.rewards[index];
  for (const auto& i : paid ? reward.paidItems : reward.freeItems) {
    PlayerStore::Item item;
    if (PlayerStore::AddItem(t, pid, i.itemId, i.type, i.quantity, &item)) changed.push_back(item);
    added.push_back({{"itemId", i.itemId}, {"type", i.type}, {"quantity", i.quantity}});
  }
  // The flag is written in the same transaction as the items, which is what makes a second redeem
  // of this track find it and stop.
  const std::string flag = FlagId(p, index, paid ? "paid" : "free");
  PlayerStore::Item item;
  if (PlayerStore::AddItem(t, pid, flag, "flag", 1, &item)) changed.push_back(item);
  flags.push_back(flag);
}

std::string RedeemReply(const std::vector<PlayerStore::Item>& changed, nlohmann::json flags, nlohmann::json added) {
  nlohmann::json out = {{"mess", {{"rewardFlagIds", std::move(flags)}, {"itemAdded", std::move(added)}}}};
  // InventorySection returns JSON text, so it is parsed before being nested; assigning the text
  // itself would send a quoted string. Redeeming spends no magic bars, hence -1 where Boost passes
  // the balances.
  out["_inventory"] = nlohmann::json::parse(PlayerStore::InventorySection(changed, -1, -1, false));
  return out.dump();
}

Reply Fetch(const Request& request) {
  std::optional<nlohmann::json> productIds;
  if (request.Has("productIds")) {
    // With exceptions turned off, malformed text yields a discarded value that is not an array, so
    // it ends in the same refusal as valid JSON of another kind.
    productIds = nlohmann::json::parse(request.Text("productIds"), nullptr, false);
    if (!productIds->is_array()) return Reply::Error("ERROR_BAD_FIELD");
  }
  std::vector<Pass> passes;
  request.Read([&](GameDatabase::Transaction& t) { passes = BattlePassCalendar::Passes(t, NowMs()); });
  std::string list = "[";
  for (const auto& p : passes) {
    // Without the field every pass is listed; an empty array matches nothing and gives an empty
    // list.
    if (productIds && std::find(productIds->begin(), productIds->end(), p.productId) == productIds->end()) continue;
    // The comma depends on what has been written, not on the loop position, so passes filtered out
    // leave no stray separator.
    if (list.size() > 1) list += ',';
    list += SampleEvents::PassJson(p);
  }
  return Reply::Ok(R"({"mess":{"battlePasses":)" + list + "]}}");
}

Reply RedeemItem(const Request& request) {
  // The clock is read once, so the window is looked up and tested against the same moment.
  const int64_t now = NowMs();
  const std::string id = request.Text("battlePassId");
  const int64_t index = request.Int("index");
  const std::string track = request.Text("type");
  if (track != "free" && track != "paid") return Reply::Error("ERROR_BAD_FIELD");
  const bool paid = track == "paid";
  Reply reply;
  // Each refusal sets the reply and leaves the lambda before the first write; Redeem runs only
  // after all the checks.
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    auto pass = OpenPass(t, id, now, false, reply);
    if (!pass) return;
    // The range is tested on the signed 64-bit value before it is used as a subscript, so a
    // negative index cannot wrap into a large one.
    if (index < 0 || index >= static_cast<int64_t>(pass->rewards.size())) {
      reply = Reply::Error("ERROR_BAD_FIELD");
      return;
    }
    if (paid && Quantity(t, pid, "_flag_" + pass->battlePassId, "flag") <= 0) {
      reply = Reply::Error("ERROR_BATTLE_PASS_NOT_PURCHASED");
      return;
    }
    if (Quantity(t, pid, pass->progressItem.itemId, pass->progressItem.type) < pass->rewards[index].pointNeeded) {
      reply = Reply::Error("ERROR_BATTLE_PASS_POINT_NOT_ENOUGH");
      return;
    }
    if (Quantity(t, pid, FlagId(*pass, index, track.c_str()), "flag") > 0) {
      reply = Reply::Error("ERROR_BATTLE_PASS_REWARD_REDEEMED");
      return;
    }
    std::vector<PlayerStore::Item> changed;
    nlohmann::json flags = nlohmann::json::array(), added = nlohmann::json::array();
    Redeem(t, pid, *pass, static_cast<size_t>(index), paid, changed, flags, added);
    reply = Reply::Ok(RedeemReply(changed, std::move(flags), std::move(added)));
  });
  return reply;
}

Reply RedeemAll(const Request& request) {
  const int64_t now = NowMs();
  const std::string id = request.Text("battlePassId");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    auto pass = OpenPass(t, id, now, false, reply);
    if (!pass) return;
    // The purchase and the points are read once, before anything is given, so points gained from a
    // reward in this run do not open further levels until the next request.
    const bool bought = Quantity(t, pid, "_flag_" + pass->battlePassId, "flag") > 0;
    const int32_t points = Quantity(t, pid, pass->progressItem.itemId, pass->progressItem.type);
    std::vector<PlayerStore::Item> changed;
    nlohmann::json flags = nlohmann::json::array(), added = nlohmann::json::array();
    // The loop stops at the first reward out of reach, which relies on pointNeeded never falling
    // along the list. With 40 points and thresholds of 0, 40 and 80, rewards 0 and 1 are visited
    // and 2 ends it.
    for (size_t i = 0; i < pass->rewards.size() && pass->rewards[i].pointNeeded <= points; ++i)
      for (const bool paid : {false, true}) {
        if (paid && !bought) continue;
        // A reward already taken is skipped rather than refused, so a repeated request succeeds
        // with empty lists.
        if (Quantity(t, pid, FlagId(*pass, i, paid ? "paid" : "free"), "flag") > 0) continue;
        Redeem(t, pid, *pass, i, paid, changed, flags, added);
      }
    reply = Reply::Ok(RedeemReply(changed, std::move(flags), std::move(added)));
  });
  return reply;
}

Reply Boost(const Request& request) {
  const int64_t now = NowMs();
  const std::string id = request.Text("battlePassId");
  const int64_t target = request.Int("targetLevel");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    auto pass = OpenPass(t, id, now, true, reply);
    if (!pass) return;
    if (target < 0 || target >= static_cast<int64_t>(pass->rewards.size())) {
      reply = Reply::Error("ERROR_BAD_FIELD");
      return;
    }
    const int32_t owned = Quantity(t, pid, pass->progressItem.itemId, pass->progressItem.type);
    // For a level needing 40 points with 15 held, 25 are missing; at 2 magic bars a point the
    // price is 50.
    const int32_t missing = pass->rewards[target].pointNeeded - owned;
    // Holding exactly the needed points also lands here, so the amount spent and granted below
    // starts from at least one point.
    if (missing <= 0) {
      reply = Reply::Error("ERROR_BATTLE_PASS_LEVEL_REACHED");
      return;
    }
    // The bars are taken before the points are added, so a player who cannot pay leaves without
    // any points.
    if (!PlayerStore::SpendMagicBars(t, pid, missing * pass->magicBarPerPoint)) {
      reply = Reply::Error("ERROR_MAGIC_BAR_NOT_ENOUGH");
      return;
    }
    PlayerStore::Item points;
    PlayerStore::AddItem(t, pid, pass->progressItem.itemId, pass->progressItem.type, missing, &points);
    nlohmann::json out = {{"mess", nlohmann::json::object()}};
    // Both balances are read after the spending, so the reply carries what is left along with the
    // new point total.
    out["_inventory"] = nlohmann::json::parse(PlayerStore::InventorySection(
        {points}, PlayerStore::MagicBars(t, pid, false), PlayerStore::MagicBars(t, pid, true), false));
    reply = Reply::Ok(out.dump());
  });
  return reply;
}

}  // namespace

// The strings are the request names the client sends, so they must stay as they are even if the
// functions are renamed.
SERVER_GAME_HANDLER("BattlePass/API_fetchBattlePass", Fetch);
SERVER_GAME_HANDLER("BattlePass/API_redeemBattlePassItem", RedeemItem);
SERVER_GAME_HANDLER("BattlePass/API_redeemAllBattlePassRewards", RedeemAll);
SERVER_GAME_HANDLER("BattlePass/API_boostBattlePassLevel", Boost);

}  // namespace server
