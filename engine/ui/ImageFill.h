#pragma once
// How a filled image shows its share: a bar across or up, or a sweep round a corner, an edge's
// middle or the centre, from its origin side and in either turning sense.
#include <cstdint>

#include "engine/base/EnumNames.h"

namespace engine {

enum class ImageFillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// The origins by method, as numbers (an image keeps one number for all of them):
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial90 (the corner it turns about): 0 bottom left, 1 top left, 2 top right, 3 bottom right.
// Radial180 (the edge whose middle it turns about): 0 bottom, 1 left, 2 top, 3 right.
// Radial360 (the side the sweep starts towards, about the centre): 0 bottom, 1 right, 2 top, 3 left.
struct ImageFill {
  ImageFillMethod method = ImageFillMethod::Horizontal;
  int32_t origin = 0;
  bool clockwise = true;
  float amount = 1.0f;

  // Whether the point (u, v) of the rectangle (0..1 across from the left and up from the bottom)
  // is inside the shown share. A share of 1 shows all, of 0 nothing.
  bool Shows(float u, float v) const;
  // The plain bar from the left: drawn by cutting the picture rather than point by point.
  bool IsLeftBar() const { return method == ImageFillMethod::Horizontal && (origin & 1) == 0; }
};

}  // namespace engine

CLIENT_ENUM(engine::ImageFillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360);
