#pragma once
// What the item inventory's entries do with their button: a short press runs the pressed callback;
// a hold runs the hold callback and lets the release that follows end it (the hold-end callback)
// instead of pressing; a pointer down darkens and grows the item view, the release restores it.
// The grid's entries and the simple item list's items share it.
#include <memory>

#include "engine/base/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/views/CItemView.h"

namespace item_entry {

inline const engine::Color kPressedColor{0.5f, 0.5f, 0.5f, 1.0f};
inline const engine::Color kReleasedColor{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr float kFeedbackSeconds = 0.5f;

// The button's press: ends a hold made during this press, or presses.
template <class Entry>
void Press(Entry& entry) {
  if (entry.hold) {
    entry.hold = false;
    if (auto callback = entry.onHoldEndCallback) callback(&entry);
    return;
  }
  if (auto callback = entry.onPressedCallback) callback(&entry);
}

// The button's hold; the click is left to come, so the release ends the hold.
template <class Entry>
bool Hold(Entry& entry) {
  if (auto callback = entry.onHoldCallback) callback(&entry);
  entry.hold = true;
  return false;
}

// Darkens and grows the view (down) or restores it (up), over half a second.
inline void Feedback(CItemView* view, bool down, float initialScale, float expandRatio, std::shared_ptr<engine::Tween>& tween) {
  if (!view) return;
  view->SetImageColor(down ? kPressedColor : kReleasedColor);
  if (tween) tween->Kill();
  tween = engine::DOScale(view->transform(), down ? initialScale * expandRatio : initialScale, kFeedbackSeconds);
}

}  // namespace item_entry
