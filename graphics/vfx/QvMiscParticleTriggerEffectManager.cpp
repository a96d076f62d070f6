/*
 * Runs three independent effects as coroutines, each with a running flag and a handle. A Create
 * method reads the flag, refuses or stops the old run, and starts a new one; the run writes its
 * values frame by frame to whichever target is current, then puts neutral values back and clears
 * its flag. A stopped run gets to neither of those last steps, so its values stand until the
 * replacement overwrites them, and the replacement does the final reset.
 */
#include "graphics/vfx/QvMiscParticleTriggerEffectManager.h"

#include <algorithm>
#include <utility>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"
#include "graphics/scene/IQvBattleView.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

CLIENT_REGISTER_COMPONENT(QvMiscParticleTriggerEffectManager);

namespace {
// Looks the battle up on each call, so a run outlasts a battle that ends midway: the writes then
// do nothing.
void BattleTimeScale(float timeScale) {
  if (IQvBattleView* battle = IQvBattleView::Current()) battle->TimeScale(timeScale);
}
}  // namespace

// The curves are taken by value and moved on into the coroutine, so the caller may drop or change
// its own as soon as this returns.
void QvMiscParticleTriggerEffectManager::CreateBloomSettingCoroutine(engine::AnimationCurve realBloomIntensityOffset,
                                                                     engine::AnimationCurve realBloomSoftnessOffset,
                                                                     engine::AnimationCurve finalBloomIntensityMul, float duration,
                                                                     bool stopAllBloomSettingCoroutineAndStartThis) {
  if (isBloomSettingCoroutineRunning) {
    if (!stopAllBloomSettingCoroutineAndStartThis) {
      engine::Debug::Log(
          "BloomSettingCoroutine is still using, caller decided to abort. please wait until previous BloomSettingCoroutine finish");
      return;
    }
    // The flag is still set after this, as the stopped run doesn't reach the line that clears it;
    // the new run sets it again and clears it when done.
    if (runningBloomSettingCoroutine) StopCoroutine(runningBloomSettingCoroutine);
  }
  runningBloomSettingCoroutine = StartCoroutine(goThoughOneBloomSettingCoroutine(
      std::move(realBloomIntensityOffset), std::move(realBloomSoftnessOffset), std::move(finalBloomIntensityMul), duration));
}

void QvMiscParticleTriggerEffectManager::CreateTimeScaleCoroutine(float targetTimeScale, float unscaledDuration,
                                                                  float unscaledFadeOutDuration,
                                                                  bool stopAllTimeScaleCoroutineAndStartThis) {
  if (isTimeScaleCoroutineRunning) {
    if (!stopAllTimeScaleCoroutineAndStartThis) {
      engine::Debug::Log("TimeScaleCoroutine is still using, caller decided to abort. please wait until previous TimeScale finish");
      return;
    }
    // The battle stays at the stopped run's scale until the new run sets its own target. It
    // doesn't go through 1 in between.
    if (runningTimeScaleCoroutine) StopCoroutine(runningTimeScaleCoroutine);
  }
  runningTimeScaleCoroutine = StartCoroutine(goThoughOneTimeScaleCoroutine(targetTimeScale, unscaledDuration, unscaledFadeOutDuration));
}

void QvMiscParticleTriggerEffectManager::CreateEnviTintCoroutine(engine::Gradient colorOverTime, float duration,
                                                                 bool stopAllEnviTintCoroutineAndStartThis) {
  if (isEnviTintCoroutineRunning) {
    // Unlike the other two, a refused tint leaves no log line.
    if (!stopAllEnviTintCoroutineAndStartThis) return;
    if (runningEnviTintCoroutine) StopCoroutine(runningEnviTintCoroutine);
  }
  runningEnviTintCoroutine = StartCoroutine(goThoughOneEnviTintCoroutine(std::move(colorOverTime), duration));
}

