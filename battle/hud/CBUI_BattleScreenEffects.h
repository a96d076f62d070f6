#pragma once
// The small effect starters that presentation templates carry, each with its parameters set in
// the template and one operation, VfxStartNow, that the presentation calls at the moment the
// effect should start: a screen shock wave, a shake of the battle camera, a colour tint with
// brightness and vignette, and a radial blur. The camera shake runs here, in game time; the three
// screen effects are handed to the scene's post-process manager, which runs them (none in the
// scene: they are only counted).
#include <cstdint>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class CB_VictorySpawnShockWave : public engine::MonoBehaviour {
 public:
  CB_VictorySpawnShockWave();
  void VfxStartNow();
  float duration = 1.0f;
  float intensity = 1.0f;
  float width = 1.0f;
  float size = 1.0f;
  engine::AnimationCurve intensityCurve;
  engine::AnimationCurve radiusCurve;
  engine::AnimationCurve widthCurve;
  // In normalised device coordinates of the screen; (0, 0) is its centre.
  engine::Vector2 spawnPosition{0.0f, 0.0f};
  int32_t Starts() const { return m_starts; }

 private:
  int32_t m_starts = 0;
};

class CB_VictoryCameraShack : public engine::MonoBehaviour {
 public:
  CB_VictoryCameraShack();
  // Starts a shake of the battle's main camera; a shake already running is stopped and the
  // camera put back first, so the new one records the true resting place.
  void VfxStartNow();
  engine::AnimationCurve cameraDisplacementX_OverTime;
  engine::AnimationCurve cameraDisplacementY_OverTime;
  float duration = 0.5f;
  float intensity = 1.0f;
  float delay = 0.0f;
  bool shacking = false;
  engine::Vector3 originalLocalPos;

 private:
  engine::IEnumerator Shake(float strength);
  engine::Coroutine m_shake;
  engine::Ref<engine::Transform> cameraTransform;
};

class CB_VictoryColorTintBrightnessVignetteCaller : public engine::MonoBehaviour {
 public:
  CB_VictoryColorTintBrightnessVignetteCaller();
  void VfxStartNow();
  engine::Gradient colorTintCurve;
  float brightness = 1.0f;
  engine::AnimationCurve normalizedBrightnessCurve;
  engine::AnimationCurve vignetteSharpnessCurve;
  engine::AnimationCurve vignetteDarknessCurve;
  engine::AnimationCurve effectStrength;
  float duration = 0.5f;
  bool useWorldPosAsVignetteCenter = true;
  int32_t Starts() const { return m_starts; }

 private:
  int32_t m_starts = 0;
};

class CB_VictorySpawnRadialBlur : public engine::MonoBehaviour {
 public:
  CB_VictorySpawnRadialBlur();
  void VfxStartNow();
  int32_t quality = 7;
  float duration = 1.0f;
  float intensity = 1.0f;
  engine::AnimationCurve intensityCurve;
  int32_t Starts() const { return m_starts; }

 private:
  int32_t m_starts = 0;
};
