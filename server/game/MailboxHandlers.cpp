// The "UserMailbox" module of the local game server: each player's mails in the server's
// database, a new player's welcome mail, the fetch (the whole mailbox and its history) and the
// collect. A collect names mails of the player that are open (started, not ended) and not yet
// collected; one bad id refuses the whole request and changes nothing. A collected mail moves to
// the history and its items to the inventory; the experience a mail carries (a reward's, kept
// beside its items, as an item list names items only) goes to the player's account.
#include <chrono>
#include <set>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/MailStore.h"
#include "server/game/PlayerStore.h"
#include "server/game/PvpStore.h"
#include "server/game/StageDesign.h"
#include "server/game/WantedBossBoards.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::json;

// The key is player and mail id together, so many players can hold the same mail id but each only
// once. Null times mean no limit on that side, and a row in user_mail_kits only marks that the
// player was given the welcome mail.
SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_mails (
  player_id INTEGER NOT NULL REFERENCES players(id), mail_id TEXT NOT NULL, title TEXT NOT NULL,
  content TEXT NOT NULL, time_start INTEGER, time_end INTEGER, items TEXT NOT NULL, collected INTEGER NOT NULL,
  PRIMARY KEY (player_id, mail_id));
CREATE TABLE IF NOT EXISTS user_mail_kits (player_id INTEGER PRIMARY KEY REFERENCES players(id));
CREATE TABLE IF NOT EXISTS user_mail_exp (
  player_id INTEGER NOT NULL, mail_id TEXT NOT NULL, exp INTEGER NOT NULL, PRIMARY KEY (player_id, mail_id));
)");

// Mails ids a collect may name at once.
constexpr size_t kMaxCollect = 100;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct Mail {
  std::string id, title, content;
  std::optional<int64_t> timeStart, timeEnd;
  Json items = Json::array();
  bool collected = false;
};

// A player whose mailbox is asked for before any login names no language: the mail reads English.
void EnsureWelcome(GameDatabase::Transaction& t, int64_t playerId) { EnsureWelcomeMail(t, playerId, "en"); }

// Reads all of the player's mails, collected or not, in rowid order, so they come out in the order
// they were inserted. Callers filter by state and time themselves.
std::vector<Mail> Mails(GameDatabase::Transaction& t, int64_t playerId) {
  std::vector<Mail> out;
  auto q = t.Prepare(
      "SELECT mail_id, title, content, time_start, time_end, items, collected FROM user_mails WHERE player_id = ? "
      "ORDER BY rowid");
  q.Bind(1, playerId);
  while (q.Step()) {
    // With exceptions off, unreadable item text parses to a discarded value, which the array check
    // below turns into an empty list. Such a mail is still listed and simply carries no items.
    Mail m{q.Text(0), q.Text(1), q.Text(2), std::nullopt, std::nullopt, Json::parse(q.Text(5), nullptr, false),
           q.Int(6) != 0};
    if (!q.IsNull(3)) m.timeStart = q.Int(3);
    if (!q.IsNull(4)) m.timeEnd = q.Int(4);
    if (!m.items.is_array()) m.items = Json::array();
    out.push_back(std::move(m));
  }
  return out;
}

// Times go out as decimal text in milliseconds, with an empty string for a missing limit.
Json MailJson(const Mail& m) {
  return {{"id", m.id},
          {"title", m.title},
          {"content", m.content},
          {"timeStart", m.timeStart ? std::to_string(*m.timeStart) : std::string()},
          {"timeEnd", m.timeEnd ? std::to_string(*m.timeEnd) : std::string()},
          {"status", m.collected ? "collected" : "new"},
          {"items", m.items}};
}

// The start is inclusive and the end exclusive: with start 1000 and end 2000 a mail is open at
// 1000 and at 1999, but no longer at 2000.
bool IsOpen(const Mail& m, int64_t nowMs) {
  return (!m.timeStart || *m.timeStart <= nowMs) && (!m.timeEnd || nowMs < *m.timeEnd);
}

// The welcome mail and the due rewards are written before the mailbox is read, in the same
// transaction, so mails created by this very request are already in its reply.
Reply Fetch(const Request& request) {
  std::string json;
  request.Write([&](GameDatabase::Transaction& t) {
    PlayerStore::Load(t, request.PlayerId(), NowMs());
    EnsureWelcome(t, request.PlayerId());
    // A settled arena season's reward comes as a mail.
    PvpStore::GrantSeasonRewards(t, request.PlayerId(), NowMs());
    // So are an ended wanted-boss event's tiers.
    WantedBossBoards::GrantSettledRewards(t, request.PlayerId(), NowMs());
    Json current = Json::array(), history = Json::array();
    bool any = false;
    for (const auto& m : Mails(t, request.PlayerId())) {
      if (m.collected) {
        history.push_back(MailJson(m));
      } else if (!m.timeEnd || NowMs() < *m.timeEnd) {
        // Only the end is tested here, so a mail that has not started yet is listed with its
        // timeStart. One that ended uncollected appears in neither list.
        current.push_back(MailJson(m));
        any = true;
      }
    }
    json = Json{{"mess", Json::object()},
                {"_mailbox", {{"clear", true}, {"mailbox", current}, {"mailboxHistory", history}, {"notifyUpdate", any}}}}
               .dump();
  });
  return Reply::Ok(json);
}

