// The game server over HTTPS on loopback:
// - one request of the client's request cycle (envelope with its two RSA wraps, AES, the reply
//   gzip-encoded and enciphered, JSON, "mess", "_time" and three save-data sections merged),
//   measured as the CPU time of the client's thread (the frame loop and libcurl run on it; the
//   in-process server's threads are not counted);
// - the local server answering 1,000 logged-in sessions' requests from 32 client threads with
//   keep-alive connections, as requests per second (a refused request fails the run).
#include <benchmark/benchmark.h>

#include <httplib.h>
#include <time.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/SpeedGoals.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TempDir.h"
#include "net/AesGcmHelper.h"
#include "net/CEngineWebTransport.h"
#include "net/CGameServer.h"
#include "net/CWebEnvelope.h"
#include "net/RsaHelper.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "server/GameApiServer.h"
#include "server/GameHandlers.h"

namespace {

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A reply of the size of an ordinary one: a payload and three sections, one a table.
const std::string& ReplyJson() {
  static const std::string json = [] {
    nlohmann::json items = nlohmann::json::array({{"id", "type", "count", "expire"}});
    for (int i = 0; i < 60; ++i) items.push_back({"item_" + std::to_string(i), "item", i * 3, "0"});
    nlohmann::json reply = {
        {"mess", {{"result", "ok"}, {"reward", {{"itemId", "gold"}, {"quantity", 120}}}}},
        {"_user", {{"id", "100100100"}, {"name", "Bench"}, {"exp", 5120}, {"stamina", 9000}}},
        {"_inventory", {{"clear", false}, {"itemTbl", items}}},
        {"_mailbox", {{"clear", false}, {"mails", nlohmann::json::array()}}},
    };
    return reply.dump();
  }();
  return json;
}

// A section writer that reads its section, as a module's writer does first.
class Reader : public CGameServer::IGameServerSaveDataModule {
 public:
  explicit Reader(std::string key) : key_(std::move(key)) {}
  std::string ModifiedKey() const override { return key_; }
  engine::IEnumerator OnSaveModified(std::string section) override {
    auto json = nlohmann::json::parse(section, nullptr, false);
    benchmark::DoNotOptimize(json.size());
    ++merged;
    co_return;
  }
  int64_t merged = 0;

 private:
  std::string key_;
};

void BM_RequestRoundTripClientCpu(benchmark::State& state) {
  engine::Debug::SetEchoToStderr(false);
  CLog::CurrentLogLevel(CLog::LogLevel::Error);
  engine::ResetRegistry::ResetAll();
  engine::TempDir dir, serverDir;
  engine::Application::SetPersistentDataPath(dir.path());
  server::GameApiServer srv(serverDir.path());
  if (!srv.Start()) {
    state.SkipWithError("the server does not start");
    return;
  }
  engine::WebRequest::SetTrustedCaFile(server::TestCertificates::Shared().caCert);
  engine::SceneManager::RegisterScene("Carrier", [](engine::Scene) { CGlobalManager::CreatePersistentObject(); });
  engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single);
  engine::Engine::Step(0.016f);
  auto kit = std::make_shared<CPublishKit_NoPublish>();
  kit->GameServerData = IPublishKit::CGameServerData{.Url = srv.BaseUrl(server::GameApiServer::Role::Game)};
  CGlobalManager::Publish()->publishKit = kit;
  CGameServer* gs = CGlobalManager::GameServer();
  gs->SetTransport(std::make_shared<CEngineWebTransport>());
  std::vector<std::unique_ptr<Reader>> readers;
  for (const char* key : CGameServer::kSaveDataKeys) {
    readers.push_back(std::make_unique<Reader>(key));
    gs->RegisterSaveDataModule(readers.back().get());
  }
  server::GameApiServer::Reply reply;
  reply.json = ReplyJson();
  reply.encrypt = true;
  srv.Script(server::GameApiServer::Role::Game, "UserBench/API_roundTrip", {reply});
  CWebEnvelope::Form form = {{"stageId", "10101"}, {"teamId", "1"}, {"enableLog", "true"}};

