// The virtualised scroll view's hot paths: a 10,000-model list scrolled from the top to the bottom
// and back in 200 steps of one refresh each (counters: the most live items at any step, against
// the viewport's slots plus the buffer, and the binds of items whose slot already showed its
// model, which must stay 0); and the flow layout of 500 slots on both axes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/SpeedGoals.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

namespace {

using namespace engine;

struct RowModel : BaseItemModel {};

class RowItem : public Cloneable<RowItem, BaseScrollViewItem<RowModel>> {
 protected:
  void OnSetData(const std::shared_ptr<RowModel>&, int32_t) override {}
};

class RowList : public Cloneable<RowList, CUI_ScrollViewLayout<RowItem, RowModel>> {};

// A 300 x 600 viewport over a content of 10,000 rows of 300 x 60 (100 per screen), 60 units of
// buffer above and below.
RowList* MakeList(int models, float contentHeight) {
  auto* canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
  GameObject* viewport = GameObject::CreateUI("Viewport", canvas->transform());
  auto* vrt = dynamic_cast<RectTransform*>(viewport->transform());
  vrt->sizeDelta({300, 600});
  auto* scroll = viewport->AddComponent<ScrollRect>();
  scroll->horizontal(false);
  GameObject* content = GameObject::CreateUI("Content", viewport->transform());
  auto* crt = dynamic_cast<RectTransform*>(content->transform());
  crt->anchorMin({0, 1});
  crt->anchorMax({0, 1});
  crt->pivot({0, 1});
  crt->sizeDelta({300, contentHeight});
  scroll->content(crt);
  scroll->viewport(vrt);
  auto* list = content->AddComponent<RowList>();
  list->ScrollView = scroll;
  list->Viewport = vrt;
  list->BufferAreaY = 60;
  list->BufferPoolSize = 2;
  auto* item = GameObject::CreateUI("Row", content->transform())->AddComponent<RowItem>();
  dynamic_cast<RectTransform*>(item->transform())->sizeDelta({300, 60});
  list->Prefab = item;
  std::vector<std::shared_ptr<RowModel>> m;
  for (int i = 0; i < models; ++i) m.push_back(std::make_shared<RowModel>());
  list->SetData(m);
  return list;
}

// The content's offset at step i of a run down in kSteps steps and back up in kSteps.
constexpr int kSteps = 200;
float Offset(int i, float travel) {
  const int phase = i % (2 * kSteps);
  const float t = phase < kSteps ? static_cast<float>(phase + 1) / kSteps : static_cast<float>(2 * kSteps - phase - 1) / kSteps;
  return travel * t;
}

void BM_ScrollViewScroll10000(benchmark::State& state) {
  ResetRegistry::ResetAll();
  constexpr int kModels = 10000;
  const float content = 60.0f * kModels;
  const float travel = content - 600.0f;
  RowList* list = MakeList(kModels, content);
  // The pool's first sizing: the rows that touch the viewport with twice the buffer at each side,
  // plus the pool's extra items.
  const size_t bound = static_cast<size_t>((600.0f + 4.0f * list->BufferAreaY) / 60.0f) + 1 + static_cast<size_t>(list->BufferPoolSize);

  // One untimed round trip checks the bounds: live items at every step, and binds of items that
  // already showed their slot (a slot that stays in view, or comes back to its own item).
  size_t maxLive = 0;
  int64_t needlessBinds = 0;
  struct Seen {
    int32_t slot;
    int64_t binds;
  };
  std::vector<Seen> before;
  for (int i = 0; i < 2 * kSteps; ++i) {
    before.clear();
    for (const auto& r : list->ScrollViewItems()) before.push_back({r->SlotId(), r->BindCount()});
    list->rectTransform()->anchoredPosition({0.0f, Offset(i, travel)});
    list->RefreshView();
    size_t live = 0;
    for (const auto& r : list->ScrollViewItems())
      if (r->gameObject()->activeSelf()) ++live;
    maxLive = std::max(maxLive, live);
    for (size_t k = 0; k < before.size(); ++k) {
      const auto& r = list->ScrollViewItems()[k];
      if (r->SlotId() == before[k].slot && r->BindCount() > before[k].binds && before[k].binds > 0) ++needlessBinds;
    }
  }

  int step = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    list->rectTransform()->anchoredPosition({0.0f, Offset(step++, travel)});
    list->RefreshView();
  }
  const double totalUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  const double meanUs = state.iterations() ? totalUs / static_cast<double>(state.iterations()) : 0.0;
  state.counters["mean_step_us"] = meanUs;
  state.counters["step_bound_us"] = 10.0;
  state.counters["max_live_items"] = static_cast<double>(maxLive);
  state.counters["live_item_bound"] = static_cast<double>(bound);
  state.counters["needless_binds"] = static_cast<double>(needlessBinds);
  state.counters["pool_items"] = static_cast<double>(list->ScrollViewItems().size());
  if (maxLive > bound) state.SkipWithError("more items were live than the viewport and its buffer hold");
  else if (needlessBinds > 0) state.SkipWithError("an item was bound again to the slot it already showed");
  else if (benchgoals::SpeedGoalsHeld() && meanUs >= 10.0) state.SkipWithError("a scroll step took 10 us or more");
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_ScrollViewScroll10000)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_FlowLayout500(benchmark::State& state) {
  ResetRegistry::ResetAll();
  RowList* list = MakeList(500, 100000.0f);
  list->rectTransform()->sizeDelta({1000, 100000});
  list->SpacingX = 4;
  list->SpacingY = 4;
  list->childAlignment(TextAnchor::UpperCenter);
  for (auto _ : state) {
    benchmark::DoNotOptimize(list->SetSlotLayout(0.0f, 0, false));
    benchmark::DoNotOptimize(list->SetSlotLayout(0.0f, 1, false));
  }
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_FlowLayout500)->Unit(benchmark::kMicrosecond);

}  // namespace
