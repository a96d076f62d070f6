/*
 * Returns changed copies of a colour and leaves the input alone.
 */
#include "core/math/CColorExtension.h"

#include <algorithm>

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// Alpha is stored as given, with no clamp to 0..1.
engine::Color CColorExtension::toAlpha(const engine::Color& color, float alpha) {
  return {color.r, color.g, color.b, alpha};
}

engine::Color CColorExtension::toTint(const engine::Color& color, float factor) {
  return {Clamp01(color.r * factor), Clamp01(color.g * factor), Clamp01(color.b * factor), color.a};
}
