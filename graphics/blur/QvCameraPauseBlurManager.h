#pragma once
// The camera's pause blur: while a full-screen overlay is up, the picture behind it builds up a
// blur over a number of frames and fades back to normal when the overlay goes. The component is
// the blur renderer of the camera; the static operations act on the current renderer and do
// nothing while none exists. No pixels are drawn: the state is what the overlays rely on.
#include <cstdint>
#include <optional>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/object/MonoBehaviour.h"

class QvCameraPauseBlurManager : public engine::MonoBehaviour {
 public:
  enum class EState : int32_t { Normal = 0, Blurring = 1, Blurred = 2, Fading = 3 };

  // True when a renderer exists and is not in its normal state.
  static bool isBlurring();
  // Starts the blur on the current renderer and returns its blur-complete event; null without a
  // renderer. The tint is white when none is given.
  static engine::Event<>* StartPauseCameraAndBlur(int32_t blurFrameNumber, float memoryBudget,
                                                   std::optional<engine::Color> tint);
  // Starts the fade back to normal and returns the back-to-normal event; null without a renderer.
  static engine::Event<>* FadeoutBlurAndRestoreToNormal(float duration);
  // The current renderer, or null.
  static QvCameraPauseBlurManager* Current();

  EState State() const { return state_; }
  int32_t BlurFrameNumber() const { return blurFrames_; }
  float MemoryBudget() const { return memoryBudget_; }
  engine::Color Tint() const { return tint_; }
  float FadeoutDuration() const { return fadeoutDuration_; }

  engine::Event<> OnBlurComplete;
  engine::Event<> OnBackToNormal;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  EState state_ = EState::Normal;
  int32_t blurFrames_ = 0;
  int32_t framesBlurred_ = 0;
  float memoryBudget_ = 0.0f;
  engine::Color tint_ = engine::Color::white();
  float fadeoutDuration_ = 0.0f;
  float fadeoutElapsed_ = 0.0f;
};
