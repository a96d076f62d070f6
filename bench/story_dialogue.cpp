// The story's dialogue log laid out once a frame: a story of 500 shown boxes, every box moved,
// scaled and dimmed by its distance from the speaking position. Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "story/player/QvStory_DialogGOManager.h"
#include "story/player/QvStory_SingleDialogueController.h"

namespace {

using namespace engine;

QvStory_DialogGOManager* MakeLog(int boxes) {
  GameObject* area = GameObject::CreateUI("DialogArea");
  auto* manager = area->AddComponent<QvStory_DialogGOManager>();
  GameObject* speaking = GameObject::CreateUI("TalkAreaSpawnPos", area->transform());
  speaking->transform()->localPosition({0, 75, 0});
  GameObject* holder = GameObject::CreateUI("AllDialogs", area->transform());
  manager->talkAreaSpawnPos = Ref<GameObject>(speaking);
  manager->allSpawnedDialogHolder = Ref<GameObject>(holder);
  for (int i = 0; i < boxes; ++i) {
    GameObject* go = GameObject::CreateUI("Box", holder->transform());
    auto* box = go->AddComponent<QvStory_SingleDialogueController>();
    box->worldUnitHeightNeededByText = 210.0f;
    manager->dialogueList.emplace_back(box);
  }
  manager->UpdateAllDialogBoxUsingT01(1.0f);
  return manager;
}

void BM_DialogueLogLayout500(benchmark::State& state) {
  ResetRegistry::ResetAll();
  QvStory_DialogGOManager* log = MakeLog(500);
  for (auto _ : state) {
    log->UpdateAllDialogBoxUsingT01(0.5f);
    benchmark::ClobberMemory();
  }
  state.counters["boxes"] = static_cast<double>(log->dialogueList.size());
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_DialogueLogLayout500)->Unit(benchmark::kMicrosecond);

}  // namespace
