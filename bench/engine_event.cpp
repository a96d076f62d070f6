// One call of a multicast event with a few handlers (a button's click) and with many (a scene
// event that every page listens to).
#include <benchmark/benchmark.h>

#include "engine/base/Event.h"

static void BM_EventInvoke(benchmark::State& state) {
  engine::Event<int> event;
  int64_t sum = 0;
  for (int64_t i = 0; i < state.range(0); ++i) event.Add([&sum, i](int v) { sum += v + i; });
  for (auto _ : state) {
    event.Invoke(1);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(4)->Arg(64);
