/*
 * Builds the panel entirely in code and keeps its label filled from a coroutine. Open creates the
 * objects and hands over the label, Start launches the coroutine on it, and Update maintains the
 * smoothed frame time that the coroutine reads at each pass. The coroutine starts the recorders
 * before its first call of Figures, which reads them and formats the numbers through Rounded and
 * Megabytes.
 */
#include "debug/tools/ProfilerPopup.h"

#include <cmath>
#include <cstdio>

#include "assets/bundles/AssetBundleManager.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "core/app/CGlobalManager.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_Utility.h"


// Without a parent the panel becomes a root object, and without a font the label keeps its own
// until Profiler finds the medium one.
ProfilerPopup* ProfilerPopup::Open(engine::GameObject* parent, std::shared_ptr<const engine::Font> font) {
  engine::GameObject* root = engine::GameObject::CreateUI("ProTip", parent ? parent->transform() : nullptr);
  auto* image = root->AddComponent<engine::Image>();
  image->color(engine::Color(0, 0, 0, 0.5f));
  // Off here and on the text, so that the panel does not catch pointer input meant for the UI
  // beneath it.
  image->raycastTarget(false);
  auto* rect = root->GetComponent<engine::RectTransform>();
  rect->sizeDelta(engine::Vector2(450, 500));
  // Pivot and both anchors share the corner (1, 1), so the panel stays pinned there at any parent
  // size and extends 450 to the left and 500 down.
  rect->pivot(engine::Vector2(1, 1));
  rect->anchorMin(engine::Vector2(1, 1));
  rect->anchorMax(engine::Vector2(1, 1));
  rect->anchoredPosition(engine::Vector2(0, 0));

  engine::GameObject* textGo = engine::GameObject::CreateUI("text", root->transform());
  auto* text = textGo->AddComponent<engine::Text>();
  text->text("test");
  text->color(engine::Color(1, 1, 1, 1));
  text->supportRichText(true);
  text->fontSize(18);
  text->raycastTarget(false);
  if (font) text->font(font);
  auto* textRect = textGo->GetComponent<engine::RectTransform>();
  // Anchors on opposite corners with a zero sizeDelta make the text fill the panel exactly.
  textRect->anchorMin(engine::Vector2(0, 0));
  textRect->anchorMax(engine::Vector2(1, 1));
  textRect->sizeDelta(engine::Vector2(0, 0));
  textRect->anchoredPosition(engine::Vector2(0, 0));

  auto* popup = root->AddComponent<ProfilerPopup>();
  engine::GameObject* btnGo = engine::GameObject::CreateUI("btn", root->transform());
  auto* btnRect = btnGo->GetComponent<engine::RectTransform>();
  btnRect->anchorMin(engine::Vector2(1, 0));
  btnRect->anchorMax(engine::Vector2(1, 0));
  btnRect->pivot(engine::Vector2(1, 0));
  btnRect->anchoredPosition(engine::Vector2(0, 0));
  btnRect->sizeDelta(engine::Vector2(100, 40));
  btnGo->AddComponent<engine::Image>()->color(engine::Color(1, 0, 0, 1));
  // Start passes txt on to the coroutine, so it has to be set before the popup's first frame.
  popup->txt = engine::Ref<engine::Text>(text);
  popup->btn = engine::Ref<engine::Button>(btnGo->AddComponent<engine::Button>());
  return popup;
}

// For example, 0.125 scales to 12.5, a tie that goes to the even 12, and gives "0.12". The tie
// rule is that of nearbyint in the default rounding mode.
std::string ProfilerPopup::Rounded(double value) {
  // Two decimals, ties to even, then the trailing zeros dropped.
  const double scaled = std::nearbyint(value * 100.0);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", scaled / 100.0);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  // Comes after the zeros: "60.00" shrinks to "60." and then to "60". The point also stops the
  // zero loop, so "100.00" keeps the zeros of its whole part.
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -0.001 rounds to negative zero, which prints as "-0.00" and is cut to
  // "-0".
  if (text == "-0") text = "0";
  return text;
}

// Converted before dividing, to keep the fraction: 1572864 bytes give "1.5".
std::string ProfilerPopup::Megabytes(int64_t bytes) { return Rounded(static_cast<double>(bytes) / (1024.0 * 1024.0)); }

