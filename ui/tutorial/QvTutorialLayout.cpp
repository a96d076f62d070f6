/*
 * Turns laid-out canvas rectangles into tutorial coordinates. Each query climbs from the element
 * to its root canvas, takes both rectangles from CanvasLayout, then subtracts the root's centre or
 * divides by the root's size. Elements without a usable root canvas fall back to world positions.
 */
#include "ui/tutorial/QvTutorialLayout.h"

#include <array>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"

namespace qv_tutorial_layout {

namespace {
// The root canvas's rectangle in its own units, or none off a canvas.
bool RootRect(const engine::Transform* t, engine::Rect& root) {
  // Nested canvases are passed over, as only a root canvas ends the climb; the element itself is
  // tested first.
  for (; t; t = t->parent())
    if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>(); canvas && canvas->isRootCanvas()) {
      auto* rect = dynamic_cast<const engine::RectTransform*>(t);
      if (!rect) return false;
      root = engine::CanvasLayout::CanvasRectOf(rect);
      return true;
    }
  return false;
}

// The root canvas's centre in its own units, or none off a canvas.
bool LayoutCentre(const engine::Transform* t, engine::Vector2& centre) {
  for (; t; t = t->parent())
    if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>(); canvas && canvas->isRootCanvas()) {
      auto* rect = dynamic_cast<const engine::RectTransform*>(t);
      if (!rect) return false;
      const engine::Rect r = engine::CanvasLayout::CanvasRectOf(rect);
      centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
      return true;
    }
  return false;
}
}  // namespace

QvTutorialBounds AreaOf(const engine::RectTransform* rect) {
  if (!rect) return {};
  engine::Vector2 centre;
  if (!LayoutCentre(rect, centre)) {
    std::array<engine::Vector3, 4> corners;
    rect->GetWorldCorners(corners);
    return QvTutorialBounds::FromMinMax(corners[0], corners[2]);
  }
  const engine::Rect r = engine::CanvasLayout::CanvasRectOf(rect);
  const float z = rect->position().z;
  // With a root from (0, 0) to (1920, 1080) the centre is (960, 540), so an element spanning x 100
  // to 300 gives -860 to -660.
  return QvTutorialBounds::FromMinMax({r.x - centre.x, r.y - centre.y, z}, {r.xMax() - centre.x, r.yMax() - centre.y, z});
}

QvTutorialBounds ViewportAreaOf(const engine::RectTransform* rect) {
  if (!rect) return {};
  engine::Rect root;
  // A root without width or height takes the fallback too, since the fractions below divide by
  // both.
  if (!RootRect(rect, root) || root.width <= 0.0f || root.height <= 0.0f) {
    std::array<engine::Vector3, 4> corners;
    rect->GetWorldCorners(corners);
    return QvTutorialBounds::FromMinMax(corners[0], corners[2]);
  }
  const engine::Rect r = engine::CanvasLayout::CanvasRectOf(rect);
  // With a root at x 0 and 1920 wide, an element spanning x 480 to 1440 gives 0.25 to 0.75.
  return QvTutorialBounds::FromMinMax({(r.x - root.x) / root.width, (r.y - root.y) / root.height, 0.0f},
                                      {(r.xMax() - root.x) / root.width, (r.yMax() - root.y) / root.height, 0.0f});
}

engine::Vector3 PivotOf(const engine::Transform* transform) {
  auto* rect = dynamic_cast<const engine::RectTransform*>(transform);
  engine::Vector2 centre;
  if (!rect || !LayoutCentre(rect, centre)) return transform ? transform->position() : engine::Vector3{};
  const engine::Rect r = engine::CanvasLayout::CanvasRectOf(rect);
  const engine::Vector2 pivot = rect->pivot();
  const engine::Vector2 s = ScaleOf(rect);
  // The laid-out rectangle is normalised; a mirrored axis puts the pivot on the other side.
  const float px = s.x < 0 ? 1.0f - pivot.x : pivot.x, py = s.y < 0 ? 1.0f - pivot.y : pivot.y;
  // With pivot.x 0.2 and a negative x scale, px is 0.8, so a rectangle 100 wide at x 300 has its
  // pivot at 380 before the centre is subtracted.
  return {r.x + r.width * px - centre.x, r.y + r.height * py - centre.y, rect->position().z};
}

engine::Vector2 ScaleOf(const engine::RectTransform* rect) {
  engine::Vector2 s{1.0f, 1.0f};
  for (const engine::Transform* t = rect; t; t = t->parent()) {
    // The climb stops before the root canvas's own scale is multiplied in. An element scaled 0.5
    // under a parent scaled 2 gives 1.
    if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>(); canvas && canvas->isRootCanvas()) break;
    const engine::Vector3 l = t->localScale();
    s = {s.x * l.x, s.y * l.y};
  }
  return s;
}

}  // namespace qv_tutorial_layout
