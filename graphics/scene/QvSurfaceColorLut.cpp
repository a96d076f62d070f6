#include "graphics/scene/QvSurfaceColorLut.h"

#include <cmath>
#include <map>

#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Texture3D.h"
#include "graphics/postprocess/Qv_3DLUTUtil.h"

namespace {
// The identity strips by side, made once: both managers rebuild their lookups every late frame.
const engine::Texture2D* SurfaceLutIdentityStrip(int32_t n) {
  static std::map<int32_t, std::shared_ptr<engine::Texture2D>> strips;
  auto& strip = strips[n];
  if (!strip) strip = Qv_3DLUTUtil::MakeIdentityStrip(n);
  return strip.get();
}

void SurfaceLutKeyword(const QvSurfaceColorLut::Names& names, bool on) {
  if (!names.alwaysToggleKeyword && engine::Shader::IsKeywordEnabled(names.keyword) == on) return;
  if (on) {
    engine::Shader::EnableKeyword(names.keyword);
  } else {
    engine::Shader::DisableKeyword(names.keyword);
  }
}
}  // namespace

void QvSurfaceColorLut::Evaluate(const Names& names) {
  // The software device has 3D textures, so only the strip and the share decide.
  if (!strip || usePercentage <= 0.0f) {
    strip.reset();
    converted.reset();
    if (names.texture) engine::Shader::SetGlobalTexture(names.texture, std::shared_ptr<const engine::Texture3D>());
    SurfaceLutKeyword(names, false);
    return;
  }
  const int32_t n = static_cast<int32_t>(std::floor(std::sqrt(static_cast<float>(strip->width()))));
  std::shared_ptr<engine::Texture3D> rebuilt;
  Qv_3DLUTUtil::Convert(strip.get(), rebuilt, SurfaceLutIdentityStrip(n), usePercentage);
  // An ill-sized strip is logged by the conversion; the correction stays as it was.
  if (!rebuilt) return;
  converted = std::move(rebuilt);
  engine::Shader::SetGlobalFloat(names.scale, Qv_3DLUTUtil::Calculate3DLutScale(*converted));
  engine::Shader::SetGlobalFloat(names.offset, Qv_3DLUTUtil::Calculate3DLutOffset(*converted));
  if (names.texture) engine::Shader::SetGlobalTexture(names.texture, std::shared_ptr<const engine::Texture3D>(converted));
  SurfaceLutKeyword(names, true);
}
