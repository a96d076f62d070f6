/*
 * Keeps friends and friend requests as rows of one table, where a row belongs to player_id and
 * points at other_id. The functions hold no state of their own and run inside the caller's
 * transaction, so a handler can check with Has or Count and then write with Put or Drop in the
 * same transaction. Put and Drop touch one direction only, so a friendship takes two calls, one
 * for each side. For a reply, Whole gathers a player's lists into a Section, or a handler fills
 * one with its changes, and SectionJson turns it into text.
 */
#include "server/game/FriendStore.h"

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"

namespace server {
namespace {

// The relation is part of the key, so one pair can hold a friend row and a request row at once;
// accepting a request therefore has to drop the request row itself.
SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_friends (
  player_id INTEGER NOT NULL REFERENCES players(id), other_id INTEGER NOT NULL REFERENCES players(id),
  relation INTEGER NOT NULL, chance INTEGER NOT NULL, update_ms INTEGER NOT NULL,
  PRIMARY KEY (player_id, other_id, relation));
)");

// Ids and times go out as decimal strings, chance as a number.
nlohmann::json Users(const std::vector<FriendStore::Entry>& entries) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& e : entries)
    list.push_back({{"userId", std::to_string(e.otherId)}, {"chance", e.chance}, {"updateTime", std::to_string(e.updateMs)}});
  return list;
}

}  // namespace

std::vector<FriendStore::Entry> FriendStore::List(GameDatabase::Transaction& t, int64_t playerId, Relation relation) {
  auto q = t.Prepare(
      "SELECT other_id, chance, update_ms FROM user_friends WHERE player_id = ? AND relation = ? ORDER BY update_ms, "
      "other_id");
  q.Bind(1, playerId).Bind(2, static_cast<int64_t>(relation));
  std::vector<Entry> out;
  while (q.Step()) out.push_back({q.Int(0), static_cast<int32_t>(q.Int(1)), q.Int(2)});
  return out;
}

bool FriendStore::Has(GameDatabase::Transaction& t, int64_t playerId, int64_t otherId, Relation relation) {
  auto q = t.Prepare("SELECT 1 FROM user_friends WHERE player_id = ? AND other_id = ? AND relation = ?");
  q.Bind(1, playerId).Bind(2, otherId).Bind(3, static_cast<int64_t>(relation));
  return q.Step();
}

int64_t FriendStore::Count(GameDatabase::Transaction& t, int64_t playerId, Relation relation) {
  auto q = t.Prepare("SELECT COUNT(*) FROM user_friends WHERE player_id = ? AND relation = ?");
  q.Bind(1, playerId).Bind(2, static_cast<int64_t>(relation));
  return q.Step() ? q.Int(0) : 0;
}

void FriendStore::Put(GameDatabase::Transaction& t, int64_t playerId, int64_t otherId, Relation relation, int64_t nowMs) {
  // A row that already exists is replaced: its time moves to nowMs and its chance goes back to 1.
  t.Prepare(
       "INSERT OR REPLACE INTO user_friends (player_id, other_id, relation, chance, update_ms) VALUES (?, ?, ?, 1, ?)")
      .Bind(1, playerId)
      .Bind(2, otherId)
      .Bind(3, static_cast<int64_t>(relation))
      .Bind(4, nowMs)
      .Run();
}

void FriendStore::Drop(GameDatabase::Transaction& t, int64_t playerId, int64_t otherId, Relation relation) {
  t.Prepare("DELETE FROM user_friends WHERE player_id = ? AND other_id = ? AND relation = ?")
      .Bind(1, playerId)
      .Bind(2, otherId)
      .Bind(3, static_cast<int64_t>(relation))
      .Run();
}

std::vector<FriendStore::Entry> FriendStore::Strangers(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs) {
  // Only friends (relation 0, the value of Relation::Friend) are left out, so a player whose
  // request is waiting can still be offered. ?1 stands in two places but is bound once.
  auto q = t.Prepare(
      "SELECT player_id FROM user_accounts WHERE player_id != ?1 AND player_id NOT IN "
      "(SELECT other_id FROM user_friends WHERE player_id = ?1 AND relation = 0) "
      "ORDER BY last_login_ms DESC, player_id LIMIT ?2");
  q.Bind(1, playerId).Bind(2, int64_t{kStrangers});
  std::vector<Entry> out;
  while (q.Step()) out.push_back({q.Int(0), 1, nowMs});
  return out;
}

FriendStore::Section FriendStore::Whole(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs) {
  Section section;
  section.clear = true;
  section.friends = List(t, playerId, Relation::Friend);
  section.requests = List(t, playerId, Relation::Request);
  section.strangers = Strangers(t, playerId, nowMs);
  return section;
}

std::string FriendStore::SectionJson(const Section& s) {
  nlohmann::json o = nlohmann::json::object();
  // With clear set, an empty list is still written as []; without it, an empty list is left out,
  // so the reply to a removal carries just the removed entry.
  if (!s.friends.empty() || s.clear) o["friendList"] = Users(s.friends);
  if (!s.strangers.empty() || s.clear) o["strangerList"] = Users(s.strangers);
  if (!s.requests.empty() || s.clear) o["requestList"] = Users(s.requests);
  if (!s.removedFriends.empty()) o["removeFriendList"] = Users(s.removedFriends);
  if (!s.removedRequests.empty()) o["removeRequestList"] = Users(s.removedRequests);
  if (s.clear) {
    o["additionalFriendSlot"] = 0;
    o["clear"] = true;
  }
  return o.dump();
}

}  // namespace server
