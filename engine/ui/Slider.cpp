#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {

void Slider::Set(float v, bool notify) {
  float lo = std::fmin(min_, max_), hi = std::fmax(min_, max_);
  if (std::isnan(v)) v = lo;
  v = v < lo ? lo : (v > hi ? hi : v);
  if (whole_) v = std::nearbyint(v);
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(value_);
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
