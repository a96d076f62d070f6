#pragma once
// The local game server and login server: each on its own loopback port over HTTPS, with the
// RSA key pairs made on first start and kept in the server's SQLite database (GameDatabase),
// beside the players and their sessions (GameSessions). Every POST body is read as a request
// envelope; replies carry "err", "mess" and "_time", are enciphered under the request's own key
// when asked, and gzip-encoded when the client accepts it.
//
// The login server's "User/API_login" opens a session for the account its "authStr" names and
// answers {"id", "pass"}; the game server's "/user/API_login" takes that id and pass and sets the
// session's cookie. Every other game path is answered by the handler a module added for it
// (GameHandlers), for the player whose cookie names a live session, else "NotLogined". A body
// that is no envelope under the server's key gets "ERROR_BAD_REQUEST", an unknown path
// "ERROR_UNKNOWN_PATH", a bad form field "ERROR_BAD_FIELD"; a handler that fails "ERROR_SERVER".
// Tests script replies per path (HTTP status, bad gzip, non-JSON, slow): a script answers
// before anything else.
//
// Threads: each port's server runs on a thread the object owns; Stop() (or the destructor) joins
// them. Member functions may be called from the test's thread while the servers run.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/CWebEnvelope.h"
#include "server/TestCertificates.h"

namespace server {

class GameDatabase;

class GameApiServer {
 public:
  enum class Role : int32_t { Game = 0, Login = 1 };

  // A scripted reply: the body as it is scripted ("_time" added to a JSON object), with an HTTP
  // status that may be an error (401, 500).
  struct Reply {
    std::string json = R"({"err":"","mess":{}})";
    int32_t status = 200;
    bool encrypt = false;  // enciphered under the request's key and IV
    bool plain = false;    // never gzip-encoded (sent as a byte body)
    bool badGzip = false;  // labelled gzip, sent as it is
    int32_t delayMs = 0;   // a slow reply
  };

  // A request as the log keeps it: only requests that passed the path and session checks (and
  // logins, and scripted paths), each form value cut to a short prefix, secrets (passes, tokens,
  // passwords, also inside a login's credential) withheld, the session's cookie never.
  struct Received {
    Role role;
    std::string path;
    CWebEnvelope::Form form;
    int64_t playerId = 0;  // the session's player; 0 for none
  };
  static constexpr size_t kLoggedValueBytes = 2048;
  static constexpr size_t kLoggedFormBytes = size_t{16} << 10;
  static constexpr size_t kLoggedBytes = size_t{4} << 20;

  // dataDir holds the server's database.
  explicit GameApiServer(std::string dataDir, TlsFiles tls = TestCertificates::Shared());
  ~GameApiServer();
  GameApiServer(const GameApiServer&) = delete;
  GameApiServer& operator=(const GameApiServer&) = delete;

  bool Start(const std::string& host = "127.0.0.1");
  void Stop();
  // A folder that keeps the role key pairs for every data folder of its user (before Start): a
  // server whose database holds no key takes the one kept there, made once by the first server
  // that needed it, instead of making its own. The folder is its user's alone (0700, each key
  // 0600); a key there that is not its user's own and private, or not an RSA key of 2048 bits or
  // more, is made again. Empty (the default): each data folder makes its own keys.
  void SetKeyFolder(std::string dir);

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
  // credential: the development login {"id","code"} only in development mode (on in a new
  // server object, for tests; the `server` executable turns it on only when asked); a
  // studio-account credential {"Token",...} only when the account service names the account of
  // its token, each account of a game its own player; a publisher login {"LoginType":2,"uid",
  // "Token"} only when that pair was allowed. Anything else is refused with "LOGIN_REFUSED".
  // Accepted logins answer "id" and "pass". "User/API_logout" ends the session that sent it.
  static constexpr const char* kLoginRefused = "LOGIN_REFUSED";
  void SetDevelopmentMode(bool on);
  // The edition's rename rule: with it on, renaming the player needs no name-change card (off, as
  // in every edition of the sample game, a rename takes one card).
  void SetFreeRename(bool on);
  // The edition's daily number of profile message changes (2 in every edition of the sample game).
  void SetDailyMessageCount(int32_t count);
  // The edition's stage skip mode: off (as in every edition of the sample game), free skips of
  // the day and then tickets or stamina within the daily maximum; on, a ticket and the stage's
  // stamina each skip. A skip type the mode does not use is refused.
  void SetSkipWithTicketAndStamina(bool on);
  // The chat endpoint's address that logins and chat-token requests hand out ("": no chat).
  void SetChatUrl(std::string url);
  // The language the server writes its own sample texts in (its sample guild, its server names):
  // the player's, as the chat's greeting is. "zh-cn" writes Chinese, any other English.
  void SetSampleLanguage(std::string language);
  std::string SampleLanguage() const;
  // The server's database (none when it could not be opened), shared with the chat endpoint.
  GameDatabase* Database() const;
  // The account a live access token stands for (AccountService::AccountOfAccessToken), or none.
  void SetAccountTokenOwner(std::function<std::optional<std::string>(const std::string& token)> owner);
  void AllowPublisherLogin(std::string uid, std::string token);
  // The requests received, oldest first (a long run keeps only the newest within kLoggedBytes).
  std::vector<Received> Requests() const;
  // Ends every session now.
  void ExpireSessions();
  // The payment platform's side of a money order (tests and operators; no player's request
  // reaches it): marks the created order paid. False when there is no such order or it is paid.
  bool PayOrder(const std::string& orderId);
  // The same, for the publisher platform: only an unpaid order of the player whom that SDK user
  // logs in as.
  bool PayPublisherOrder(const std::string& orderId, const std::string& uid);
  // The payment side's refund of a paid order (tests and operators); false when none is paid.
  bool RefundOrder(const std::string& orderId);
  // The operator's refund through the game server's data folder, with or without a server running
  // on it: the same rule as RefundOrder. A folder without the game server's database, or with one
  // it would refuse, is left untouched and answered Failed with the reason in why.
  enum class StoredRefund { Refunded, NothingToRefund, Failed };
  static StoredRefund RefundStoredOrder(const std::string& dataDir, const std::string& orderId, std::string* why);
  // The most worker threads per port from the next Start (0: the transport's default cap).
  void Threads(int32_t count);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace server
