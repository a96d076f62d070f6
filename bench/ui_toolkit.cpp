// The UI toolkit's hot paths: one frame of 1,000 active tweens, the layout pass of a 500-element
// canvas, and a raycast through 500 elements.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// 500 elements: 50 panels of 9 children (images and texts), under a canvas.
Canvas* BuildCanvas() {
  // Starts from a clean engine state, so callers build their canvas first and must not hold engine
  // objects from before the call.
  ResetRegistry::ResetAll();
  Screen::SetResolution(1280, 720);
  auto* canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
  for (int p = 0; p < 50; ++p) {
    GameObject* panel = GameObject::CreateUI("panel", canvas->transform());
    auto* prt = dynamic_cast<RectTransform*>(panel->transform());
    prt->sizeDelta({100, 60});
    // Ten columns and five rows, spaced 110 by 70, leave gaps of 10 between panels of 100 x 60.
    // Panel 23 stands in column 3 and row 2, at (-170, -60).
    prt->anchoredPosition({static_cast<float>(p % 10) * 110 - 500, static_cast<float>(p / 10) * 70 - 200});
    panel->AddComponent<CanvasGroup>();
    panel->AddComponent<Image>();
    for (int c = 0; c < 9; ++c) {
      GameObject* child = GameObject::CreateUI("child", panel->transform());
      auto* rt = dynamic_cast<RectTransform*>(child->transform());
      // With the anchors at the panel's corners, the size below is an offset from the panel's own:
      // child 4 is 96 x 56, and child 0 fills the panel.
      rt->anchorMin({0, 0});
      rt->anchorMax({1, 1});
      rt->sizeDelta({-static_cast<float>(c), -static_cast<float>(c)});
      // Children 0, 3 and 6 are texts that ignore raycasts. Of the six images, child 8 ignores
      // them too, so five of the nine children can be hit.
      if (c % 3 == 0)
        child->AddComponent<Text>()->raycastTarget(false);
      else
        child->AddComponent<Image>()->raycastTarget(c != 8);
    }
  }
  return canvas;
}

// The tweens keep raw pointers into the vector, so it must not grow once they are made, and the
// reset at the end has to come while it still exists. Endless yoyo loops keep tweens from
// finishing during the run.
void BM_TweenFrame1000(benchmark::State& state) {
  ResetRegistry::ResetAll();
  std::vector<float> values(1000);
  for (size_t i = 0; i < values.size(); ++i) {
    float* v = &values[i];
    // Durations go from 1 to 1.999 seconds and the eases take turns, so the tweens do not turn
    // round together. Tween 500 lasts 1.5 seconds and uses ease 32.
    TweenManager::To<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 100.0f, 1.0f + 0.001f * i)
        ->SetEase(static_cast<Ease>(i % 36))
        .SetLoops(-1, LoopType::Yoyo);
  }
  // One update before the timer starts keeps the work of the tweens' first frame out of the
  // measurement.
  TweenManager::Update(0.016f, 0.016f);
  for (auto _ : state) {
    TweenManager::Update(0.016f, 0.016f);
    benchmark::DoNotOptimize(values.data());
  }
  // Read before the reset, to show how many tweens were still active after the last timed frame.
  state.counters["tweens"] = TweenManager::TotalActiveTweens();
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_TweenFrame1000)->Unit(benchmark::kMicrosecond);

void BM_LayoutPass500(benchmark::State& state) {
  Canvas* canvas = BuildCanvas();
  for (auto _ : state) {
    canvas->Relayout();
    benchmark::DoNotOptimize(canvas->elements().data());
  }
  state.counters["elements"] = static_cast<double>(canvas->elements().size());
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_LayoutPass500)->Unit(benchmark::kMicrosecond);

void BM_Raycast500(benchmark::State& state) {
  Canvas* canvas = BuildCanvas();
  // The layout is done once beforehand, so the timed loop measures raycasts against elements
  // already in place.
  canvas->Relayout();
  // Kept outside the loop so that its storage can be reused from one raycast to the next.
  std::vector<RaycastResult> hits;
  // A point over nothing: every element is tested.
  for (auto _ : state) {
    EventSystem::Raycast({5, 5}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["elements"] = static_cast<double>(canvas->elements().size());
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_Raycast500)->Unit(benchmark::kMicrosecond);

}  // namespace
