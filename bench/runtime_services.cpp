// The step scheduler's queue and the async runner's passes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/CountingAllocator.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/app/LoopRunner.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"

namespace {

int64_t g_steps = 0;

engine::IEnumerator EndsAtOnce() {
  ++g_steps;
  co_return;
}

engine::IEnumerator OneFrame() {
  ++g_steps;
  co_yield nullptr;
  ++g_steps;
}

// 10,000 routines queued under 100 keys, run to completion. The time includes making each
// routine (a coroutine frame) and the frames the queue needs, one or more per key.
void QueueToCompletion(benchmark::State& state, engine::IEnumerator (*make)()) {
  engine::ResetRegistry::ResetAll();
  auto* scheduler = engine::GameObject::Create("global")->AddComponent<CB_Coroutine>();
  constexpr int kKeys = 100;
  constexpr int kPerKey = 100;
  std::vector<CB_Coroutine::Priority> keys;
  for (int k = 0; k < kKeys; ++k) keys.emplace_back(std::vector<int32_t>{-1, k, 0, k % 7});
  int64_t frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < kPerKey; ++i)
      for (int k = 0; k < kKeys; ++k) scheduler->next(keys[k], make());
    while (!scheduler->Jobs().empty()) {
      engine::Engine::Step(0.016f);
      ++frames;
    }
  }
  benchmark::DoNotOptimize(g_steps);
  state.SetItemsProcessed(state.iterations() * kKeys * kPerKey);
  state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  engine::ResetRegistry::ResetAll();
}

void BM_QueueRoutinesEndingAtOnce(benchmark::State& state) { QueueToCompletion(state, &EndsAtOnce); }
void BM_QueueRoutinesOfOneFrame(benchmark::State& state) { QueueToCompletion(state, &OneFrame); }
BENCHMARK(BM_QueueRoutinesEndingAtOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueRoutinesOfOneFrame)->Unit(benchmark::kMillisecond);

engine::IEnumerator Endless() {
  for (;;) co_yield nullptr;
}

// One update pass and one late pass over lists of 30 awaiters that never finish: 15 of each list
// are stepped. The allocations counter must stay 0.
void BM_LoopRunnerPasses(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  LoopRunner::CleanAll();
  std::vector<engine::Task<>> tasks;
  for (int i = 0; i < 30; ++i) {
    tasks.push_back(LoopRunner::WaitUntil([] { return false; }, -1, i % 2 == 0));
    tasks.push_back(LoopRunner::Wait(Endless(), 0.0f, i % 2 != 0));
  }
  LoopRunner::Update();
  LoopRunner::LateUpdate();
  const int64_t before = benchsupport::Allocations();
  for (auto _ : state) {
    LoopRunner::Update();
    LoopRunner::LateUpdate();
  }
  const int64_t allocations = benchsupport::Allocations() - before;
  state.counters["allocations_per_pass"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (allocations != 0) state.SkipWithError("a pass allocated");
  state.SetItemsProcessed(state.iterations() * 2 * LoopRunner::AsyncNum);
  LoopRunner::CleanAll();
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_LoopRunnerPasses);

}  // namespace
