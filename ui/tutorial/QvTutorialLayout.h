#pragma once
// Where things are in the tutorial layer's coordinates: canvas units of the root canvas, from its
// centre, as the pages lay their rectangles out (anchors included). A widget of the layer placed
// at a local position under a full-screen root stands at that point.
#include "engine/base/Math.h"
#include "ui/tutorial/QvTutorialBounds.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace qv_tutorial_layout {

// The element's laid-out rectangle; its world corners when it is on no canvas.
QvTutorialBounds AreaOf(const engine::RectTransform* rect);
// The laid-out place of the element's pivot (of a plain transform: its world position).
engine::Vector3 PivotOf(const engine::Transform* transform);
// The element's laid-out rectangle in fractions of its root canvas (0 to 1 from the bottom left,
// z 0); its world corners when it is on no canvas.
QvTutorialBounds ViewportAreaOf(const engine::RectTransform* rect);
// Canvas units per local unit of the element, from its parents' and its own scales.
engine::Vector2 ScaleOf(const engine::RectTransform* rect);

}  // namespace qv_tutorial_layout
