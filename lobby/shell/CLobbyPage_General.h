#pragma once
// A page that pauses and blurs the lobby camera behind itself, at once or after a delay; a new
// request cancels a pending one.
#include <cstdint>
#include <optional>

#include "engine/loop/Coroutine.h"
#include "lobby/shell/CLobbyPageBase.h"

class CLobbyPage_General : public CLobbyPageBase {
 public:
  static constexpr int32_t kDefaultBlurFrames = 60;
  static constexpr float kBlurMemoryBudget = 0.5f;
  static constexpr float kFadeOutSeconds = 0.3f;

  // Blurs after timeDelay seconds (at once when not positive) over the given number of frames
  // (60 when none is given).
  void CameraBlur(float timeDelay, std::optional<int32_t> startBlurFrameNumOverride = std::nullopt);
  // Fades the blur out after timeDelay seconds (at once when not positive).
  void CameraBlurFadeOut(float timeDelay);
  // True while a delayed blur or fade-out waits.
  bool IsCameraTaskPending() const { return cameraCor && !cameraCor.IsDone(); }

 protected:
  engine::Coroutine cameraCor;

 private:
  void StopCameraTask();
  engine::IEnumerator DelayedBlur(float timeDelay, int32_t frames);
  engine::IEnumerator DelayedFadeOut(float timeDelay);
};
