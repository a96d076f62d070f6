#include "server/AccountService.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <variant>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/base/Uuid.h"
#include "publish/account/QvJson.h"
#include "publish/account/QvRecords.h"
#include "publish/account/QvResult.h"
#include "server/HttpLimits.h"
#include "server/PrivateFiles.h"
#include "server/StoredSchema.h"

namespace server {

using namespace publish::account;

namespace {

int32_t Code(ErrorCode c) { return static_cast<int32_t>(c); }

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Hex(const unsigned char* data, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no secure random bytes");
  return Hex(buf.data(), bytes);
}

std::string Sha256(const std::string& text) {
  unsigned char d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d);
  return Hex(d, sizeof d);
}

std::string Pbkdf2(const std::string& secret, const std::string& salt, int32_t iterations) {
  unsigned char out[32];
  if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof out, out) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return Hex(out, sizeof out);
}

bool Blank(const Text& t) {
  if (!t) return true;
  for (char c : *t)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

std::string Iso8601(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.0000000+00:00", &tm);
  return buf;
}

// One prepared statement; values are always bound, never spliced into the SQL.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt& Bind(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Bind(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  bool Row() { return sqlite3_step(s_) == SQLITE_ROW; }
  void Run() {
    int rc = sqlite3_step(s_);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(s_)));
  }
  int64_t Int(int col) { return sqlite3_column_int64(s_, col); }
  std::string Str(int col) {
    auto p = sqlite3_column_text(s_, col);
    return p ? reinterpret_cast<const char*>(p) : "";
  }
  bool IsNull(int col) { return sqlite3_column_type(s_, col) == SQLITE_NULL; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// One request's writes, all or none: rolled back unless committed (a refusal returns before the
// commit, an exception unwinds through the destructor).
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  ~Transaction() {
    if (!committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    committed_ = true;
  }

 private:
  sqlite3* db_;
  bool committed_ = false;
};

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS gas_users(id INTEGER PRIMARY KEY, user_name TEXT UNIQUE, client_user_id TEXT UNIQUE,
  game_id TEXT, salt TEXT, secret_hash TEXT, is_guest INTEGER, deleted INTEGER DEFAULT 0);
CREATE TABLE IF NOT EXISTS qvid_users(id INTEGER PRIMARY KEY, uuid TEXT UNIQUE, user_name TEXT UNIQUE,
  salt TEXT, password_hash TEXT, guest_id TEXT UNIQUE, is_guest INTEGER, email TEXT, phone TEXT,
  access_salt TEXT, access_hash TEXT, deleted INTEGER DEFAULT 0);
CREATE TABLE IF NOT EXISTS bindings(qvid_user_id INTEGER, gas_user_id INTEGER UNIQUE, game_id TEXT);
CREATE TABLE IF NOT EXISTS tokens(digest TEXT PRIMARY KEY, kind TEXT, user_id INTEGER, expires INTEGER);
)";

}  // namespace

namespace {

// Requests are kept for tests: the newest ones, each body a JSON document of the SDK's, far
// below this limit.
constexpr size_t kMaxKeptRequests = 2000;
constexpr size_t kMaxKeptBody = size_t{16} << 10;
constexpr size_t kMaxRequestBody = size_t{1} << 20;

// A member whose name says it holds a secret (passwords, client secrets, access, refresh and
// platform tokens): its value is never kept.
bool SecretName(std::string name) {
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("password") != std::string::npos || name.find("secret") != std::string::npos ||
         (name.find("token") != std::string::npos && name.find("time") == std::string::npos);
}

void WithholdSecrets(nlohmann::json& j) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (SecretName(it.key()) && !it.value().is_null()) it.value() = "<withheld>";
      else WithholdSecrets(it.value());
    }
  } else if (j.is_array()) {
    for (auto& e : j) WithholdSecrets(e);
  }
}

// The body as the log keeps it: a JSON body with its secrets withheld, anything else only by
// its size, and never more than a bounded amount.
std::string KeptBody(const std::string& body) {
  if (body.empty()) return body;
  nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded()) return "<" + std::to_string(body.size()) + " bytes, not JSON>";
  WithholdSecrets(j);
  std::string kept = j.dump();
  if (kept.size() > kMaxKeptBody) return "<" + std::to_string(body.size()) + " bytes>";
  return kept;
}

}  // namespace