  int64_t frames = 0;
  // One request: stepped until it ends, the thread sleeping between frames as the client's loop
  // at 60 frames a second does; returns false on an error.
  auto once = [&]() {
    auto respond = std::make_shared<CGameServer::ServerRespond>();
    auto task = gs->StartCoroutine(gs->Post(respond, "UserBench/API_roundTrip", form, true));
    while (!task.IsDone()) {
      engine::Engine::Step(0.016f);
      ++frames;
      if (!task.IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    return !respond->isError() && respond->mess;
  };
  // The key fetch and the first connection are not part of a steady request.
  if (!once()) state.SkipWithError("the warm-up request failed");
  double cpuMs = 0;
  int64_t errors = 0;
  frames = 0;
  for (auto _ : state) {
    const double before = ThreadCpuMs();
    if (!once()) ++errors;
    cpuMs += ThreadCpuMs() - before;
  }
  for (auto& r : readers) gs->UnregisterSaveDataModule(r.get());
  state.counters["client_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
  state.counters["frames_per_request"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  // A figure that mixes refusals with answers measures neither: any refusal fails the run.
  if (errors) state.SkipWithError((std::to_string(errors) + " requests were refused").c_str());
  state.counters["sections"] = static_cast<double>(readers[1]->merged);
  state.counters["reply_bytes"] = static_cast<double>(ReplyJson().size());
  srv.Stop();
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_RequestRoundTripClientCpu)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// A load client: the envelope is built as the client builds it, one keep-alive connection per
// thread.
struct LoadClient {
  LoadClient(int port, const std::string& publicKey) : http("localhost", port) {
    http.set_ca_cert_path(server::TestCertificates::Shared().caCert.c_str());
    http.enable_server_certificate_verification(true);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_connection_timeout(10);
    http.set_read_timeout(30);
    rsa.Init(publicKey);
  }

  // Posts the form; the reply's "err" and "mess", or "no reply".
  std::string Post(const std::string& path, const CWebEnvelope::Form& form, const std::string& cookie,
                   nlohmann::json* mess = nullptr, std::string* setCookie = nullptr) {
    AesGcmHelper::Key key = AesGcmHelper::GenerateRandomKey();
    AesGcmHelper::Iv iv = AesGcmHelper::GenerateRandomIV();
    CWebEnvelope::Parts parts;
    parts.body = AesGcmHelper::Encrypt(CWebEnvelope::FormJson(form), key, iv);
    parts.wrappedKey = rsa.RsaEncrypt(key.data(), key.size());
    parts.wrappedIv = rsa.RsaEncrypt(iv.data(), iv.size());
    std::vector<uint8_t> body = CWebEnvelope::Write(parts);
    httplib::Headers headers = {{"Accept-Encoding", "gzip"}};
    if (!cookie.empty()) headers.emplace("cookie", cookie);
    auto res = http.Post(("/" + path).c_str(), headers, reinterpret_cast<const char*>(body.data()), body.size(),
                         "application/octet-stream");
    // The server closes a keep-alive connection that stays idle for a second; on a loaded
    // machine a thread's other step can take that long, and the next request is then written to
    // a closed connection. The request never reached the server: send it once more on a new
    // connection, as an HTTP client does with a stale kept connection.
    if (!res && res.error() == httplib::Error::Write)
      res = http.Post(("/" + path).c_str(), headers, reinterpret_cast<const char*>(body.data()), body.size(),
                      "application/octet-stream");
    if (!res) return "no reply (" + httplib::to_string(res.error()) + ")";
    if (res->status != 200) return "status " + std::to_string(res->status) + ": " + res->body.substr(0, 80);
    auto json = nlohmann::json::parse(res->body, nullptr, false);
    if (!json.is_object() || !json["err"].is_string()) return "no JSON";
    if (mess) *mess = json["mess"];
    if (setCookie) *setCookie = res->get_header_value("Set-Cookie");
    return json["err"];
  }

  httplib::SSLClient http;
  RsaHelper rsa;
};

void BM_ServerThousandSessions(benchmark::State& state) {
  constexpr int kSessions = 1000;
  constexpr int kThreads = 32;
  constexpr int kRequestsPerThread = 250;
  // The server reads the built design tables, as the shipped one reads the client's: a server
  // without them answers its logins another way than the one players reach.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  struct ResourcesBack {
    ~ResourcesBack() { engine::Resources::SetRoot(""); }
  } resourcesBack;
  engine::TempDir serverDir;
  server::GameApiServer srv(serverDir.path());
  srv.Threads(kThreads + 4);
  if (!srv.Start()) {
    state.SkipWithError("the server does not start");
    return;
  }
  auto port = [&](server::GameApiServer::Role role) {
    std::string url = srv.BaseUrl(role);  // "https://localhost:<port>/"
    return std::stoi(url.substr(url.rfind(':') + 1));
  };
  const std::string gameKey = srv.PublicKeyBase64(server::GameApiServer::Role::Game);
  const std::string loginKey = srv.PublicKeyBase64(server::GameApiServer::Role::Login);

  // 1,000 players logged in through the login server and the game server's login.
  std::vector<std::string> cookies(kSessions);
  std::atomic<int> loginErrors{0};
  std::mutex firstErrorMutex;
  std::string firstError;
  auto noteError = [&](const std::string& what) {
    ++loginErrors;
    std::lock_guard lock(firstErrorMutex);
    if (firstError.empty()) firstError = what;
  };
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        LoadClient login(port(server::GameApiServer::Role::Login), loginKey);
        LoadClient game(port(server::GameApiServer::Role::Game), gameKey);
        for (int i = t; i < kSessions; i += kThreads) {
          nlohmann::json mess;
          const std::string answer = login.Post(
              "User/API_login", {{"authStr", R"({"id":"bench-account-)" + std::to_string(i) + R"(","code":""})"}}, "", &mess);
          if (answer != "" || !mess["id"].is_string()) {
            noteError("login server: " + answer);
            continue;
          }
          std::string cookie;
          CWebEnvelope::Form gameLogin = {{"id", mess["id"].get<std::string>()},
                                          {"loginPass", mess["pass"].get<std::string>()}};
          if (const std::string game_answer = game.Post("user/API_login", gameLogin, "", nullptr, &cookie); game_answer != "") {
            noteError("game server: " + game_answer);
            continue;
          }
          cookies[i] = cookie;
        }
      });
    }
    for (auto& th : threads) th.join();
  }
  if (loginErrors) {
    state.SkipWithError(("logins failed (" + std::to_string(loginErrors.load()) + ", first: " + firstError + ")").c_str());
    return;
  }

  int64_t requests = 0, errors = 0;
  double seconds = 0, cpuSeconds = 0;
  auto processCpu = [] {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  };
  for (auto _ : state) {
    const double cpuBefore = processCpu();
    std::atomic<int64_t> done{0}, failed{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        LoadClient game(port(server::GameApiServer::Role::Game), gameKey);
        for (int i = 0; i < kRequestsPerThread; ++i) {
          const std::string& cookie = cookies[(t + i * kThreads) % kSessions];
          if (game.Post("UserGameSession/API_session", {{"enableLog", "true"}}, cookie) != "") ++failed;
          ++done;
        }
      });
    }
    for (auto& th : threads) th.join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += processCpu() - cpuBefore;
    requests += done;
    errors += failed;
  }
  if (errors) state.SkipWithError((std::to_string(errors) + " requests were refused").c_str());
  state.counters["requests_per_s"] = static_cast<double>(requests) / seconds;
  state.counters["sessions"] = kSessions;
  // Server and load clients together, per request: what the figure above costs the machine.
  state.counters["cpu_ms_per_request"] = cpuSeconds * 1e3 / static_cast<double>(requests);
  state.counters["cores_busy"] = cpuSeconds / seconds;
  srv.Stop();
  // The goal: 10,000 requests a second with the run on seven cores (taskset -c 1-7).
  const double perSecond = static_cast<double>(requests) / seconds;
  if (!errors && benchgoals::SpeedGoalsHeld() && perSecond < 10000.0)
    state.SkipWithError((std::to_string(static_cast<int64_t>(perSecond)) +
                         " requests a second, short of the goal of 10,000 on seven cores").c_str());
}
BENCHMARK(BM_ServerThousandSessions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
