#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {

float ScrollRect::ScaleFactor() const {
  Canvas* c = gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
  return c && c->scaleFactor() > 0.0f ? c->scaleFactor() : 1.0f;
}

void ScrollRect::MoveBy(Vector2 d) {
  RectTransform* c = content_.Get();
  if (!c) return;
  const RectTransform* view = viewport_ ? viewport_.Get() : dynamic_cast<RectTransform*>(transform());
  Rect vr = CanvasLayout::CanvasRectOf(view);
  Rect cr = CanvasLayout::CanvasRectOf(c);
  if (!horizontal_) d.x = 0.0f;
  if (!vertical_) d.y = 0.0f;
  // Keep the content covering the viewport (or, when smaller, inside it).
  auto clamp = [](float delta, float cMin, float cMax, float vMin, float vMax) {
    float lo, hi;
    if (cMax - cMin >= vMax - vMin) {
      lo = vMax - cMax;
      hi = vMin - cMin;
    } else {
      lo = vMin - cMin;
      hi = vMax - cMax;
    }
    return std::clamp(delta, std::min(lo, hi), std::max(lo, hi));
  };
  d.x = clamp(d.x, cr.xMin(), cr.xMax(), vr.xMin(), vr.xMax());
  d.y = clamp(d.y, cr.yMin(), cr.yMax(), vr.yMin(), vr.yMax());
  if (d.x == 0.0f && d.y == 0.0f) return;
  c->anchoredPosition(c->anchoredPosition() + d);
  onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
  const RectTransform* c = content_.Get();
  if (!c) return {};
  const RectTransform* view = viewport_ ? viewport_.Get() : dynamic_cast<const RectTransform*>(transform());
  Rect vr = CanvasLayout::CanvasRectOf(view), cr = CanvasLayout::CanvasRectOf(c);
  auto norm = [](float cMin, float cSize, float vMin, float vSize) {
    float room = cSize - vSize;
    if (room <= 0.0f) return 0.0f;
    return std::clamp((vMin - cMin) / room, 0.0f, 1.0f);
  };
  return {norm(cr.x, cr.width, vr.x, vr.width), norm(cr.y, cr.height, vr.y, vr.height)};
}

void ScrollRect::normalizedPosition(Vector2 n) {
  RectTransform* c = content_.Get();
  if (!c) return;
  const RectTransform* view = viewport_ ? viewport_.Get() : dynamic_cast<const RectTransform*>(transform());
  Rect vr = CanvasLayout::CanvasRectOf(view), cr = CanvasLayout::CanvasRectOf(c);
  Vector2 d;
  if (cr.width > vr.width) d.x = (vr.x - n.x * (cr.width - vr.width)) - cr.x;
  if (cr.height > vr.height) d.y = (vr.y - n.y * (cr.height - vr.height)) - cr.y;
  MoveBy(d);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button == PointerEventData::InputButton::Left && isActiveAndEnabled()) dragging_ = true;
}
void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_) return;
  float s = ScaleFactor();
  MoveBy({e.delta.x / s, e.delta.y / s});
}
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }
void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled()) return;
  Vector2 d{e.scrollDelta.x * sensitivity_, e.scrollDelta.y * sensitivity_};
  // Content moves against the wheel: scrolling down shows what is below.
  MoveBy({-d.x, -d.y});
}

}  // namespace engine
