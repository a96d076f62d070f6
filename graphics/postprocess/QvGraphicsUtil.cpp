/*
 * Draws textures over a whole render target, with every route ending in engine::Graphics::Blit.
 * The two shorter Blit overloads fill in arguments and take the custom path of the full one, while
 * the quad draw goes straight to the engine. They share one copy material, whose flip keyword is
 * on only for the length of a draw.
 */
#include "graphics/postprocess/QvGraphicsUtil.h"

#include "engine/render/Graphics.h"

namespace {

constexpr const char* kQvJustCopyBlitShader = "Hidden/QvJustCopyBlit";

// The copy: the source as it is, or upside down under "FlipVertical".
void QvJustCopyBlitPasses(const engine::BlitPass& p) {
  engine::Graphics::Copy(p, p.material && p.material->IsKeywordEnabled("FlipVertical"));
}

}  // namespace

const std::shared_ptr<engine::Material>& QvGraphicsUtil::internalBlitCopyMat() {
  // The shader is registered before the material names it, and both happen once, on the first
  // call.
  static const std::shared_ptr<engine::Material> mat = [] {
    engine::Graphics::RegisterShader(kQvJustCopyBlitShader, &QvJustCopyBlitPasses);
    auto m = std::make_shared<engine::Material>("QvJustCopyBlit");
    m->shaderName(kQvJustCopyBlitShader);
    return m;
  }();
  return mat;
}

void QvGraphicsUtil::Blit(engine::RenderTexture* input, engine::RenderTexture* target, engine::Material* mat, int32_t passNum,
                          bool flipY, bool useCustomBlitMethod, bool insertClearInCustomBlitMethod) {
  if (!useCustomBlitMethod) {
    // On this path flipY and the clear flag are not used, and a null mat is passed on as it is.
    engine::Graphics::Blit(input, target, mat, passNum, false);
    return;
  }
  if (engine::RenderTexture::active() != target) engine::RenderTexture::active(target);
  engine::Material* copy = internalBlitCopyMat().get();
  if (flipY) copy->EnableKeyword("FlipVertical");
  engine::Graphics::Blit(input, target, mat ? mat : copy, passNum, insertClearInCustomBlitMethod);
  // The material is shared, so a keyword left on would turn the next plain copy upside down.
  if (flipY) copy->DisableKeyword("FlipVertical");
}

void QvGraphicsUtil::Blit(engine::RenderTexture* input, engine::RenderTexture* dest, bool flipY) {
  Blit(input, dest, internalBlitCopyMat().get(), 0, flipY, true, true);
}

void QvGraphicsUtil::Blit(engine::RenderTexture* input, engine::Material* mat, int32_t passNum) {
  Blit(input, engine::RenderTexture::active(), mat, passNum, false, true, true);
}

void QvGraphicsUtil::JustDrawFullScreenQuadAtCurrentRenderTarget(engine::RenderTexture* input, engine::Material* mat,
                                                                 int32_t passNum) {
  engine::Graphics::Blit(input, engine::RenderTexture::active(), mat, passNum, false);
}
