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

void GraphicsCopyPass(const BlitPass& p) {
  Graphics::ForEachTargetPixel(p, [](Color c, float, float) { return c; });
}

}  // namespace

Color Graphics::Sample(const PixelBuffer& src, float u, float v) {
  const int32_t w = src.width(), h = src.height();
  if (w <= 0 || h <= 0) return Color::clear();
  const float fx = std::clamp(u * static_cast<float>(w) - 0.5f, 0.0f, static_cast<float>(w - 1));
  const float fy = std::clamp(v * static_cast<float>(h) - 0.5f, 0.0f, static_cast<float>(h - 1));
  const int32_t x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
  const int32_t x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  const auto& px = src.pixels();
  const Color32 a = px[static_cast<size_t>(y0) * w + x0], b = px[static_cast<size_t>(y0) * w + x1];
  const Color32 c = px[static_cast<size_t>(y1) * w + x0], d = px[static_cast<size_t>(y1) * w + x1];
  const auto mix = [&](uint8_t pa, uint8_t pb, uint8_t pc, uint8_t pd) {
    const float top = pa + (pb - pa) * tx, bottom = pc + (pd - pc) * tx;
    return (top + (bottom - top) * ty) / 255.0f;
  };
  return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

void Graphics::ForEachTargetPixel(const BlitPass& p, const std::function<Color(Color, float, float)>& shade) {
  if (!p.target) return;
  PixelBuffer& t = *p.target;
  const int32_t w = t.width(), h = t.height();
  if (w <= 0 || h <= 0) return;
  const bool same = p.source && p.source->width() == w && p.source->height() == h;
  for (int32_t y = 0; y < h; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    for (int32_t x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
      Color c = Color::clear();
      if (p.source) c = same ? p.source->Get(x, y).ToColor() : Sample(*p.source, u, v);
      t.Set(x, y, Color32::From(shade(c, u, v)));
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
