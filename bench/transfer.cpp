// Content transfer: downloads from the local HTTPS server through the retryable request with CRC
// checks and disk-cache stores while the frame loop pumps; the bundle CRC; the cache index.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include <sys/resource.h>
#include <time.h>

#include "assets/transfer/AbCrcMap.h"
#include "assets/transfer/AssetBundleCacher.h"
#include "assets/transfer/Reader.h"
#include "assets/transfer/RetryableRequest.h"
#include "assets/transfer/Utility.h"
#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/testing/TempDir.h"
#include "server/ContentServer.h"

namespace {

class Host : public engine::MonoBehaviour {};

std::vector<uint8_t> Random(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> b(n);
  for (auto& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

// 100 bundles of 1 MB, at most six transfers at once, each handed to the disk cache with its
// expected CRC (checked and written on the cache's worker, recorded by its per-frame step, as the
// bundle downloader does); reports the longest frame of the pumping loop and a histogram of
// frame times.
void BM_DownloadBundles(benchmark::State& state) {
  engine::Debug::SetEchoToStderr(false);
  CLog::CurrentLogLevel(CLog::LogLevel::Error);
  engine::TempDir dir;
  engine::Application::SetPersistentDataPath(dir.path());
  server::ContentServer srv;
  srv.Start(1);
  engine::WebRequest::SetTrustedCaFile(srv.Tls().caCert);
  constexpr int kBundles = 100;
  AbCrcMap map;
  for (int i = 0; i < kBundles; ++i) {
    auto data = Random(1 << 20, static_cast<uint32_t>(i));
    map.Set("b" + std::to_string(i), OldAssetBundles::Utility::CalcCrc32(data), 1 << 20);
    srv.PutFile("v/b" + std::to_string(i), std::move(data));
  }
  AssetBundleCacher::PermissionSource = [] { return true; };
  AssetBundleCacher::FreeSpaceSource = [](const std::string&) { return int64_t{1} << 40; };
  double worstFrameMs = 0;
  double worstFrameCpuMs = 0;  // the time the thread ran in that frame
  int64_t frames = 0;
  int worstFrameDone = 0;  // bundles finished before the worst frame
  // Frames by duration: under 1, 2, 4, 8 ms and longer.
  constexpr double kBounds[] = {1.0, 2.0, 4.0, 8.0};
  int64_t histogram[5] = {};
  // Times the scheduler took the pumping thread off its core, a sign of a loaded machine.
  auto preempted = [] {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<int64_t>(u.ru_nivcsw);
  };
  int64_t preemptions = 0;
  // Frames over 4 ms in which the thread itself ran for under 4 ms: the rest of the frame it was
  // waiting for a core (or the kernel), not working.
  auto cpuMs = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
  };
  int64_t slowOffCpu = 0;
  for (auto _ : state) {
    engine::ResetRegistry::ResetAll();
    // The reset forgets the data folder: the cache must still store into the temporary one.
    engine::Application::SetPersistentDataPath(dir.path());
    engine::WebRequest::SetTrustedCaFile(srv.Tls().caCert);
    const int64_t preemptedBefore = preempted();
    AssetBundleCacher cacher;
    auto init = cacher.Init();
    while (init.MoveNext()) {}
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    int done = 0, bad = 0;
    for (int i = 0; i < kBundles; ++i) {
      const std::string name = "b" + std::to_string(i);
      auto req = RetryableRequest::Get(srv.BaseUrl() + "v/" + name, 3, 5.0f);
      host->StartCoroutine(req->Start([&, req, name] {
        auto onStored = [&](bool stored) {
          if (!stored) ++bad;
          ++done;
        };
        if (req->error() || !cacher.SaveInBackground(name, map.Get(name), req->getBytes(), true, onStored)) {
          ++bad;
          ++done;
        }
      }));
    }
    while (done < kBundles) {
      const double cpu0 = cpuMs();
      const auto t0 = std::chrono::steady_clock::now();
      engine::Engine::Step(0.016f);
      cacher.LateUpdate();  // the global manager's late per-frame step
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      const double frameCpu = cpuMs() - cpu0;
      if (ms > worstFrameMs) {
        worstFrameMs = ms;
        worstFrameCpuMs = frameCpu;
        worstFrameDone = done;
      }
      ++histogram[std::upper_bound(std::begin(kBounds), std::end(kBounds), ms) - std::begin(kBounds)];
      ++frames;
      if (ms > 4.0 && frameCpu < 4.0) ++slowOffCpu;
    }
    preemptions += preempted() - preemptedBefore;
    if (bad) state.SkipWithError("a bundle failed");
  }
  state.SetBytesProcessed(state.iterations() * kBundles * (int64_t{1} << 20));
  state.counters["worst_frame_ms"] = worstFrameMs;
  state.counters["worst_frame_cpu_ms"] = worstFrameCpuMs;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["worst_frame_after"] = worstFrameDone;
  state.counters["frames_over_4ms"] = static_cast<double>(histogram[3] + histogram[4]);
  state.counters["preemptions"] = static_cast<double>(preemptions);
  state.counters["over_4ms_off_cpu"] = static_cast<double>(slowOffCpu);
  state.counters["frames_lt1ms"] = static_cast<double>(histogram[0]);
  state.counters["frames_1_2ms"] = static_cast<double>(histogram[1]);
  state.counters["frames_2_4ms"] = static_cast<double>(histogram[2]);
  state.counters["frames_4_8ms"] = static_cast<double>(histogram[3]);
  state.counters["frames_ge8ms"] = static_cast<double>(histogram[4]);
  AssetBundleCacher::PermissionSource = nullptr;
  AssetBundleCacher::FreeSpaceSource = nullptr;
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_DownloadBundles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BundleCrc(benchmark::State& state) {
  auto data = Random(16 << 20, 1);
  for (auto _ : state) benchmark::DoNotOptimize(OldAssetBundles::Utility::CalcCrc32(data));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_BundleCrc)->Unit(benchmark::kMillisecond);

// Encoding 10,000 entries into the reused writer, writing the index file and reading it back.
void BM_CacheIndexWriteRead(benchmark::State& state) {
  CLog::CurrentLogLevel(CLog::LogLevel::Error);
  engine::TempDir dir;
  engine::Application::SetPersistentDataPath(dir.path());
  AssetBundleCacher::Permission = AssetBundleCacher::PermissionType::Enable;
  AssetBundleCacher c;
  for (int i = 0; i < 10000; ++i) c.Map["android/bundle_" + std::to_string(i) + ".ab"] = {static_cast<uint32_t>(i), i * 1000LL};
  for (auto _ : state) {
    c.Writer();
    AssetBundleCacher back;
    auto init = back.Init();
    while (init.MoveNext()) {}
    if (back.Map.size() != 10000) state.SkipWithError("index lost entries");
  }
  AssetBundleCacher::Permission = AssetBundleCacher::PermissionType::None;
}
BENCHMARK(BM_CacheIndexWriteRead)->Unit(benchmark::kMillisecond);

}  // namespace
