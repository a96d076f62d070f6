/*
 * Starts the camera pause and blur, or its fade-out, at once or from a coroutine kept in
 * cameraCor. Each request first drops the pending one, so the last request wins. A delayed task
 * clears cameraCor after it has acted, so that a finished wait leaves nothing to stop.
 */
#include "lobby/shell/CLobbyPage_General.h"

#include "engine/loop/YieldInstruction.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"

void CLobbyPage_General::StopCameraTask() {
  if (cameraCor) StopCoroutine(cameraCor);
  cameraCor = engine::Coroutine();
}

void CLobbyPage_General::CameraBlur(float timeDelay, std::optional<int32_t> startBlurFrameNumOverride) {
  StopCameraTask();
  // An explicit 0 is passed on as 0; the default of 60 stands in only for an absent value.
  const int32_t frames = startBlurFrameNumOverride.value_or(kDefaultBlurFrames);
  if (timeDelay > 0.0f) {
    cameraCor = StartCoroutine(DelayedBlur(timeDelay, frames));
    return;
  }
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(frames, kBlurMemoryBudget, std::nullopt);
}

void CLobbyPage_General::CameraBlurFadeOut(float timeDelay) {
  StopCameraTask();
  if (timeDelay <= 0.0f) {
    QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(kFadeOutSeconds);
    return;
  }
  cameraCor = StartCoroutine(DelayedFadeOut(timeDelay));
}

engine::IEnumerator CLobbyPage_General::DelayedBlur(float timeDelay, int32_t frames) {
  co_yield engine::WaitForSeconds(timeDelay);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(frames, kBlurMemoryBudget, std::nullopt);
  cameraCor = engine::Coroutine();
}

engine::IEnumerator CLobbyPage_General::DelayedFadeOut(float timeDelay) {
  co_yield engine::WaitForSeconds(timeDelay);
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(kFadeOutSeconds);
  cameraCor = engine::Coroutine();
}
