#pragma once
// PNG encoding of textures and pixel buffers (libpng).
#include <cstdint>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

class ImageConversion {
 public:
  // 8-bit RGB for RGB24 textures, RGBA otherwise; an empty result (and an error log) on failure.
  static std::vector<uint8_t> EncodeToPNG(const Texture2D& texture);
  static std::vector<uint8_t> EncodeToPNG(const PixelBuffer& pixels, bool withAlpha);
};

}  // namespace engine
