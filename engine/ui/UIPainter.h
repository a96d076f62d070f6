#pragma once
// Draws the canvases into a pixel buffer for screenshots: every drawn element's rectangle in its
// colour (an image's sprite as a tinted rectangle, a raw image's texture as its colour), texts in
// the built-in bitmap font, with the canvas groups' alpha and the masks' clipping, canvases in
// sorting order and elements in drawing order.
#include "engine/render/Texture2D.h"

namespace engine {

class UIPainter {
 public:
  static void PaintCanvases(PixelBuffer& target);
};

}  // namespace engine
