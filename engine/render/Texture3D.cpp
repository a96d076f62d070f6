/*
 * Keeps a volume of colours in one flat array and reads it by texel or by blended position. Sample
 * relies on GetPixel to clamp neighbours that fall past an edge.
 */
#include "engine/render/Texture3D.h"

#include <algorithm>

namespace engine {

// The sides are raised to at least 1 before they size the array, so the clamps below have a valid
// range.
Texture3D::Texture3D(int32_t width, int32_t height, int32_t depth)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depth_(std::max(depth, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(depth_)) {}

bool Texture3D::SetPixels(std::vector<Color> colors) {
  // A refused list leaves the old texels in place.
  if (colors.size() != pixels_.size()) return false;
  pixels_ = std::move(colors);
  return true;
}

Color Texture3D::GetPixel(int32_t x, int32_t y, int32_t z) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  z = std::clamp(z, 0, depth_ - 1);
  return pixels_[static_cast<size_t>(x) + static_cast<size_t>(y) * width_ + static_cast<size_t>(z) * width_ * height_];
}

Color Texture3D::Sample(float u, float v, float w) const {
  // Texel centres lie at half steps: with width 4, u = 0.5 gives 1.5, halfway between texels 1 and
  // 2.
  const float fx = std::clamp(u * width_ - 0.5f, 0.0f, static_cast<float>(width_ - 1));
  const float fy = std::clamp(v * height_ - 0.5f, 0.0f, static_cast<float>(height_ - 1));
  const float fz = std::clamp(w * depth_ - 0.5f, 0.0f, static_cast<float>(depth_ - 1));
  const int32_t x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy), z0 = static_cast<int32_t>(fz);
  const float tx = fx - x0, ty = fy - y0, tz = fz - z0;
  const auto lerp = [](const Color& a, const Color& b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
  };
  const auto plane = [&](int32_t z) {
    const Color a = lerp(GetPixel(x0, y0, z), GetPixel(x0 + 1, y0, z), tx);
    const Color b = lerp(GetPixel(x0, y0 + 1, z), GetPixel(x0 + 1, y0 + 1, z), tx);
    return lerp(a, b, ty);
  };
  // On the last slice z0 + 1 clamps back to z0.
  return lerp(plane(z0), plane(z0 + 1), tz);
}

}  // namespace engine
