#pragma once
// The local studio account service: game accounts ("/api/game-account/...") and studio ids
// ("/api/qvid/...") over HTTPS on a loopback port, with its state in SQLite.
//
// Secrets, passwords and access tokens are kept only as salted PBKDF2 hashes; bearer and refresh
// tokens are random, expire, and are kept as SHA-256 digests. Every endpoint that needs a bearer
// token checks it and answers 401 with a Result body when it is missing, unknown or expired.
// Nothing it logs holds a body, a token or a name.
//
// Threads: the server runs on a thread the service owns; Stop() (or the destructor) joins it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/TestCertificates.h"

namespace server {

class AccountService {
 public:
  struct Options {
    std::string databasePath = ":memory:";  // SQLite file of the accounts
    int64_t tokenLifetimeSeconds = 3600;
    int64_t refreshLifetimeSeconds = 30 * 24 * 3600;
    int32_t pbkdf2Iterations = 20000;
  };

  explicit AccountService(TlsFiles tls = TestCertificates::Shared());
  AccountService(Options options, TlsFiles tls = TestCertificates::Shared());
  ~AccountService();
  AccountService(const AccountService&) = delete;
  AccountService& operator=(const AccountService&) = delete;

  // Opens the database and starts serving on a free loopback port (or on port when not 0).
  bool Start(int32_t port = 0, const std::string& host = "127.0.0.1");
  void Stop();

  int32_t Port() const;
  // "https://localhost:<port>", the root URL the account SDK is given (no trailing "/").
  std::string RootUrl() const;
  const TlsFiles& Tls() const;

  // What arrived, for tests: method, path, the Content-Type and Authorization headers (the
  // latter as "present"/"" only) and the body, with the value of every member that holds a
  // secret (passwords, client secrets, tokens) replaced by "<withheld>". The newest 2,000 are
  // kept.
  struct RequestRecord {
    std::string method;
    std::string path;
    std::string contentType;
    bool hasAuthorization = false;
    std::string accept;
    std::string body;
  };
  std::vector<RequestRecord> Requests() const;
  void ClearRequests();

  // Whether a token is a live game-account or studio-id access token: the game's login server
  // asks this of the credentials it receives.
  bool IsAccessTokenValid(const std::string& token) const;
  // The account a live access token stands for: "gas-<id>" for a game account, or for a studio
  // id bound to one; "qvid-<id>" for a studio id without a game account. None for a token that
  // is not live.
  std::optional<std::string> AccountOfAccessToken(const std::string& token) const;
  // Expires every token now (tests of the refresh paths).
  void ExpireAllTokens();
  // The stored row of a studio-id user name, for tests that check nothing is kept in clear.
  std::vector<std::string> StoredSecretsOf(const std::string& userName) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace server
