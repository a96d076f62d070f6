#pragma once
// PNG encoding of textures and pixel buffers, and decoding of PNG images into textures (libpng).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

class ImageConversion {
 public:
  // 8-bit RGB for RGB24 textures, RGBA otherwise; an empty result (and an error log) on failure.
  static std::vector<uint8_t> EncodeToPNG(const Texture2D& texture);
  static std::vector<uint8_t> EncodeToPNG(const PixelBuffer& pixels, bool withAlpha);
  // True when the bytes begin with the PNG signature.
  static bool IsPNG(std::string_view bytes);
  // The image as an RGBA texture (rows from the bottom, as textures keep them); null with the
  // reason in error for a damaged image or one with a side of 0 or above maxSide, checked before
  // any pixel is allocated.
  static std::shared_ptr<Texture2D> DecodePNG(std::string_view bytes, int32_t maxSide, std::string& error);
  // The same texture, its size read from the image's header at once and its pixels decoded only
  // when they are first read or written, from a copy of the bytes: a picture that no drawn frame
  // shows never takes its decoded size in memory. A damaged image is found by its header (null,
  // with the reason) or, past it, when it is decoded: that logs the reason and leaves the
  // picture transparent black.
  static std::shared_ptr<Texture2D> DecodePNGWhenRead(std::string_view bytes, int32_t maxSide, std::string& error);
};

}  // namespace engine
