#pragma once
// The native web view of a lobby page. The view is not part of the UI, so the page places it over
// a placeholder rectangle by margins in device pixels, and, because it would cover every popup,
// hides it while anything is on the popup stack and brings it back once the stack is empty.
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/native/WebView.h"
#include "engine/object/RectTransform.h"

namespace engine {
class GameObject;
}

class LobbyWebView {
 public:
  // The frames, counted by the engine, on which the popup check runs.
  static constexpr int32_t kPopupCheckEvery = 5;

  // Margins for a placeholder rectangle in UI coordinates (origin top left) on a UI screen of
  // uiW x uiH shown on a native view of nativeW x nativeH; halves round to even.
  static engine::WebView::Margins MarginsFor(float xMin, float yMin, float xMax, float yMax, float uiW, float uiH,
                                             float nativeW, float nativeH);

  // The browser script a loaded page is given so it tells which browser shows it, through the
  // same bridge as its other calls.
  static constexpr const char* kUserAgentScript = "window.Bridge.call('ua=' + navigator.userAgent);";
  // Callbacks that log what the page calls and reports, and give a loaded page the user agent
  // script; HTTP errors are logged only where the page wants them.
  static engine::WebView::Callbacks LoggingCallbacks(engine::WebView* view, bool logHttpErrors);

  // The view, made on the owner on first need unless one was given.
  engine::WebView* View(engine::GameObject* owner);
  void Use(engine::WebView* view) { view_ = engine::Ref<engine::WebView>(view); }
  // The rectangle the view is placed over; none places it over the owner's own rectangle.
  void Placeholder(engine::RectTransform* rect) { placeholder_ = engine::Ref<engine::RectTransform>(rect); }
  engine::RectTransform* Placeholder() const { return placeholder_.Get(); }

  // Places the view over the placeholder when its margins changed (or always when forced).
  void UpdateMargin(engine::GameObject* owner, bool force = false);
  // Shows (placing it first) or hides the view; false when the state did not change.
  bool Show(engine::GameObject* owner, bool show);
  bool Shown() const { return shown_; }
  // Forgets a view hidden for a popup (the page itself was shown or hidden).
  void ClearReShow() { shouldReShow_ = false; }
  bool ShouldReShow() const { return shouldReShow_; }
  // Once a frame while the page shows: on every fifth frame hides the view under a popup and
  // brings it back once the popups are gone, and follows the placeholder's size and place.
  // With the key of the lobby page the view belongs to, a lobby page opened over that page hides
  // the view the same way: the native view lies over every page, the later one included.
  void Tick(engine::GameObject* owner, const std::string& pageKey = {});
  // Whether the lobby's current address is another page than `pageKey` (none: never).
  static bool CoveredByAnotherPage(const std::string& pageKey);

 private:
  engine::Ref<engine::WebView> view_;
  engine::Ref<engine::RectTransform> placeholder_;
  bool shown_ = false;
  bool shouldReShow_ = false;
  bool placed_ = false;
  engine::WebView::Margins last_;
};
