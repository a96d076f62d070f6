#pragma once
// Choosing where drawing goes at the level of buffers: a render texture's colour or depth buffer,
// or the screen's, set as the render target with what to do with each buffer's old contents (load
// actions) and with what was drawn (store actions), as tiled mobile devices ask. The software
// device has one memory for everything, so the actions that keep or clear contents take effect
// (a cleared colour load, a colour store of don't-care that leaves nothing behind) and the rest are
// kept as state for the code that asked to be checked.
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Camera;

enum class RenderBufferLoadAction : int32_t { Load = 0, Clear = 1, DontCare = 2 };
enum class RenderBufferStoreAction : int32_t { Store = 0, Resolve = 1, StoreAndResolve = 2, DontCare = 3 };
enum class CubemapFace : int32_t { Unknown = -1, PositiveX = 0, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

// One buffer of a render target: the colour or depth buffer of a render texture, or of the screen
// when the texture is null.
struct RenderBuffer {
  RenderTexture* texture = nullptr;
  bool depth = false;
  static RenderBuffer ColorOf(RenderTexture* t) { return {t, false}; }
  static RenderBuffer DepthOf(RenderTexture* t) { return {t, true}; }
  friend bool operator==(const RenderBuffer&, const RenderBuffer&) = default;
};

// The render target as last set, with its actions.
struct RenderTargetSetup {
  RenderBuffer color;
  RenderBuffer depth{nullptr, true};
  RenderBufferLoadAction colorLoad = RenderBufferLoadAction::Load;
  RenderBufferStoreAction colorStore = RenderBufferStoreAction::Store;
  RenderBufferLoadAction depthLoad = RenderBufferLoadAction::Load;
  RenderBufferStoreAction depthStore = RenderBufferStoreAction::Store;
  int32_t mipLevel = 0;
  CubemapFace face = CubemapFace::Unknown;
};

class RenderTarget {
 public:
  // The buffers drawing goes to now: those of the active render texture, or the screen's.
  static RenderBuffer activeColorBuffer() { return RenderBuffer::ColorOf(RenderTexture::active()); }
  static RenderBuffer activeDepthBuffer() { return RenderBuffer::DepthOf(RenderTexture::active()); }

  // Makes the colour buffer's texture the active render target (the screen for the screen's). A
  // colour load of Clear clears it to transparent black; the other actions are kept (see above).
  static void Set(const RenderTargetSetup& setup);
  static const RenderTargetSetup& last();
  // Where a camera draws: its target texture is the colour buffer's (none for the screen's); the
  // depth buffer is kept with the setup.
  static void SetCameraTargetBuffers(Camera& camera, RenderBuffer color, RenderBuffer depth);

  static void ResetForTests();
};

// What the drawing device can render to; tests take formats away to play a poorer device.
class GraphicsDevice {
 public:
  static bool SupportsRenderTextureFormat(RenderTextureFormat format);
  static void SetRenderTextureFormatSupport(RenderTextureFormat format, bool supported);
  // Whether volume textures can be sampled (the software canvas can; tests play a device without).
  static bool supports3DTextures();
  static void SetSupports3DTextures(bool supported);
};

// Immediate clears of the active render target.
class GL {
 public:
  // Clears the active target's colour to the colour (depth has no memory outside a draw); counted,
  // and filled only in a frame whose pixels are read.
  static void Clear(bool clearDepth, bool clearColor, const Color& backgroundColor);
  static int32_t clearCount();
};

}  // namespace engine
