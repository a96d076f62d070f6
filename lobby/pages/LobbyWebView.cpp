/*
 * Keeps a native view aligned with a UI rectangle and out of the way of what opens above it. Tick
 * drives this: it hides the view under a popup or another lobby page, remembers having done so,
 * and shows it again afterwards. Show and UpdateMargin both reach the view through View, which
 * finds or adds the component on the owner. UpdateMargin turns the rectangle into device margins
 * and leaves the view alone when they are the ones last set.
 */
#include "lobby/pages/LobbyWebView.h"

#include <cmath>

#include "core/app/CGlobalManager.h"
#include "core/device/NativeUtils.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasLayout.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/popups/CUI_OverlayManager.h"

namespace {

// The rectangle in GUI coordinates (origin top left, screen pixels): where the element is on the
// screen, whatever its canvas's scale or camera.
engine::Rect GuiRect(engine::RectTransform* rect) {
  const engine::Rect r = engine::CanvasLayout::ScreenRectOf(rect);
  const float h = static_cast<float>(engine::Screen::height());
  // ScreenRectOf counts y upwards, so the new top is the screen height less the upper edge: on a
  // screen 1000 high, a rectangle from y 100 to 300 starts at 700.
  return {r.x, h - r.yMax(), r.width, r.height};
}

}  // namespace

engine::WebView::Margins LobbyWebView::MarginsFor(float xMin, float yMin, float xMax, float yMax, float uiW, float uiH,
                                                  float nativeW, float nativeH) {
  engine::WebView::Margins m;
  // A UI screen without a size would divide by zero, so the margins stay as constructed.
  if (uiW <= 0.0f || uiH <= 0.0f) return m;
  const double fx = static_cast<double>(nativeW) / uiW;
  const double fy = static_cast<double>(nativeH) / uiH;
  // std::nearbyint rounds halves to even in the default rounding mode.
  m.left = static_cast<int32_t>(std::nearbyint(fx * xMin));
  m.top = static_cast<int32_t>(std::nearbyint(fy * yMin));
  // Right and bottom are distances from the far edges, not coordinates: with uiW 1000, nativeW
  // 2000 and xMax 900, the right margin is 2 * (1000 - 900) = 200.
  m.right = static_cast<int32_t>(std::nearbyint(fx * (uiW - xMax)));
  m.bottom = static_cast<int32_t>(std::nearbyint(fy * (uiH - yMax)));
  return m;
}

engine::WebView::Callbacks LobbyWebView::LoggingCallbacks(engine::WebView* view, bool logHttpErrors) {
  const engine::Ref<engine::WebView> ref(view);
  engine::WebView::Callbacks callbacks;
  callbacks.message = [](const std::string& text) { engine::Debug::Log("CallFromJS[" + text + "]"); };
  callbacks.error = [](const std::string& text) { engine::Debug::Log("CallOnError[" + text + "]"); };
  if (logHttpErrors)
    callbacks.httpError = [](const std::string& text) { engine::Debug::Log("CallOnHTTPError[" + text + "]"); };
  callbacks.loaded = [ref](const std::string& url) {
    engine::Debug::Log("CallOnLoaded[" + url + "]");
    // The view is looked up when the page has loaded, not when the callbacks are made, and the
    // script is skipped if the reference is empty by then.
    if (engine::WebView* v = ref.Get()) v->EvaluateJS(kUserAgentScript);
  };
  callbacks.started = [](const std::string& url) { engine::Debug::Log("CallOnStarted[" + url + "]"); };
  callbacks.transparent = true;
  callbacks.enableNewerWebEngine = true;
  return callbacks;
}

engine::WebView* LobbyWebView::View(engine::GameObject* owner) {
  // A view given through Use is kept; without one and without an owner the result is null.
  if (!view_ && owner) {
    engine::WebView* view = owner->GetComponent<engine::WebView>();
    view_ = engine::Ref<engine::WebView>(view ? view : owner->AddComponent<engine::WebView>());
  }
  return view_.Get();
}

void LobbyWebView::UpdateMargin(engine::GameObject* owner, bool force) {
  engine::WebView* view = View(owner);
  if (!view || !owner) return;
  engine::RectTransform* rect = placeholder_.Get();
  if (!rect) rect = dynamic_cast<engine::RectTransform*>(owner->transform());
  if (!rect) return;
  const engine::Rect r = GuiRect(rect);
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const auto [nativeW, nativeH] = NativeUtils::GetNativeScreenSize();
  const auto m = MarginsFor(r.xMin(), r.yMin(), r.xMax(), r.yMax(), w, h, static_cast<float>(nativeW),
                            static_cast<float>(nativeH));
  // placed_ keeps the first placement from being skipped when the margins happen to equal the
  // initial last_.
  if (!force && placed_ && m == last_) return;
  engine::Debug::Log("[WebView] margins (" + std::to_string(r.xMin()) + ", " + std::to_string(r.yMin()) + ", " +
                     std::to_string(w - r.xMax()) + ", " + std::to_string(h - r.yMax()) + ") -> (" +
                     std::to_string(m.left) + ", " + std::to_string(m.top) + ", " + std::to_string(m.right) + ", " +
                     std::to_string(m.bottom) + ")");
  view->SetMargins(m.left, m.top, m.right, m.bottom, false);
  last_ = m;
  placed_ = true;
}

bool LobbyWebView::Show(engine::GameObject* owner, bool show) {
  // Placing comes before SetVisibility, so the view does not appear at its old margins.
  if (show) UpdateMargin(owner, true);
  const bool changed = show != shown_;
  shown_ = show;
  if (engine::WebView* view = View(owner)) view->SetVisibility(show);
  return changed;
}

bool LobbyWebView::CoveredByAnotherPage(const std::string& pageKey) {
  if (pageKey.empty() || !CLobbyManager::Instance()) return false;
  auto* history = CLobbyManager::History();
  if (!history || history->Urls.empty()) return false;
  const std::string url = history->CurrentUrl().url;
  const std::string prefix = std::string(CLobbyManager::URL) + "/" + pageKey;
  // The key must end where the address ends or at a slash, so for the key "Shop" an address ending
  // in "/ShopList" is another page, while "/Shop/1" is still this one.
  if (url.compare(0, prefix.size(), prefix) == 0 && (url.size() == prefix.size() || url[prefix.size()] == '/')) return false;
  // An address the router has no page for opens nothing: the page that was on top still is, and
  // its view with it.
  auto [root, rest] = CUI_URL::UrlSeparateFirst(url);
  auto [key, sub] = CUI_URL::UrlSeparateFirst(rest);
  // An address with no key after the root counts as covering too.
  return key.empty() || CLobbyManager::Instance()->UrlConfigMap.count(key) > 0;
}

void LobbyWebView::Tick(engine::GameObject* owner, const std::string& pageKey) {
  // Following the placeholder waits for these frames as well, so a moved rectangle can lag by up
  // to four frames.
  if (engine::Time::frameCount() % kPopupCheckEvery != 0) return;
  CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
  const bool popup = (overlay && overlay->HasOverlayItem()) || CoveredByAnotherPage(pageKey);
  if (popup) {
    // Only a view that was showing is marked for return; one the page hid itself stays hidden when
    // the popup closes.
    if (shown_) {
      Show(owner, false);
      shouldReShow_ = true;
    }
  } else if (shouldReShow_) {
    shouldReShow_ = false;
    Show(owner, true);
  }
  if (shown_) UpdateMargin(owner);
}
