#pragma once
// The native web view: a platform view drawn over the game, outside the UI, so the game places it
// by margins in device pixels from the edges of the native content view. Off the phone it is a
// stand-in that keeps what it was asked (visibility, margins, the page it was sent to) for the
// game and its tests to read; it draws nothing.
#include <cstdint>
#include <string>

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
  void LoadURL(const std::string& url) { url_ = url; }
  const std::string& Url() const { return url_; }

 private:
  bool visible_ = false;
  Margins margins_;
  bool relative_ = false;
  int32_t marginUpdates_ = 0;
  std::string url_;
};

}  // namespace engine
