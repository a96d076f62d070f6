#pragma once
// Players and their sessions in the game server's database. The login server opens a session for
// the account it is given (making the player on its first login) and hands out its token, both
// as the login pass and in a cookie; the game server's own login checks the pass and sets the
// same cookie, and every later request is mapped to its player through it.
//
// Tokens are random and kept only as SHA-256 digests; accounts too, since the login text that
// names one may be a credential.
#include <cstdint>
#include <optional>
#include <string>

namespace server {

class GameDatabase;

class GameSessions {
 public:
  static constexpr int64_t kDefaultLifetimeMs = 24LL * 3600 * 1000;

  struct Opened {
    int64_t playerId = 0;
    std::string token;
  };

  explicit GameSessions(GameDatabase& database, int64_t lifetimeMs = kDefaultLifetimeMs);

  // Finds or makes the player of the account and opens a new session for it.
  Opened Open(const std::string& account);
  // The player of a live session, or none for an unknown or expired token.
  std::optional<int64_t> PlayerOf(const std::string& token);
  // True when the token is a live session of that player; the session then runs a full
  // lifetime again.
  bool Renew(int64_t playerId, const std::string& token);
  // Ends the session of that token (a logout).
  void End(const std::string& token);
  // Ends every session now (tests of expired sessions).
  void ExpireAll();

  // The "Set-Cookie" value of a session, and the token in a "cookie" header ("" when none).
  static std::string CookieOf(const std::string& token);
  // An account as the players' table keeps it (a digest, never the account's own text).
  static std::string StoredAccount(const std::string& account);
  static std::string TokenOf(const std::string& cookieHeader);

 private:
  GameDatabase& database_;
  int64_t lifetimeMs_;
};

}  // namespace server