struct AccountService::State {
  Options options;
  TlsFiles tls;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int32_t port = -1;
  mutable std::mutex mutex;  // the database and the request log
  sqlite3* db = nullptr;
  std::vector<RequestRecord> log;

  ~State() {
    if (db) sqlite3_close(db);
  }

  // ---- tokens ----
  std::string IssueToken(const std::string& kind, int64_t userId, int64_t lifetime) {
    std::string token = RandomHex(32);
    Stmt(db, "INSERT INTO tokens(digest, kind, user_id, expires) VALUES(?,?,?,?)")
        .Bind(1, Sha256(token)).Bind(2, kind).Bind(3, userId).Bind(4, Now() + lifetime).Run();
    return token;
  }
  std::optional<int64_t> CheckToken(const std::string& kind, const Text& token) {
    if (Blank(token)) return std::nullopt;
    Stmt s(db, "SELECT user_id, expires FROM tokens WHERE digest = ? AND kind = ?");
    s.Bind(1, Sha256(*token)).Bind(2, kind);
    if (!s.Row() || s.Int(1) <= Now()) return std::nullopt;
    return s.Int(0);
  }
  void DropToken(const std::string& kind, const Text& token) {
    if (!token) return;
    Stmt(db, "DELETE FROM tokens WHERE digest = ? AND kind = ?").Bind(1, Sha256(*token)).Bind(2, kind).Run();
  }

  // ---- game accounts ----
  std::optional<QvGasTokenResponse> GasTokens(int64_t id) {
    Stmt s(db, "SELECT user_name, game_id, is_guest FROM gas_users WHERE id = ? AND deleted = 0");
    s.Bind(1, id);
    if (!s.Row()) return std::nullopt;
    QvGasTokenResponse r;
    r.Token = IssueToken("gas", id, options.tokenLifetimeSeconds);
    r.RefreshToken = IssueToken("gas_refresh", id, options.refreshLifetimeSeconds);
    r.RefreshTokenExpiryTime = Iso8601(Now() + options.refreshLifetimeSeconds);
    r.UserName = s.Str(0);
    r.UserId = static_cast<int32_t>(id);
    r.IsGuest = s.Int(2) != 0;
    r.GameId = s.Str(1);
    return r;
  }

