#pragma once
// Full-screen drawing on the software device: a blit draws a source picture over a whole target
// through a material, whose shader is a software pass chosen by the shader's name and the pass
// number and which reads the material's properties and keywords. Passes are registered by the
// code that owns the shader; an unknown shader copies, with one warning per name.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/render/Material.h"
#include "engine/render/PixelLanes.h"
#include "engine/render/Texture2D.h"

namespace engine {

// What one pass draws with. The source may be null (a pass that only reads the material).
struct BlitPass {
  const PixelBuffer* source = nullptr;
  PixelBuffer* target = nullptr;
  const Material* material = nullptr;
  int32_t pass = 0;
};

class Graphics {
 public:
  using PassFunction = std::function<void(const BlitPass&)>;

  // Draws the source over the whole target through the material's shader pass; without a material
  // a plain copy. With clear the target is cleared to transparent black first. Nothing is filled
  // in a frame whose pixels nobody reads (see RenderPipeline::drawingPixels).
  static void Blit(const PixelBuffer* source, PixelBuffer& target, const Material* material = nullptr,
                   int32_t pass = 0, bool clear = false);
  static void Blit(RenderTexture* source, RenderTexture* target, const Material* material = nullptr,
                   int32_t pass = 0, bool clear = false);

  // Registers the software passes of a shader by its name (a later registration replaces one).
  static void RegisterShader(const std::string& shaderName, PassFunction passes);
  static bool HasShader(const std::string& shaderName);

  // Bilinear sample of a picture at (u, v) in 0..1, clamped at the edges; transparent black for
  // an empty picture.
  static Color Sample(const PixelBuffer& source, float u, float v);
  // The same read in two halves, for passes that find each column's and row's texels once: where
  // a coordinate falls on an axis of `size` (> 0) texels, and the mix of the four texels between
  // two rows of the picture (row0 and row1 from the row's axis) at a column, in 0..1.
  static SampleAxis SampleAxisAt(float coord, int32_t size) {
    const float f = std::clamp(coord * static_cast<float>(size) - 0.5f, 0.0f, static_cast<float>(size - 1));
    SampleAxis a;
    a.i0 = static_cast<int32_t>(f);
    a.i1 = std::min(a.i0 + 1, size - 1);
    a.t = f - static_cast<float>(a.i0);
    return a;
  }
  static lanes::F4 SampleTexels(const Color32* row0, const Color32* row1, const SampleAxis& column, float rowT) {
    return lanes::Bilinear(row0, row1, column, rowT);
  }
  // The source stretched over the target, each pixel's colour passed through the function.
  static void ForEachTargetPixel(const BlitPass& p, const std::function<Color(Color source, float u, float v)>& shade);
  // The source stretched over the target as it is, upside down with flipVertical.
  static void Copy(const BlitPass& p, bool flipVertical);
  // Source over destination with the source's alpha.
  static Color32 BlendOver(Color32 dst, const Color& src) { return lanes::BlendOver(dst, lanes::Of(src)); }
  // Blits drawn with pixels since start-up (a test reads it to see a frame filled nothing).
  static int64_t pixelBlitCount();
};

}  // namespace engine
