// Texts: a localised text found through its id path, texts laid out with the sample's fonts, and
// texts of mixed Chinese and Latin painted into a full-HD picture with a warm glyph cache.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/SpeedGoals.h"
#include "engine/app/Resources.h"
#include "engine/app/Screen.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UIPainter.h"
#include "data/CB_Database_Localization.h"
#include "data/CLocalizationManager.h"

namespace {

// Times three kinds of text work on the sample resources: a lookup by id path, layout alone, and
// painting a whole canvas. Each case resets the engine's global state before its setup and again
// after its loop, so the resource root and the font are set up only after that first reset. A
// failed setup check ends the case through SkipWithError before anything is timed. The layout and
// paint cases run their work once ahead of the loop, so rasterising new glyphs does not count.
std::shared_ptr<const engine::Font> SampleFont() {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  return engine::Resources::Load<engine::Font>("zh-cn_Medium");
}

// 40 characters of Latin and Chinese.
std::string MixedText(int i) {
  // For i = 37 this starts "Stage 7-2" and shows stamina 37. The text repeats every 90 values of
  // i, so i = 95 gives the same string as i = 5.
  std::string s = "Stage " + std::to_string(i % 10) + "-" + std::to_string(i % 5) + " 关卡开始 Start (体力 " +
                  std::to_string(i % 90) + ") 奖励 Rewards";
  return s;
}

void BM_LocalisedTextById(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  auto table = engine::Resources::Load<CB_Database_Localization>(CB_Database_Localization::kAssetId);
  if (!table) {
    state.SkipWithError("no localisation table in the resources");
    return;
  }
  table->Load();
  // GetString takes only the path, so the loaded table has to be handed to the manager before the
  // first lookup.
  CLocalizationManager::RefreshCache(table);
  const std::vector<std::string> path{"Lobby", "StageSelect", "UserStaminaWarning"};
  // Without this check a missing entry would go unnoticed and the loop would time lookups that
  // find nothing.
  if (CLocalizationManager::GetString(path).empty()) {
    state.SkipWithError("the sample text is missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(CLocalizationManager::GetString(path));
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_LocalisedTextById);

// Lays out 1,000 texts of 40 characters each with the sample's Chinese font (glyphs warm).
void BM_LayOutThousandTexts(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  auto font = SampleFont();
  if (!font || !font->HasFaces()) {
    state.SkipWithError("the sample font has no faces");
    return;
  }
  std::vector<std::string> texts;
  for (int i = 0; i < 1000; ++i) texts.push_back(MixedText(i));
  engine::TextGenerationSettings s;
  s.fontSize = 28;
  s.generationExtents = {600, 200};
  s.pivot = {0, 1};
  // The settings hold a raw pointer, so the shared pointer above must stay alive until the last
  // Populate.
  s.font = font.get();
  engine::TextGenerator gen;
  for (const std::string& t : texts) gen.Populate(t, s);
  // One iteration lays out all 1,000 texts, so a reported 3 ms means 3 µs per text.
  for (auto _ : state) {
    for (const std::string& t : texts) {
      gen.Populate(t, s);
      benchmark::DoNotOptimize(gen.quads().data());
    }
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_LayOutThousandTexts)->Unit(benchmark::kMillisecond);

// Paints 200 texts of mixed Chinese and Latin on one canvas into a 1920 × 1080 picture.
void BM_PaintTwoHundredTexts(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  auto font = SampleFont();
  if (!font || !font->HasFaces()) {
    state.SkipWithError("the sample font has no faces");
    return;
  }
  // The texts below are given no font of their own, so the default is set before they are created.
  engine::Font::Default(font);
  engine::Screen::SetResolution(1920, 1080);
  auto* root = engine::GameObject::CreateUI("Canvas");
  static_cast<engine::RectTransform*>(root->transform())->sizeDelta({1920, 1080});
  root->AddComponent<engine::Canvas>();
  for (int i = 0; i < 200; ++i) {
    auto* go = engine::GameObject::CreateUI("Text" + std::to_string(i), root->transform());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->anchorMin({0, 0});
    rt->anchorMax({0, 0});
    rt->sizeDelta({600, 40});
    // Three columns 640 apart and rows 16 apart: i = 199 lands at x = 960, y = 20 + 66 * 16 =
    // 1076, still inside the 1080 height. The 40-high rects of neighbouring rows overlap.
    rt->anchoredPosition({static_cast<float>(320 + (i % 3) * 640), static_cast<float>(20 + (i / 3) * 16)});
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize(24);
    text->text(MixedText(i));
  }
  engine::Engine::Step(0.016f);
  engine::PixelBuffer px(1920, 1080);
  engine::UIPainter::PaintCanvases(px);  // warms the glyph cache
  // A separate clock gives the code its own mean to compare with the bound; it starts after the
  // warming paint.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine::UIPainter::PaintCanvases(px);
    benchmark::DoNotOptimize(px.pixels().data());
  }
  const double totalMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double meanMs = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0.0;
  state.counters["mean_paint_ms"] = meanMs;
  state.counters["paint_bound_ms"] = 5.0;
  // The bound is exclusive: a total of 900 ms over 200 paints gives 4.5 and passes, while exactly
  // 5.0 fails. Both counters are reported even when the goals are not held.
  if (benchgoals::SpeedGoalsHeld() && meanMs >= 5.0) state.SkipWithError("painting the 200 texts took 5 ms or more");
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_PaintTwoHundredTexts)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