  // ---- studio ids ----
  std::vector<QvGasBinding> Bindings(int64_t qvidUser) {
    std::vector<QvGasBinding> out;
    Stmt s(db, "SELECT gas_user_id, game_id FROM bindings WHERE qvid_user_id = ? ORDER BY gas_user_id");
    s.Bind(1, qvidUser);
    while (s.Row()) out.push_back(QvGasBinding{static_cast<int32_t>(s.Int(0)), s.Str(1)});
    return out;
  }
  // keepAccess: the caller logged in with its access token, which stays valid and is sent back.
  QvIdTokenResponse QvIdTokens(int64_t id, const Text& keepAccess = std::nullopt) {
    Stmt s(db, "SELECT uuid, user_name, is_guest FROM qvid_users WHERE id = ?");
    s.Bind(1, id);
    s.Row();
    QvIdTokenResponse r;
    r.Token = IssueToken("qvid", id, options.tokenLifetimeSeconds);
    r.RefreshToken = IssueToken("qvid_refresh", id, options.refreshLifetimeSeconds);
    r.RefreshTokenExpiryTime = Iso8601(Now() + options.refreshLifetimeSeconds);
    if (!s.IsNull(1)) r.UserName = s.Str(1);  // none for a guest
    r.IsGuest = s.Int(2) != 0;
    r.UserUuid = s.Str(0);
    r.UserId = static_cast<int32_t>(id);
    if (keepAccess) {
      r.AccessToken = keepAccess;
    } else {
      // A fresh long-lived access token on every other login; only its hash is kept.
      std::string access = RandomHex(32), salt = RandomHex(16);
      Stmt(db, "UPDATE qvid_users SET access_salt = ?, access_hash = ? WHERE id = ?")
          .Bind(1, salt).Bind(2, Pbkdf2(access, salt, options.pbkdf2Iterations)).Bind(3, id).Run();
      r.AccessToken = access;
    }
    r.QvGasBindings = Bindings(id);
    return r;
  }
  std::optional<QvIdUserResponse> QvIdUser(int64_t id) {
    Stmt s(db, "SELECT user_name, email, phone, guest_id, is_guest, deleted, uuid FROM qvid_users WHERE id = ?");
    s.Bind(1, id);
    if (!s.Row()) return std::nullopt;
    QvIdUserResponse u;
    u.Id = static_cast<int32_t>(id);
    if (!s.IsNull(0)) u.CustomUserName = s.Str(0);
    if (!s.IsNull(1)) u.Email = s.Str(1);
    if (!s.IsNull(2)) u.PhoneNumber = s.Str(2);
    if (!s.IsNull(3)) u.GuestId = s.Str(3);
    u.UserName = s.Str(6);
    u.IsGuest = s.Int(4) != 0;
    u.IsDeleted = s.Int(5) != 0;
    u.IsActive = !u.IsDeleted;
    u.QvGasBindings = Bindings(id);
    return u;
  }
  // The game account behind a game-account token of the given game, or the error code.
  std::variant<int64_t, int32_t> GasFromToken(const Text& token, const Text& gameId) {
    auto id = CheckToken("gas", token);
    if (!id) return Code(ErrorCode::InvalidGasClientToken);
    Stmt s(db, "SELECT game_id FROM gas_users WHERE id = ? AND deleted = 0");
    s.Bind(1, *id);
    if (!s.Row()) return Code(ErrorCode::InvalidGasClientToken);
    if (Blank(gameId) || s.Str(0) != *gameId) return Code(ErrorCode::InvalidGasGameId);
    return *id;
  }
  std::optional<int32_t> Bind(int64_t qvidUser, int64_t gasUser, const std::string& gameId) {
    Stmt s(db, "SELECT qvid_user_id FROM bindings WHERE gas_user_id = ?");
    s.Bind(1, gasUser);
    if (s.Row()) return s.Int(0) == qvidUser ? std::nullopt : std::optional<int32_t>(Code(ErrorCode::AlreadyBoundToQvId));
    Stmt(db, "INSERT INTO bindings(qvid_user_id, gas_user_id, game_id) VALUES(?,?,?)")
        .Bind(1, qvidUser).Bind(2, gasUser).Bind(3, gameId).Run();
    return std::nullopt;
  }
  std::optional<int32_t> ValidateNewAccount(const Text& userName, const Text& password, const Text& confirm) {
    if (Blank(userName) || userName->size() < 6 || userName->size() > 32) return Code(ErrorCode::UserNameLengthError);
    for (char c : *userName)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
        return Code(ErrorCode::UserNameMustBeEngOrNum);
    if (Blank(password) || password->size() < 8 || password->size() > 64) return Code(ErrorCode::PasswordLengthError);
    for (unsigned char c : *password)
      if (c <= ' ' || c >= 127) return Code(ErrorCode::PasswordMustBeEngNumOrSymbol);
    if (!confirm || *confirm != *password) return Code(ErrorCode::ConfirmPasswordNotEqualToPassword);
    Stmt s(db, "SELECT 1 FROM qvid_users WHERE user_name = ?");
    s.Bind(1, *userName);
    if (s.Row()) return Code(ErrorCode::UserNameAlreadyUsed);
    return std::nullopt;
  }
};

namespace {

struct Reply {
  int status = 200;
  std::string body;
};

template <class T>
Reply Ok(T data) {
  return {200, QvJson::ToJson(ResultOf<T>::Success(std::move(data)))};
}
// Refusals travel as status 200 with a failed Result, so the client reads the code; only a missing
// or rejected bearer token answers 401.
Reply Fail(int32_t code, int status = 200) { return {status, QvJson::ToJson(Result::Fail(code))}; }
Reply Unauthorized() { return Fail(Code(ErrorCode::Unauthorized), 401); }

std::optional<std::string> Bearer(const httplib::Request& req) {
  auto h = req.get_header_value("Authorization");
  if (h.rfind("Bearer ", 0) != 0) return std::nullopt;
  return h.substr(7);
}

}  // namespace

AccountService::AccountService(TlsFiles tls) : AccountService(Options{}, std::move(tls)) {}

AccountService::AccountService(Options options, TlsFiles tls) : state_(std::make_shared<State>()) {
  state_->options = std::move(options);
  state_->tls = std::move(tls);
}

AccountService::~AccountService() { Stop(); }

