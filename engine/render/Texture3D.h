#pragma once
// A volume texture: width × height × depth colours, x fastest, then y, then z.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class Texture3D {
 public:
  Texture3D(int32_t width, int32_t height, int32_t depth);
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t depth() const { return depth_; }
  // Every texel, x fastest; a list of another length is refused (false).
  bool SetPixels(std::vector<Color> colors);
  const std::vector<Color>& GetPixels() const { return pixels_; }
  Color GetPixel(int32_t x, int32_t y, int32_t z) const;
  // Trilinear sample at (u, v, w) in 0..1, clamped at the edges.
  Color Sample(float u, float v, float w) const;
  void Apply() { ++applied_; }
  int32_t applyCount() const { return applied_; }

 private:
  int32_t width_, height_, depth_;
  std::vector<Color> pixels_;
  int32_t applied_ = 0;
};

}  // namespace engine
