// The account SDK: a game-account guest login against the local account service (client CPU:
// the benchmark thread's CPU time; the service runs on its own threads), and loading the
// credential store at start-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/TempDir.h"
#include "publish/account/QvPrefs.h"
#include "publish/account/QvSdk.h"
#include "server/AccountService.h"

using namespace publish::account;

// Measures a guest login from the call to its callback. Nothing else pumps the engine here, so the
// benchmark thread steps it by hand while the service answers from its own threads.
static void BM_GuestLogin(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::TempDir dir;
  engine::Application::SetPersistentDataPath(dir.path());
  engine::PlayerPrefs::Reload();
  engine::LogCapture quiet;
  server::AccountService::Options options;
  options.pbkdf2Iterations = 1000;
  server::AccountService service(options);
  if (!service.Start()) {
    state.SkipWithError("account service did not start");
    return;
  }
  // Requests check the local service's certificate against this CA, so it has to be set before the
  // first login opens a connection.
  engine::WebRequest::SetTrustedCaFile(service.Tls().caCert);
  QvSdk* sdk = QvSdk::Init(QvSdkInitParam("game-a", service.RootUrl(), "bench", nullptr), nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    sdk->Logout();  // a fresh device: no game account yet
    state.ResumeTiming();
    bool done = false, ok = false;
    sdk->LoginAsGasGuest([&](bool succeeded, ErrorCode, const std::vector<std::string>&) {
      done = true;
      ok = succeeded;
    });
    // A reply that never comes ends the wait after ten seconds with ok still false, so a timeout
    // and a refused login both take the error path below.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until) {
      // Engine time runs ahead of real time: ten passes advance it by 160 ms but sleep only about
      // 2 ms. The sleep also keeps polling from filling the CPU time being measured.
      engine::Engine::Step(0.016f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ok) {
      state.SkipWithError("guest login failed");
      break;
    }
    quiet.Clear();
  }
  service.Stop();
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_GuestLogin)->Unit(benchmark::kMillisecond);

// Fills the store once and saves it before the loop, so only the reading back is timed. The
// content is 14 strings of 400 characters, 5600 in all, plus one flag.
static void BM_CredentialStoreLoad(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::TempDir dir;
  engine::Application::SetPersistentDataPath(dir.path());
  engine::PlayerPrefs::Reload();
  engine::LogCapture quiet;
  QvPrefs::Environment("bench");
  const std::string token(400, 't');
  for (const char* key : {"Token", "RefreshToken", "AccessToken", "UserName", "UserUuid", "GuestId", "RefreshTokenExpiryTime"})
    QvPrefs::SetDevicePrefs("QvSdk.QvId", key, std::optional<std::string>(token));
  for (const char* key : {"ClientUserId", "ClientUserSecret", "Token", "RefreshToken", "UserName", "UserId", "GameId"})
    QvPrefs::SetDevicePrefs("QvSdk.QvGas", key, std::optional<std::string>(token));
  QvPrefs::SetDevicePrefs("QvSdk.QvId", "IsGuest", true);
  QvPrefs::Save();
  for (auto _ : state) {
    QvPrefs::Init();
    QvPrefs::LoadFileSave();
    // Using the size of the loaded map keeps the compiler from dropping the result as unused.
    benchmark::DoNotOptimize(QvPrefs::SaveData().StringMap.size());
    quiet.Clear();
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_CredentialStoreLoad)->Unit(benchmark::kMicrosecond);
