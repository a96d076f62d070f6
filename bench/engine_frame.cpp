// One frame of the engine's loop with 10,000 updating components and 10,000 waiting step tasks.
#include <benchmark/benchmark.h>

#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/loop/YieldInstruction.h"

namespace {

int64_t g_updates = 0;

class Ticker : public engine::MonoBehaviour {
 protected:
  void Update() override { ++g_updates; }
};

engine::IEnumerator WaitLong() {
  for (;;) co_yield engine::WaitForSeconds(1.0e6f);
}

void BM_Frame(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* t = engine::GameObject::Create("ticker")->AddComponent<Ticker>();
    t->StartCoroutine(WaitLong());
  }
  engine::Engine::Step(0.016f);  // first frame runs every Start
  for (auto _ : state) engine::Engine::Step(0.016f);
  benchmark::DoNotOptimize(g_updates);
  state.SetItemsProcessed(state.iterations() * n);
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_Frame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
