// One frame of the engine's loop with 10,000 updating components and 10,000 waiting step tasks,
// and one of a scene whose behaviours mostly have no per-frame work;
// the world values of a model's worth of nested objects, read while nothing moves and while the
// root moves between reads.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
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

class Idle : public engine::MonoBehaviour {};

// One frame of a scene's worth of behaviours of which few have per-frame work: 10,000 with no
// Update or LateUpdate of their own, 1,000 of them on switched-off objects never started, and
// 500 that update.
void BM_FrameMostlyIdle(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  for (int i = 0; i < 10000; ++i) {
    engine::GameObject* go = engine::GameObject::Create("idle");
    go->AddComponent<Idle>();
    if (i % 10 == 0) go->SetActive(false);
    if (i % 20 == 1) go->AddComponent<Ticker>();
  }
  engine::Engine::Step(0.016f);  // first frame runs every Start and learns the empty updates
  for (auto _ : state) engine::Engine::Step(0.016f);
  benchmark::DoNotOptimize(g_updates);
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_FrameMostlyIdle)->Unit(benchmark::kMicrosecond);

// A root with 40 chains of 12 nested parts, every part turned, scaled and moved a little; each
// iteration reads every part's world position, rotation and scale. With range(0) the root moves
// before each read of the parts, as a walking model's does every frame.
void BM_WorldValuesOfNestedParts(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Transform* root = engine::GameObject::Create("model")->transform();
  std::vector<engine::Transform*> parts;
  for (int chain = 0; chain < 40; ++chain) {
    engine::Transform* parent = root;
    for (int depth = 0; depth < 12; ++depth) {
      engine::Transform* t = engine::GameObject::Create("part")->transform();
      t->SetParent(parent, false);
      t->localPosition({0.1f * depth, 0.25f, -0.05f * chain});
      t->localEulerAngles({2.0f * depth, 3.0f * chain, 1.0f});
      t->localScale({1.01f, 0.99f, 1.0f});
      parts.push_back(t);
      parent = t;
    }
  }
  const bool moving = state.range(0) != 0;
  float x = 0.0f;
  for (auto _ : state) {
    if (moving) root->localPosition({x += 0.01f, 0.0f, 0.0f});
    for (engine::Transform* t : parts) {
      benchmark::DoNotOptimize(t->position());
      benchmark::DoNotOptimize(t->rotation());
      benchmark::DoNotOptimize(t->lossyScale());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(parts.size()));
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_WorldValuesOfNestedParts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
