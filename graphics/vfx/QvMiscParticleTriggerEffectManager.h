#pragma once
// The scene-wide effects that effect callers ask for, each with at most one run at a time: a run
// of the bloom's effect values along curves, a dip of the battle's time scale that holds and
// fades back in real time, and a run of the environment's tint along a gradient. A new request
// while one runs is refused, or replaces it where it stands when the caller says so.
#include "core/base/CSingleton.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"

class QvMiscParticleTriggerEffectManager : public CSingleton<QvMiscParticleTriggerEffectManager> {
 public:
  bool isBloomSettingCoroutineRunning = false;
  engine::Coroutine runningBloomSettingCoroutine;
  bool isTimeScaleCoroutineRunning = false;
  engine::Coroutine runningTimeScaleCoroutine;
  bool isEnviTintCoroutineRunning = false;
  engine::Coroutine runningEnviTintCoroutine;

  void CreateBloomSettingCoroutine(engine::AnimationCurve realBloomIntensityOffset, engine::AnimationCurve realBloomSoftnessOffset,
                                   engine::AnimationCurve finalBloomIntensityMul, float duration,
                                   bool stopAllBloomSettingCoroutineAndStartThis);
  void CreateTimeScaleCoroutine(float targetTimeScale, float unscaledDuration, float unscaledFadeOutDuration,
                                bool stopAllTimeScaleCoroutineAndStartThis);
  void CreateEnviTintCoroutine(engine::Gradient colorOverTime, float duration, bool stopAllEnviTintCoroutineAndStartThis);

  static constexpr auto Fields() { return record::FieldList{}; }

 private:
  engine::IEnumerator goThoughOneBloomSettingCoroutine(engine::AnimationCurve intensityOffset, engine::AnimationCurve softnessOffset,
                                                       engine::AnimationCurve intensityMul, float duration);
  engine::IEnumerator goThoughOneTimeScaleCoroutine(float targetTimeScale, float unscaledDuration, float unscaledFadeOutDuration);
  engine::IEnumerator goThoughOneEnviTintCoroutine(engine::Gradient colorOverTime, float duration);
};
