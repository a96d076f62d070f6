/*
 * Draws one picture over another for full-screen passes. A blit is dropped when the frame's pixels
 * are not wanted; otherwise it looks up the pass function registered under the material's shader
 * name and falls back to a copy when there is none. Copying and per-pixel shading share the same
 * bilinear sampling, with coordinates taken at pixel centres. The registry, the set of names
 * already warned about and the blit counter are shared by the whole process and are used without
 * locking.
 */
#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/render/RenderPipeline.h"

namespace engine {
namespace {

// Held inside a function so that the map is built on first use, which lets code in other files
// register shaders during static initialisation.
std::unordered_map<std::string, Graphics::PassFunction>& GraphicsShaderPasses() {
  static std::unordered_map<std::string, Graphics::PassFunction> shaders;
  return shaders;
}
std::unordered_set<std::string>& GraphicsWarnedShaders() {
  static std::unordered_set<std::string> warned;
  return warned;
}
int64_t g_graphicsPixelBlits = 0;

void GraphicsCopyPass(const BlitPass& p) { Graphics::Copy(p, false); }

}  // namespace

Color Graphics::Sample(const PixelBuffer& src, float u, float v) {
  const int32_t w = src.width(), h = src.height();
  // SampleAxisAt needs a size above 0, so an empty picture is answered before it is called.
  if (w <= 0 || h <= 0) return Color::clear();
  // For example, v = 0.5 on 4 rows gives 0.5 * 4 - 0.5 = 1.5: rows 1 and 2, mixed half and half.
  const SampleAxis row = SampleAxisAt(v, h);
  const Color32* texels = src.pixels().data();
  return lanes::ToColor(SampleTexels(texels + static_cast<size_t>(row.i0) * w, texels + static_cast<size_t>(row.i1) * w,
                                     SampleAxisAt(u, w), row.t));
}

void Graphics::Copy(const BlitPass& p, bool flipVertical) {
  if (!p.target) return;
  // A picture of the target's size is copied as it stands: the per-pixel path would give the same
  // bytes at many times the cost, and the post-process copies a whole frame this way.
  if (p.source && p.target->CopyFrom(*p.source, flipVertical)) return;
  const PixelBuffer* src = p.source;
  PixelBuffer& t = *p.target;
  const int32_t w = t.width(), h = t.height();
  if (src && src->width() > 0 && src->height() > 0 && w > 0 && h > 0) {
    // A stretched copy in one loop: each column's and row's texels found once, each pixel mixed
    // and stored as the per-pixel form mixes and stores it (the same floats, the same bytes).
    std::vector<SampleAxis> columns(static_cast<size_t>(w));
    // The half puts the coordinate at the pixel's centre. Column 1 of 4 over a source 2 wide is at
    // 0.375, which falls at 0.25 on the source: texels 0 and 1, a quarter of the way across.
    for (int32_t x = 0; x < w; ++x)
      columns[static_cast<size_t>(x)] = SampleAxisAt((static_cast<float>(x) + 0.5f) / static_cast<float>(w), src->width());
    const Color32* texels = src->pixels().data();
    for (int32_t y = 0; y < h; ++y) {
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
      // Flipping mirrors the row coordinate only: with 4 rows, target row 0 reads at 0.875 in
      // place of 0.125.
      const SampleAxis row = SampleAxisAt(flipVertical ? 1.0f - v : v, src->height());
      const Color32* r0 = texels + static_cast<size_t>(row.i0) * src->width();
      const Color32* r1 = texels + static_cast<size_t>(row.i1) * src->width();
      Color32* out = t.data() + static_cast<size_t>(y) * w;
      for (int32_t x = 0; x < w; ++x) out[x] = lanes::ToBytes(SampleTexels(r0, r1, columns[static_cast<size_t>(x)], row.t));
    }
    return;
  }
  // Here the source is null or has no pixels, or the target has none. Both calls below therefore
  // write transparent black, or nothing for an empty target.
  if (!flipVertical || !p.source) {
    ForEachTargetPixel(p, [](Color c, float, float) { return c; });
    return;
  }
  ForEachTargetPixel(p, [src](Color, float u, float v) { return Sample(*src, u, 1.0f - v); });
}

// The function gets the source's colour and the pixel centre's (u, v) and returns what is stored.
// A source of the target's size is read texel for texel, another size is sampled bilinearly, and a
// null or empty source hands over transparent black, so passes that only use the material still
// run for each pixel.
void Graphics::ForEachTargetPixel(const BlitPass& p, const std::function<Color(Color, float, float)>& shade) {
  if (!p.target) return;
  PixelBuffer& t = *p.target;
  const int32_t w = t.width(), h = t.height();
  if (w <= 0 || h <= 0) return;
  const PixelBuffer* src = p.source;
  const bool same = src && src->width() == w && src->height() == h;
  const bool sampled = src && !same && src->width() > 0 && src->height() > 0;
  // The texel pairs of each column and row are the same for every pixel of the pass: found once.
  std::vector<float> us(static_cast<size_t>(w));
  std::vector<SampleAxis> columns(sampled ? static_cast<size_t>(w) : 0);
  for (int32_t x = 0; x < w; ++x) {
    us[x] = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
    if (sampled) columns[x] = SampleAxisAt(us[x], src->width());
  }
  for (int32_t y = 0; y < h; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    const SampleAxis row = sampled ? SampleAxisAt(v, src->height()) : SampleAxis{};
    // Row pointers stay null in the modes that do not use them; the tests in the inner loop keep
    // them from being read.
    const Color32* r0 = sampled ? src->pixels().data() + static_cast<size_t>(row.i0) * src->width() : nullptr;
    const Color32* r1 = sampled ? src->pixels().data() + static_cast<size_t>(row.i1) * src->width() : nullptr;
    const Color32* same_row = same ? src->pixels().data() + static_cast<size_t>(y) * w : nullptr;
    Color32* out = t.data() + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      Color c = Color::clear();
      if (same) c = same_row[x].ToColor();
      else if (sampled) c = lanes::ToColor(SampleTexels(r0, r1, columns[x], row.t));
      out[x] = Color32::From(shade(c, us[x], v));
    }
  }
}

