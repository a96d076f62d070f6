#pragma once
// The local game server and login server: each on its own loopback port over HTTPS, with the
// RSA key pair made on first start and kept in the server's SQLite database. Every POST body is
// read as a request envelope; replies carry "mess" and "_time", are enciphered under the
// request's own key when scripted so, and gzip-encoded when the client accepts it. Tests script
// replies per path.
//
// Threads: each port's server runs on a thread the object owns; Stop() (or the destructor) joins
// them. Member functions may be called from the test's thread while the servers run.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/CWebEnvelope.h"
#include "server/TestCertificates.h"

namespace server {

class GameApiServer {
 public:
  enum class Role : int32_t { Game = 0, Login = 1 };

  struct Reply {
    std::string json = R"({"err":"","mess":{}})";
    int32_t status = 200;
    bool encrypt = false;  // enciphered under the request's key and IV
    bool plain = false;    // never gzip-encoded (sent as a byte body)
    bool badGzip = false;  // labelled gzip, sent as it is
    int32_t delayMs = 0;   // a slow reply
  };

  struct Received {
    Role role;
    std::string path;
    CWebEnvelope::Form form;
    std::string cookie;
  };

  // dataDir holds the server's database.
  explicit GameApiServer(std::string dataDir, TlsFiles tls = TestCertificates::Shared());
  ~GameApiServer();
  GameApiServer(const GameApiServer&) = delete;
  GameApiServer& operator=(const GameApiServer&) = delete;

  bool Start(const std::string& host = "127.0.0.1");
  void Stop();

  // "https://localhost:<port>/" of the game and the login server.
  std::string BaseUrl(Role role) const;
  // The server-list document, served by the login server at "list.json", with the game server's
  // address filled in.
  std::string ServerListUrl() const;
  std::string PublicKeyBase64(Role role) const;

  // Replies of a path, one per request (the last repeats).
  void Script(Role role, const std::string& path, std::vector<Reply> replies);
  void SetServerList(std::string json);

  // The login server's own answer to "User/API_login" (when no reply is scripted) checks the
  // credential: the development login {"id","code"} only in development mode (the default of the
  // local server); a studio-account credential {"Token",...} only when the account check accepts
  // its token; a publisher login {"LoginType":2,"uid","Token"} only when that pair was allowed.
  // Anything else is refused with "LOGIN_REFUSED". Accepted logins answer "id" and "pass".
  static constexpr const char* kLoginRefused = "LOGIN_REFUSED";
  void SetDevelopmentMode(bool on);
  void SetAccountTokenCheck(std::function<bool(const std::string& token)> check);
  void AllowPublisherLogin(std::string uid, std::string token);
  std::vector<Received> Requests() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace server
