// The daily login book's page mesh, rebuilt after every frame while the presentation shows:
// 54 rows along a curve of four control points, 96 columns each (5184 vertices, 30210 indices).
#include <benchmark/benchmark.h>

#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "lobby/presentations/Qv_DailyLoginAnimBookRenderer.h"

namespace {

void BM_DailyLoginBookMeshRebuild(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::GameObject* go = engine::GameObject::Create("Book");
  auto* filter = go->AddComponent<engine::MeshFilter>();
  auto* book = go->AddComponent<Qv_DailyLoginAnimBookRenderer>();
  book->bookRenderer = engine::Ref<engine::MeshFilter>(filter);
  const engine::Vector3 points[] = {{0, 0, 0}, {30, 180, -40}, {-20, 360, 60}, {0, 540, 0}};
  for (const engine::Vector3& p : points) {
    engine::GameObject* point = engine::GameObject::Create("Point");
    point->transform()->SetParent(go->transform(), false);
    point->transform()->position(p);
    book->curveControlPoints.emplace_back(point->transform());
  }
  engine::Engine::Step(0.016f);  // starts the renderer, which makes the mesh
  for (auto _ : state) {
    book->RebuildMesh();
    benchmark::DoNotOptimize(filter->mesh->vertices().data());
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_DailyLoginBookMeshRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
