#include "server/game/ChatStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/GameHandlers.h"

namespace server {

SERVER_GAME_TABLES(
    "CREATE TABLE IF NOT EXISTS chat_tokens (digest TEXT PRIMARY KEY, player_id INTEGER NOT NULL, "
    "expires_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS chat_messages (room TEXT NOT NULL, id INTEGER NOT NULL, body TEXT NOT NULL, "
    "PRIMARY KEY (room, id));");

namespace {

std::string Hex(const unsigned char* data, size_t size) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::string Digest(const std::string& token) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(token.data(), token.size(), md, &len, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("chat token digest failed");
  return Hex(md, len);
}

}  // namespace

std::string ChatStore::ReplyMembers(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs, const std::string& chatUrl,
                                    int64_t roomNumber, const std::string& language) {
  nlohmann::json m = {{"chatRoomIds", nlohmann::json::array()},
                      {"eventRoomIds", nlohmann::json::array()},
                      {"defaultChannelList", nlohmann::json::array()}};
  if (chatUrl.empty()) return m.dump();
  unsigned char raw[24];
  if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no random bytes for a chat token");
  const std::string token = Hex(raw, sizeof raw);
  const int64_t expires = nowMs + kTokenLifetimeMs;
  // Tokens that have run out are of no use to anyone.
  t.Prepare("DELETE FROM chat_tokens WHERE expires_ms <= ?1").Bind(1, nowMs).Run();
  t.Prepare("INSERT INTO chat_tokens (digest, player_id, expires_ms) VALUES (?1, ?2, ?3)")
      .Bind(1, Digest(token))
      .Bind(2, playerId)
      .Bind(3, expires)
      .Run();
  const int64_t number = ((roomNumber % kWorldRooms) + kWorldRooms) % kWorldRooms;
  m["chatRoomIds"].push_back(kWorldRoomPrefix + std::to_string(number));
  m["eventRoomIds"].push_back(kEventRoom);
  for (int32_t i = 0; i < kWorldRooms; ++i)
    m["defaultChannelList"].push_back({{"Id", kWorldRoomPrefix + std::to_string(i)},
                                       {"Name", (language == "zh-cn" ? "世界 " : "World ") + std::to_string(i + 1)},
                                       {"Lang", ""},
                                       {"Type", "global"}});
  m["chatUrl"] = chatUrl;
  m["chatToken"] = token;
  m["expireTime"] = expires / 1000;
  m["maxChannelCount"] = kWorldRooms;
  m["roomNumber"] = number;
  return m.dump();
}

std::optional<int64_t> ChatStore::PlayerOfToken(GameDatabase::Transaction& t, const std::string& token, int64_t nowMs) {
  if (token.empty()) return std::nullopt;
  auto q = t.Prepare("SELECT player_id, expires_ms FROM chat_tokens WHERE digest = ?1");
  q.Bind(1, Digest(token));
  if (!q.Step() || q.Int(1) <= nowMs) return std::nullopt;
  return q.Int(0);
}

int64_t ChatStore::LastId(GameDatabase::Transaction& t, const std::string& room) {
  auto q = t.Prepare("SELECT MAX(id) FROM chat_messages WHERE room = ?1");
  q.Bind(1, room);
  return q.Step() && !q.IsNull(0) ? q.Int(0) : 0;
}

int64_t ChatStore::Size(GameDatabase::Transaction& t, const std::string& room) {
  auto q = t.Prepare("SELECT COUNT(*) FROM chat_messages WHERE room = ?1");
  q.Bind(1, room);
  return q.Step() ? q.Int(0) : 0;
}

int64_t ChatStore::Append(GameDatabase::Transaction& t, const std::string& room, const std::string& body) {
  const int64_t id = LastId(t, room) + 1;
  t.Prepare("INSERT INTO chat_messages (room, id, body) VALUES (?1, ?2, ?3)").Bind(1, room).Bind(2, id).Bind(3, body).Run();
  t.Prepare("DELETE FROM chat_messages WHERE room = ?1 AND id <= ?2").Bind(1, room).Bind(2, id - kHistoryMaxSize).Run();
  return id;
}

std::vector<ChatStore::Stored> ChatStore::Recent(GameDatabase::Transaction& t, const std::string& room, int64_t count) {
  auto q = t.Prepare("SELECT id, body FROM chat_messages WHERE room = ?1 ORDER BY id DESC LIMIT ?2");
  q.Bind(1, room).Bind(2, count);
  std::vector<Stored> out;
  while (q.Step()) out.push_back(Stored{q.Int(0), q.Text(1)});
  return std::vector<Stored>(out.rbegin(), out.rend());
}

std::vector<ChatStore::Stored> ChatStore::After(GameDatabase::Transaction& t, const std::string& room, int64_t id, int64_t limit) {
  auto q = t.Prepare("SELECT id, body FROM chat_messages WHERE room = ?1 AND id > ?2 ORDER BY id LIMIT ?3");
  q.Bind(1, room).Bind(2, id).Bind(3, limit);
  std::vector<Stored> out;
  while (q.Step()) out.push_back(Stored{q.Int(0), q.Text(1)});
  return out;
}

}  // namespace server