void Graphics::Blit(const PixelBuffer* source, PixelBuffer& target, const Material* material, int32_t pass, bool clear) {
  // Comes before the counter and the clear, so a skipped frame leaves the target as it was and the
  // count unchanged.
  if (!RenderPipeline::drawingPixels()) return;
  ++g_graphicsPixelBlits;
  // The clear happens before the pass reads its source, so a source that is also the target would
  // be read as already cleared.
  if (clear) target.Fill(Color32{});
  BlitPass p{source, &target, material, pass};
  const std::string shader = material ? material->shaderName() : std::string();
  if (shader.empty()) {
    GraphicsCopyPass(p);
    return;
  }
  auto it = GraphicsShaderPasses().find(shader);
  if (it == GraphicsShaderPasses().end()) {
    // The insert reports true only for a name not seen before, which limits the log to one warning
    // per shader while the copy still happens on each blit.
    if (GraphicsWarnedShaders().insert(shader).second) Debug::LogWarning("Shader " + shader + " has no software pass; copying instead");
    GraphicsCopyPass(p);
    return;
  }
  // The pass number is not checked here; the registered function reads it from the BlitPass and
  // chooses by it.
  it->second(p);
}

void Graphics::Blit(RenderTexture* source, RenderTexture* target, const Material* material, int32_t pass, bool clear) {
  // A null target means the screen. A null source stays null and reaches the pass that way.
  PixelBuffer& t = target ? target->buffer() : ScreenBuffer::Get();
  Blit(source ? &source->buffer() : nullptr, t, material, pass, clear);
}

void Graphics::RegisterShader(const std::string& shaderName, PassFunction passes) { GraphicsShaderPasses()[shaderName] = std::move(passes); }
bool Graphics::HasShader(const std::string& shaderName) { return GraphicsShaderPasses().count(shaderName) != 0; }
int64_t Graphics::pixelBlitCount() { return g_graphicsPixelBlits; }

}  // namespace engine
