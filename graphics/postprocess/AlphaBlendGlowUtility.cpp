/*
 * Blurs a bloom buffer on the CPU by drawing it back and forth between the caller's final buffer
 * and a smaller pooled temporary. BlurRawBloomBuffer registers the pixel routine, makes the
 * material once, and then changes that material's offset before each draw. The routine reads its
 * offset and weight from the material, so each value must be set before the Blit that uses it.
 */
#include "graphics/postprocess/AlphaBlendGlowUtility.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"

CLIENT_REGISTER_COMPONENT(AlphaBlendGlowUtility);

void AlphaBlendGlowUtility::RegisterBlurShader() {
  // The static's initializer runs once per process, so later calls cost nothing and the shader is
  // registered a single time.
  static const bool registered = [] {
    engine::Graphics::RegisterShader(kBlurShader, [](const engine::BlitPass& p) {
      if (!p.source || !p.target || !p.material) return;
      const engine::PixelBuffer& src = *p.source;
      engine::PixelBuffer& t = *p.target;
      if (src.width() <= 0 || src.height() <= 0 || t.width() <= 0 || t.height() <= 0) return;
      const float reach = p.material->GetFloat("_HighlightingBlurOffset");
      const float weight = p.material->GetFloat("_Intensity");
      // The offset is in source texels and sampling is in 0..1, so it is divided by the source's
      // size, not the target's. An offset of 1.5 on a source 16 wide moves each read by 0.09375.
      const float du = reach / static_cast<float>(src.width()), dv = reach / static_cast<float>(src.height());
      for (int32_t y = 0; y < t.height(); ++y) {
        // The half addresses the pixel's centre. Without it the picture would drift a little with
        // every draw between the two sizes.
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(t.height());
        engine::Color32* out = t.data() + static_cast<size_t>(y) * static_cast<size_t>(t.width());
        for (int32_t x = 0; x < t.width(); ++x) {
          const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t.width());
          const engine::Color a = engine::Graphics::Sample(src, u - du, v - dv), b = engine::Graphics::Sample(src, u + du, v - dv);
          const engine::Color c = engine::Graphics::Sample(src, u - du, v + dv), d = engine::Graphics::Sample(src, u + du, v + dv);
          // The weight multiplies the sum of the four reads, so 0.25 gives their mean and keeps
          // the overall brightness, alpha included.
          out[x] = engine::Color32::From(engine::Color((a.r + b.r + c.r + d.r) * weight, (a.g + b.g + c.g + d.g) * weight,
                                                       (a.b + b.b + c.b + d.b) * weight, (a.a + b.a + c.a + d.a) * weight));
        }
      }
    });
    return true;
  }();
  (void)registered;
}

engine::RenderTexture* AlphaBlendGlowUtility::BlurRawBloomBuffer(engine::RenderTexture* raw, engine::RenderTexture* final) {
  if (!raw || !final) return final;
  RegisterBlurShader();
  // The shader name is read only here. Changing the field after the first blur has no effect on
  // the material already made.
  if (!blurMaterial_) {
    blurMaterial_ = std::make_shared<engine::Material>("AlphaBlendGlowBlur");
    blurMaterial_->shaderName(alphaBlendGlowBlurShader);
  }
  // A shift of 31 or more (or a negative one) would leave no texture: kept within the sides.
  const int32_t shift = std::clamp(downSample, 0, 30);
  // 16-bit colour with alpha where the device draws it: the glow needs little precision.
  const engine::RenderTextureFormat format = engine::GraphicsDevice::SupportsRenderTextureFormat(engine::RenderTextureFormat::ARGB4444)
                                                 ? engine::RenderTextureFormat::ARGB4444
                                                 : engine::RenderTextureFormat::Default;
  // With the default shift of 2, a 64 × 32 raw buffer gets a 16 × 8 temporary.
  engine::RenderTexture* temp = engine::RenderTexture::GetTemporary(raw->width() >> shift, raw->height() >> shift, 0, format);
  if (temp) temp->name("tempBloomRTB");
  blurMaterial_->SetFloat("_Intensity", 0.25f);
  // The rounds read from the final buffer, so it must hold the raw picture first. With no rounds
  // this plain copy is the result.
  engine::Graphics::Blit(raw, final, nullptr, 0, false);
  for (int32_t i = 0; i < kawasePingPongBlurIteration; ++i) {
    // Each round draws the whole temporary again: what it held need not be kept.
    if (temp) temp->DiscardContents(true, true);
    // The reach grows by one texel per draw: with a pixelOffset of 1, round 0 reads at 1.5 and
    // then 2.5, round 1 at 3.5 and then 4.5.
    blurMaterial_->SetFloat("_HighlightingBlurOffset", pixelOffset + 0.5f + 2.0f * static_cast<float>(i));
    engine::Graphics::Blit(final, temp, blurMaterial_.get(), 0, false);
    // The draw above was the last to need the final buffer's contents, and the next one overwrites
    // all of it.
    final->DiscardContents(true, true);
    blurMaterial_->SetFloat("_HighlightingBlurOffset", pixelOffset + 1.5f + 2.0f * static_cast<float>(i));
    engine::Graphics::Blit(temp, final, blurMaterial_.get(), 0, false);
  }
  engine::RenderTexture::ReleaseTemporary(temp);
  return final;
}
