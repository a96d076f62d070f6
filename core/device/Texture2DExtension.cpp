/*
 * Stops at the first colour with alpha below 1; an empty list has none and counts as opaque.
 */
#include "core/device/Texture2DExtension.h"

#include <algorithm>

bool Texture2DExtension::HasAlpha(const std::vector<engine::Color>& colors) {
  return std::any_of(colors.begin(), colors.end(), [](const engine::Color& c) { return c.a < 1.0f; });
}

bool Texture2DExtension::HasAlpha(const engine::Texture2D& texture) { return HasAlpha(texture.GetPixels()); }
