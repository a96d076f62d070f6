#pragma once
// Full-screen drawing shared by the pause blur, the post-process framework and the bloom: blits
// through a material's pass onto a texture or the screen, optionally flipped (the software device
// has the screen's row order, so no caller needs the flip; it is kept for the material's sake).
#include <cstdint>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

class QvGraphicsUtil {
 public:
  // The plain copy material (shader "Hidden/QvJustCopyBlit"; "FlipVertical" flips it), made once.
  static const std::shared_ptr<engine::Material>& internalBlitCopyMat();

  // The input drawn over the whole target (null: the screen) through the material's pass. With
  // the custom method the target becomes the active one and is cleared first when asked.
  static void Blit(engine::RenderTexture* input, engine::RenderTexture* target, engine::Material* mat, int32_t passNum,
                   bool flipY, bool useCustomBlitMethod, bool insertClearInCustomBlitMethod);
  // A cleared copy, flipped when asked.
  static void Blit(engine::RenderTexture* input, engine::RenderTexture* dest, bool flipY);
  // Onto the active render target, cleared first.
  static void Blit(engine::RenderTexture* input, engine::Material* mat, int32_t passNum);
  // Draws the input through the material's pass over the active target without clearing it.
  static void JustDrawFullScreenQuadAtCurrentRenderTarget(engine::RenderTexture* input, engine::Material* mat, int32_t passNum);
};
