#include "server/GameApiServer.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <deque>
#include <functional>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "net/CEnvelopeCodec.h"
#include "net/CRsaKeyPair.h"
#include "server/GameDatabase.h"
#include "server/GameHandlers.h"
#include "server/GameSessions.h"
#include "server/game/PurchaseOrders.h"
#include "server/HttpLimits.h"
#include "server/PrivateFiles.h"
#include "server/StoredSchema.h"

namespace server {

namespace {

const char* const kRoleKeyNames[2] = {"game", "login"};
constexpr int32_t kRoleKeyBits = 2048;

// The PEM text of a key file of the key folder when it can be trusted: a plain file (no link) of
// this user, read and written by them alone, holding an RSA private key of the full size.
std::optional<std::string> ReadKeptKey(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string pem;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
      st.st_size > 0 && st.st_size < (64 << 10)) {
    pem.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < pem.size()) {
      const ssize_t n = ::read(fd, pem.data() + got, pem.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    pem.resize(got);
  }
  ::close(fd);
  if (pem.empty()) return std::nullopt;
  try {
    if (CRsaKeyPair::FromPrivateKeyPem(pem)->KeyBits() >= kRoleKeyBits) return pem;
  } catch (const CRsaKeyPair::KeyError&) {
  }
  return std::nullopt;
}

// Writes the key file whole beside its place and then moves it there, so that a server starting
// at the same time reads either no key or a whole one. A key that cannot be kept is still used.
void KeepKey(const std::string& path, const std::string& pem) {
  const std::string part = path + ".part-" + std::to_string(::getpid()) + "-" +
                           std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  std::FILE* f = OpenPrivateFile(part);
  bool written = f && std::fwrite(pem.data(), 1, pem.size(), f) == pem.size() && std::fflush(f) == 0 &&
                 ::fsync(::fileno(f)) == 0;
  if (f) written = std::fclose(f) == 0 && written;
  if (!written || std::rename(part.c_str(), path.c_str()) != 0) {
    std::remove(part.c_str());
    std::fprintf(stderr, "the game server cannot keep its key in %s\n", path.c_str());
  }
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

nlohmann::json ErrorBody(const std::string& code) { return nlohmann::json{{"err", code}, {"mess", nlohmann::json::object()}}; }

constexpr size_t kMaxRequestBody = size_t{16} << 20;

// A name that says its value is a secret: a login pass, a password, a client secret, a token.
bool SecretName(std::string name) {
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "pass" || name == "loginpass" || name.find("password") != std::string::npos ||
         name.find("secret") != std::string::npos ||
         (name.find("token") != std::string::npos && name.find("time") == std::string::npos);
}

void WithholdSecrets(nlohmann::ordered_json& j) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (SecretName(it.key()) && !it.value().is_null()) it.value() = "<withheld>";
      else WithholdSecrets(it.value());
    }
  } else if (j.is_array()) {
    for (auto& e : j) WithholdSecrets(e);
  }
}

// A form as the request log keeps it: secrets withheld (a login's credential is a JSON text whose
// token members are), each value cut to a prefix, and no more keys once the form's share is used.
CWebEnvelope::Form LoggedForm(const CWebEnvelope::Form& form, size_t& bytes) {
  CWebEnvelope::Form kept;
  bytes = 0;
  for (const auto& [key, value] : form) {
    std::string v = value;
    if (SecretName(key)) {
      v = "<withheld>";
    } else if (key == "authStr") {
      nlohmann::ordered_json j = nlohmann::ordered_json::parse(value, nullptr, false);
      if (j.is_discarded()) {
        v = "<withheld>";
      } else {
        WithholdSecrets(j);
        v = j.dump();
      }
    }
    if (v.size() > GameApiServer::kLoggedValueBytes) v.resize(GameApiServer::kLoggedValueBytes);
    if (bytes + key.size() + v.size() > GameApiServer::kLoggedFormBytes) break;
    bytes += key.size() + v.size();
    kept.emplace(key.substr(0, GameApiServer::kLoggedValueBytes), std::move(v));
  }
  return kept;
}

