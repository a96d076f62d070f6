// The get-items presentation with 100 items of the sample game: its setup (made, the list handed
// over and the first frame played) and the longest frame while the ten batches play, tapped through as fast
// as the presentation accepts taps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "ui/presentations/Qv_GenericGetItemsPrefabMasterController.h"

namespace {

using Master = Qv_GenericGetItemsPrefabMasterController;
using Item = Qv_GenericGetItemsPrefabSingleItemRootController;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;

// Builds by hand the object tree a prefab would hold and fills the controller's fields with it.
// The root stays inactive while the components are added and the fields set, and is switched on
// last, so the controller becomes active with its references in place. Keep new fields above that
// last step.
Master* MakePresentation() {
  auto* canvas = engine::GameObject::CreateUI("Canvas")->AddComponent<engine::Canvas>();
  engine::GameObject* root = engine::GameObject::CreateUI("GetItems", canvas->transform());
  root->SetActive(false);
  auto* m = root->AddComponent<Master>();
  engine::GameObject* all = engine::GameObject::CreateUI("AllRoot", root->transform());
  m->allRoot = all;
  m->allContentUGUICanvausGroup = all->AddComponent<engine::CanvasGroup>();
  m->titleCanvasGroup = engine::GameObject::CreateUI("Title", all->transform())->AddComponent<engine::CanvasGroup>();
  engine::GameObject* darken = engine::GameObject::CreateUI("Darken", all->transform());
  m->clickableBGDarken = darken->AddComponent<engine::Image>();
  m->clickableBGDarkenAsButton = darken->AddComponent<CUI_UGUIButton>();
  m->itemsSpawnRoot = engine::GameObject::CreateUI("Spawn", all->transform())->transform();
  engine::GameObject* tpl = engine::GameObject::CreateUI("ItemTemplate", all->transform());
  Item* t = tpl->AddComponent<Item>();
  t->rootCanvasGroup = tpl->AddComponent<engine::CanvasGroup>();
  t->rotateFlareVFXScript = tpl->AddComponent<QvUGUI_RotateFlareVfx>();
  t->rectItemVFXGO = tpl->AddComponent<QvUGUI_RectItemVfxPrefab>();
  // The loop runs over the addresses of the template's fields, so each assignment lands in the
  // template itself, and each of the three effects gets an object of its own.
  for (auto* go : {&t->rainbowStarsGO, &t->whiteScanLineGO, &t->burstParticle})
    *go = engine::GameObject::CreateUI("Effect", tpl->transform());
  t->itemViewPrefab = engine::GameObject::CreateUI("ItemView", tpl->transform())->AddComponent<CItemView>();
  t->weaponViewPrefab = engine::GameObject::CreateUI("WeaponView", tpl->transform())->AddComponent<CB_WeaponView>();
  t->countText = engine::GameObject::CreateUI("Count", tpl->transform())->AddComponent<engine::Text>();
  m->singleItemRendererTemplate = t;
  root->SetActive(true);
  return m;
}

// The four ids take turns, the second value runs from 1 to 100, and the third is true for every
// seventh entry. Entry 5 is {"_Item_Herb", 6, false, false, 0}; entries 0, 7 and so on to 98 carry
// the flag, 15 in all.
std::vector<Master::SingleItemInfo> HundredItems() {
  const char* ids[] = {"_Item_Iron", "_Item_Herb", "_Item_Crystal", "_Item_Gold"};
  std::vector<Master::SingleItemInfo> items;
  for (int i = 0; i < 100; ++i) items.push_back({ids[i % 4], i + 1, i % 7 == 0, false, 0});
  return items;
}

// The reset comes first, so that it cannot undo the resource root and the item table set after it.
void Fresh() {
  engine::ResetRegistry::ResetAll();
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  CDatabase::Item().Load();
  engine::Engine::Step(kFrame);
}

// Resetting, loading and building the list happen while the timer is paused. The timed part starts
// with the making of the objects and ends after one engine step.
void BM_GetItemsSetup100(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Fresh();
    std::vector<Master::SingleItemInfo> items = HundredItems();
    state.ResumeTiming();
    // The presentation made from its parts, the list handed over and the first frame played.
    Master* m = MakePresentation();
    // The list is moved, which keeps a copy of the 100 entries out of the timing. It is
    // empty-handed afterwards, so each iteration builds a new one.
    m->PlayNow(std::move(items));
    engine::Engine::Step(kFrame);
  }
  // Each iteration clears up after the one before it, which leaves the last one's state to this
  // call.
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_GetItemsSetup100)->Unit(benchmark::kMillisecond);

// The benchmark's own time covers whole playthroughs, so single frames are measured with a
// separate clock. The longest frame is taken over all iterations together, while the frame counter
// is an average: 2,000 frames in 5 iterations report 400.
void BM_GetItemsLongestFrame100(benchmark::State& state) {
  double longest = 0.0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fresh();
    Master* m = MakePresentation();
    // One untimed step lets the new objects have their first frame before the list is handed over,
    // so that it does not count as the longest.
    engine::Engine::Step(kFrame);
    m->PlayNow(HundredItems());
    state.ResumeTiming();
    while (m->isRunning) {
      const auto start = Clock::now();
      engine::Engine::Step(kFrame);
      // The reading is taken before the tap below: the tap's direct cost stays out of it, but the
      // work it causes in later frames is measured.
      longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      ++frames;
      // The count runs on across iterations, so the taps keep their spacing of eight frames but
      // not their place in a playthrough. If the first one ends at frame 403, the next tap comes
      // at 408, the fifth frame of the second.
      if (frames % 8 == 0 && m->clickableBGDarkenAsButton) m->clickableBGDarkenAsButton->SimulateClickOnce();
    }
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_GetItemsLongestFrame100)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
