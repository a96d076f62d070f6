#pragma once
// Textures and render targets as pixel buffers. The screen's back buffer holds what the cameras
// drew in the last frame whose picture was read (or what it was last cleared to), plus whatever a
// test wrote. Rows are stored from the bottom up, as the screen's coordinates run.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {


struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend constexpr bool operator==(const Color32&, const Color32&) = default;
  static Color32 From(const Color& c);
  Color ToColor() const;
};

enum class TextureFormat : int32_t { RGB24 = 3, RGBA32 = 4 };

class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(int32_t width, int32_t height);
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // Pixels outside the buffer read as transparent black and ignore writes.
  Color32 Get(int32_t x, int32_t y) const;
  void Set(int32_t x, int32_t y, Color32 c);
  void Fill(Color32 c);
  // Copies a picture of the same size pixel for pixel, upside down with flipVertical; a picture of
  // another size copies nothing and answers false.
  bool CopyFrom(const PixelBuffer& source, bool flipVertical = false);
  // Changes the size; the content is cleared to transparent black.
  void Resize(int32_t width, int32_t height);
  const std::vector<Color32>& pixels() const { return pixels_; }
  // Row-major from the bottom row, for passes that write every pixel in order.
  Color32* data() { return pixels_.data(); }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<Color32> pixels_;
};

class RenderTexture {
 public:
  RenderTexture(int32_t width, int32_t height) : buffer_(width, height) {}
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int32_t width() const { return buffer_.width(); }
  int32_t height() const { return buffer_.height(); }
  PixelBuffer& buffer() { return buffer_; }
  const PixelBuffer& buffer() const { return buffer_; }

  // The render target that reads and draws go to; null is the screen.
  static RenderTexture* active();
  static void active(RenderTexture* target);

  // Textures of one frame from the engine's pool: a released one serves the next ask of its size.
  // Sides below one pixel are taken as one.
  static RenderTexture* GetTemporary(int32_t width, int32_t height);
  // Gives a temporary back to the pool; null, or a texture that is not a live temporary, is ignored.
  static void ReleaseTemporary(RenderTexture* texture);
  // Temporaries handed out and not released yet.
  static int32_t temporaryCount();
  // Drops the whole pool (between tests).
  static void ResetPoolForTests();

 private:
  PixelBuffer buffer_;
};

// The screen's back buffer, always of the screen's current size (a size change clears it).
class ScreenBuffer {
 public:
  static PixelBuffer& Get();
  // Fills the back buffer, as a camera's clear does.
  static void Clear(const Color& c);
};

class Texture2D {
 public:
  Texture2D(int32_t width, int32_t height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
  int32_t width() const { return pixels_.width(); }
  int32_t height() const { return pixels_.height(); }
  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }

  Color GetPixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, const Color& c);
  // Every pixel at once as bytes, row by row from the bottom (an RGB24 texture keeps its alpha
  // opaque), as SetPixel of each pixel's colour would leave them; a count other than the
  // texture's pixels is ignored.
  void SetPixels32(const Color32* pixels, size_t count);
  // Every pixel, row by row from the bottom.
  std::vector<Color> GetPixels() const;
  // Copies the source rectangle of the active render target (the screen when none is active) to
  // (destX, destY); the parts outside either are left out.
  void ReadPixels(const Rect& source, int32_t destX, int32_t destY);
  // Uploads to the graphics device; there is none, so this only counts.
  void Apply();
  int32_t applyCount() const { return applied_; }
  const PixelBuffer& buffer() const { return pixels_; }
  // Every pixel set to the colour.
  void Fill(const Color& c) { pixels_.Fill(Color32::From(c)); }
  // The asset id a loaded texture came from; empty for one made in code.
  const std::string& name() const { return name_; }
  void name(std::string value) { name_ = std::move(value); }

 private:
  std::string name_;
  PixelBuffer pixels_;
  TextureFormat format_;
  bool mipChain_;
  int32_t applied_ = 0;
};

}  // namespace engine
