// The aim's previews while the pointer moves: a move's arched path of 40 segments rebuilt with its
// mesh each time its end moves, and the card bar's fan laid out for a full hand of 10 cards.
#include <benchmark/benchmark.h>

#include <string>

#include "battle/input/CBUI_CardBar.h"
#include "battle/input/CB_ANVComponent_MovementLine.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"

namespace {

void BM_MovementPathRebuild(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  auto* go = engine::GameObject::Create("Path");
  go->AddComponent<engine::MeshFilter>();
  auto* line = go->AddComponent<CB_ANVComponent_MovementLine>();
  line->_Segment = 40;
  float x = 0.0f;
  for (auto _ : state) {
    // Each frame the aimed end moves a little: every call rebuilds the whole strip.
    x = x > 8.0f ? 1.0f : x + 0.01f;
    line->SetMesh(engine::Vector3{0.0f, 0.0f, 0.0f}, engine::Vector3{x, 0.0f, 3.0f});
    benchmark::DoNotOptimize(line->meshFilter->mesh->vertices().size());
  }
  engine::Object::DestroyImmediate(go);
}
BENCHMARK(BM_MovementPathRebuild);

void BM_CardFanLayoutOfTenCards(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  auto* go = engine::GameObject::Create("CardBar");
  auto* bar = go->AddComponent<CBUI_CardBar>();
  // The fan's ends for each hand size from one to nine cards, and its middle.
  const auto point = [go](const std::string& name, float x, float y, float angle) {
    auto* p = engine::GameObject::Create(name);
    p->transform()->SetParent(go->transform(), false);
    p->transform()->localPosition(engine::Vector3{x, y, 0.0f});
    p->transform()->localEulerAngles(engine::Vector3{0.0f, 0.0f, angle});
    return engine::Ref<engine::Transform>(p->transform());
  };
  for (int i = 1; i <= 9; ++i) {
    bar->CardLocation0.push_back(point("Left" + std::to_string(i), -62.0f * static_cast<float>(i), 112.0f, 2.0f * i));
    bar->CardLocation2.push_back(point("Right" + std::to_string(i), 62.0f * static_cast<float>(i), 112.0f, 360.0f - 2.0f * i));
  }
  bar->CardLocation1 = point("Middle", 0.0f, 158.0f, 0.0f);
  for (auto _ : state)
    for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(bar->GetCardPos(10, static_cast<float>(i)));
  engine::Object::DestroyImmediate(go);
}
BENCHMARK(BM_CardFanLayoutOfTenCards);

}  // namespace
