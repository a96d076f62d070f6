#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Debug.h"
#include "engine/render/RenderPipeline.h"

namespace engine {
namespace {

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

namespace {

// Where a coordinate falls between two texels of one axis of a picture, as the bilinear read
// takes it: the two texels (edges clamped) and how far towards the second.
struct SampleAxis {
  int32_t i0 = 0, i1 = 0;
  float t = 0.0f;
};

SampleAxis AxisAt(float coord, int32_t size) {
  const float f = std::clamp(coord * static_cast<float>(size) - 0.5f, 0.0f, static_cast<float>(size - 1));
  SampleAxis a;
  a.i0 = static_cast<int32_t>(f);
  a.i1 = std::min(a.i0 + 1, size - 1);
  a.t = f - static_cast<float>(a.i0);
  return a;
}

Color SampleAt(const PixelBuffer& src, const SampleAxis& ax, const SampleAxis& ay) {
  const int32_t w = src.width();
  const auto& px = src.pixels();
  const Color32 a = px[static_cast<size_t>(ay.i0) * w + ax.i0], b = px[static_cast<size_t>(ay.i0) * w + ax.i1];
  const Color32 c = px[static_cast<size_t>(ay.i1) * w + ax.i0], d = px[static_cast<size_t>(ay.i1) * w + ax.i1];
  const float tx = ax.t, ty = ay.t;
  const auto mix = [&](uint8_t pa, uint8_t pb, uint8_t pc, uint8_t pd) {
    const float top = pa + (pb - pa) * tx, bottom = pc + (pd - pc) * tx;
    return (top + (bottom - top) * ty) / 255.0f;
  };
  return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

}  // namespace

Color Graphics::Sample(const PixelBuffer& src, float u, float v) {
  const int32_t w = src.width(), h = src.height();
  if (w <= 0 || h <= 0) return Color::clear();
  return SampleAt(src, AxisAt(u, w), AxisAt(v, h));
}

void Graphics::Copy(const BlitPass& p, bool flipVertical) {
  if (!p.target) return;
  // A picture of the target's size is copied as it stands: the per-pixel path would give the same
  // bytes at many times the cost, and the post-process copies a whole frame this way.
  if (p.source && p.target->CopyFrom(*p.source, flipVertical)) return;
  if (!flipVertical || !p.source) {
    ForEachTargetPixel(p, [](Color c, float, float) { return c; });
    return;
  }
  const PixelBuffer* src = p.source;
  ForEachTargetPixel(p, [src](Color, float u, float v) { return Sample(*src, u, 1.0f - v); });
}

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
    if (sampled) columns[x] = AxisAt(us[x], src->width());
  }
  for (int32_t y = 0; y < h; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    const SampleAxis row = sampled ? AxisAt(v, src->height()) : SampleAxis{};
    const Color32* same_row = same ? src->pixels().data() + static_cast<size_t>(y) * w : nullptr;
    Color32* out = t.data() + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      Color c = Color::clear();
      if (same) c = same_row[x].ToColor();
      else if (sampled) c = SampleAt(*src, columns[x], row);
      out[x] = Color32::From(shade(c, us[x], v));
    }
  }
}

Color32 Graphics::BlendOver(Color32 dst, const Color& src) {
  const float a = std::clamp(src.a, 0.0f, 1.0f);
  const Color d = dst.ToColor();
  return Color32::From(Color(src.r * a + d.r * (1.0f - a), src.g * a + d.g * (1.0f - a), src.b * a + d.b * (1.0f - a),
                             a + d.a * (1.0f - a)));
}

void Graphics::Blit(const PixelBuffer* source, PixelBuffer& target, const Material* material, int32_t pass, bool clear) {
  if (!RenderPipeline::drawingPixels()) return;
  ++g_graphicsPixelBlits;
  if (clear) target.Fill(Color32{});
  BlitPass p{source, &target, material, pass};
  const std::string shader = material ? material->shaderName() : std::string();
  if (shader.empty()) {
    GraphicsCopyPass(p);
    return;
  }
  auto it = GraphicsShaderPasses().find(shader);
  if (it == GraphicsShaderPasses().end()) {
    if (GraphicsWarnedShaders().insert(shader).second) Debug::LogWarning("Shader " + shader + " has no software pass; copying instead");
    GraphicsCopyPass(p);
    return;
  }
  it->second(p);
}

void Graphics::Blit(RenderTexture* source, RenderTexture* target, const Material* material, int32_t pass, bool clear) {
  PixelBuffer& t = target ? target->buffer() : ScreenBuffer::Get();
  Blit(source ? &source->buffer() : nullptr, t, material, pass, clear);
}

void Graphics::RegisterShader(const std::string& shaderName, PassFunction passes) { GraphicsShaderPasses()[shaderName] = std::move(passes); }
bool Graphics::HasShader(const std::string& shaderName) { return GraphicsShaderPasses().count(shaderName) != 0; }
int64_t Graphics::pixelBlitCount() { return g_graphicsPixelBlits; }

}  // namespace engine
