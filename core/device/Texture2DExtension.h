#pragma once
// Transparency test of textures and colour arrays.
#include <vector>

#include "engine/render/Texture2D.h"

class Texture2DExtension {
 public:
  // True when any colour's alpha is below 1.
  static bool HasAlpha(const std::vector<engine::Color>& colors);
  static bool HasAlpha(const engine::Texture2D& texture);
};
