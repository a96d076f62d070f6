/*
 * Holds the pixels of textures, render targets and the screen, taking memory for them as late as
 * it can. A PixelBuffer starts as a size only: with no source it reads as transparent black, and
 * with one the first read fills it. Render textures and 2D textures each wrap such a buffer.
 * Temporary render textures come from a pool that GetTemporary searches and ReleaseTemporary hands
 * back to, giving up pixel memory on the way. The active target is shared state: ReadPixels copies
 * from it, or from the screen buffer when there is none.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/ResetRegistry.h"
#include "engine/render/MeshRasterizer.h"
#include "engine/render/PixelLanes.h"

#include "engine/app/Screen.h"

namespace engine {
namespace {
RenderTexture*& Active() {
  static RenderTexture* active = nullptr;
  return active;
}
}  // namespace

// All four channels at once, without a branch (mixed see-through pixels made the branches a
// guess in every per-pixel loop).
Color32 Color32::From(const Color& c) { return lanes::ToBytes(lanes::Of(c)); }
Color Color32::ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

PixelBuffer::PixelBuffer(int32_t width, int32_t height) { Resize(width, height); }

// Negative sides become 0. The old picture and any pending source are dropped, even when the size
// stays the same.
void PixelBuffer::Resize(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  Release();
}

void PixelBuffer::Release() {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<Color32>().swap(pixels_);
  source_.reset();
}

// Only stores the source. Any earlier picture goes at once, and the new one is made when something
// needs its pixels.
void PixelBuffer::FillWhenRead(std::shared_ptr<const PixelSource> source) {
  Release();
  source_ = std::move(source);
}

void PixelBuffer::Hold() const {
  // Cleared first, so pixels the source leaves unwritten are transparent black.
  pixels_.assign(Count(), Color32{});
  if (source_) {
    // Taken first: a source is used once, and what it fills is the picture from then on.
    const std::shared_ptr<const PixelSource> source = std::move(source_);
    source_.reset();
    source->Fill(pixels_.data(), pixels_.size());
  }
}

Color32 PixelBuffer::Get(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // A picture with neither memory nor source answers transparent black without allocating.
  if (!held()) {
    if (!source_) return {};
    Hold();
  }
  // Widened before the multiplication, so the index of a large picture does not overflow 32 bits.
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void PixelBuffer::Set(int32_t x, int32_t y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  data()[static_cast<size_t>(y) * width_ + x] = c;
}

void PixelBuffer::Fill(Color32 c) {
  // Every pixel is written: what a source would give is never read.
  source_.reset();
  // Transparent black is what a picture without memory shows already.
  if (!held() && c == Color32{}) return;
  // The source is already gone here, so Hold only allocates.
  if (!held()) Hold();
  std::fill(pixels_.begin(), pixels_.end(), c);
}

// Copies only between buffers of equal size, and returns false without touching either when the
// sizes differ.
bool PixelBuffer::CopyFrom(const PixelBuffer& source, bool flipVertical) {
  if (source.width_ != width_ || source.height_ != height_) return false;
  // Must come before this buffer's source is dropped: when a buffer is copied onto itself the two
  // are the same, and its picture would be lost.
  if (!source.held() && source.source_) source.Hold();
  source_.reset();
  if (&source == this) {
    // Flips in place by swapping rows from the outside in. With height 3, row 0 swaps with row 2
    // and row 1 stays.
    if (flipVertical && held())
      for (int32_t y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_,
                         pixels_.begin() + static_cast<ptrdiff_t>(y + 1) * width_,
                         pixels_.begin() + static_cast<ptrdiff_t>(height_ - 1 - y) * width_);
    return true;
  }
  // A picture without memory is all transparent black, upside down or not.
  if (!source.held()) {
    Release();
    return true;
  }
  if (!flipVertical) {
    pixels_ = source.pixels_;
    return true;
  }
  Color32* out = data();
  for (int32_t y = 0; y < height_; ++y)
    std::copy_n(source.pixels_.begin() + static_cast<ptrdiff_t>(height_ - 1 - y) * width_, width_,
                out + static_cast<ptrdiff_t>(y) * width_);
  return true;
}

// Clears the active target if it is this one, so the shared pointer does not outlive the texture.
RenderTexture::~RenderTexture() {
  if (Active() == this) Active() = nullptr;
}
RenderTexture* RenderTexture::active() { return Active(); }
void RenderTexture::active(RenderTexture* target) { Active() = target; }

namespace {
struct PoolEntry {
  std::unique_ptr<RenderTexture> texture;
  bool inUse = false;
};
// Owns the temporaries. Each sits behind its own pointer, so those handed out stay valid when the
// vector grows or moves its entries.
std::vector<PoolEntry>& Pool() {
  static std::vector<PoolEntry> pool;
  return pool;
}
// Free textures kept for reuse beyond this many are dropped, so the pool cannot grow per frame.
constexpr size_t kMaxFreeTemporaries = 16;
}  // namespace

namespace {
// Brings a request to one canonical form, so that equal needs compare equal in the pool. Sides are
// at least 1, and depth bits round up to 16, 24 or 32: 20 becomes 24, and 40 is capped at 32.
RenderTextureDescriptor Normalised(RenderTextureDescriptor d) {
  d.width = std::max(d.width, 1);
  d.height = std::max(d.height, 1);
  if (d.depthBufferBits <= 0) d.depthBufferBits = 0;
  else if (d.depthBufferBits <= 16) d.depthBufferBits = 16;
  else if (d.depthBufferBits <= 24) d.depthBufferBits = 24;
  else d.depthBufferBits = 32;
  // Sample counts other than 2, 4 and 8 mean no multisampling: 3 becomes 1.
  if (d.msaaSamples != 2 && d.msaaSamples != 4 && d.msaaSamples != 8) d.msaaSamples = 1;
  if (d.colorFormat == RenderTextureFormat::Default) d.colorFormat = RenderTextureFormat::ARGB32;
  return d;
}
}  // namespace

RenderTexture::RenderTexture(int32_t width, int32_t height) : buffer_(width, height) {
  RenderTextureDescriptor d;
  d.width = width;
  d.height = height;
  descriptor_ = Normalised(d);
}

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : descriptor_(Normalised(descriptor)) {
  // The depth plane is sized when a camera first draws into it.
  if (descriptor_.colorFormat == RenderTextureFormat::Depth) depthPlane_ = std::make_unique<DepthBuffer>();
  else buffer_.Resize(descriptor_.width, descriptor_.height);
}

void RenderTexture::DiscardContents(bool discardColor, bool discardDepth) {
  if (discardColor) buffer_.Fill(Color32{});
  if (discardDepth) ++depthDiscards_;
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height) {
  RenderTextureDescriptor d;
  d.width = width;
  d.height = height;
  return GetTemporary(d);
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
                                           RenderTextureReadWrite readWrite, int32_t antiAliasing,
                                           RenderTextureMemoryless memorylessMode) {
  RenderTextureDescriptor d;
  d.width = width;
  d.height = height;
  d.depthBufferBits = depthBuffer;
  d.colorFormat = format;
  d.readWrite = readWrite;
  d.msaaSamples = antiAliasing;
  d.memoryless = memorylessMode;
  return GetTemporary(d);
}

// Reuses the first free texture whose normalised descriptor matches, or adds one. The pool keeps
// ownership, so callers give the pointer back through ReleaseTemporary and do not delete it.
RenderTexture* RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor) {
  const RenderTextureDescriptor wanted = Normalised(descriptor);
  for (PoolEntry& e : Pool()) {
    if (e.inUse || !(e.texture->descriptor() == wanted)) continue;
    e.inUse = true;
    // Settings left by the previous user are put back to fixed values; the pixels were already
    // dropped on release.
    e.texture->name(std::string());
    e.texture->filterMode(FilterMode::Bilinear);
    e.texture->wrapMode(TextureWrapMode::Repeat);
    return e.texture.get();
  }
  Pool().push_back({std::make_unique<RenderTexture>(wanted), true});
  return Pool().back().texture.get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  if (!texture) return;
  auto& pool = Pool();
  for (PoolEntry& e : pool) {
    // A texture that is not from the pool, or is already free, matches no entry and is left alone.
    if (e.texture.get() != texture || !e.inUse) continue;
    e.inUse = false;
    // What a temporary held is not kept for its next user: the pool keeps the texture, not its
    // memory, so the frames between two pictures hold none.
    e.texture->buffer_.Release();
    if (Active() == texture) Active() = nullptr;
    break;
  }
  size_t free = 0;
  for (const PoolEntry& e : pool) free += e.inUse ? 0 : 1;
  // Drops free entries from the front until 16 are left: with 18 free, the first two go. The index
  // moves on only past entries in use, since an erase shifts the next one into place. The texture
  // just released may be among those dropped, so its pointer must not be used afterwards.
  for (size_t i = 0; i < pool.size() && free > kMaxFreeTemporaries;) {
    if (!pool[i].inUse) {
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
      --free;
    } else {
      ++i;
    }
  }
}

int32_t RenderTexture::temporaryCount() {
  int32_t n = 0;
  for (const PoolEntry& e : Pool()) n += e.inUse ? 1 : 0;
  return n;
}

// Destroys the textures still in use too, so pointers from GetTemporary are invalid after it.
void RenderTexture::ResetPoolForTests() { Pool().clear(); }

namespace {
const ResetRegistry::Registration kReset_RenderTexturePool{"engine.RenderTexture.pool", &RenderTexture::ResetPoolForTests};
}  // namespace

// Compares sizes on each call, so a change of screen size takes effect at the next use and
// discards the old picture.
PixelBuffer& ScreenBuffer::Get() {
  static PixelBuffer buffer;
  if (buffer.width() != Screen::width() || buffer.height() != Screen::height()) {
    buffer.Resize(Screen::width(), Screen::height());
  }
  return buffer;
}

void ScreenBuffer::Clear(const Color& c) { Get().Fill(Color32::From(c)); }

Texture2D::Texture2D(int32_t width, int32_t height, TextureFormat format, bool mipChain)
    : pixels_(width, height), format_(format), mipChain_(mipChain) {
  // A new texture is opaque black in a format without alpha.
  if (format_ == TextureFormat::RGB24) pixels_.Fill({0, 0, 0, 255});
}

Color Texture2D::GetPixel(int32_t x, int32_t y) const { return pixels_.Get(x, y).ToColor(); }

void Texture2D::SetPixel(int32_t x, int32_t y, const Color& c) {
  Color32 p = Color32::From(c);
  // An RGB24 texture keeps alpha at 255 in storage. SetPixels32 and ReadPixels do the same, and a
  // new way of writing pixels would have to as well.
  if (format_ == TextureFormat::RGB24) p.a = 255;
  pixels_.Set(x, y, p);
}

void Texture2D::SetPixels32(const Color32* pixels, size_t count) {
  // The count must match the whole texture, 8 for a 4 by 2 one; otherwise nothing is written.
  if (!pixels || count != pixels_.pixels().size()) return;
  Color32* out = pixels_.data();
  std::copy(pixels, pixels + count, out);
  if (format_ == TextureFormat::RGB24)
    for (size_t i = 0; i < count; ++i) out[i].a = 255;
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  out.reserve(pixels_.pixels().size());
  for (const auto& p : pixels_.pixels()) out.push_back(p.ToColor());
  return out;
}

// Copies a rectangle of the active target or the screen to (destX, destY), with fractions of the
// rectangle cut off towards zero.
void Texture2D::ReadPixels(const Rect& source, int32_t destX, int32_t destY) {
  const PixelBuffer& from = RenderTexture::active() ? RenderTexture::active()->buffer() : ScreenBuffer::Get();
  const int32_t sx = static_cast<int32_t>(source.x), sy = static_cast<int32_t>(source.y);
  const int32_t w = static_cast<int32_t>(source.width), h = static_cast<int32_t>(source.height);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Pixels outside the source leave the destination as it was. With source x -1 and width 3,
      // column 0 is skipped and columns 1 and 2 read source columns 0 and 1. Set ignores those
      // that fall outside this texture.
      if (sx + x < 0 || sy + y < 0 || sx + x >= from.width() || sy + y >= from.height()) continue;
      Color32 p = from.Get(sx + x, sy + y);
      if (format_ == TextureFormat::RGB24) p.a = 255;
      pixels_.Set(destX + x, destY + y, p);
    }
  }
}

// Pixel writes are already in the buffer when made, so this only counts the calls.
void Texture2D::Apply() { ++applied_; }

}  // namespace engine
