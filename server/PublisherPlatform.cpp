#include "server/PublisherPlatform.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "engine/base/Uuid.h"
#include "server/GameApiServer.h"
#include "server/HttpLimits.h"
#include "server/PrivateFiles.h"

namespace server {

namespace {
constexpr size_t kPlatformSecretBytes = 32;
constexpr size_t kMaxPlatformBody = 4096;

std::string PlatformHex(const unsigned char* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// The platform's secret, made on first start and kept private in the data folder.
std::string LoadOrMakePlatformSecret(const std::string& dataDir) {
  namespace fs = std::filesystem;
  std::string why;
  if (!MakePrivateFolder(dataDir, &why)) throw std::runtime_error("the publisher platform's folder: " + why);
  const fs::path file = fs::path(dataDir) / "publisher_platform_secret";
  {
    std::ifstream in(file);
    std::string text;
    if (in && std::getline(in, text) && text.size() == kPlatformSecretBytes * 2) return text;
  }
  unsigned char bytes[kPlatformSecretBytes];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for the publisher platform");
  const std::string secret = PlatformHex(bytes, sizeof bytes);
  std::FILE* out = OpenPrivateFile(file.string());
  if (!out) throw std::runtime_error("cannot write " + file.string());
  std::fprintf(out, "%s\n", secret.c_str());
  std::fclose(out);
  return secret;
}
}  // namespace

struct PublisherPlatform::State {
  std::string dataDir;
  GameApiServer* game = nullptr;
  TlsFiles tls;
  std::string secret;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = -1;

  std::string KeyOf(const std::string& uid) const {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(uid.data()),
         uid.size(), mac, &n);
    return PlatformHex(mac, n);
  }
  // The user a request proves with its key, or "".
  std::string ProvenUser(const nlohmann::json& body) const {
    if (!body.is_object()) return {};
    auto uid = body.find("uid");
    auto key = body.find("key");
    if (uid == body.end() || key == body.end() || !uid->is_string() || !key->is_string()) return {};
    const std::string u = uid->get<std::string>(), k = key->get<std::string>();
    const std::string want = KeyOf(u);
    if (u.empty() || k.size() != want.size() || CRYPTO_memcmp(k.data(), want.data(), want.size()) != 0) return {};
    return u;
  }
};

PublisherPlatform::PublisherPlatform(std::string dataDir, GameApiServer& game, TlsFiles tls)
    : state_(std::make_unique<State>()) {
  state_->dataDir = std::move(dataDir);
  state_->game = &game;
  state_->tls = std::move(tls);
}

PublisherPlatform::~PublisherPlatform() { Stop(); }

bool PublisherPlatform::Start(const std::string& host) {
  State& st = *state_;
  st.secret = LoadOrMakePlatformSecret(st.dataDir);
  HttpLimits limits;
  limits.bodyBytes = kMaxPlatformBody;
  st.server = MakeHttpsServer(st.tls.serverCert, st.tls.serverKey, limits);
  if (!st.server->is_valid()) return false;
  State* s = &st;
  auto answer = [](httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
  };
  auto refuse = [answer](httplib::Response& res, int status, const char* why) {
    answer(res, status, {{"error", why}});
  };
  auto parse = [](const httplib::Request& req) { return nlohmann::json::parse(req.body, nullptr, false); };
  RouteWithBody(*st.server, "POST", "/sdk/user", [s, answer](const httplib::Request&, httplib::Response& res) {
    const std::string uid = engine::Uuid::NewV4();
    answer(res, 200, {{"uid", uid}, {"key", s->KeyOf(uid)}});
  }, kMaxPlatformBody);
  RouteWithBody(*st.server, "POST", "/sdk/login", [s, answer, refuse, parse](const httplib::Request& req, httplib::Response& res) {
    const nlohmann::json body = parse(req);
    if (!body.is_object()) return refuse(res, 400, "not a login");
    const std::string uid = s->ProvenUser(body);
    if (uid.empty()) return refuse(res, 403, "not this user's key");
    const std::string token = engine::Uuid::NewV4();
    s->game->AllowPublisherLogin(uid, token);
    answer(res, 200, {{"token", token}});
  }, kMaxPlatformBody);
  RouteWithBody(*st.server, "POST", "/sdk/pay", [s, answer, refuse, parse](const httplib::Request& req, httplib::Response& res) {
    const nlohmann::json body = parse(req);
    if (!body.is_object() || !body.contains("gameOrderId") || !body["gameOrderId"].is_string())
      return refuse(res, 400, "not a payment");
    const std::string uid = s->ProvenUser(body);
    if (uid.empty()) return refuse(res, 403, "not this user's key");
    if (!s->game->PayPublisherOrder(body["gameOrderId"].get<std::string>(), uid))
      return refuse(res, 409, "no unpaid order of this user");
    answer(res, 200, {{"paid", true}});
  }, kMaxPlatformBody);
  st.port = st.server->bind_to_any_port(host.c_str());
  if (st.port <= 0) return false;
  httplib::SSLServer* srv = st.server.get();
  st.thread = std::thread([srv] { srv->listen_after_bind(); });
  for (int i = 0; i < 500 && !srv->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

void PublisherPlatform::Stop() {
  if (!state_ || !state_->server) return;
  state_->server->stop();
  if (state_->thread.joinable()) state_->thread.join();
  state_->server.reset();
}

std::string PublisherPlatform::BaseUrl() const { return "https://localhost:" + std::to_string(state_->port) + "/"; }

}  // namespace server
