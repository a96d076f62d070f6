#pragma once
// Tests only: reads a PNG file with libpng's own reader, as an independent check of what the
// client wrote. Link the test with libpng.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedPng {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  int channels = 0;      // as stored in the file
  std::vector<uint8_t> rgba;  // top row first, 4 bytes a pixel
};

inline DecodedPng ReadPngFile(const std::string& path) {
  DecodedPng out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  out.channels = PNG_IMAGE_SAMPLE_CHANNELS(image.format);
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return out;
  }
  out.width = image.width;
  out.height = image.height;
  out.ok = true;
  return out;
}

}  // namespace engine
