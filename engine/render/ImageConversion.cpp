#include "engine/render/ImageConversion.h"

#include <png.h>

#include <string>

#include "engine/base/Debug.h"

namespace engine {

std::vector<uint8_t> ImageConversion::EncodeToPNG(const Texture2D& texture) {
  return EncodeToPNG(texture.buffer(), texture.format() != TextureFormat::RGB24);
}

std::vector<uint8_t> ImageConversion::EncodeToPNG(const PixelBuffer& pixels, bool withAlpha) {
  if (pixels.width() <= 0 || pixels.height() <= 0) {
    Debug::LogError("EncodeToPNG: the image is empty");
    return {};
  }
  const int channels = withAlpha ? 4 : 3;
  const size_t stride = static_cast<size_t>(pixels.width()) * channels;
  std::vector<uint8_t> raw(stride * static_cast<size_t>(pixels.height()));
  size_t i = 0;
  for (const Color32& p : pixels.pixels()) {
    raw[i++] = p.r;
    raw[i++] = p.g;
    raw[i++] = p.b;
    if (withAlpha) raw[i++] = p.a;
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width());
  image.height = static_cast<png_uint_32>(pixels.height());
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // The buffer's rows run from the bottom; a negative stride tells libpng so.
  const png_int_32 rowStride = -static_cast<png_int_32>(stride);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, raw.data(), rowStride, nullptr)) {
    Debug::LogError(std::string("EncodeToPNG: ") + image.message);
    png_image_free(&image);
    return {};
  }
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, raw.data(), rowStride, nullptr)) {
    Debug::LogError(std::string("EncodeToPNG: ") + image.message);
    png_image_free(&image);
    return {};
  }
  out.resize(size);
  png_image_free(&image);
  return out;
}

}  // namespace engine
