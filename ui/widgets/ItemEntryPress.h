#pragma once
// What the item inventory's entries do with their button: a short press runs the pressed callback;
// a hold runs the hold callback and lets the release that follows end it (the hold-end callback)
// instead of pressing; a pointer down darkens and grows the item view, the release restores it.
// The grid's entries and the simple item list's items share it.
#include <memory>

#include "engine/base/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/base/Ref.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/IUI_Button.h"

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

// An entry's handlers on its button and its feedback tween. The entry subscribes once per button
// and drops the handlers when it is destroyed; a copied entry starts with none.
class ButtonWiring {
 public:
  ButtonWiring() = default;
  ButtonWiring(const ButtonWiring&) = delete;
  ButtonWiring& operator=(const ButtonWiring&) = delete;

  // Adds entry's press, hold and feedback to b, unless they are on it already; viewOf gives the
  // item view the feedback darkens and grows.
  template <class Entry, class ViewOf>
  void Subscribe(Entry& entry, IUI_Button* b, ViewOf viewOf) {
    if (!b || subscribed_.Get() == b) return;
    subscribed_ = engine::Ref<IUI_Button>(b);
    Entry* e = &entry;
    pressed_ = b->OnPressed.Add([e](IUI_Button*) { Press(*e); });
    held_ = b->OnHold.Add([e](IUI_Button*) { return Hold(*e); });
    down_ = b->OnDown.Add([this, e, viewOf](IUI_Button*) {
      Feedback(viewOf(), true, e->itemViewInitialScale, e->itemViewExpandRatio, feedback_);
    });
    up_ = b->OnUp.Add([this, e, viewOf](IUI_Button*) {
      Feedback(viewOf(), false, e->itemViewInitialScale, e->itemViewExpandRatio, feedback_);
    });
  }

  // Stops the feedback and takes the handlers off the button.
  void Unsubscribe() {
    if (feedback_) feedback_->Kill();
    if (IUI_Button* b = subscribed_.Get()) {
      b->OnPressed.Remove(pressed_);
      b->OnHold.Remove(held_);
      b->OnDown.Remove(down_);
      b->OnUp.Remove(up_);
    }
    subscribed_ = {};
  }

 private:
  std::shared_ptr<engine::Tween> feedback_;
  engine::Ref<IUI_Button> subscribed_;
  int pressed_ = 0, held_ = 0, down_ = 0, up_ = 0;
};

}  // namespace item_entry
