/*
 * Moves a content rectangle inside a viewport, with drags, wheel steps, the glide and the
 * normalized setter all passing through MoveBy, which applies the axis switches and the bounds and
 * raises onValueChanged. OnDrag adds up the moves that were really made, LateUpdate turns that sum
 * into a smoothed speed while the drag lasts, and after release it spends the speed as a glide.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/loop/Time.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

float ScrollRect::ScaleFactor() const {
  Canvas* c = gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
  return c && c->scaleFactor() > 0.0f ? c->scaleFactor() : 1.0f;
}

Vector2 ScrollRect::MoveBy(Vector2 d) {
  RectTransform* c = content_.Get();
  if (!c) return {};
  const RectTransform* view = viewport_ ? viewport_.Get() : dynamic_cast<RectTransform*>(transform());
  Rect vr = CanvasLayout::CanvasRectOf(view);
  Rect cr = CanvasLayout::CanvasRectOf(c);
  if (!horizontal_) d.x = 0.0f;
  if (!vertical_) d.y = 0.0f;
  // Keep the content covering the viewport (or, when smaller, inside it).
  auto clamp = [](float delta, float cMin, float cMax, float vMin, float vMax) {
    // Larger content may slide until its far edge meets the viewport's: content 0..300 in a
    // viewport 0..100 allows -200..0, so a delta of -250 becomes -200. Smaller content may move
    // while it stays inside: 20..60 in 0..100 allows -20..40.
    float lo, hi;
    if (cMax - cMin >= vMax - vMin) {
      lo = vMax - cMax;
      hi = vMin - cMin;
    } else {
      lo = vMin - cMin;
      hi = vMax - cMax;
    }
    // std::clamp needs its low bound not above its high one, and rounding could swap the two when
    // the sizes are nearly equal.
    return std::clamp(delta, std::min(lo, hi), std::max(lo, hi));
  };
  d.x = clamp(d.x, cr.xMin(), cr.xMax(), vr.xMin(), vr.xMax());
  d.y = clamp(d.y, cr.yMin(), cr.yMax(), vr.yMin(), vr.yMax());
  if (d.x == 0.0f && d.y == 0.0f) return {};
  c->anchoredPosition(c->anchoredPosition() + d);
  onValueChanged.Invoke(normalizedPosition());
  return d;
}

void ScrollRect::inertia(bool v) {
  inertia_ = v;
  if (!v) velocity_ = {};
}

void ScrollRect::LateUpdate() {
  const float dt = Time::unscaledDeltaTime();
  if (dt <= 0.0f) return;
  if (dragging_) {
    // The speed follows the drag, smoothed over about a tenth of a second.
    if (inertia_) {
      const Vector2 now{dragMoved_.x / dt, dragMoved_.y / dt};
      // At a frame of 0.02 s the blend is 0.2, so a drag at 500 units a second lifts the speed
      // from 0 to 100 in the first frame. A pointer held still feeds in zeros, so a pause before
      // release fades the glide.
      const float t = std::min(1.0f, dt * 10.0f);
      velocity_ = {velocity_.x + (now.x - velocity_.x) * t, velocity_.y + (now.y - velocity_.y) * t};
    }
    dragMoved_ = {};
    return;
  }
  if (!inertia_ || (velocity_.x == 0.0f && velocity_.y == 0.0f)) return;
  // The power makes the slowing independent of frame rate: at 0.135 a frame of 0.02 s keeps about
  // 0.96 of the speed, and two frames of 0.01 s keep the same share.
  const float keep = std::pow(decelerationRate_, dt);
  velocity_ = {velocity_.x * keep, velocity_.y * keep};
  // The power alone never reaches zero, so speeds under one unit a second are cut to end the
  // glide.
  if (std::abs(velocity_.x) < 1.0f) velocity_.x = 0.0f;
  if (std::abs(velocity_.y) < 1.0f) velocity_.y = 0.0f;
  const Vector2 want{velocity_.x * dt, velocity_.y * dt};
  const Vector2 moved = MoveBy(want);
  // At the bounds the glide ends on that axis.
  if (std::abs(moved.x - want.x) > 1e-4f) velocity_.x = 0.0f;
  if (std::abs(moved.y - want.y) > 1e-4f) velocity_.y = 0.0f;
}

Vector2 ScrollRect::normalizedPosition() const {
  const RectTransform* c = content_.Get();
  if (!c) return {};
  const RectTransform* view = viewport_ ? viewport_.Get() : dynamic_cast<const RectTransform*>(transform());
  Rect vr = CanvasLayout::CanvasRectOf(view), cr = CanvasLayout::CanvasRectOf(c);
  auto norm = [](float cMin, float cSize, float vMin, float vSize) {
    float room = cSize - vSize;
    if (room <= 0.0f) return 0.0f;
    // Content starting at -50 and 300 wide, in a viewport at 0 and 100 wide, has 200 of room and
    // answers 50 / 200 = 0.25.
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
  // The inverse of the getter: 0.25 with 200 of room puts the content's edge at -50, and the delta
  // is the distance from where it stands now. An axis without room keeps a zero delta.
  if (cr.width > vr.width) d.x = (vr.x - n.x * (cr.width - vr.width)) - cr.x;
  if (cr.height > vr.height) d.y = (vr.y - n.y * (cr.height - vr.height)) - cr.y;
  MoveBy(d);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
  dragging_ = true;
  velocity_ = {};
  dragMoved_ = {};
}
void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_) return;
  // Pointer deltas are in screen pixels and MoveBy takes canvas units, so at a scale factor of 2 a
  // drag of 10 pixels moves the content by 5.
  float s = ScaleFactor();
  const Vector2 moved = MoveBy({e.delta.x / s, e.delta.y / s});
  dragMoved_ = {dragMoved_.x + moved.x, dragMoved_.y + moved.y};
}
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }
void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled()) return;
  Vector2 d{e.scrollDelta.x * sensitivity_, e.scrollDelta.y * sensitivity_};
  // Content moves against the wheel: scrolling down shows what is below.
  MoveBy({-d.x, -d.y});
}

}  // namespace engine

// Templates carry scroll views by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::ScrollRect, "ScrollRect");