std::string ProfilerPopup::Figures(double smoothDeltaTime) {
  // str empties the reused stream's text, while clear only resets its error flags, so both are
  // needed.
  sb.str(std::string());
  sb.clear();
  // A frame time of zero or less shows as 0 instead of being divided by.
  sb << "FPS: " << Rounded(smoothDeltaTime > 0 ? 1.0 / smoothDeltaTime : 0.0) << "\n";
  sb << "   * System Used Memory: " << Megabytes(systemMemoryRecorder.LastValue()) << " MB\n";
  sb << "   * Total Reserved Memory Long: " << Megabytes(engine::Profiler::GetTotalReservedMemoryLong()) << " MB\n";
  sb << "   * Total Reserved Memory: " << Megabytes(totalReservedMemory.LastValue()) << " MB\n";
  sb << "   * Total Used Memory: " << Megabytes(totalUsedMemory.LastValue()) << " MB\n";
  sb << "   * Total Unused Reserved Memory: " << Megabytes(engine::Profiler::GetTotalUnusedReservedMemoryLong()) << " MB\n";
  sb << "   * Total Allocated Memory: " << Megabytes(engine::Profiler::GetTotalAllocatedMemoryLong()) << " MB\n";
  sb << "   * GC Reserved Memory: " << Megabytes(gcReservedMemory.LastValue()) << " MB\n";
  sb << "   * GC Used Memory: " << Megabytes(gcUsedMemory.LastValue()) << " MB\n";
  sb << "   * Gfx Used Memory: " << Megabytes(gfxUsedMemory.LastValue()) << " MB\n";
  sb << "   * Draw Calls: " << drawCallsCount.LastValue() << ", SetPass:" << setPassCallsCount.LastValue() << "\n";
  sb << "   * Sp Count: " << SpriteAtlasExManager::Instance()->CacheSpCount() << "\n";
  sb << "   * CacheABNum: " << AssetBundleManager::Instance().CacheABNum() << "\n";
  return sb.str();
}

void ProfilerPopup::Start() { StartCoroutine(Profiler(txt.Get())); }

void ProfilerPopup::Update() {
  // Smoothed like a frame-rate counter: a tenth of each new frame's time.
  const double dt = engine::Time::unscaledDeltaTime();
  // The first frame's time is taken whole, so the average need not climb from zero. After that, an
  // average of 0.020 s and a frame of 0.030 s give 0.021 s.
  smoothDelta_ = smoothDelta_ <= 0.0 ? dt : smoothDelta_ + (dt - smoothDelta_) * 0.1;
}

engine::IEnumerator ProfilerPopup::Profiler(engine::Text* label) {
  using engine::ProfilerCategory;
  using engine::ProfilerRecorder;
  systemMemoryRecorder = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "System Used Memory", 1);
  totalReservedMemory = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "Total Reserved Memory", 1);
  totalUsedMemory = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "Total Used Memory", 1);
  gcReservedMemory = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "GC Reserved Memory", 1);
  gcUsedMemory = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "GC Used Memory", 1);
  gfxUsedMemory = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "Gfx Used Memory", 1);
  drawCallsCount = ProfilerRecorder::StartNew(ProfilerCategory::Render, "Draw Calls Count", 1);
  setPassCallsCount = ProfilerRecorder::StartNew(ProfilerCategory::Render, "SetPass Calls Count", 1);
  auto wait = std::make_shared<engine::WaitForSeconds>(0.5f);
  // The coroutine outlives many frames, so the label is held as a Ref and tested before each use.
  engine::Ref<engine::Text> labelRef(label);
  while (true) {
    // Looked up again on every pass, because the utility or its font may not be there yet when the
    // panel opens.
    if (CUI_Utility* utility = CGlobalManager::UIUtility(); utility && utility->FontMedium && labelRef)
      labelRef->font(utility->FontMedium);
    // The first pass can come before any Update has set the average; the current frame's time then
    // stands in.
    const std::string text = Figures(smoothDelta_ > 0 ? smoothDelta_ : engine::Time::unscaledDeltaTime());
    if (labelRef) labelRef->text(text);
    co_yield wait;
  }
}
