/*
 * Keeps the last requested render target setup and makes its colour texture the active
 * RenderTexture, with the screen standing in when that texture is null. Colour clears reach pixels
 * only while RenderPipeline::drawingPixels() is true; otherwise just the recorded state changes.
 * The setup, clear count and device capabilities live in function-local statics, which
 * ResetForTests returns to their defaults.
 */
#include "engine/render/RenderTarget.h"

#include <map>

#include "engine/base/ResetRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"

namespace engine {

namespace {
// Built at the first call, so use during another file's static initialization still finds it
// constructed.
RenderTargetSetup& Last() {
  static RenderTargetSetup setup;
  return setup;
}
int32_t& Clears() {
  static int32_t n = 0;
  return n;
}
// Formats the device cannot render to (tests take formats away to play a poorer device).
std::map<RenderTextureFormat, bool>& FormatOverrides() {
  static std::map<RenderTextureFormat, bool> overrides;
  return overrides;
}
bool& Supports3D() {
  static bool supported = true;
  return supported;
}
PixelBuffer& ActivePixels() {
  RenderTexture* t = RenderTexture::active();
  return t ? t->buffer() : ScreenBuffer::Get();
}
}  // namespace

// The texture must become active before the fill, because ActivePixels() picks its buffer from the
// active one.
void RenderTarget::Set(const RenderTargetSetup& setup) {
  Last() = setup;
  RenderTexture::active(setup.color.texture);
  if (setup.colorLoad == RenderBufferLoadAction::Clear && RenderPipeline::drawingPixels()) ActivePixels().Fill(Color32{});
}

const RenderTargetSetup& RenderTarget::last() { return Last(); }

void RenderTarget::SetCameraTargetBuffers(Camera& camera, RenderBuffer color, RenderBuffer depth) {
  camera.targetTexture(color.texture);
  // Starts from the last setup, so its load and store actions, mip level and face carry over.
  RenderTargetSetup setup = Last();
  setup.color = color;
  setup.depth = depth;
  Last() = setup;
}

void RenderTarget::ResetForTests() {
  Last() = RenderTargetSetup{};
  Clears() = 0;
  FormatOverrides().clear();
  Supports3D() = true;
}

void GL::Clear(bool /*clearDepth*/, bool clearColor, const Color& backgroundColor) {
  // Counted even when nothing is filled, as in a depth-only clear.
  ++Clears();
  if (clearColor && RenderPipeline::drawingPixels()) ActivePixels().Fill(Color32::From(backgroundColor));
}

int32_t GL::clearCount() { return Clears(); }

bool GraphicsDevice::SupportsRenderTextureFormat(RenderTextureFormat format) {
  // An override decides either way; a format without one is supported.
  if (auto it = FormatOverrides().find(format); it != FormatOverrides().end()) return it->second;
  // The software canvas keeps every colour format in its 32-bit pixels, and the depth format as
  // the floating depth it draws with.
  (void)format;
  return true;
}

void GraphicsDevice::SetRenderTextureFormatSupport(RenderTextureFormat format, bool supported) {
  FormatOverrides()[format] = supported;
}

bool GraphicsDevice::supports3DTextures() { return Supports3D(); }
void GraphicsDevice::SetSupports3DTextures(bool supported) { Supports3D() = supported; }

namespace {
const ResetRegistry::Registration kReset_RenderTarget{"engine.RenderTarget", &RenderTarget::ResetForTests};
}  // namespace

}  // namespace engine
