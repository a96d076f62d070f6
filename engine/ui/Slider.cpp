/*
 * Keeps a value within its range and shows it by moving the anchors of the fill and handle
 * rectangles. Presses and drags become a 0..1 share of the slider's screen rectangle, then a value
 * through normalizedValue and Set, which clamps, rounds, redraws and notifies in that order.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasLayout.h"

CLIENT_REGISTER_COMPONENT_AS(engine::Slider, "Slider");

namespace engine {

void Slider::Awake() {
  Selectable::Awake();
  // Called directly because Set returns early for an unchanged value, and the starting value has
  // to be shown too.
  UpdateFill();
}

void Slider::Set(float v, bool notify) {
  // Sorting the bounds lets the minimum exceed the maximum: with 10 and 0 the clamp still works on
  // 0..10, and a value of 3 normalizes to 0.7.
  float lo = std::fmin(min_, max_), hi = std::fmax(min_, max_);
  // NaN fails both comparisons of the clamp and would be stored as it is.
  if (std::isnan(v)) v = lo;
  v = v < lo ? lo : (v > hi ? hi : v);
  if (whole_) v = std::nearbyint(v);
  if (v == value_) return;
  value_ = v;
  UpdateFill();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateFill() {
  const float n = normalizedValue();
  if (RectTransform* handle = handleRect.Get()) {
    const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    const float at = reversed ? 1.0f - n : n;
    Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
    // Only the anchors along the slider's direction change; the cross axis keeps what the layout
    // gave it.
    if (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft)
      lo.x = hi.x = at;
    else
      lo.y = hi.y = at;
    handle->anchorMin(lo);
    handle->anchorMax(hi);
  }
  RectTransform* fill = fillRect.Get();
  if (!fill) return;
  Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
  switch (direction_) {
    case Direction::LeftToRight: lo.x = 0.0f, hi.x = n; break;
    // At 0.3 the fill spans 0.7 to 1 and the handle stands at 0.7, the fill's moving edge.
    case Direction::RightToLeft: lo.x = 1.0f - n, hi.x = 1.0f; break;
    case Direction::BottomToTop: lo.y = 0.0f, hi.y = n; break;
    case Direction::TopToBottom: lo.y = 1.0f - n, hi.y = 1.0f; break;
  }
  fill->anchorMin(lo);
  fill->anchorMax(hi);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0.0f;
  return (value_ - min_) / (max_ - min_);
}
void Slider::normalizedValue(float n) { Set(min_ + (max_ - min_) * n, true); }

void Slider::FromPointer(const PointerEventData& e) {
  if (!IsInteractable()) return;
  Rect r = CanvasLayout::ScreenRectOf(dynamic_cast<RectTransform*>(transform()));
  bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
  float len = horizontal ? r.width : r.height;
  if (len <= 0.0f) return;
  float n = horizontal ? (e.position.x - r.x) / len : (e.position.y - r.y) / len;
  n = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
  // A reversed slider counts from the far end: a pointer a quarter of the way from the left gives
  // 0.75 for RightToLeft.
  if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) n = 1.0f - n;
  normalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (e.button == PointerEventData::InputButton::Left) FromPointer(e);
}
void Slider::OnDrag(PointerEventData& e) {
  if (e.button == PointerEventData::InputButton::Left) FromPointer(e);
}

}  // namespace engine
