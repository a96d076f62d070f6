// From process start to the lobby: the client binary started against the servers it runs in its
// own process, with a warm installation (a first, untimed start fills the store, the caches and
// the save files). Real time with the loading screens' fades in real time; CPU time and peak
// resident memory with --fast; and a new player's default run, the first stage played.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/SpeedGoals.h"

namespace {

struct Run {
  bool ok = false;
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;
  double peakRssMb = 0.0;
};

// Runs the client with those arguments and reports how it went; its output is dropped.
Run RunClientWith(std::vector<std::string> args) {
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::FILE* null = std::freopen("/dev/null", "w", stdout);
    (void)null;
    null = std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Run run;
  if (pid < 0) return run;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Runs the client to the lobby (or 3000 frames).
Run RunClient(const std::string& dataPath, bool fast) {
  std::vector<std::string> args = {CLIENT_BINARY, "--data-path", dataPath, "--until-scene", "Lobby", "--frames", "3000"};
  if (fast) args.push_back("--fast");
  return RunClientWith(std::move(args));
}

// The installation the runs share; removed when the program ends.
struct WarmInstall {
  WarmInstall() {
    path = (std::filesystem::temp_directory_path() / ("bench-boot-to-lobby-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(path);
    RunClient(path, true);
  }
  ~WarmInstall() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

std::string WarmDataPath() {
  static const WarmInstall install;
  return install.path;
}

void BootToLobby(benchmark::State& state, bool fast) {
  const std::string data = WarmDataPath();
  double cpu = 0.0, rss = 0.0;
  for (auto _ : state) {
    Run run = RunClient(data, fast);
    if (!run.ok) {
      state.SkipWithError("the client did not reach the lobby");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    cpu += run.cpuSeconds;
    rss = std::max(rss, run.peakRssMb);
  }
  const double cpuMs = cpu * 1000.0 / static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = benchmark::Counter(cpuMs);
  state.counters["peak_rss_mb"] = benchmark::Counter(rss);
  if (fast && benchgoals::SpeedGoalsHeld() && cpuMs >= 60.0) state.SkipWithError("the fast boot to the lobby took 60 ms of CPU or more");
}

void BM_BootToLobby_RealTime(benchmark::State& state) { BootToLobby(state, false); }
void BM_BootToLobby_Fast(benchmark::State& state) { BootToLobby(state, true); }

// The default run of a new player: a fresh installation, the lobby, the campaign's first stage
// played to its result and back to the lobby, with --fast; its CPU time and peak resident memory.
void BM_DefaultRunFirstStage(benchmark::State& state) {
  double cpu = 0.0, rss = 0.0;
  for (auto _ : state) {
    const std::string data =
        (std::filesystem::temp_directory_path() / ("bench-default-run-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(data);
    Run run = RunClientWith({CLIENT_BINARY, "--data-path", data, "--fast", "--play-stage", "first"});
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    if (!run.ok) {
      state.SkipWithError("the client did not play the first stage to its end");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    cpu += run.cpuSeconds;
    rss = std::max(rss, run.peakRssMb);
  }
  const double cpuMs = cpu * 1000.0 / static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = benchmark::Counter(cpuMs);
  state.counters["peak_rss_mb"] = benchmark::Counter(rss);
  if (benchgoals::SpeedGoalsHeld() && cpuMs >= 1000.0) state.SkipWithError("the default run took 1 s of CPU or more");
  else if (benchgoals::SpeedGoalsHeld() && rss >= 80.0) state.SkipWithError("the default run's peak memory reached 80 MB");
}

}  // namespace

BENCHMARK(BM_DefaultRunFirstStage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BootToLobby_RealTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BootToLobby_Fast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
