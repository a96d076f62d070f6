// The graphics work of every frame: the scene's settings pushed into its managers with the
// environment's shader values, the vertex point lights sorted and published, and the character
// models' looks written into their materials with their silhouette draws rebuilt by the camera's
// extra renders. Targets: the settings under 0.2 ms, 200 lights under 0.1 ms, 40 characters with
// their 40 silhouette requests under 0.3 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "graphics/lights/QvVertexPointLight.h"
#include "graphics/lights/QvVertexPointLightManager.h"
#include "graphics/scene/QvPerSceneSettingManager.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/vfx/QvCommandBufferAdditionalRender.h"

namespace {

void BM_PerSceneSettingsLateFrame(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::GameObject* go = engine::GameObject::Create("Graphics");
  auto* envi = go->AddComponent<Qv_EnviromentGraphicsManager>();
  go->AddComponent<Qv_CharGraphicsManager>();
  go->AddComponent<Qv_MSAA_Manager>();
  go->AddComponent<QvDynamicResolutionManager>();
  go->AddComponent<QvVertexPointLightManager>();
  auto* scene = go->AddComponent<QvPerSceneSettingManager>();
  scene->sceneSetting = std::make_shared<QvPerSceneSettingScriptableObject>("Field");
  for (auto _ : state) {
    scene->ApplyPerSceneSettingToScene();
    envi->SetGlobalShaderUniformVariable();
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_PerSceneSettingsLateFrame)->Unit(benchmark::kMicrosecond);

void BM_PublishPointLights(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  auto* manager = engine::GameObject::Create("Lights")->AddComponent<QvVertexPointLightManager>();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = engine::GameObject::Create("L" + std::to_string(i));
    go->transform()->position({float(i % 20), 0.0f, float(i / 20)});
    auto* light = go->AddComponent<QvVertexPointLight>();
    light->fullIntensityRadius = 0.5f + float((i * 37) % 11);
  }
  size_t frame = 0;
  for (auto _ : state) {
    // Importance changes between frames as the lights animate: the sort works every frame.
    manager->activeVertexPointLightList[frame++ % manager->activeVertexPointLightList.size()]->intensity += 0.01f;
    manager->PublishLights();
  }
  state.SetItemsProcessed(state.iterations() * n);
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_PublishPointLights)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_CharacterLooks(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::GameObject::Create("Lights")->AddComponent<QvVertexPointLightManager>();
  for (int i = 0; i < 32; ++i) {
    engine::GameObject* go = engine::GameObject::Create("L" + std::to_string(i));
    go->transform()->position({float(i % 8), 0.0f, float(i / 8)});
    go->AddComponent<QvVertexPointLight>()->fullIntensityRadius = 2.0f;
  }
  std::vector<Qv_CharGraphicsController*> looks;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Unit" + std::to_string(i));
    go->transform()->position({float(i % 8), 0.0f, float(i / 8)});
    go->AddComponent<engine::SkinnedMeshRenderer>()->sharedMaterial(std::make_shared<engine::Material>());
    auto* look = go->AddComponent<Qv_CharGraphicsController>();
    look->shouldEnableColorMul = true;
    look->colorMultiply = engine::Color(0.8f, 0.8f, 0.8f, 1.0f);
    looks.push_back(look);
  }
  for (auto _ : state)
    for (Qv_CharGraphicsController* look : looks) look->UpdateNow();
  state.SetItemsProcessed(state.iterations() * n);
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_CharacterLooks)->Arg(40)->Unit(benchmark::kMicrosecond);

// Each unit's silhouette asked for the next frame only, as the battle's depth-block caller does,
// and the camera's per-event buffers rebuilt from the pooled records; with the looks above this
// is the characters' share of a frame.
void BM_DepthBlockRequestsRebuilt(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::GameObject* eye = engine::GameObject::Create("Main Camera");
  eye->AddComponent<engine::Camera>();
  auto* extra = eye->AddComponent<QvCommandBufferAdditionalRender>();
  auto silhouette = std::make_shared<engine::Material>("mat_DepthBlockPlayer");
  std::vector<engine::Renderer*> models;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* r = engine::GameObject::Create("Unit" + std::to_string(i))->AddComponent<engine::SkinnedMeshRenderer>();
    r->sharedMaterial(std::make_shared<engine::Material>("mat_Unit"));
    models.push_back(r);
  }
  for (auto _ : state) {
    for (engine::Renderer* model : models) {
      auto record = extra->RequestOneAdditionalRenderInstance();
      record->renderer = engine::Ref<engine::Renderer>(model);
      record->material = silhouette;
      extra->DrawOnlyThisFrame(record);
    }
    extra->RebuildCommandBuffers();
  }
  state.SetItemsProcessed(state.iterations() * n);
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_DepthBlockRequestsRebuilt)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