bool AccountService::Start(int32_t port, const std::string& host) {
  auto& st = *state_;
  if (!st.db) {
    // The accounts' hashes and tokens' digests: the file is its owner's alone.
    const std::string& path = st.options.databasePath;
    const bool file = path != ":memory:" && !path.empty();
    std::error_code ec;
    // Accounts kept before this start are checked before anything is written: a damaged file or
    // tables of another shape are refused with the cause, not found out request by request.
    StoredSchemaCheck check;
    check.schema.push_back(kSchema);
    bool marked = false;
    if (file && std::filesystem::exists(path, ec)) {
      if (std::optional<std::string> fault = StoredSchemaFault(path, check, &marked)) {
        std::fprintf(stderr, "the account service refuses its database %s: it %s\n", path.c_str(), fault->c_str());
        return false;
      }
    }
    if (file && !MakePrivateFile(path)) {
      std::fprintf(stderr, "the account service cannot create its database %s as a private file\n", path.c_str());
      return false;
    }
    if (sqlite3_open(path.c_str(), &st.db) != SQLITE_OK || sqlite3_exec(st.db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "the account service cannot open its database %s: %s\n", path.c_str(),
                   st.db ? sqlite3_errmsg(st.db) : "out of memory");
      sqlite3_close(st.db);
      st.db = nullptr;
      return false;
    }
    // The next start's check need not compare the tables again while they stay as they are now.
    if (file && !marked) MarkStoredSchema(path, check);
  }
  HttpLimits limits;
  limits.bodyBytes = kMaxRequestBody;
  st.server = MakeHttpsServer(st.tls.serverCert, st.tls.serverKey, limits);
  if (!st.server->is_valid()) return false;
  State* s = state_.get();

  // One route: parse the body as Req (a malformed body is a 400 with a Result), run the handler
  // under the database lock.
  auto route = [s](const char* method, const char* path, auto handler) {
    using Fn = decltype(handler);
    auto wrapped = [s, handler = Fn(handler)](const httplib::Request& req, httplib::Response& res) {
      Reply reply;
      {
        std::lock_guard lock(s->mutex);
        if (s->log.size() >= kMaxKeptRequests)
          s->log.erase(s->log.begin(), s->log.begin() + static_cast<std::ptrdiff_t>(kMaxKeptRequests / 2));
        s->log.push_back({req.method, req.path, req.get_header_value("Content-Type"), req.has_header("Authorization"),
                          req.get_header_value("accept"), KeptBody(req.body)});
        try {
          reply = handler(req);
        } catch (const std::exception&) {
          reply = Fail(Code(ErrorCode::UnknownServerError), 500);
        }
      }
      res.status = reply.status;
      res.set_content(reply.body, "application/json; charset=utf-8");
    };
    std::string m = method;
    if (m == "GET") s->server->Get(path, wrapped);
    else RouteWithBody(*s->server, m, path, wrapped, kMaxRequestBody);
  };
  // The body of a request as a record; empty for malformed JSON.
  auto body = []<class Req>(const httplib::Request& req, Req*) { return QvJson::FromJson<Req>(req.body); };
#define QV_BODY(Req)                                   \
  auto in = body(req, static_cast<Req*>(nullptr));     \
  if (!in) return Fail(Code(ErrorCode::InvalidOperation))
#define QV_USER()                                       \
  auto user = s->CheckToken("qvid", Bearer(req));       \
  if (!user) return Unauthorized()

  // ---- game accounts ----
  route("POST", "/api/game-account/user/register", [s, body](const httplib::Request& req) -> Reply {
    QV_BODY(GuestRegisterRequest);
    if (Blank(in->ClientUserId) || Blank(in->ClientUserSecret) || Blank(in->GameId)) return Fail(Code(ErrorCode::InvalidOperation));
    // The same identity registering again (its first reply was lost) gets its account back.
    Stmt dup(s->db, "SELECT id, salt, secret_hash FROM gas_users WHERE client_user_id = ? AND deleted = 0");
    dup.Bind(1, *in->ClientUserId);
    if (dup.Row()) {
      if (Pbkdf2(*in->ClientUserSecret, dup.Str(1), s->options.pbkdf2Iterations) != dup.Str(2))
        return Fail(Code(ErrorCode::IncorrectGasClientUserSecret));
      return Ok(*s->GasTokens(dup.Int(0)));
    }
    std::string salt = RandomHex(16);
    Stmt(s->db, "INSERT INTO gas_users(client_user_id, game_id, salt, secret_hash, is_guest) VALUES(?,?,?,?,1)")
        .Bind(1, *in->ClientUserId).Bind(2, *in->GameId).Bind(3, salt)
        .Bind(4, Pbkdf2(*in->ClientUserSecret, salt, s->options.pbkdf2Iterations)).Run();
    int64_t id = sqlite3_last_insert_rowid(s->db);
    char name[32];
    std::snprintf(name, sizeof name, "gas%08lld", static_cast<long long>(id));
    Stmt(s->db, "UPDATE gas_users SET user_name = ? WHERE id = ?").Bind(1, std::string(name)).Bind(2, id).Run();
    return Ok(*s->GasTokens(id));
  });
  route("POST", "/api/game-account/token/login", [s, body](const httplib::Request& req) -> Reply {
    QV_BODY(QvGasTokenRequest);
    if (Blank(in->UserName) || Blank(in->ClientUserSecret)) return Fail(Code(ErrorCode::InvalidOperation));
    Stmt u(s->db, "SELECT id, salt, secret_hash FROM gas_users WHERE user_name = ? AND deleted = 0");
    u.Bind(1, *in->UserName);
    if (!u.Row()) return Fail(Code(ErrorCode::UserNotFound));
    if (Pbkdf2(*in->ClientUserSecret, u.Str(1), s->options.pbkdf2Iterations) != u.Str(2))
      return Fail(Code(ErrorCode::IncorrectGasClientUserSecret));
    return Ok(*s->GasTokens(u.Int(0)));
  });
  route("POST", "/api/game-account/token/refresh", [s, body](const httplib::Request& req) -> Reply {
    QV_BODY(QvRefreshTokenRequest);
    auto id = s->CheckToken("gas_refresh", in->RefreshToken);
    if (!id) return Fail(Code(ErrorCode::InvalidToken));
    s->DropToken("gas_refresh", in->RefreshToken);
    s->DropToken("gas", in->Token);
    auto tokens = s->GasTokens(*id);
    if (!tokens) return Fail(Code(ErrorCode::UserNotFound));
    return Ok(*tokens);
  });
  route("DELETE", "/api/game-account/user/delete-self", [s, body](const httplib::Request& req) -> Reply {
    QV_BODY(QvGasDeleteSelfRequest);
    auto id = s->CheckToken("gas", in->Token);
    if (!id) return Fail(Code(ErrorCode::InvalidGasClientToken));
    Stmt u(s->db, "SELECT user_name, game_id FROM gas_users WHERE id = ?");
    u.Bind(1, *id);
    if (!u.Row()) return Fail(Code(ErrorCode::UserNotFound));
    QvGasTokenClaimData claims{u.Str(0), static_cast<int32_t>(*id), u.Str(1)};
    if (in->ShouldDelete) {
      Stmt(s->db, "UPDATE gas_users SET deleted = 1 WHERE id = ?").Bind(1, *id).Run();
      Stmt(s->db, "DELETE FROM tokens WHERE user_id = ? AND kind LIKE 'gas%'").Bind(1, *id).Run();
    }
    return Ok(claims);
  });

  // ---- studio ids ----
  route("POST", "/api/qvid/user/guest-register", [s, body](const httplib::Request& req) -> Reply {
    QV_BODY(QvIdGuestRegisterRequest);
    if (Blank(in->GuestId)) return Fail(Code(ErrorCode::InvalidOperation));
    Stmt u(s->db, "SELECT id FROM qvid_users WHERE guest_id = ? AND deleted = 0");
    u.Bind(1, *in->GuestId);
    int64_t id;
    if (u.Row()) {
      id = u.Int(0);  // the same guest id logs the same guest in again
    } else {
      std::string uuid = engine::Uuid::NewV4();
      Stmt(s->db, "INSERT INTO qvid_users(uuid, guest_id, is_guest) VALUES(?,?,1)").Bind(1, uuid).Bind(2, *in->GuestId).Run();
      id = sqlite3_last_insert_rowid(s->db);
    }
    return Ok(s->QvIdTokens(id));
  });
  route("POST", "/api/qvid/token/login", [s, body](const httplib::Request& req) -> Reply {
    QV_BODY(QvIdLoginRequest);
    if (Blank(in->UserName) || Blank(in->Password)) return Fail(Code(ErrorCode::InvalidOperation));
    Stmt u(s->db, "SELECT id, salt, password_hash FROM qvid_users WHERE user_name = ? AND deleted = 0 AND is_guest = 0");
    u.Bind(1, *in->UserName);
    if (!u.Row()) return Fail(Code(ErrorCode::UserNotFound));
    if (Pbkdf2(*in->Password, u.Str(1), s->options.pbkdf2Iterations) != u.Str(2))
      return Fail(Code(ErrorCode::IncorrectPassword));
    return Ok(s->QvIdTokens(u.Int(0)));
  });
  route("POST", "/api/qvid/token/token-login", [s, body](const httplib::Request& req) -> Reply {
    QV_BODY(QvIdTokenLoginRequest);
    if (Blank(in->UserUuid) || Blank(in->AccessToken)) return Fail(Code(ErrorCode::InvalidOperation));
    Stmt u(s->db, "SELECT id, access_salt, access_hash FROM qvid_users WHERE uuid = ? AND deleted = 0");
    u.Bind(1, *in->UserUuid);
    if (!u.Row()) return Fail(Code(ErrorCode::UserNotFound));
    if (u.IsNull(1) || Pbkdf2(*in->AccessToken, u.Str(1), s->options.pbkdf2Iterations) != u.Str(2))
      return Fail(Code(ErrorCode::InvalidToken));
    return Ok(s->QvIdTokens(u.Int(0), in->AccessToken));
  });
  route("POST", "/api/qvid/user/login-with-gas", [s, body](const httplib::Request& req) -> Reply {
    QV_BODY(QvIdLoginAndBindRequest);
    if (Blank(in->UserName) || Blank(in->Password)) return Fail(Code(ErrorCode::InvalidOperation));
    Stmt u(s->db, "SELECT id, salt, password_hash FROM qvid_users WHERE user_name = ? AND deleted = 0 AND is_guest = 0");
    u.Bind(1, *in->UserName);
    if (!u.Row()) return Fail(Code(ErrorCode::UserNotFound));
    if (Pbkdf2(*in->Password, u.Str(1), s->options.pbkdf2Iterations) != u.Str(2))
      return Fail(Code(ErrorCode::IncorrectPassword));
    auto gas = s->GasFromToken(in->QvGasToken, in->GameId);
    if (auto* err = std::get_if<int32_t>(&gas)) return Fail(*err);
    if (auto err = s->Bind(u.Int(0), std::get<int64_t>(gas), *in->GameId)) return Fail(*err);
    return Ok(s->QvIdTokens(u.Int(0)));
  });
  route("POST", "/api/qvid/user/register-with-gas", [s, body](const httplib::Request& req) -> Reply {
    QV_USER();
    QV_BODY(QvIdRegisterAndBindRequest);
    if (auto err = s->ValidateNewAccount(in->UserName, in->Password, in->ConfirmPassword)) return Fail(*err);
    std::optional<int64_t> gasUser;
    if (!Blank(in->QvGasToken)) {
      auto gas = s->GasFromToken(in->QvGasToken, in->GameId);
      if (auto* err = std::get_if<int32_t>(&gas)) return Fail(*err);
      gasUser = std::get<int64_t>(gas);
    }
    // A guest studio id becomes the named account; a named one cannot register again.
    Stmt g(s->db, "SELECT is_guest FROM qvid_users WHERE id = ?");
    g.Bind(1, *user);
    if (!g.Row() || g.Int(0) == 0) return Fail(Code(ErrorCode::InvalidOperation));
    // The binding is checked before the guest is named: a refused binding leaves the guest as it was.
    Transaction tx(s->db);
    if (gasUser)
      if (auto err = s->Bind(*user, *gasUser, *in->GameId)) return Fail(*err);
    std::string salt = RandomHex(16);
    Stmt(s->db, "UPDATE qvid_users SET user_name = ?, salt = ?, password_hash = ?, email = ?, phone = ?, is_guest = 0 WHERE id = ?")
        .Bind(1, *in->UserName).Bind(2, salt).Bind(3, Pbkdf2(*in->Password, salt, s->options.pbkdf2Iterations))
        .Bind(4, in->Email.value_or("")).Bind(5, in->PhoneNumber.value_or("")).Bind(6, *user).Run();
    tx.Commit();
    return Ok(s->QvIdTokens(*user));
  });
  route("POST", "/api/qvid/user/bind-qvgas", [s, body](const httplib::Request& req) -> Reply {
    QV_USER();
    QV_BODY(BindQvGasRequest);
    auto gas = s->GasFromToken(in->QvGasToken, in->GameId);
    if (auto* err = std::get_if<int32_t>(&gas)) return Fail(*err);
    int64_t gasId = std::get<int64_t>(gas);
    if (auto err = s->Bind(*user, gasId, *in->GameId)) return Fail(*err);
    Stmt u(s->db, "SELECT user_name FROM gas_users WHERE id = ?");
    u.Bind(1, gasId);
    u.Row();
    return Ok(BindQvGasResponse{*in->GameId, u.Str(0), static_cast<int32_t>(gasId)});
  });
  route("POST", "/api/qvid/user/update-account", [s, body](const httplib::Request& req) -> Reply {
    QV_USER();
    QV_BODY(UpdateQvIdAccountRequest);
    Stmt u(s->db, "SELECT salt, password_hash, is_guest, user_name FROM qvid_users WHERE id = ?");
    u.Bind(1, *user);
    if (!u.Row() || u.Int(2) != 0) return Fail(Code(ErrorCode::InvalidOperation));
    if (Blank(in->CurrentPassword) || Pbkdf2(*in->CurrentPassword, u.Str(0), s->options.pbkdf2Iterations) != u.Str(1))
      return Fail(Code(ErrorCode::IncorrectPasswordOrInvalidNewPassword));
    if (Blank(in->UserName) || in->UserName->size() < 6) return Fail(Code(ErrorCode::UserNameLengthError));
    if (*in->UserName != u.Str(3)) {
      Stmt dup(s->db, "SELECT 1 FROM qvid_users WHERE user_name = ?");
      dup.Bind(1, *in->UserName);
      if (dup.Row()) return Fail(Code(ErrorCode::UserNameAlreadyUsed));
    }
    if (!Blank(in->Password)) {
      if (in->Password->size() < 8) return Fail(Code(ErrorCode::PasswordLengthError));
      if (!in->ConfirmPassword || *in->ConfirmPassword != *in->Password) return Fail(Code(ErrorCode::ConfirmPasswordNotEqualToPassword));
    }
    // Every check comes before the first write: a refused update changes nothing.
    if (in->Email && in->Email->find('@') == std::string::npos) return Fail(Code(ErrorCode::EmailFormatError));
    Transaction tx(s->db);
    if (!Blank(in->Password)) {
      std::string salt = RandomHex(16);
      Stmt(s->db, "UPDATE qvid_users SET salt = ?, password_hash = ? WHERE id = ?")
          .Bind(1, salt).Bind(2, Pbkdf2(*in->Password, salt, s->options.pbkdf2Iterations)).Bind(3, *user).Run();
    }
    Stmt(s->db, "UPDATE qvid_users SET user_name = ?, email = ? WHERE id = ?")
        .Bind(1, *in->UserName).Bind(2, in->Email.value_or("")).Bind(3, *user).Run();
    tx.Commit();
    return Ok(*s->QvIdUser(*user));
  });
  // No outside identity provider can be checked from the local service: their logins are refused
  // with the provider's own code.
  route("POST", "/api/qvid/token/facebook-login", [](const httplib::Request&) { return Fail(Code(ErrorCode::InvalidFacebookToken)); });
  route("POST", "/api/qvid/token/google-login", [](const httplib::Request&) { return Fail(Code(ErrorCode::InvalidGoogleToken)); });
  route("POST", "/api/qvid/token/apple-login", [](const httplib::Request&) { return Fail(Code(ErrorCode::InvalidAppleAuthCode)); });
  // Binding a provider needs the provider's check too: refused, and nothing is ever bound to unbind.
  struct Provider {
    const char* name;
    ErrorCode invalid;
    ErrorCode notBound;
  };
  for (const Provider& p : {Provider{"facebook", ErrorCode::InvalidFacebookToken, ErrorCode::AccountNotBoundToFacebook},
                            Provider{"google", ErrorCode::InvalidGoogleToken, ErrorCode::AccountNotBoundToGoogle},
                            Provider{"apple", ErrorCode::InvalidAppleAuthCode, ErrorCode::AccountNotBoundToApple},
                            Provider{"steam", ErrorCode::InvalidSteamAuthCode, ErrorCode::AccountNotBoundToSteam}}) {
    const int32_t invalid = Code(p.invalid), notBound = Code(p.notBound);
    std::string bind = std::string("/api/qvid/user/bind-") + p.name;
    std::string unbind = std::string("/api/qvid/user/unbind-") + p.name;
    std::string loginOrRegister = std::string("/api/qvid/user/") + p.name + "-login-or-register";
    route("POST", bind.c_str(), [s, invalid](const httplib::Request& req) -> Reply {
      QV_USER();
      return Fail(invalid);
    });
    route("POST", unbind.c_str(), [s, notBound](const httplib::Request& req) -> Reply {
      QV_USER();
      return Fail(notBound);
    });
    route("POST", loginOrRegister.c_str(), [invalid](const httplib::Request&) -> Reply { return Fail(invalid); });
  }
  route("GET", "/api/qvid/user/me", [s](const httplib::Request& req) -> Reply {
    QV_USER();
    auto me = s->QvIdUser(*user);
    if (!me) return Fail(Code(ErrorCode::UserNotFound));
    return Ok(*me);
  });
  route("DELETE", "/api/qvid/user/delete-self", [s, body](const httplib::Request& req) -> Reply {
    QV_USER();
    QV_BODY(QvIdDeleteSelfRequest);
    if (in->ShouldDelete) {
      Stmt(s->db, "UPDATE qvid_users SET deleted = 1 WHERE id = ?").Bind(1, *user).Run();
      Stmt(s->db, "DELETE FROM tokens WHERE user_id = ? AND kind LIKE 'qvid%'").Bind(1, *user).Run();
    }
    auto me = s->QvIdUser(*user);
    return Ok(*me);
  });
#undef QV_BODY
#undef QV_USER

  st.port = port == 0 ? st.server->bind_to_any_port(host.c_str()) : (st.server->bind_to_port(host.c_str(), port) ? port : -1);
  if (st.port <= 0) return false;
  httplib::SSLServer* srv = st.server.get();
  st.thread = std::thread([srv] { srv->listen_after_bind(); });
  for (int i = 0; i < 500 && !srv->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

void AccountService::Stop() {
  if (!state_ || !state_->server) return;
  state_->server->stop();
  if (state_->thread.joinable()) state_->thread.join();
  state_->server.reset();
}

int32_t AccountService::Port() const { return state_->port; }
std::string AccountService::RootUrl() const { return "https://localhost:" + std::to_string(state_->port); }
const TlsFiles& AccountService::Tls() const { return state_->tls; }

std::vector<AccountService::RequestRecord> AccountService::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->log;
}

void AccountService::ClearRequests() {
  std::lock_guard lock(state_->mutex);
  state_->log.clear();
}

bool AccountService::IsAccessTokenValid(const std::string& token) const {
  std::lock_guard lock(state_->mutex);
  return state_->CheckToken("gas", token).has_value() || state_->CheckToken("qvid", token).has_value();
}

std::optional<std::string> AccountService::AccountOfAccessToken(const std::string& token) const {
  std::lock_guard lock(state_->mutex);
  if (auto gas = state_->CheckToken("gas", token)) return "gas-" + std::to_string(*gas);
  auto qvid = state_->CheckToken("qvid", token);
  if (!qvid) return std::nullopt;
  // A studio id plays as the game account it is bound to.
  Stmt s(state_->db, "SELECT gas_user_id FROM bindings WHERE qvid_user_id = ? ORDER BY rowid LIMIT 1");
  s.Bind(1, *qvid);
  if (s.Row()) return "gas-" + std::to_string(s.Int(0));
  return "qvid-" + std::to_string(*qvid);
}

void AccountService::ExpireAllTokens() {
  std::lock_guard lock(state_->mutex);
  Stmt(state_->db, "UPDATE tokens SET expires = 0").Run();
}

std::vector<std::string> AccountService::StoredSecretsOf(const std::string& userName) const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  Stmt s(state_->db, "SELECT salt, password_hash, access_hash FROM qvid_users WHERE user_name = ?");
  s.Bind(1, userName);
  if (s.Row())
    for (int c = 0; c < 3; ++c) out.push_back(s.Str(c));
  Stmt t(state_->db, "SELECT digest FROM tokens");
  while (t.Row()) out.push_back(t.Str(0));
  return out;
}

}  // namespace server
