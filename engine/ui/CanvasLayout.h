#pragma once
// The layout pass of a canvas: every active element of the canvas tree in drawing order (sibling
// order, depth first), with its rectangle in canvas units (from the bottom left of the canvas),
// its clip rectangle from the masks above it, and what the canvas groups above it say (alpha,
// interactable, blocks pointer hits). A turn about the axis out of the canvas carries an element's
// children round its pivot; the rectangles themselves stay upright boxes.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class RectTransform;

struct UIElement {
  GameObject* gameObject = nullptr;
  RectTransform* rectTransform = nullptr;
  Graphic* graphic = nullptr;  // the first graphic of the object, if any
  Rect rect;                   // canvas units
  Rect clip;                   // the rect hits and drawing are limited to
  Vector2 scale{1.0f, 1.0f};   // accumulated local scale
  float alpha = 1.0f;          // product of the canvas groups above
  bool interactable = true;
  bool blocksRaycasts = true;
  bool drawGraphic = true;     // false for a mask that hides its own graphic
  int32_t depth = 0;           // hierarchy depth below the canvas
};

class CanvasLayout {
 public:
  // Lays the canvas out (its scaler first); the canvas keeps the result.
  static void Build(Canvas& canvas, std::vector<UIElement>& out);
  // What a layout pass changes of the canvas itself: its scaler's factor and, over the screen,
  // its own rectangle's size. Done every frame, so code that reads them never waits on a pass.
  static void PrepareRoot(Canvas& canvas);
  // The rectangle of one element in canvas units of its root canvas, computed on its own.
  static Rect CanvasRectOf(const RectTransform* rt);
  // The element's rectangle in screen pixels (from the bottom left).
  static Rect ScreenRectOf(const RectTransform* rt);
  // The world point that a line or particle on the element's object shows at `pixel` (screen
  // pixels from the bottom left). Such effects are drawn in the object's own space laid over the
  // element's laid-out pivot, which the transform's world position does not follow, so a point
  // meant for a place on the screen has to come through here. Outside a canvas the pixel is
  // returned as it is.
  static Vector3 ScreenPointToEffectWorld(const RectTransform* rt, Vector2 pixel);
};

}  // namespace engine
