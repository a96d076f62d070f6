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

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneManager.h"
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

void BM_ProgressCheckChainingTwentyGrants(benchmark::State& state) {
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
  const std::string script = Script();
  server::ProgressScript::Use(script);
  engine::WebRequest::SetTrustedCaFile(server::TestCertificates::Shared().caCert);
  engine::SceneManager::RegisterScene("Carrier", [](engine::Scene) { CGlobalManager::CreatePersistentObject(); });
  engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single);
  engine::Engine::Step(0.016f);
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
  // The client reads the same script from its game settings.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  CGameSetting::Init();
  auto settings = CGameSetting::Get();
  if (!settings) {
    state.SkipWithError("no game settings in " CLIENT_RESOURCES_DIR);
    return;
  }
  settings->GameConstant = CSON::FromJSON(script);

  double cpuMs = 0;
  int64_t unfinished = 0, account = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh player for every check: the login is not measured.
    auto login = CGlobalManager::LoginServer()->API_Login();
    RunToEnd(CGlobalManager::LoginServer()->StartCoroutine(
        login->Request(nlohmann::json{{"id", "bench-" + std::to_string(account++)}, {"code", ""}}.dump(), "")));
    auto mess = nlohmann::json::parse(login->mess.value_or("{}"), nullptr, false);
    if (!mess.is_object()) {
      state.SkipWithError("the login failed");
      break;
    }
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    RunToEnd(CGlobalManager::GameServer()->StartCoroutine(
        game->Request(mess.value("id", ""), mess.value("pass", ""), true)));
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
  ServerListIns::SetTransport(nullptr);
  srv.Stop();
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_ProgressCheckChainingTwentyGrants)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
