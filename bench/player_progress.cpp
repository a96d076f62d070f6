// The progress check against the local game server: one check that walks a modifier of 20 steps,
// each submitted and granted in turn (20 requests through the request cycle, each reply's
// "_inventory" merged before the next step is looked at), measured as the CPU time of the client's
// thread (the frame loop and libcurl run on it; the in-process server's threads are not counted).
// The frames sleep between them as the client's loop at 60 frames a second does.
#include <benchmark/benchmark.h>

#include <time.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "bench/FreshClientWorld.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/TempDir.h"
#include "net/CEngineWebTransport.h"
#include "net/CGameServer.h"
#include "net/CGameServer_User.h"
#include "net/CLoginServer.h"
#include "net/ServerListIns.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "server/GameApiServer.h"
#include "server/game/ProgressScript.h"

namespace {

constexpr int kSteps = 20;

// The kit without publisher, pointed at the local server list.
class LocalKit : public CPublishKit_NoPublish {
 public:
  explicit LocalKit(std::string list) : list_(std::move(list)) {}
  std::string GameServerListURL() override { return list_; }
  std::string PayChannel() override { return "local"; }

 private:
  std::string list_;
};

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::string Script() {
  nlohmann::json steps = nlohmann::json::array();
  for (int i = 0; i < kSteps; ++i)
    steps.push_back({{"Flag", "_Flag_Bench" + std::to_string(i)}, {"Operation", {{{"Note", i}}}}});
  return nlohmann::json{{"GameProgress", {{"ProgressModifier_Bench", {{"Priority", 1}, {"Progress", steps}}}}}}.dump();
}

// Steps frames until the task ends, sleeping a frame's time between them.
void RunToEnd(const engine::Coroutine& task) {
  while (!task.IsDone()) {
    engine::Engine::Step(0.016f);
    if (!task.IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
}

// The client world pointed at a local game server that runs the benchmark's script; the client
// reads the same script from its game settings. error names what is missing when set-up fails.
struct LocalServerLogin {
  engine::TempDir serverDir;
  server::GameApiServer srv{serverDir.path()};
  std::string error;

  explicit LocalServerLogin(const std::string& script) {
    if (!srv.Start()) {
      error = "the server does not start";
      return;
    }
    server::ProgressScript::Use(script);
    engine::WebRequest::SetTrustedCaFile(server::TestCertificates::Shared().caCert);
    srv.SetServerList(R"({"loginServer":")" + srv.BaseUrl(server::GameApiServer::Role::Login) +
                      R"(","gameServerList":[["id","name","url"],["1","Local",")" +
                      srv.BaseUrl(server::GameApiServer::Role::Game) + R"("]]})");
    auto kit = std::make_shared<LocalKit>(srv.ServerListUrl());
    kit->GameServerData = IPublishKit::CGameServerData{.Url = srv.BaseUrl(server::GameApiServer::Role::Game)};
    CGlobalManager::Publish()->publishKit = kit;
    auto transport = std::make_shared<CEngineWebTransport>();
    CGlobalManager::GameServer()->SetTransport(transport);
    CGlobalManager::LoginServer()->SetTransport(transport);
    ServerListIns::Clear();
    ServerListIns::SetTransport(transport);
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    CGameSetting::Init();
    auto settings = CGameSetting::Get();
    if (!settings) {
      error = "no game settings in " CLIENT_RESOURCES_DIR;
      return;
    }
    settings->GameConstant = CSON::FromJSON(script);
  }
  ~LocalServerLogin() {
    ServerListIns::SetTransport(nullptr);
    srv.Stop();
  }

  // A fresh player of the account, logged in to the login and the game server.
  bool LogIn(const std::string& account) {
    auto login = CGlobalManager::LoginServer()->API_Login();
    RunToEnd(CGlobalManager::LoginServer()->StartCoroutine(
        login->Request(nlohmann::json{{"id", account}, {"code", ""}}.dump(), "")));
    auto mess = nlohmann::json::parse(login->mess.value_or("{}"), nullptr, false);
    if (!mess.is_object()) return false;
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    RunToEnd(CGlobalManager::GameServer()->StartCoroutine(
        game->Request(mess.value("id", ""), mess.value("pass", ""), true)));
    return !game->isError();
  }
};

void BM_ProgressCheckChainingTwentyGrants(benchmark::State& state) {
  engine::Debug::SetEchoToStderr(false);
  CLog::CurrentLogLevel(CLog::LogLevel::Error);
  benchworld::FreshClientWorld world;
  const std::string script = Script();
  LocalServerLogin local(script);
  if (!local.error.empty()) {
    state.SkipWithError(local.error.c_str());
    return;
  }

  double cpuMs = 0;
  int64_t unfinished = 0, account = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh player for every check: the login is not measured.
    if (!local.LogIn("bench-" + std::to_string(account++))) {
      state.SkipWithError("the login failed");
      break;
    }
    CGlobalManager::GameProgress()->CleanCache();
    state.ResumeTiming();

    const double before = ThreadCpuMs();
    RunToEnd(CGlobalManager::Instance()->StartCoroutine(
        CGlobalManager::GameProgress()->CheckFlag(nullptr, CGameProgressManager::ELoadingMode::NONE)));
    cpuMs += ThreadCpuMs() - before;
    if (!CGlobalManager::GameProgress()->GetFlag("_Flag_Bench" + std::to_string(kSteps - 1))) ++unfinished;
  }
  state.counters["client_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
  state.counters["unfinished"] = static_cast<double>(unfinished);
}
BENCHMARK(BM_ProgressCheckChainingTwentyGrants)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
