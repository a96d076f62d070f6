#pragma once
// A fresh client world for the player-state benchmarks: the global manager on a temporary data
// path, and the longest frame of a routine run frame by frame.
#include <algorithm>
#include <chrono>

#include "core/app/CGlobalManager.h"
#include "engine/app/Application.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/loop/Engine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/testing/TempDir.h"

namespace benchworld {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct FreshClientWorld {
  engine::TempDir dir;
  FreshClientWorld() {
    engine::ResetRegistry::ResetAll();
    engine::Application::SetPersistentDataPath(dir.path());
    CGlobalManager::CreatePersistentObject();
    engine::Engine::Step(0.016f);
  }
  ~FreshClientWorld() {
    engine::BackgroundWorker::StopAndJoinAll();
    engine::ResetRegistry::ResetAll();
  }
  FreshClientWorld(const FreshClientWorld&) = delete;
  FreshClientWorld& operator=(const FreshClientWorld&) = delete;

  // The longest frame in ms; the start counts as a frame, since the routine's first step runs
  // inside it. The whole run's time goes to total when asked.
  double Run(engine::IEnumerator routine, double* total = nullptr) {
    const auto started = Clock::now();
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    double worst = Ms(Clock::now() - started);
    while (!task.IsDone()) {
      const auto t0 = Clock::now();
      engine::Engine::Step(0.016f);
      worst = std::max(worst, Ms(Clock::now() - t0));
    }
    if (total) *total = Ms(Clock::now() - started);
    return worst;
  }
};

}  // namespace benchworld
