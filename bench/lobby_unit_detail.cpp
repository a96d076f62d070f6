// One frame of the unit detail panel's section tracking: five sections in a scrolling frame with
// their navigation buttons, the content scrolled a little further every frame, and the frames that
// also stretch the spot light (every 5th) and lay the sections out again (every 20th) included.
// The mean time of a frame is the counter; a frame over 0.1 ms on average is reported as an error.
#include <benchmark/benchmark.h>

#include "bench/SpeedGoals.h"

#include <chrono>
#include <string>
#include <vector>

#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "lobby/units/CL_UnitDetail.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using namespace engine;

RectTransform* BenchUnitDetailRect(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }

CL_UnitDetail* BenchUnitDetailPanel() {
  auto* canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
  GameObject* root = GameObject::CreateUI("Detail", canvas->transform());
  auto* panel = root->AddComponent<CL_UnitDetail>();
  GameObject* view = GameObject::CreateUI("InfoView", root->transform());
  BenchUnitDetailRect(view)->sizeDelta({1800, 600});
  GameObject* content = GameObject::CreateUI("Info", view->transform());
  RectTransform* crt = BenchUnitDetailRect(content);
  crt->anchorMin({0, 1});
  crt->anchorMax({1, 1});
  crt->pivot({0.5f, 1});
  crt->sizeDelta({0, 2300});
  panel->ViewPort = Ref<RectTransform>(BenchUnitDetailRect(view));
  panel->Content = Ref<RectTransform>(crt);
  panel->ContentSizeBuffer = Ref<RectTransform>(BenchUnitDetailRect(GameObject::CreateUI("SizeBuffer", content->transform())));
  GameObject* nav = GameObject::CreateUI("Nav", root->transform());
  const float tops[] = {0, 1015, 1100, 1590, 1900};
  const float heights[] = {1000, 70, 480, 300, 180};
  for (int i = 0; i < 5; ++i) {
    GameObject* page = GameObject::CreateUI("Section" + std::to_string(i), content->transform());
    RectTransform* prt = BenchUnitDetailRect(page);
    prt->anchorMin({0, 1});
    prt->anchorMax({1, 1});
    prt->pivot({0.5f, 1});
    prt->sizeDelta({0, heights[i]});
    prt->anchoredPosition({0, -tops[i]});
    panel->Pages.emplace_back(prt);
    GameObject* button = GameObject::CreateUI("Section" + std::to_string(i), nav->transform());
    GameObject::CreateUI("Mark", button->transform())->SetActive(false);
    panel->NextPageBtns.emplace_back(button->AddComponent<CUI_UGUIButton>());
  }
  panel->haveStory = true;
  return panel;
}

void BM_UnitDetailSectionTrackingFrame(benchmark::State& state) {
  ResetRegistry::ResetAll();
  CL_UnitDetail* panel = BenchUnitDetailPanel();
  RectTransform* content = panel->Content.Get();
  int32_t frame = 0;
  double seconds = 0.0;
  int64_t frames = 0;
  for (auto _ : state) {
    // Down the whole content and back, a few units a frame.
    const float y = static_cast<float>((frame * 7) % 2000);
    content->anchoredPosition({0, y});
    const auto start = std::chrono::steady_clock::now();
    panel->TrackSections(frame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++frame;
    ++frames;
    benchmark::DoNotOptimize(panel->currentPage);
  }
  const double meanMs = frames ? seconds * 1000.0 / static_cast<double>(frames) : 0.0;
  state.counters["mean_frame_ms"] = meanMs;
  if (benchgoals::SpeedGoalsHeld() && meanMs > 0.1) state.SkipWithError("a frame of section tracking took over 0.1 ms on average");
}
BENCHMARK(BM_UnitDetailSectionTrackingFrame);

}  // namespace
