#pragma once
// The entry the rest of the game calls to freeze and blur the 3D scene behind a popup, a page or
// a story, and to fade it back. The calls only leave a command for the blur renderer, which acts
// on it after the frame's updates; each call does nothing and returns nothing while no renderer
// exists. The events returned are the renderer's own: listeners stay until their owner removes them.
#include <cstdint>
#include <optional>

#include "engine/base/Event.h"
#include "engine/base/Math.h"

namespace engine {
class RenderTexture;
}

class QvCameraPauseBlurManager {
 public:
  QvCameraPauseBlurManager() = delete;

  // Budget in MB of 1,000,000 bytes; the tint is white when none is given. Returns the renderer's
  // blur-finished event, or null without a renderer.
  static engine::Event<>* StartPauseCameraAndBlur(int32_t totalFrameNumToCompleteBlur, float memoryAllocateForBlurRenderTexture,
                                                   std::optional<engine::Color> blurredTintColor = std::nullopt);
  // Returns the renderer's restore-finished event, or null without a renderer.
  static engine::Event<>* FadeoutBlurAndRestoreToNormal(float fadeoutDuration);
  // True while a renderer is past its normal state (from the frozen frame's hand-over to the end
  // of the fade-out).
  static bool isBlurring();
  // The second tint, multiplied with the first at the next drawing.
  static void SetExtraColorTint2(float r, float g, float b, float a);
  // The newest blurred picture, or null.
  static engine::RenderTexture* GetCurrentCameraBlurRT();
};
