// The debug console's list tabs over a large scene: the hierarchy tab rebuilt over 10,000 active
// objects (target: under 50 ms), the localisation viewer over 5,000 localised texts (under 20 ms),
// and either list filtered by a typed text (under 10 ms). Counters: the entries each list holds
// after a run, so a rebuild that drops objects shows.
#include <benchmark/benchmark.h>

#include <string>

#include "debug/console/ConsoleList.h"
#include "debug/console/ConsoleTabs.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CLocalization_UIText.h"

namespace {

using namespace engine;

// 100 roots of 100 children each: 10,000 objects with paths two levels deep.
void MakeHierarchy() {
  for (int r = 0; r < 100; ++r) {
    GameObject* root = GameObject::Create("Root" + std::to_string(r));
    for (int c = 0; c < 99; ++c) GameObject::Create("Child" + std::to_string(c))->transform()->SetParent(root->transform(), false);
  }
}

// 5,000 active labels, each with its localised text.
void MakeLocalisedTexts() {
  GameObject* parent = GameObject::CreateUI("Labels");
  for (int i = 0; i < 5000; ++i) {
    GameObject* go = GameObject::CreateUI("Label" + std::to_string(i), parent->transform());
    go->AddComponent<Text>();
    go->AddComponent<CLocalization_UIText>()->stringId = {"UI", "Key" + std::to_string(i)};
  }
}

template <class Control>
Control* MakeControl() {
  GameObject* go = GameObject::Create("List");
  auto* list = go->AddComponent<ConsoleList>();
  auto* control = go->AddComponent<Control>();
  control->Bind(list);
  return control;
}

void BM_HierarchyRebuild10000(benchmark::State& state) {
  ResetRegistry::ResetAll();
  MakeHierarchy();
  auto* control = MakeControl<HierarchyControl>();
  for (auto _ : state) control->Refresh();
  state.counters["entries"] = static_cast<double>(control->list->Items().size());
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_HierarchyRebuild10000)->Unit(benchmark::kMillisecond);

void BM_HierarchyFilter10000(benchmark::State& state) {
  ResetRegistry::ResetAll();
  MakeHierarchy();
  auto* control = MakeControl<HierarchyControl>();
  // Two texts in turn, so each run filters anew rather than keeping the last list.
  bool flip = false;
  for (auto _ : state) control->Filter(std::string((flip = !flip) ? "root42/child" : "ROOT7/CHILD1"));
  state.counters["entries"] = static_cast<double>(control->list->Items().size());
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_HierarchyFilter10000)->Unit(benchmark::kMillisecond);

void BM_LocalisationViewer5000(benchmark::State& state) {
  ResetRegistry::ResetAll();
  MakeLocalisedTexts();
  auto* control = MakeControl<LocalizationViewerControl>();
  for (auto _ : state) control->Refresh();
  state.counters["entries"] = static_cast<double>(control->list->Items().size());
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_LocalisationViewer5000)->Unit(benchmark::kMillisecond);

void BM_LocalisationFilter5000(benchmark::State& state) {
  ResetRegistry::ResetAll();
  MakeLocalisedTexts();
  auto* control = MakeControl<LocalizationViewerControl>();
  bool flip = false;
  for (auto _ : state) control->Filter(std::string((flip = !flip) ? "ui.key42" : "KEY7"));
  state.counters["entries"] = static_cast<double>(control->list->Items().size());
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_LocalisationFilter5000)->Unit(benchmark::kMillisecond);

}  // namespace
