/*
 * Maps accounts to player ids and session tokens to players, through the players and sessions
 * tables. Open makes a session row holding a token's digest and an expiry time; PlayerOf and Renew
 * accept the token only while that expiry lies ahead, and End deletes the row. CookieOf and
 * TokenOf carry the token through HTTP headers without touching the database. Digests must be
 * computed the same way on writing and lookup, or stored rows no longer match.
 */
#include "server/GameSessions.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "server/GameDatabase.h"

namespace server {

namespace {

constexpr const char* kCookieName = "session=";

// Writes two lowercase digits per byte, high half first: the byte 63 becomes "3f".
std::string Hex(const unsigned char* data, size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

std::string Digest(const std::string& text) {
  unsigned char d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d);
  return Hex(d, sizeof d);
}

// Gives 48 hex characters from 24 random bytes, and throws rather than return a guessable token.
std::string NewToken() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no secure random bytes");
  return Hex(bytes, sizeof bytes);
}

// Wall-clock time, because expiries are stored in the database and must still compare correctly
// after a restart.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string GameSessions::StoredAccount(const std::string& account) { return Digest(account); }

GameSessions::GameSessions(GameDatabase& database, int64_t lifetimeMs)
    : database_(database), lifetimeMs_(lifetimeMs) {}

GameSessions::Opened GameSessions::Open(const std::string& account) {
  Opened opened;
  opened.token = NewToken();
  const int64_t now = NowMs();
  database_.Write([&](GameDatabase::Transaction& t) {
    // Lookup and insert share one transaction, so two first logins of an account cannot both miss
    // the player.
    auto find = t.Prepare("SELECT id FROM players WHERE account = ?");
    find.Bind(1, Digest(account));
    if (find.Step()) {
      opened.playerId = find.Int(0);
    } else {
      // Player ids continue from the range the client's own ids live in.
      t.Prepare(
           "INSERT INTO players (id, account, created_ms) "
           "VALUES ((SELECT COALESCE(MAX(id), 100100099) + 1 FROM players), ?, ?)")
          .Bind(1, Digest(account))
          .Bind(2, now)
          .Run();
      // Read before the sessions insert below, which could replace the last insert id.
      opened.playerId = t.LastInsertId();
    }
    // Each login also sweeps out expired rows. A session expiring exactly now counts as dead,
    // matching the strict comparison in PlayerOf and Renew.
    t.Prepare("DELETE FROM sessions WHERE expires_ms <= ?").Bind(1, now).Run();
    t.Prepare("INSERT INTO sessions (token_hash, player_id, expires_ms) VALUES (?, ?, ?)")
        .Bind(1, Digest(opened.token))
        .Bind(2, opened.playerId)
        .Bind(3, now + lifetimeMs_)
        .Run();
  });
  return opened;
}

std::optional<int64_t> GameSessions::PlayerOf(const std::string& token) {
  std::optional<int64_t> player;
  if (token.empty()) return player;
  database_.Read([&](GameDatabase::Transaction& t) {
    auto find = t.Prepare("SELECT player_id FROM sessions WHERE token_hash = ? AND expires_ms > ?");
    find.Bind(1, Digest(token)).Bind(2, NowMs());
    if (find.Step()) player = find.Int(0);
  });
  return player;
}

bool GameSessions::Renew(int64_t playerId, const std::string& token) {
  bool live = false;
  if (token.empty()) return live;
  const int64_t now = NowMs();
  database_.Write([&](GameDatabase::Transaction& t) {
    t.Prepare("UPDATE sessions SET expires_ms = ? WHERE token_hash = ? AND player_id = ? AND expires_ms > ?")
        .Bind(1, now + lifetimeMs_)
        .Bind(2, Digest(token))
        .Bind(3, playerId)
        .Bind(4, now)
        .Run();
    // The update matches no row for an unknown, expired or foreign token, so the change count is
    // the answer.
    live = t.Changes() == 1;
  });
  return live;
}

void GameSessions::End(const std::string& token) {
  if (token.empty()) return;
  database_.Write([&](GameDatabase::Transaction& t) {
    t.Prepare("DELETE FROM sessions WHERE token_hash = ?").Bind(1, Digest(token)).Run();
  });
}

// Rows stay, with an expiry long past, until the next Open deletes them.
void GameSessions::ExpireAll() {
  database_.Write([](GameDatabase::Transaction& t) { t.Exec("UPDATE sessions SET expires_ms = 0"); });
}

std::string GameSessions::CookieOf(const std::string& token) {
  return std::string(kCookieName) + token + "; Path=/; HttpOnly";
}

std::string GameSessions::TokenOf(const std::string& cookieHeader) {
  // The client sends back the whole "Set-Cookie" value; other cookies may stand before it.
  size_t at = 0;
  while ((at = cookieHeader.find(kCookieName, at)) != std::string::npos) {
    // Accepts the name only at a cookie's start, so "mysession=x" is passed over. In "a=1;
    // session=ab12; Path=/" the match is at 5, the value runs from 13 to 17, and "ab12" is
    // returned.
    if (at == 0 || cookieHeader[at - 1] == ' ' || cookieHeader[at - 1] == ';') {
      size_t begin = at + std::char_traits<char>::length(kCookieName);
      size_t end = cookieHeader.find(';', begin);
      return cookieHeader.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    ++at;
  }
  return std::string();
}

}  // namespace server