// Goes over the chosen mails twice: the first pass only checks, the second pays out and marks. A
// refusal on the last mail therefore comes before any item of the first is handed over.
Reply Collect(const Request& request) {
  Json ids = Json::parse(request.Text("mailId"), nullptr, false);
  // Text that is not JSON parses to a discarded value, which is no array, so it is refused here as
  // well.
  if (!ids.is_array() || ids.empty() || ids.size() > kMaxCollect) throw GameHandlers::BadField("mailId");
  // The set folds repeated ids: ["a","a","b"] leaves two wanted ids, so no mail is paid twice and
  // the size comparison below holds.
  std::set<std::string> wanted;
  for (const auto& id : ids) {
    if (!id.is_string()) throw GameHandlers::BadField("mailId");
    wanted.insert(id.get<std::string>());
  }
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    PlayerStore::Load(t, request.PlayerId(), NowMs());
    EnsureWelcome(t, request.PlayerId());
    std::vector<Mail> chosen;
    for (const auto& m : Mails(t, request.PlayerId()))
      if (wanted.count(m.id)) chosen.push_back(m);
    // A mail id is unique per player, so each wanted id matches at most one mail. Three wanted and
    // two chosen means one id is unknown to this player.
    if (chosen.size() != wanted.size()) {
      err = "ERROR_MAIL_NOT_FOUND";
      return;
    }
    for (const auto& m : chosen) {
      if (m.collected) {
        err = "ERROR_MAIL_COLLECTED";
        return;
      }
      if (!IsOpen(m, NowMs())) {
        err = "ERROR_MAIL_EXPIRED";
        return;
      }
      // A missing quantity reads as 0 and is refused like a negative one; a mail with an empty
      // list passes.
      for (const auto& i : m.items)
        if (!i.is_object() || i.value("type", "") != "item" || i.value("quantity", 0) <= 0) {
          err = "ERROR_MAIL_ITEM_INVALID";
          return;
        }
    }
    Json added = Json::array(), removed = Json::array(), history = Json::array();
    std::vector<PlayerStore::Item> changed;
    for (auto& m : chosen) {
      for (const auto& i : m.items) {
        const std::string itemId = i.value("itemId", "");
        // The stack is looked up anew for each entry, after the previous Put, so two entries of
        // the same item add up. A player without the item starts from a stack of 0 with an empty
        // invId, which is why the item Put returns is the one reported.
        PlayerStore::Item item = PlayerStore::FindItem(t, request.PlayerId(), itemId, "item")
                                     .value_or(PlayerStore::Item{"", itemId, "item", 0, 0, std::nullopt});
        // Added in 64 bits and capped, as the stored quantity is 32 bits wide: 2147483600 held
        // plus 100 gives 2147483647 instead of overflowing.
        item.quantity = static_cast<int32_t>(std::min<int64_t>(int64_t{item.quantity} + i.value("quantity", 0), INT32_MAX));
        item = PlayerStore::Put(t, request.PlayerId(), item);
        changed.push_back(item);
        added.push_back({{"invId", item.invId}, {"itemId", itemId}, {"quantity", i.value("quantity", 0)}, {"type", "item"}});
      }
      // The row is kept, not deleted: it feeds the history, and its key stops SendRewardMail from
      // sending the same reward again.
      t.Prepare("UPDATE user_mails SET collected = 1 WHERE player_id = ? AND mail_id = ?")
          .Bind(1, request.PlayerId())
          .Bind(2, m.id)
          .Run();
      // Updates the copy in memory too, so that MailJson below reports the mail as collected.
      m.collected = true;
      removed.push_back({{"id", m.id}});
      history.push_back(MailJson(m));
    }
    int64_t exp = 0;
    for (const auto& m : chosen) {
      auto q = t.Prepare("SELECT exp FROM user_mail_exp WHERE player_id = ? AND mail_id = ?");
      q.Bind(1, request.PlayerId()).Bind(2, m.id);
      // A mail without a row here carries no experience, and a negative value counts as 0.
      if (q.Step()) exp += std::max<int64_t>(q.Int(0), 0);
    }
    std::optional<PlayerStore::Account> raised;
    if (exp > 0) {
      PlayerStore::Account account = PlayerStore::Load(t, request.PlayerId(), NowMs());
      const auto design = StageDesign::Get();
      // From here exp is what GainExp returned, not the sum of the mails. If that is 0, the
      // account is not stored and the reply has no "_user" section.
      exp = PlayerStore::GainExp(account, exp, design ? design->maxAccountLevel : 0, NowMs() / 1000);
      if (exp > 0) {
        PlayerStore::Store(t, account);
        raised = account;
      }
    }
    bool any = false;
    // Reads the mailbox again after the updates, so the mails just collected no longer count as
    // waiting.
    for (const auto& m : Mails(t, request.PlayerId())) any = any || (!m.collected && IsOpen(m, NowMs()));
    json = Json{{"mess", {{"itemAdded", added}, {"exp", exp}}},
                {"_mailbox", {{"mailboxRemove", removed}, {"mailboxHistory", history}, {"notifyUpdate", any}}}}
               .dump();
    // Drops the closing brace so that sections already in text form can be appended: {"a":1}
    // becomes {"a":1 and then takes ,"_inventory":... until the brace is put back at the end.
    json.pop_back();
    json += R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false);
    if (raised)
      json += R"(,"_user":)" +
              Json{{"exp", raised->exp}, {"stamina", raised->stamina}, {"staminaSetTime", raised->staminaSetS}}.dump();
    json += "}";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

}  // namespace

SERVER_GAME_HANDLER("UserMailbox/API_fetch", Fetch);
SERVER_GAME_HANDLER("UserMailbox/API_collect", Collect);

}  // namespace server
