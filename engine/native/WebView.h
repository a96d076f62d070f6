#pragma once
// The native web view: a platform view drawn over the game, outside the UI, so the game places it
// by margins in device pixels from the edges of the native content view. Off the phone it is a
// stand-in that keeps what it was asked (visibility, margins, the page it was sent to) for the
// game and its tests to read; it draws nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/Component.h"

namespace engine {

class WebView : public Cloneable<WebView, Component> {
 public:
  struct Margins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Margins&) const = default;
  };

  void SetVisibility(bool visible) { visible_ = visible; }
  bool GetVisibility() const { return visible_; }
  // Absolute margins in device pixels; relative margins are fractions of the native view.
  void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom, bool relative = false) {
    margins_ = {left, top, right, bottom};
    relative_ = relative;
    ++marginUpdates_;
  }
  const Margins& GetMargins() const { return margins_; }
  bool MarginsRelative() const { return relative_; }
  int32_t MarginUpdates() const { return marginUpdates_; }
  // What a page asks of the view as it sets it up: the calls its scripts send back through the
  // view's message bridge, a failed load, an error status, a finished load and a started load (each with the text
  // or address), a transparent background and the newer system web engine where there is a choice.
  struct Callbacks {
    std::function<void(const std::string&)> message;
    std::function<void(const std::string&)> error;
    // A page answered with an error status (its text names the status).
    std::function<void(const std::string&)> httpError;
    std::function<void(const std::string&)> loaded;
    std::function<void(const std::string&)> started;
    bool transparent = false;
    bool enableNewerWebEngine = false;
  };
  void Init(Callbacks callbacks) {
    callbacks_ = std::move(callbacks);
    initialised_ = true;
  }
  bool Initialised() const { return initialised_; }
  const Callbacks& GetCallbacks() const { return callbacks_; }

  // Off the phone no page is fetched: a load starts and finishes at once, and says so.
  void LoadURL(const std::string& url) {
    url_ = url;
    html_.clear();
    RaiseStarted(url);
    RaiseLoaded(url);
  }
  // Shows page text the game fetched itself, as if it came from the base address (its links and
  // files resolve against that address).
  void LoadHTML(const std::string& html, const std::string& baseUrl) {
    url_ = baseUrl;
    html_ = html;
    RaiseStarted(baseUrl);
    RaiseLoaded(baseUrl);
  }
  const std::string& Url() const { return url_; }
  // The page text last given, empty after a load by address.
  const std::string& Html() const { return html_; }
  // The load's progress in percent; the stand-in's loads are whole at once.
  int32_t Progress() const { return url_.empty() ? 0 : 100; }
  // The scripts the page ran in the view, in order; the stand-in only keeps them.
  void EvaluateJS(const std::string& script) { scripts_.push_back(script); }
  const std::vector<std::string>& EvaluatedScripts() const { return scripts_; }

  // The native side's reports, as the platform raises them (and tests do here).
  void RaiseMessage(const std::string& text) const { Raise(callbacks_.message, text); }
  void RaiseError(const std::string& text) const { Raise(callbacks_.error, text); }
  void RaiseHTTPError(const std::string& text) const { Raise(callbacks_.httpError, text); }
  void RaiseLoaded(const std::string& url) const { Raise(callbacks_.loaded, url); }
  void RaiseStarted(const std::string& url) const { Raise(callbacks_.started, url); }

 private:
  bool visible_ = false;
  Margins margins_;
  bool relative_ = false;
  int32_t marginUpdates_ = 0;
  std::string url_;
  std::string html_;
  bool initialised_ = false;
  Callbacks callbacks_;
  std::vector<std::string> scripts_;

  // A copy of the callback: it may set the view up anew while it runs.
  static void Raise(const std::function<void(const std::string&)>& callback, const std::string& text) {
    if (auto call = callback) call(text);
  }
};

}  // namespace engine
