#pragma once
// Draws canvases into a pixel buffer: every drawn element's rectangle in its colour (an image's
// sprite as a tinted rectangle, a raw image's texture stretched over its rectangle and tinted,
// or its colour without one), texts through their font, with the canvas groups' alpha and the
// masks' clipping, canvases in sorting order and elements in drawing order.
#include "engine/render/Texture2D.h"

namespace engine {

class Canvas;

class UIPainter {
 public:
  // The canvases drawn over every camera's picture: the overlay canvases, and those whose camera
  // is gone (a canvas bound to a live camera is drawn by that camera).
  static void PaintCanvases(PixelBuffer& target);
  // One canvas, limited to the viewport (pixels of the target), as its camera draws it.
  static void PaintCanvas(Canvas& canvas, PixelBuffer& target, const Rect& viewport);
  // Laid over `viewport` but drawn only inside `cut` (a camera whose replaced projection frames
  // more than its viewport shows).
  static void PaintCanvas(Canvas& canvas, PixelBuffer& target, const Rect& viewport, const Rect& cut);
};

}  // namespace engine
