// The character graphics done every late frame: the spring bones of the models on screen (hair and
// cloth chains swinging after moving heads, each tip kept out of a head collider and inside a
// cone), the ground rings under the units rebuilt as their HP and selection change, and the lip
// sync's spectrum and pitch of a playing voice. Targets: 200 spring bones under 0.1 ms, 30 rings
// under 0.2 ms, one frame of lip sync under 0.2 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/WavReader.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "graphics/characters/Qv_ConvertAudioClipToMouthAnimation.h"
#include "graphics/characters/SpringManager.h"
#include "graphics/geo/CGeo2D_Cricle.h"

namespace {

// One model: a skeleton down to the head, the head moving in a small circle, `chains` chains of
// `length` bones hanging from it (hair strands, ribbons), and the head as every chain's collider;
// every other bone has an angle limit.
SpringManager* MakeSpringChainModel(int index, int chains, int length) {
  engine::GameObject* model = engine::GameObject::Create("Model" + std::to_string(index));
  model->transform()->position({float(index % 5) * 2.0f, 0.0f, float(index / 5) * 2.0f});
  auto* manager = model->AddComponent<SpringManager>();
  manager->stiffnessForce = 0.01f;
  manager->dragForce = 0.4f;
  engine::Transform* head = model->transform();
  for (const char* joint : {"Hips", "Spine", "Chest", "Neck", "Head"}) {
    engine::GameObject* go = engine::GameObject::Create(joint);
    go->transform()->SetParent(head, false);
    go->transform()->localPosition({0.0f, 0.3f, 0.0f});
    head = go->transform();
  }
  auto* collider = head->gameObject()->AddComponent<SpringCollider>();
  collider->radius = 0.2f;
  for (int c = 0; c < chains; ++c) {
    engine::Transform* parent = head;
    std::vector<engine::GameObject*> links;
    for (int i = 0; i <= length; ++i) {
      engine::GameObject* link = engine::GameObject::Create("Hair" + std::to_string(c) + "_" + std::to_string(i));
      link->transform()->SetParent(parent, false);
      link->transform()->localPosition(i == 0 ? engine::Vector3{0.05f * float(c), -0.2f, -0.1f}
                                              : engine::Vector3{0.0f, -0.05f, 0.0f});
      links.push_back(link);
      parent = link->transform();
    }
    for (int i = 0; i < length; ++i) {
      auto* bone = links[static_cast<size_t>(i)]->AddComponent<SpringBone>();
      bone->child = engine::Ref<engine::Transform>(links[static_cast<size_t>(i) + 1]->transform());
      bone->boneAxis = {0.0f, -1.0f, 0.0f};
      bone->radius = 0.02f;
      bone->colliders = {engine::Ref<SpringCollider>(collider)};
      bone->angleConstraint = i % 2 == 1;
      bone->angleTranfromSpace = engine::Ref<engine::GameObject>(head->gameObject());
      bone->angleConstraintDirection = {0.0f, -1.0f, 0.0f};
      bone->angleFactor = 0.8f;
      manager->springBones.push_back(engine::Ref<SpringBone>(bone));
    }
  }
  manager->UpdateParameters();
  return manager;
}

void BM_SpringBonesLateFrame(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  const int models = static_cast<int>(state.range(0));
  const int chains = static_cast<int>(state.range(1));
  const int length = static_cast<int>(state.range(2));
  std::vector<SpringManager*> managers;
  for (int i = 0; i < models; ++i) managers.push_back(MakeSpringChainModel(i, chains, length));
  int frame = 0;
  for (auto _ : state) {
    // The models move every frame, so every tip has somewhere to swing to.
    const float angle = 0.1f * float(frame++);
    for (size_t i = 0; i < managers.size(); ++i) {
      engine::Transform* root = managers[i]->transform();
      root->position({float(i % 5) * 2.0f + 0.3f * std::cos(angle), 0.0f,
                      float(i / 5) * 2.0f + 0.3f * std::sin(angle)});
    }
    for (SpringManager* manager : managers) manager->LateUpdate();
  }
  state.SetItemsProcessed(state.iterations() * models * chains * length);
  engine::ResetRegistry::ResetAll();
}
// 200 bones: ten models with four five-bone strands each (the target), and the same count as ten
// single twenty-bone chains, where each bone sits deeper below the model.
BENCHMARK(BM_SpringBonesLateFrame)->Args({10, 4, 5})->Args({10, 1, 20})->Unit(benchmark::kMicrosecond);

void BM_GroundRingsRebuilt(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  const int n = static_cast<int>(state.range(0));
  const int sides = static_cast<int>(state.range(1));
  std::vector<CGeo2D_Cricle*> rings;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Ring" + std::to_string(i));
    go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>();
    auto* ring = go->AddComponent<CGeo2D_Cricle>();
    ring->sides = sides;
    ring->Init(1.0f, 0.1f, 1.0f, engine::Color::white());
    rings.push_back(ring);
  }
  int frame = 0;
  for (auto _ : state) {
    // Every ring's fraction (its HP) and size change each frame: a full rebuild of each mesh.
    const float t = float(frame++ % 100) / 100.0f;
    for (size_t i = 0; i < rings.size(); ++i) {
      CGeo2D_Cricle* ring = rings[i];
      ring->m_fraction(0.05f + 0.9f * std::fmod(t + float(i) * 0.03f, 1.0f));
      ring->m_radius(1.0f + 0.5f * t);
    }
    benchmark::DoNotOptimize(rings.front()->meshFilter.Get());
  }
  state.SetItemsProcessed(state.iterations() * n);
  engine::ResetRegistry::ResetAll();
}
// Fixed 8-sided HP rings, and selection circles whose sides follow their radius.
BENCHMARK(BM_GroundRingsRebuilt)->Args({30, 8})->Args({30, 0})->Unit(benchmark::kMicrosecond);

void BM_LipSyncFrame(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  // A ten-second voice at 44.1 kHz (a buzz of three harmonics), played on the analysis source; the
  // output runs at 48 kHz, so every window is resampled as well.
  engine::WavData voice;
  voice.frequency = 44100;
  voice.channels = 1;
  voice.samples.resize(441000);
  for (size_t i = 0; i < voice.samples.size(); ++i) {
    const double ph = 2.0 * 3.14159265358979 * 200.0 * static_cast<double>(i) / 44100.0;
    voice.samples[i] = static_cast<float>(0.3 * (std::sin(ph) + 0.4 * std::sin(2 * ph) + 0.2 * std::sin(3 * ph)));
  }
  std::string error;
  auto clip = engine::WavReader::ToClip("voice", engine::WavReader::Write(voice), error);
  engine::GameObject* go = engine::GameObject::Create("LipSync");
  auto* lipSync = go->AddComponent<Qv_ConvertAudioClipToMouthAnimation>();
  lipSync->audioPlayer.clip(clip);
  lipSync->audioPlayer.loop = true;
  lipSync->audioPlayer.Play();
  for (auto _ : state) {
    lipSync->AnalyzeSound();
    benchmark::DoNotOptimize(lipSync->PitchValue);
  }
  engine::ResetRegistry::ResetAll();
}
// One frame's spectrum (1024 bins, Blackman-Harris) and pitch.
BENCHMARK(BM_LipSyncFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
