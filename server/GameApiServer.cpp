#include "server/GameApiServer.h"

#include <httplib.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "net/CEnvelopeCodec.h"
#include "net/CRsaKeyPair.h"

namespace server {

namespace {

// The server's key pair of a role, made once and kept in the database.
std::shared_ptr<CRsaKeyPair> LoadOrMakeKeys(const std::string& dbPath, const std::string& name) {
  sqlite3* db = nullptr;
  if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + dbPath);
  }
  std::shared_ptr<CRsaKeyPair> keys;
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS server_keys (name TEXT PRIMARY KEY, pem TEXT NOT NULL)", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(db, "SELECT pem FROM server_keys WHERE name = ?", -1, &read, nullptr);
  sqlite3_bind_text(read, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(read) == SQLITE_ROW)
    keys = CRsaKeyPair::FromPrivateKeyPem(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
  sqlite3_finalize(read);
  if (!keys) {
    keys = CRsaKeyPair::Generate(2048);
    std::string pem = keys->PrivateKeyPem();
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO server_keys (name, pem) VALUES (?, ?)", -1, &write, nullptr);
    sqlite3_bind_text(write, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(write, 2, pem.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(write);
    sqlite3_finalize(write);
    if (rc != SQLITE_DONE) {
      sqlite3_close(db);
      throw std::runtime_error("cannot store the server key");
    }
  }
  sqlite3_close(db);
  return keys;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

struct GameApiServer::State {
  TlsFiles tls;
  std::string dataDir;
  mutable std::mutex mutex;
  std::map<std::pair<int32_t, std::string>, std::deque<Reply>> scripts;
  std::vector<Received> requests;
  std::string serverList = R"({"loginServer":null,"gameServerList":[["id","name","url","status"]]})";
  std::shared_ptr<CRsaKeyPair> keys[2];
  bool developmentMode = true;
  std::function<bool(const std::string&)> accountTokenCheck;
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
      for (const auto& [u, t] : publisherLogins)
        if (u == *uid && t == *token) return "dv-" + *uid;
      return std::nullopt;
    }
    if (auth.contains("Token")) {
      auto token = text("Token");
      if (!token || token->empty() || !accountTokenCheck) return std::nullopt;
      // The check may call into another server: not under this lock's other users' feet.
      auto check = accountTokenCheck;
      if (!check(*token)) return std::nullopt;
      return "qv-" + text("GameId").value_or("");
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

  Reply Take(Role role, const std::string& path, bool* found) {
    std::lock_guard lock(mutex);
    auto it = scripts.find({static_cast<int32_t>(role), path});
    *found = it != scripts.end() && !it->second.empty();
    if (!*found) return Reply{};
    Reply r = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
    return r;
  }

  static Reply Default(Role role, const std::string& path, bool* found) {
    *found = true;
    Reply r;
    if (role == Role::Game && (path == "user/API_login" || path == "user/API_logout")) {
      r.json = R"({"err":"","mess":{}})";
    } else if (path == "UserGameSession/API_session") {
      r.json = R"({"err":"","mess":{"product":[]}})";
    } else {
      *found = false;
    }
    return r;
  }

  void Send(httplib::Response& res, const httplib::Request& req, nlohmann::json body, const Reply& reply,
            const CEnvelopeCodec::Request* request) {
    if (body.is_object() && !body.contains("_time"))
      body["_time"] = {{"time", NowMs()}, {"timezone", "Asia/Shanghai"}};
    std::string text = body.is_discarded() ? reply.json : body.dump();
    if (reply.encrypt && request) text = CEnvelopeCodec::EncryptedReplyJson(text, request->key, request->iv);
    res.status = reply.status;
    // JSON is gzip-encoded by the HTTP layer itself when the client accepts it; a body of another
    // content type goes as it is.
    if (reply.badGzip) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(text, "application/octet-stream");
      return;
    }
    res.set_content(text, reply.plain ? "application/octet-stream" : "application/json");
  }

  void Handle(Role role, const httplib::Request& req, httplib::Response& res) {
    std::string path = req.path.substr(req.path.empty() ? 0 : 1);
    int32_t r = static_cast<int32_t>(role);
    if (req.method == "GET") {
      if (path == "User/API_GetKey") {
        res.set_content(nlohmann::json{{"pub", keys[r]->PublicKeyBase64()}}.dump(), "application/json");
      } else if (role == Role::Login && path == "list.json") {
        std::lock_guard lock(mutex);
        res.set_content(serverList, "application/json");
      } else {
        res.status = 404;
      }
      return;
    }
    CEnvelopeCodec codec(keys[r]);
    CEnvelopeCodec::Request decoded;
    try {
      decoded = codec.Decode(reinterpret_cast<const uint8_t*>(req.body.data()), req.body.size());
    } catch (const CEnvelopeCodec::DecodeError& e) {
      Send(res, req, nlohmann::json{{"err", "ERROR_BAD_REQUEST"}}, Reply{}, nullptr);
      return;
    }
    {
      std::lock_guard lock(mutex);
      requests.push_back({role, path, decoded.form, req.get_header_value("cookie")});
    }
    bool found = false;
    Reply reply = Take(role, path, &found);
    if (!found && role == Role::Login && path == "User/API_login") {
      auto auth = decoded.form.find("authStr");
      auto id = auth == decoded.form.end() ? std::nullopt : CheckCredential(auth->second);
      if (!id) {
        Send(res, req, nlohmann::json{{"err", kLoginRefused}}, Reply{}, &decoded);
        return;
      }
      reply.json = nlohmann::json{{"err", ""}, {"mess", {{"id", *id}, {"pass", "local"}}}}.dump();
      found = true;
    }
    if (!found) reply = Default(role, path, &found);
    if (!found) {
      Send(res, req, nlohmann::json{{"err", "ERROR_UNKNOWN_PATH"}}, Reply{}, &decoded);
      return;
    }
    if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    if (role == Role::Login && path == "User/API_login") res.set_header("Set-Cookie", "login=1; Path=/");
    Send(res, req, nlohmann::json::parse(reply.json, nullptr, false), reply, &decoded);
  }
};

GameApiServer::GameApiServer(std::string dataDir, TlsFiles tls) : state_(std::make_shared<State>()) {
  state_->tls = std::move(tls);
  state_->dataDir = std::move(dataDir);
}

GameApiServer::~GameApiServer() { Stop(); }

bool GameApiServer::Start(const std::string& host) {
  Stop();
  std::string db = state_->dataDir + "/server.sqlite";
  state_->keys[0] = LoadOrMakeKeys(db, "game");
  state_->keys[1] = LoadOrMakeKeys(db, "login");
  for (int32_t r = 0; r < 2; ++r) {
    State::Port& p = state_->ports[r];
    p.server = std::make_unique<httplib::SSLServer>(state_->tls.serverCert.c_str(), state_->tls.serverKey.c_str());
    if (!p.server->is_valid()) {
      Stop();
      return false;
    }
    State* st = state_.get();
    Role role = static_cast<Role>(r);
    auto handler = [st, role](const httplib::Request& req, httplib::Response& res) {
      try {
        st->Handle(role, req, res);
      } catch (const std::exception& e) {
        res.status = 500;
        res.set_content(e.what(), "text/plain");
      }
    };
    p.server->Get(".*", handler);
    p.server->Post(".*", handler);
    p.server->set_keep_alive_timeout(1);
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
  for (auto& p : state_->ports) {
    if (p.server) p.server->stop();
    if (p.thread.joinable()) p.thread.join();
    p.server.reset();
    p.port = 0;
  }
}

std::string GameApiServer::BaseUrl(Role role) const {
  return "https://localhost:" + std::to_string(state_->ports[static_cast<int32_t>(role)].port) + "/";
}

std::string GameApiServer::ServerListUrl() const { return BaseUrl(Role::Login) + "list.json"; }

std::string GameApiServer::PublicKeyBase64(Role role) const {
  return state_->keys[static_cast<int32_t>(role)]->PublicKeyBase64();
}

void GameApiServer::Script(Role role, const std::string& path, std::vector<Reply> replies) {
  std::lock_guard lock(state_->mutex);
  state_->scripts[{static_cast<int32_t>(role), path}] = std::deque<Reply>(replies.begin(), replies.end());
}

void GameApiServer::SetDevelopmentMode(bool on) {
  std::lock_guard lock(state_->mutex);
  state_->developmentMode = on;
}

void GameApiServer::SetAccountTokenCheck(std::function<bool(const std::string&)> check) {
  std::lock_guard lock(state_->mutex);
  state_->accountTokenCheck = std::move(check);
}

void GameApiServer::AllowPublisherLogin(std::string uid, std::string token) {
  std::lock_guard lock(state_->mutex);
  state_->publisherLogins.emplace_back(std::move(uid), std::move(token));
}

void GameApiServer::SetServerList(std::string json) {
  std::lock_guard lock(state_->mutex);
  state_->serverList = std::move(json);
}

std::vector<GameApiServer::Received> GameApiServer::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

}  // namespace server