// The gzip form of a reply, made as the HTTP layer makes it (default level, gzip header, 8 of
// memory level, default strategy), so the bytes sent are those it would send. The layer makes
// and frees a deflate state of a quarter megabyte for every reply, and the allocator hands that
// back to the system and takes it again each time; a worker keeps its one state and resets it.
class ReplyDeflater {
 public:
  ReplyDeflater() { ready_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~ReplyDeflater() {
    if (ready_) deflateEnd(&stream_);
  }
  ReplyDeflater(const ReplyDeflater&) = delete;
  ReplyDeflater& operator=(const ReplyDeflater&) = delete;

  // False when the text is not compressed (then the HTTP layer's own path sends it).
  bool Gzip(const std::string& text, std::string& out) {
    if (!ready_ || text.size() > UINT_MAX / 2 || deflateReset(&stream_) != Z_OK) return false;
    out.resize(deflateBound(&stream_, static_cast<uLong>(text.size())));
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream_.avail_in = static_cast<uInt>(text.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return false;
    out.resize(stream_.total_out);
    return true;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

// A POST's reply in the gzip form when the HTTP layer would send it so (the client accepts gzip,
// the content type is one it compresses): compressed here and handed to the layer as a body of
// known length, which it sends as it is. Anything else is left to the layer.
void GzipReply(const httplib::Request& req, httplib::Response& res) {
  if (req.method != "POST" || !req.ranges.empty() || res.body.empty() || res.content_provider_ ||
      res.has_header("Content-Encoding") ||
      httplib::detail::encoding_type(req, res) != httplib::detail::EncodingType::Gzip)
    return;
  thread_local ReplyDeflater deflater;
  auto gzip = std::make_shared<std::string>();
  if (!deflater.Gzip(res.body, *gzip)) return;
  const std::string contentType = res.get_header_value("Content-Type");
  res.headers.erase("Content-Type");
  res.body.clear();
  res.set_header("Content-Encoding", "gzip");
  SetWholeContent(res, std::move(gzip), contentType);
}

}  // namespace

struct GameApiServer::State {
  TlsFiles tls;
  std::string dataDir;
  mutable std::mutex mutex;  // scripts, the request log and the server list
  std::map<std::pair<int32_t, std::string>, std::deque<Reply>> scripts;
  std::deque<std::pair<Received, size_t>> requests;  // with the bytes each keeps
  size_t loggedBytes = 0;
  std::string serverList = R"({"loginServer":null,"gameServerList":[["id","name","url","status"]]})";
  // Each role's key pair: read from the database at start when it holds one; else made on a
  // thread of its own from the start, off the way of the first requests (the login server's
  // first: a client asks for its key before the game server's). A request that comes before its
  // key is made waits for it, or makes it.
  struct RoleKeys {
    std::mutex mutex;
    std::shared_ptr<CRsaKeyPair> pair;
  };
  RoleKeys keys[2];
  std::thread keyMaker;

  std::shared_ptr<CRsaKeyPair> KeysOf(Role role) {
    RoleKeys& k = keys[static_cast<int32_t>(role)];
    std::lock_guard lock(k.mutex);
    if (!k.pair) {
      if (!database) throw std::runtime_error("the server holds no key before its first start");
      const char* name = kRoleKeyNames[static_cast<int32_t>(role)];
      // Another process on the same folder may have kept its key first: the kept one is used.
      k.pair = CRsaKeyPair::FromPrivateKeyPem(database->KeepServerKey(name, NewKeyPem(name)));
    }
    return k.pair;
  }
  std::string keyFolder;  // set before the start

  // A key for a database that holds none: the one the key folder keeps (made and kept there when
  // it has none), or one of its own when there is no folder or it cannot be used.
  std::string NewKeyPem(const char* name) const {
    if (keyFolder.empty()) return CRsaKeyPair::Generate(kRoleKeyBits)->PrivateKeyPem();
    std::string why;
    if (!MakePrivateFolder(keyFolder, &why)) {
      std::fprintf(stderr, "the game server keeps its key in its own database: %s\n", why.c_str());
      return CRsaKeyPair::Generate(kRoleKeyBits)->PrivateKeyPem();
    }
    const std::string path = keyFolder + "/" + name + ".pem";
    if (std::optional<std::string> kept = ReadKeptKey(path)) return *kept;
    std::string pem = CRsaKeyPair::Generate(kRoleKeyBits)->PrivateKeyPem();
    KeepKey(path, pem);
    return pem;
  }
  std::unique_ptr<GameDatabase> database;
  std::unique_ptr<GameSessions> sessions;
  int32_t threads = 0;
  bool developmentMode = true;
  std::atomic<bool> freeRename{false};
  std::atomic<int32_t> dailyMessageCount{2};
  std::atomic<bool> skipWithTicketAndStamina{false};
  std::string chatUrl;  // under mutex
  std::string sampleLanguage = "en";  // under mutex
  std::function<std::optional<std::string>(const std::string&)> accountTokenOwner;
  std::vector<std::pair<std::string, std::string>> publisherLogins;

  // The login server's check of a credential; the account id it stands for, or none.
  std::optional<std::string> CheckCredential(const std::string& authStr) {
    nlohmann::json auth = nlohmann::json::parse(authStr, nullptr, false);
    if (!auth.is_object()) return std::nullopt;
    auto text = [&auth](const char* key) -> std::optional<std::string> {
      auto it = auth.find(key);
      if (it == auth.end() || !it->is_string()) return std::nullopt;
      return it->get<std::string>();
    };
    std::lock_guard lock(mutex);
    if (auth.contains("LoginType") && auth["LoginType"] == 2) {
      auto uid = text("uid"), token = text("Token");
      if (!uid || !token) return std::nullopt;
      // A token is taken once: a replayed login, or a token shown with another user, is refused.
      for (auto it = publisherLogins.begin(); it != publisherLogins.end(); ++it)
        if (it->first == *uid && it->second == *token) {
          publisherLogins.erase(it);
          return "dv-" + *uid;
        }
      return std::nullopt;
    }
    if (auth.contains("Token")) {
      auto token = text("Token");
      if (!token || token->empty() || !accountTokenOwner) return std::nullopt;
      auto owner = accountTokenOwner(*token);
      if (!owner) return std::nullopt;
      return "qv-" + text("GameId").value_or("") + "-" + *owner;
    }
    if (auto id = text("id"); id && auth.contains("code") && developmentMode) return *id;
    return std::nullopt;
  }

  struct Port {
    std::unique_ptr<httplib::SSLServer> server;
    int32_t port = 0;
    std::thread thread;
  };
  Port ports[2];

  std::optional<Reply> Take(Role role, const std::string& path) {
    std::lock_guard lock(mutex);
    auto it = scripts.find({static_cast<int32_t>(role), path});
    if (it == scripts.end() || it->second.empty()) return std::nullopt;
    Reply r = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
    return r;
  }

  void Log(Role role, const std::string& path, const CWebEnvelope::Form& form, int64_t player) {
    size_t bytes = 0;
    Received received{role, path.substr(0, kLoggedValueBytes), LoggedForm(form, bytes), player};
    bytes += received.path.size() + sizeof(Received);
    std::lock_guard lock(mutex);
    while (!requests.empty() && loggedBytes + bytes > kLoggedBytes) {
      loggedBytes -= requests.front().second;
      requests.pop_front();
    }
    loggedBytes += bytes;
    requests.emplace_back(std::move(received), bytes);
  }

  // A JSON reply: "_time" added, enciphered when asked, gzip-encoded by the HTTP layer when the
  // client accepts it.
  static void Send(httplib::Response& res, nlohmann::json body, bool encrypt, const CEnvelopeCodec::Request* request) {
    if (!body.contains("_time")) body["_time"] = {{"time", NowMs()}, {"timezone", "Asia/Shanghai"}};
    std::string text = body.dump();
    if (encrypt && request) text = CEnvelopeCodec::EncryptedReplyJson(text, request->key, request->iv);
    res.set_content(text, "application/json");
  }

  // A scripted reply, sent as it is scripted.
  static void SendScripted(httplib::Response& res, const Reply& reply, const CEnvelopeCodec::Request& request) {
    if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    nlohmann::json body = nlohmann::json::parse(reply.json, nullptr, false);
    std::string text = reply.json;
    if (body.is_object()) {
      if (!body.contains("_time")) body["_time"] = {{"time", NowMs()}, {"timezone", "Asia/Shanghai"}};
      text = body.dump();
    }
    if (reply.encrypt) text = CEnvelopeCodec::EncryptedReplyJson(text, request.key, request.iv);
    res.status = reply.status;
    // A body of another content type than JSON is never gzip-encoded by the HTTP layer.
    if (reply.badGzip) res.set_header("Content-Encoding", "gzip");
    res.set_content(text, reply.plain || reply.badGzip ? "application/octet-stream" : "application/json");
  }

  void Get(Role role, const std::string& path, httplib::Response& res) {
    if (path == "User/API_GetKey") {
      res.set_content(nlohmann::json{{"pub", KeysOf(role)->PublicKeyBase64()}}.dump(),
                      "application/json");
    } else if (role == Role::Login && path == "list.json") {
      std::lock_guard lock(mutex);
      res.set_content(serverList, "application/json");
    } else if (role == Role::Game && path == "Server/API_status") {
      res.set_content(R"({"status":0})", "application/json");
    } else {
      res.status = 404;
    }
  }

  // "User/API_login" of the login server: the player of the account, a new session, its cookie;
  // the session's token is the pass the game server's login takes.
  void LoginServerLogin(const CEnvelopeCodec::Request& request, httplib::Response& res) {
    auto auth = request.form.find("authStr");
    if (auth == request.form.end() || auth->second.empty()) return Send(res, ErrorBody("ERROR_BAD_FIELD"), false, &request);
    std::optional<std::string> account = CheckCredential(auth->second);
    if (!account) return Send(res, ErrorBody(kLoginRefused), false, &request);
    GameSessions::Opened opened = sessions->Open(*account);
    res.set_header("Set-Cookie", GameSessions::CookieOf(opened.token));
    // This server redeems gift codes, so the client offers the gift-code and service entries.
    Send(res,
         {{"err", ""},
          {"mess", {{"id", std::to_string(opened.playerId)}, {"pass", opened.token}, {"showCustomBtn", true}}}},
         false, &request);
  }

  // The game server's own login checks the pass the login server gave and sets the session's
  // cookie for this server; a handler of the path, when one is added, fills the rest of the reply.
  std::optional<int64_t> GameServerLogin(const CEnvelopeCodec::Request& request, httplib::Response& res) {
    auto id = request.form.find("id");
    auto pass = request.form.find("loginPass");
    int64_t player = 0;
    if (id == request.form.end() || pass == request.form.end()) return std::nullopt;
    auto [ptr, ec] = std::from_chars(id->second.data(), id->second.data() + id->second.size(), player);
    if (ec != std::errc() || ptr != id->second.data() + id->second.size()) return std::nullopt;
    if (!sessions->Renew(player, pass->second)) return std::nullopt;
    res.set_header("Set-Cookie", GameSessions::CookieOf(pass->second));
    return player;
  }

  // "User/API_exist" of the game server: a plain form outside the request envelope, asking
  // whether a player of that id exists. It names no secret and changes nothing.
  void Exist(const httplib::Request& req, httplib::Response& res) {
    httplib::Params params;
    httplib::detail::parse_query_text(req.body, params);
    auto it = params.find("userId");
    const std::string id = it == params.end() ? std::string() : it->second;
    int64_t player = 0;
    auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), player);
    bool exist = false;
    if (!id.empty() && ec == std::errc() && ptr == id.data() + id.size())
      database->Read([&](GameDatabase::Transaction& t) {
        auto q = t.Prepare("SELECT 1 FROM players WHERE id = ?");
        q.Bind(1, player);
        exist = q.Step();
      });
    res.set_content(nlohmann::json{{"exist", exist}}.dump(), "application/json");
  }

  void Post(Role role, const std::string& path, const httplib::Request& req, httplib::Response& res) {
    if (role == Role::Game && path == "User/API_exist" &&
        req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
      return Exist(req, res);
    CEnvelopeCodec::Request decoded;
    try {
      decoded = CEnvelopeCodec(KeysOf(role))
                    .Decode(reinterpret_cast<const uint8_t*>(req.body.data()), req.body.size());
    } catch (const std::exception&) {
      // Not an envelope, or one made under another key.
      return Send(res, ErrorBody("ERROR_BAD_REQUEST"), false, nullptr);
    }
    const std::string cookie = req.get_header_value("cookie");
    const std::string key = GameHandlers::Normalize(path);
    std::optional<int64_t> player;
    if (role == Role::Game && key != "user/API_login") player = sessions->PlayerOf(GameSessions::TokenOf(cookie));
    // Only a request that passed the path and the session checks is logged: a refused one keeps
    // nothing. Scripted paths are tests' own.
    if (auto scripted = Take(role, path)) {
      Log(role, path, decoded.form, player.value_or(0));
      return SendScripted(res, *scripted, decoded);
    }
    if (role == Role::Login) {
      if (key != "User/API_login") return Send(res, ErrorBody("ERROR_UNKNOWN_PATH"), false, &decoded);
      Log(role, path, decoded.form, 0);
      return LoginServerLogin(decoded, res);
    }
    std::optional<GameHandlers::Handler> handler = GameHandlers::Find(key);
    if (key == "user/API_login") {
      player = GameServerLogin(decoded, res);
      if (!player) return Send(res, ErrorBody("NotLogined"), false, &decoded);
      Log(role, path, decoded.form, *player);
      if (!handler) return Send(res, {{"err", ""}, {"mess", nlohmann::json::object()}}, false, &decoded);
    } else {
      if (!handler) return Send(res, ErrorBody("ERROR_UNKNOWN_PATH"), false, &decoded);
      if (!player) return Send(res, ErrorBody("NotLogined"), false, &decoded);
      Log(role, path, decoded.form, *player);
    }

    GameHandlers::Reply reply;
    try {
      GameHandlers::Rules rules;
      rules.freeRename = freeRename.load();
      rules.dailyMessageCount = dailyMessageCount.load();
      rules.skipWithTicketAndStamina = skipWithTicketAndStamina.load();
      {
        std::lock_guard lock(mutex);
        rules.chatUrl = chatUrl;
        rules.sampleLanguage = sampleLanguage;
      }
      reply = (*handler)(GameHandlers::Request(*player, key, decoded.form, *database, rules));
    } catch (const GameHandlers::BadField&) {
      return Send(res, ErrorBody("ERROR_BAD_FIELD"), false, &decoded);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "game handler of \"%s\" failed: %s\n", key.c_str(), e.what());
      return Send(res, ErrorBody("ERROR_SERVER"), false, &decoded);
    }
    nlohmann::json body = nlohmann::json::parse(reply.json, nullptr, false);
    if (!body.is_object()) {
      std::fprintf(stderr, "game handler of \"%s\" answered no JSON object\n", key.c_str());
      return Send(res, ErrorBody("ERROR_SERVER"), false, &decoded);
    }
    body["err"] = reply.err;
    // A logout ends the session it came with: its cookie opens nothing afterwards.
    if (key == "User/API_logout" && reply.err.empty()) sessions->End(GameSessions::TokenOf(cookie));
    Send(res, std::move(body), reply.encrypt, &decoded);
  }

  void Handle(Role role, const httplib::Request& req, httplib::Response& res) {
    std::string path = req.path.substr(req.path.empty() ? 0 : 1);
    if (req.method == "GET") return Get(role, path, res);
    Post(role, path, req, res);
  }
};

GameApiServer::GameApiServer(std::string dataDir, TlsFiles tls) : state_(std::make_shared<State>()) {
  state_->tls = std::move(tls);
  state_->dataDir = std::move(dataDir);
}

GameApiServer::~GameApiServer() { Stop(); }

void GameApiServer::SetKeyFolder(std::string dir) { state_->keyFolder = std::move(dir); }

bool GameApiServer::Start(const std::string& host) {
  Stop();
  std::string why;
  const std::string file = state_->dataDir + "/server.sqlite";
  std::error_code ec;
  const bool folderIsNew = !std::filesystem::exists(state_->dataDir, ec);
  const bool fileExists = std::filesystem::exists(file, ec);
  if (!MakePrivateFolder(state_->dataDir, &why)) {
    std::fprintf(stderr, "the game server cannot keep its data: %s\n", why.c_str());
    return false;
  }
  // A file that was there before this start holds players' progress: one that is empty, damaged
  // or of another shape is refused rather than silently started over or failed request by
  // request. A data folder made by this start has no such file to lose.
  StoredSchemaCheck check;
  check.schema.push_back(GameDatabase::BaseSchema());
  for (const std::string& sql : GameHandlers::Tables()) check.schema.push_back(sql);
  check.mustHoldTables = !folderIsNew;
  bool marked = false;
  if (fileExists) {
    if (std::optional<std::string> fault = StoredSchemaFault(file, check, &marked)) {
      std::fprintf(stderr, "the game server refuses its database %s: it %s (move the file away to start a new one)\n",
                   file.c_str(), fault->c_str());
      return false;
    }
  }
  try {
    state_->database = std::make_unique<GameDatabase>(file);
    // The handlers' tables in one transaction: made whole or not at all, with one commit.
    state_->database->Write([&](GameDatabase::Transaction& t) {
      for (const std::string& sql : GameHandlers::Tables()) t.Exec(sql);
    });
    // The next start's check need not compare the tables again while they stay as they are now.
    // A file that carried a current mark still does: it was marked after these very statements
    // ran on it, so they found every table there and changed nothing.
    if (!marked) MarkStoredSchema(file, check);
    for (int32_t r = 0; r < 2; ++r) {
      State::RoleKeys& k = state_->keys[r];
      std::lock_guard lock(k.mutex);
      k.pair.reset();
      if (auto pem = state_->database->ServerKey(kRoleKeyNames[r])) k.pair = CRsaKeyPair::FromPrivateKeyPem(*pem);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the game server cannot open its database %s: %s\n", file.c_str(), e.what());
    state_->database.reset();
    return false;
  }
  state_->sessions = std::make_unique<GameSessions>(*state_->database);
  // A failure here is met again, and answered, by the first request that needs the key.
  if (!state_->keys[0].pair || !state_->keys[1].pair) state_->keyMaker = std::thread([st = state_.get()] {
    try {
      st->KeysOf(Role::Login);
      st->KeysOf(Role::Game);
    } catch (const std::exception&) {
    }
  });
  for (int32_t r = 0; r < 2; ++r) {
    State::Port& p = state_->ports[r];
    // A request envelope is never near 16 MiB, inflated or not.
    HttpLimits limits;
    limits.bodyBytes = kMaxRequestBody;
    limits.keepAliveSeconds = 1;
    if (state_->threads > 0) limits.maxWorkers = state_->threads;
    p.server = MakeHttpsServer(state_->tls.serverCert, state_->tls.serverKey, limits);
    if (!p.server->is_valid()) {
      Stop();
      return false;
    }
    State* st = state_.get();
    Role role = static_cast<Role>(r);
    auto handler = [st, role](const httplib::Request& req, httplib::Response& res) {
      try {
        st->Handle(role, req, res);
        GzipReply(req, res);
      } catch (const std::exception& e) {
        // A fault of the server itself (its database): the client may try again.
        std::fprintf(stderr, "the game server failed on %s: %s\n", req.path.c_str(), e.what());
        res.status = 500;
        res.set_content("server error", "text/plain");
      }
    };
    p.server->Get(".*", handler);
    RouteWithBody(*p.server, "POST", ".*", handler, limits.bodyBytes);
    // A client keeps its connection for many requests instead of a new TLS handshake every five.
    p.server->set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes: without this, the second waits for the
    // client's delayed acknowledgement (40 ms a reply on loopback).
    p.server->set_tcp_nodelay(true);
    p.port = p.server->bind_to_any_port(host.c_str());
    if (p.port <= 0) {
      Stop();
      return false;
    }
    httplib::SSLServer* srv = p.server.get();
    p.thread = std::thread([srv] { srv->listen_after_bind(); });
    // A stop that came before the thread listens would be lost and the join would never end.
    for (int i = 0; i < 5000 && !srv->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void GameApiServer::Stop() {
  if (state_->keyMaker.joinable()) state_->keyMaker.join();
  for (auto& p : state_->ports) {
    if (p.server) p.server->stop();
    if (p.thread.joinable()) p.thread.join();
    p.server.reset();
    p.port = 0;
  }
  state_->sessions.reset();
  state_->database.reset();
}

std::string GameApiServer::BaseUrl(Role role) const {
  return "https://localhost:" + std::to_string(state_->ports[static_cast<int32_t>(role)].port) + "/";
}

std::string GameApiServer::ServerListUrl() const { return BaseUrl(Role::Login) + "list.json"; }

std::string GameApiServer::PublicKeyBase64(Role role) const {
  return state_->KeysOf(role)->PublicKeyBase64();
}

void GameApiServer::Script(Role role, const std::string& path, std::vector<Reply> replies) {
  std::lock_guard lock(state_->mutex);
  state_->scripts[{static_cast<int32_t>(role), path}] = std::deque<Reply>(replies.begin(), replies.end());
}

void GameApiServer::SetDevelopmentMode(bool on) {
  std::lock_guard lock(state_->mutex);
  state_->developmentMode = on;
}

void GameApiServer::SetFreeRename(bool on) { state_->freeRename = on; }
void GameApiServer::SetDailyMessageCount(int32_t count) { state_->dailyMessageCount = count; }

void GameApiServer::SetSkipWithTicketAndStamina(bool on) { state_->skipWithTicketAndStamina = on; }
void GameApiServer::SetChatUrl(std::string url) {
  std::lock_guard lock(state_->mutex);
  state_->chatUrl = std::move(url);
}

void GameApiServer::SetSampleLanguage(std::string language) {
  std::lock_guard lock(state_->mutex);
  state_->sampleLanguage = std::move(language);
}

std::string GameApiServer::SampleLanguage() const {
  std::lock_guard lock(state_->mutex);
  return state_->sampleLanguage;
}

GameDatabase* GameApiServer::Database() const { return state_->database.get(); }

void GameApiServer::SetAccountTokenOwner(std::function<std::optional<std::string>(const std::string&)> owner) {
  std::lock_guard lock(state_->mutex);
  state_->accountTokenOwner = std::move(owner);
}

void GameApiServer::AllowPublisherLogin(std::string uid, std::string token) {
  std::lock_guard lock(state_->mutex);
  // Tokens nobody logs in with are not kept without end (a platform asked for token after token
  // would otherwise grow the list): past the bound the oldest go first.
  constexpr size_t kMostWaitingTokens = 4096;
  auto& logins = state_->publisherLogins;
  if (logins.size() >= kMostWaitingTokens) logins.erase(logins.begin(), logins.begin() + (logins.size() - kMostWaitingTokens + 1));
  logins.emplace_back(std::move(uid), std::move(token));
}

void GameApiServer::SetServerList(std::string json) {
  std::lock_guard lock(state_->mutex);
  state_->serverList = std::move(json);
}

std::vector<GameApiServer::Received> GameApiServer::Requests() const {
  std::lock_guard lock(state_->mutex);
  std::vector<Received> out;
  out.reserve(state_->requests.size());
  for (const auto& [r, bytes] : state_->requests) out.push_back(r);
  return out;
}

void GameApiServer::ExpireSessions() {
  if (state_->sessions) state_->sessions->ExpireAll();
}

bool GameApiServer::PayOrder(const std::string& orderId) {
  if (!state_->database) return false;
  bool paid = false;
  state_->database->Write([&](GameDatabase::Transaction& t) { paid = PurchaseOrders::Pay(t, orderId); });
  return paid;
}

bool GameApiServer::PayPublisherOrder(const std::string& orderId, const std::string& uid) {
  if (!state_->database || uid.empty()) return false;
  bool paid = false;
  state_->database->Write([&](GameDatabase::Transaction& t) {
    auto q = t.Prepare("SELECT p.account FROM purchase_orders o JOIN players p ON p.id = o.player_id WHERE o.order_id = ?");
    q.Bind(1, orderId);
    if (!q.Step() || q.Text(0) != GameSessions::StoredAccount("dv-" + uid)) return;
    paid = PurchaseOrders::Pay(t, orderId);
  });
  return paid;
}

bool GameApiServer::RefundOrder(const std::string& orderId) {
  if (!state_->database) return false;
  bool refunded = false;
  state_->database->Write([&](GameDatabase::Transaction& t) { refunded = PurchaseOrders::Refund(t, orderId); });
  return refunded;
}

GameApiServer::StoredRefund GameApiServer::RefundStoredOrder(const std::string& dataDir, const std::string& orderId,
                                                            std::string* why) {
  const std::string file = dataDir + "/server.sqlite";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (why) *why = "there is no game server database " + file;
    return StoredRefund::Failed;
  }
  StoredSchemaCheck check;
  check.schema.push_back(GameDatabase::BaseSchema());
  for (const std::string& sql : GameHandlers::Tables()) check.schema.push_back(sql);
  check.mustHoldTables = true;
  if (std::optional<std::string> fault = StoredSchemaFault(file, check)) {
    if (why) *why = "the database " + file + " is refused: it " + *fault;
    return StoredRefund::Failed;
  }
  try {
    GameDatabase database(file);
    bool refunded = false;
    database.Write([&](GameDatabase::Transaction& t) { refunded = PurchaseOrders::Refund(t, orderId); });
    if (!refunded && why) *why = "no paid order " + orderId;
    return refunded ? StoredRefund::Refunded : StoredRefund::NothingToRefund;
  } catch (const std::exception& e) {
    if (why) *why = std::string("the database ") + file + " cannot be opened: " + e.what();
    return StoredRefund::Failed;
  }
}

void GameApiServer::Threads(int32_t count) { state_->threads = count; }

}  // namespace server
