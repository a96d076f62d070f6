/*
 * Turns pixel buffers into PNG bytes and back through libpng's simplified API. Pixel rows are kept
 * from the bottom up while PNG stores them from the top, so each transfer passes a negative stride
 * instead of reordering rows. Decoding checks the signature, then the header's sides, before any
 * pixel memory is taken. It then either decodes at once or keeps a copy of the encoded bytes in a
 * pixel source that the texture calls on when first read.
 */
#include "engine/render/ImageConversion.h"

#include <png.h>

#include <algorithm>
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
  // Bytes in one packed row, without padding: 5 pixels take 15 bytes as RGB and 20 as RGBA.
  const size_t stride = static_cast<size_t>(pixels.width()) * channels;
  std::vector<uint8_t> raw(stride * static_cast<size_t>(pixels.height()));
  size_t i = 0;
  for (const Color32& p : pixels.pixels()) {
    raw[i++] = p.r;
    raw[i++] = p.g;
    raw[i++] = p.b;
    if (withAlpha) raw[i++] = p.a;
  }

  // libpng expects the structure zeroed with its version set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width());
  image.height = static_cast<png_uint_32>(pixels.height());
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // The buffer's rows run from the bottom; a negative stride tells libpng so.
  const png_int_32 rowStride = -static_cast<png_int_32>(stride);
  // With no output memory, the first call only works out the size needed; the second writes into a
  // buffer of that size.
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
  // The second call sets size to the bytes really written, so the buffer is cut to that length.
  out.resize(size);
  png_image_free(&image);
  return out;
}

bool ImageConversion::IsPNG(std::string_view bytes) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The length is checked first, so the loop never reads past a short input.
  if (bytes.size() < sizeof(kSignature)) return false;
  // Bytes are compared as unsigned because char may be signed, and 0x89 would then be negative and
  // never match.
  for (size_t i = 0; i < sizeof(kSignature); ++i)
    if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return false;
  return true;
}

namespace {

// Reads the image's header and checks its sides; false with the reason (the image freed) otherwise.
bool BeginPNG(std::string_view bytes, int32_t maxSide, png_image& image, std::string& error) {
  if (!ImageConversion::IsPNG(bytes)) {
    error = "not a PNG image";
    return false;
  }
  image = png_image{};
  image.version = PNG_IMAGE_VERSION;
  // Reads the header only, which is enough for the sides. libpng keeps a pointer to the bytes
  // rather than a copy, so they must stay alive until the pixels are read or the image is freed.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("unreadable PNG image: ") + image.message;
    return false;
  }
  if (image.width < 1 || image.height < 1 || image.width > static_cast<png_uint_32>(maxSide) ||
      image.height > static_cast<png_uint_32>(maxSide)) {
    png_image_free(&image);
    // Freeing releases libpng's internal state but leaves the width and height fields, so the
    // message can still use them.
    error = "PNG image of " + std::to_string(image.width) + " x " + std::to_string(image.height) + ": sides must be from 1 to " +
            std::to_string(maxSide);
    return false;
  }
  return true;
}

// The pixels of an image kept encoded, decoded when the picture is first read.
class PngPixels final : public PixelSource {
 public:
  // Owns its copy of the encoded bytes, since the caller's view may be gone by the time the
  // picture is first read.
  PngPixels(std::string bytes, int32_t maxSide) : bytes_(std::move(bytes)), maxSide_(maxSide) {}
  // Opens the image afresh from the kept bytes on each call and holds no decoder state in between.
  // There is no caller to hand an error to at this point, so failures go to the log.
  void Fill(Color32* out, size_t count) const override {
    png_image image{};
    std::string error;
    if (!BeginPNG(bytes_, maxSide_, image, error)) {
      Debug::LogError("a picture decoded when first read: " + error);
      return;
    }
    image.format = PNG_FORMAT_RGBA;
    const size_t stride = static_cast<size_t>(image.width) * 4;
    // The output has room for exactly count pixels, so a different size is refused before libpng
    // writes anything. The product is taken in size_t, as 32 bits could overflow.
    if (static_cast<size_t>(image.width) * image.height != count) {
      png_image_free(&image);
      Debug::LogError("a picture decoded when first read: its size changed");
      return;
    }
    // Written as the texture's pixels, byte for byte, the bottom row first (a negative stride).
    if (!png_image_finish_read(&image, nullptr, reinterpret_cast<uint8_t*>(out), -static_cast<png_int_32>(stride), nullptr)) {
      Debug::LogError(std::string("a picture decoded when first read: unreadable PNG image: ") + image.message);
      png_image_free(&image);
      // A damaged image can fail after some rows are written, so the whole picture is cleared
      // rather than left half decoded.
      std::fill(out, out + count, Color32{});
    }
  }

 private:
  std::string bytes_;
  int32_t maxSide_;
};

}  // namespace

std::shared_ptr<Texture2D> ImageConversion::DecodePNGWhenRead(std::string_view bytes, int32_t maxSide, std::string& error) {
  png_image image{};
  if (!BeginPNG(bytes, maxSide, image, error)) return nullptr;
  const int32_t w = static_cast<int32_t>(image.width), h = static_cast<int32_t>(image.height);
  // Only the size was needed, so the reader is released here; the pixel source begins again from
  // its own bytes.
  png_image_free(&image);
  auto texture = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, false);
  // The same side limit goes along, so the later header check accepts what was accepted here.
  texture->SetPixelsWhenRead(std::make_shared<PngPixels>(std::string(bytes), maxSide));
  return texture;
}

std::shared_ptr<Texture2D> ImageConversion::DecodePNG(std::string_view bytes, int32_t maxSide, std::string& error) {
  if (!IsPNG(bytes)) {
    error = "not a PNG image";
    return nullptr;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("unreadable PNG image: ") + image.message;
    return nullptr;
  }
  // Rejecting the sides here bounds the allocation below: with maxSide 4096, for example, it is at
  // most 4096 * 4096 * 4 bytes, 64 MiB.
  if (image.width < 1 || image.height < 1 || image.width > static_cast<png_uint_32>(maxSide) ||
      image.height > static_cast<png_uint_32>(maxSide)) {
    png_image_free(&image);
    error = "PNG image of " + std::to_string(image.width) + " x " + std::to_string(image.height) + ": sides must be from 1 to " +
            std::to_string(maxSide);
    return nullptr;
  }
  // Set after the header is read, this asks libpng to convert whatever the file holds, such as
  // palette or grey, to 8-bit RGBA.
  image.format = PNG_FORMAT_RGBA;
  const size_t stride = static_cast<size_t>(image.width) * 4;
  // Written as the texture's pixels, byte for byte. A negative stride: libpng writes the bottom
  // row first, as textures keep them.
  static_assert(sizeof(Color32) == 4);
  std::vector<Color32> raw(static_cast<size_t>(image.width) * image.height);
  // Finishing the read also releases libpng's state, so the path that succeeds needs no free.
  if (!png_image_finish_read(&image, nullptr, reinterpret_cast<uint8_t*>(raw.data()), -static_cast<png_int_32>(stride), nullptr)) {
    error = std::string("unreadable PNG image: ") + image.message;
    png_image_free(&image);
    return nullptr;
  }
  const int32_t w = static_cast<int32_t>(image.width), h = static_cast<int32_t>(image.height);
  auto texture = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, false);
  texture->SetPixels32(raw.data(), raw.size());
  return texture;
}

}  // namespace engine