// Parameters are by value because the coroutine outlives the call that made it: they are kept in
// its frame across the yields, where a reference could dangle.
engine::IEnumerator QvMiscParticleTriggerEffectManager::goThoughOneBloomSettingCoroutine(engine::AnimationCurve intensityOffset,
                                                                                         engine::AnimationCurve softnessOffset,
                                                                                         engine::AnimationCurve intensityMul,
                                                                                         float duration) {
  isBloomSettingCoroutineRunning = true;
  float time = 0.0f;
  // A duration of zero or less skips the loop, so the division below never sees zero and the run
  // goes straight to the reset.
  while (time < duration) {
    // Time moves before the curves are read, so phase 0 is not sampled unless the frame took no
    // time, and the last phase may pass 1: a duration of 1 in steps of 0.3 reads 0.3, 0.6, 0.9 and
    // 1.2.
    time += engine::Time::deltaTime();
    const float t = time / duration;
    // Asked each frame: the renderer may leave with its scene while the run goes on.
    if (QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance()) {
      bloom->realBloomIntensityOffset = intensityOffset.Evaluate(t);
      bloom->realBloomSoftnessOffset = softnessOffset.Evaluate(t);
      bloom->bloomIntensityMultiplierForVFX = intensityMul.Evaluate(t);
    }
    co_yield nullptr;
  }
  // Neutral values: offsets of 0 and a multiplier of 1. They are written the frame after the last
  // sample, because the loop yields first.
  if (QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance()) {
    bloom->realBloomSoftnessOffset = 0.0f;
    bloom->bloomIntensityMultiplierForVFX = 1.0f;
    bloom->realBloomIntensityOffset = 0.0f;
  }
  isBloomSettingCoroutineRunning = false;
}

engine::IEnumerator QvMiscParticleTriggerEffectManager::goThoughOneTimeScaleCoroutine(float targetTimeScale, float unscaledDuration,
                                                                                      float unscaledFadeOutDuration) {
  isTimeScaleCoroutineRunning = true;
  BattleTimeScale(targetTimeScale);
  // Waits in real time, so the slowdown doesn't stretch its own hold.
  if (unscaledDuration > 0.0f) co_yield engine::WaitForSecondsRealtime(unscaledDuration);
  float f = 0.0f;
  while (f < 1.0f) {
    // Blends from the target to 1: with a target of 0.2, halfway through the fade gives 0.2 + 0.5
    // * 0.8 = 0.6. The first pass writes the target itself.
    BattleTimeScale(targetTimeScale + std::clamp(f, 0.0f, 1.0f) * (1.0f - targetTimeScale));
    // A fade of no length is over at its first step.
    f = unscaledFadeOutDuration > 0.0f ? f + engine::Time::unscaledDeltaTime() / unscaledFadeOutDuration : 1.0f;
    co_yield nullptr;
  }
  // The loop ends without writing f = 1, so the full scale is set here. The scale from before the
  // run isn't remembered; the run ends at 1 whatever it was.
  BattleTimeScale(1.0f);
  isTimeScaleCoroutineRunning = false;
}

engine::IEnumerator QvMiscParticleTriggerEffectManager::goThoughOneEnviTintCoroutine(engine::Gradient colorOverTime, float duration) {
  isEnviTintCoroutineRunning = true;
  float elapsed = 0.0f;
  // Includes the end, so a duration of 0 still shows one frame, with the gradient's colour at 1.
  // Time moves after the sample here: a duration of 1 in steps of 0.25 reads 0, 0.25, 0.5, 0.75
  // and 1.
  while (elapsed <= duration) {
    const engine::Color c = colorOverTime.Evaluate(duration > 0.0f ? elapsed / duration : 1.0f);
    if (Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current()) envi->globalEffectEnviTintColor = c;
    // The reflection keeps the last colour when the run ends.
    if (QvPlanarReflectionRender* planar = QvPlanarReflectionRender::Instance()) planar->planarReflectionCameraClearColorExtraTintForEnviTint = c;
    elapsed += engine::Time::deltaTime();
    co_yield nullptr;
  }
  // White is the tint's neutral value here; a negative duration skips the loop and comes straight
  // to this.
  if (Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current()) envi->globalEffectEnviTintColor = engine::Color::white();
  isEnviTintCoroutineRunning = false;
}
