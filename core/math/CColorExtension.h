#pragma once
// Colour helpers.
#include "engine/render/Texture2D.h"

class CColorExtension {
 public:
  // The colour with its alpha replaced.
  static engine::Color toAlpha(const engine::Color& color, float alpha);
  // Red, green and blue scaled by the factor and clamped to 0..1; alpha unchanged.
  static engine::Color toTint(const engine::Color& color, float factor);
};
