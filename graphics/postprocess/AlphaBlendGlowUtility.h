#pragma once
// A ping-pong blur of a bloom buffer: the raw buffer copied into the final one, then blurred back
// and forth through a smaller temporary, each round reading farther apart (a Kawase blur). Its
// shader's pass 0 is a software pass: the mean of four diagonal reads "_HighlightingBlurOffset"
// source texels away, each weighted by "_Intensity".
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"

namespace engine {
class RenderTexture;
}

class AlphaBlendGlowUtility : public engine::MonoBehaviour {
 public:
  static constexpr const char* kBlurShader = "Hidden/AlphaBlendGlowBlur";

  std::string alphaBlendGlowBlurShader = kBlurShader;
  int32_t kawasePingPongBlurIteration = 1;
  int32_t downSample = 2;
  float pixelOffset = 1.0f;

  // Blurs the raw buffer into the final one (both the caller's) and returns the final one; null
  // without both. The temporary is released before it returns.
  engine::RenderTexture* BlurRawBloomBuffer(engine::RenderTexture* raw, engine::RenderTexture* final);
  // The material, made from the shader on first use.
  const engine::Material* blurMaterial() const { return blurMaterial_.get(); }

  static void RegisterBlurShader();

  static constexpr auto Fields() {
    using U = AlphaBlendGlowUtility;
    return record::FieldList{CLIENT_FIELD(U, alphaBlendGlowBlurShader), CLIENT_FIELD(U, kawasePingPongBlurIteration),
                             CLIENT_FIELD(U, downSample), CLIENT_FIELD(U, pixelOffset)};
  }

 private:
  std::shared_ptr<engine::Material> blurMaterial_;
};
