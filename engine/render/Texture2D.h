#pragma once
// Textures and render targets as pixel buffers. The screen's back buffer holds what the cameras
// drew in the last frame whose picture was read (or what it was last cleared to), plus whatever a
// test wrote. Rows are stored from the bottom up, as the screen's coordinates run.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class DepthBuffer;

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend constexpr bool operator==(const Color32&, const Color32&) = default;
  static Color32 From(const Color& c);
  Color ToColor() const;
};

enum class TextureFormat : int32_t { RGB24 = 3, RGBA32 = 4 };

// Where a picture's pixels come from when they are first needed (a picture kept encoded until
// it is drawn or read). Fill writes every pixel, row by row from the bottom.
class PixelSource {
 public:
  virtual ~PixelSource() = default;
  virtual void Fill(Color32* out, size_t count) const = 0;
};

// A picture keeps its pixels in memory only from the first time they are written or read whole:
// until then, and again after Release, every pixel is transparent black, or what its source
// gives when it has one. Render targets that the frames without pixels hand around hold no
// memory that way, and pictures that no drawn frame shows are never decoded.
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
  // Gives the memory back; the size stays and every pixel reads as transparent black.
  void Release();
  // The pixels come from the source the first time they are read or written; until then the
  // buffer holds no memory for them.
  void FillWhenRead(std::shared_ptr<const PixelSource> source);
  // Whether the pixels are held in memory now.
  bool held() const { return pixels_.size() == Count(); }
  const std::vector<Color32>& pixels() const {
    if (!held()) Hold();
    return pixels_;
  }
  // Row-major from the bottom row, for passes that write every pixel in order.
  Color32* data() {
    if (!held()) Hold();
    return pixels_.data();
  }

 private:
  size_t Count() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_); }
  // Makes the memory for the pixels, all transparent black.
  void Hold() const;

  int32_t width_ = 0;
  int32_t height_ = 0;
  mutable std::vector<Color32> pixels_;
  mutable std::shared_ptr<const PixelSource> source_;
};

// The colour formats a render texture may be asked for. Default is the device's usual 32-bit
// colour; RGB565 is 16-bit colour without alpha, ARGB4444 16-bit colour with it; RGB111110Float is
// floating colour in 32 bits.
enum class RenderTextureFormat : int32_t { ARGB32 = 0, Depth = 1, RGB565 = 4, ARGB4444 = 5, Default = 7, RGB111110Float = 22 };
enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int32_t { Repeat = 0, Clamp = 1 };
enum class RenderTextureReadWrite : int32_t { Default = 0, Linear = 1, sRGB = 2 };
// Buffers of a render texture that live only on the tile of a tiled device, never in memory.
enum class RenderTextureMemoryless : int32_t { None = 0, Color = 1, Depth = 2, MSAA = 4 };

// How a render texture is asked for. The software device draws every colour picture in 32-bit
// colour, with a depth buffer of its own and one sample a pixel; a depth-format texture keeps only
// its depth, as floats. Depth bits, format, samples and memoryless storage are kept as the
// texture's state, so that the code that asked can be checked.
struct RenderTextureDescriptor {
  int32_t width = 1;
  int32_t height = 1;
  int32_t depthBufferBits = 0;
  RenderTextureFormat colorFormat = RenderTextureFormat::Default;
  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default;
  int32_t msaaSamples = 1;
  RenderTextureMemoryless memoryless = RenderTextureMemoryless::None;
  friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

class RenderTexture {
 public:
  RenderTexture(int32_t width, int32_t height);
  // Depth bits other than 0, 16, 24 and 32 are taken as the next of these; samples other than 1,
  // 2, 4 and 8 as 1; the default format as ARGB32.
  explicit RenderTexture(const RenderTextureDescriptor& descriptor);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int32_t width() const { return depthPlane_ ? descriptor_.width : buffer_.width(); }
  int32_t height() const { return depthPlane_ ? descriptor_.height : buffer_.height(); }
  // The colour pixels; a depth-format texture keeps none (an empty picture).
  PixelBuffer& buffer() { return buffer_; }
  const PixelBuffer& buffer() const { return buffer_; }
  // What a depth-format texture draws into, of its size once a camera has drawn into it; null for
  // a colour texture.
  DepthBuffer* depthPlane() { return depthPlane_.get(); }
  const DepthBuffer* depthPlane() const { return depthPlane_.get(); }

  // The render target that reads and draws go to; null is the screen.
  static RenderTexture* active();
  static void active(RenderTexture* target);

  // Textures of one frame from the engine's pool: a released one serves the next ask of its size.
  // Sides below one pixel are taken as one.
  static RenderTexture* GetTemporary(int32_t width, int32_t height);
  // A temporary as described; a released one serves an ask of the same description.
  static RenderTexture* GetTemporary(const RenderTextureDescriptor& descriptor);
  static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                     RenderTextureFormat format = RenderTextureFormat::Default,
                                     RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default,
                                     int32_t antiAliasing = 1,
                                     RenderTextureMemoryless memorylessMode = RenderTextureMemoryless::None);
  // The texture as it was made (its values normalised, see the constructor).
  const RenderTextureDescriptor& descriptor() const { return descriptor_; }
  int32_t depth() const { return descriptor_.depthBufferBits; }
  RenderTextureFormat format() const { return descriptor_.colorFormat; }
  int32_t antiAliasing() const { return descriptor_.msaaSamples; }
  RenderTextureMemoryless memorylessMode() const { return descriptor_.memoryless; }
  const std::string& name() const { return name_; }
  void name(std::string value) { name_ = std::move(value); }
  // How the texture is read when it is drawn from: kept as its state (the software passes read
  // bilinearly and clamp at the edges); a temporary is handed out bilinear and repeating.
  FilterMode filterMode() const { return filterMode_; }
  void filterMode(FilterMode value) { filterMode_ = value; }
  TextureWrapMode wrapMode() const { return wrapMode_; }
  void wrapMode(TextureWrapMode value) { wrapMode_ = value; }
  // Tells the device the contents are no longer needed: a discarded colour buffer reads as
  // transparent black; the software device's depth lives only while a picture is drawn, so a
  // discarded depth buffer only counts.
  void DiscardContents(bool discardColor, bool discardDepth);
  int32_t depthDiscards() const { return depthDiscards_; }
  // Gives a temporary back to the pool, without its pixels (its next user finds it transparent
  // black); null, or a texture that is not a live temporary, is ignored.
  static void ReleaseTemporary(RenderTexture* texture);
  // Temporaries handed out and not released yet.
  static int32_t temporaryCount();
  // Drops the whole pool (between tests).
  static void ResetPoolForTests();

 private:
  PixelBuffer buffer_;
  std::unique_ptr<DepthBuffer> depthPlane_;
  RenderTextureDescriptor descriptor_;
  std::string name_;
  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  int32_t depthDiscards_ = 0;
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
  // Every pixel from the source, the first time any pixel is read or written.
  void SetPixelsWhenRead(std::shared_ptr<const PixelSource> source) { pixels_.FillWhenRead(std::move(source)); }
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
