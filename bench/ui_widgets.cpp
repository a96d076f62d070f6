// The widgets' hot paths: one line-break pass over a 2,000-character Chinese text with colour
// tags, laid out in a box ten characters wide; one placement of the tooltip panel at an element
// near the screen's corner (shifted and flipped).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/text/Utf16.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "ui/popups/CUI_BuiltinBoxes.h"
#include "ui/widgets/CUI_KanjiPunctuationBreaker.h"
#include "ui/widgets/CUI_Tooltip.h"

namespace {

using namespace engine;

std::string MixedChineseText() {
  // 20 units of text per piece (tags not counted), with marks that fall at line starts and ends.
  const std::string piece = "这是一段<color=#ff8800>混合</color>文字，包括「标点」和数字12。";
  std::string out;
  while (utf16::Length(out) < 2000 + 300) out += piece;
  return out;
}

void BM_KanjiBreakPass(benchmark::State& state) {
  ResetRegistry::ResetAll();
  GameObject* go = GameObject::CreateUI("Text");
  dynamic_cast<RectTransform*>(go->transform())->sizeDelta({200, 4000});
  auto* text = go->AddComponent<Text>();
  text->fontSize(20);
  text->text(MixedChineseText());
  for (auto _ : state) {
    // One pass: lay the text out and find the next place to break.
    std::vector<int32_t> starts;
    for (const UILineInfo& line : text->cachedTextGenerator().lines()) starts.push_back(line.startCharIdx);
    int32_t at = CUI_KanjiPunctuationBreaker::FindBreak(utf16::FromUtf8(text->text()), starts);
    benchmark::DoNotOptimize(at);
  }
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_KanjiBreakPass)->Unit(benchmark::kMicrosecond);

void BM_TooltipPlacement(benchmark::State& state) {
  ResetRegistry::ResetAll();
  Screen::SetResolution(1280, 720);
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
  cam->orthographic(true);
  cam->orthographicSize(360.0f);
  cam->transform()->position({0.0f, 0.0f, -10.0f});
  CUI_Tooltip* tip = CUI_BuiltinBoxes::NewTooltip(nullptr, false);
  tip->uiCamera = cam;
  tip->SetWrapY(30.0f);
  for (auto _ : state) {
    tip->Show({620.0f, 300.0f, 0.0f});
    benchmark::DoNotOptimize(tip->transform()->position());
  }
  ResetRegistry::ResetAll();
}
BENCHMARK(BM_TooltipPlacement)->Unit(benchmark::kMicrosecond);

}  // namespace
