#pragma once
// The post-process framework's state: the camera's full-screen effects that presentations start
// and that run for their duration before they leave by themselves. Shock waves spread from a
// point of the screen (at most four at once: a fifth stops the oldest), one radial blur around a
// world point (a new one replaces it), and one colour tint with brightness and vignette (a new
// one replaces it when asked to). No pixels are drawn: each running effect exposes its strength
// at the moment, which is what a renderer or a test reads.
#include <cstdint>
#include <deque>
#include <optional>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class QvGeneralPostProcessFramework;

class QvTKPostProcessMaterialControl {
 public:
  static constexpr int32_t kMaxShockWaves = 4;
  // The 3D colour correction and the vertex shock wave of the composition: switched by the
  // graphics debugger, not drawn yet.
  bool allowColorCorrection = true;
  bool toggleVertexShockWave = true;

  struct ShockWaveDataSet {
    float duration = 1.0f;
    float intensity = 1.0f;
    float size = 1.0f;
    float width = 1.0f;
    engine::AnimationCurve intensityCurve;
    engine::AnimationCurve radiusCurve;
    engine::AnimationCurve widthCurve;
  };
  struct RadialBlurDataSet {
    float duration = 1.0f;
    float intensity = 1.0f;
    engine::AnimationCurve intensityCurve;
    int32_t quality = 7;
  };
  struct ColorTintBrightnessVignetteDataSet {
    engine::Gradient colorTintCurve;
    float brightness = 1.0f;
    engine::AnimationCurve normalizedBrightnessCurve;
    engine::AnimationCurve vignetteSharpnessCurve;
    engine::AnimationCurve vignetteDarknessCurve;
    engine::AnimationCurve effectStrength;
    engine::Vector3 vignetteCenter;
    bool useVignetteCenter = true;
    float duration = 0.5f;
  };

  // One running effect: its data, where it stands and how long it has run (given at its start:
  // the fuzz build's compiler cannot compile a default member value of this nested template).
  template <class Data, class Where>
  struct Running {
    Data data;
    Where at;
    float time;
    // The share of the effect's duration that has passed, 0 to 1.
    float Progress() const { return data.duration > 0.0f ? std::min(1.0f, time / data.duration) : 1.0f; }
  };
  using ShockWave = Running<ShockWaveDataSet, engine::Vector2>;
  using RadialBlur = Running<RadialBlurDataSet, engine::Vector3>;
  using ColorTint = Running<ColorTintBrightnessVignetteDataSet, engine::Vector3>;

  void CreateShockWaveUsingDirectNdcPos(const ShockWaveDataSet& data, engine::Vector2 ndc);
  void CreateRadialBlur(const RadialBlurDataSet& data, engine::Vector3 worldPosition);
  // With stopRunning a colour tint already running gives way; without it a running one stays and
  // the new one is dropped.
  void CreateColorTintBrightnessVignette(const ColorTintBrightnessVignetteDataSet& data, bool stopRunning);

  // True while any effect runs: the scene then goes through post-processing.
  bool isPostProcessNeeded() const { return !shockWaves_.empty() || radialBlur_.has_value() || colorTint_.has_value(); }

  // Ages every effect by the frame's time; an effect whose duration has passed leaves.
  void Advance(float deltaTime);

  const std::deque<ShockWave>& ShockWaves() const { return shockWaves_; }
  const std::optional<RadialBlur>& RadialBlurRunning() const { return radialBlur_; }
  const std::optional<ColorTint>& ColorTintRunning() const { return colorTint_; }
  // The strengths of the moment: a shock wave's intensity × its curve, the blur's likewise, the
  // tint's effect strength.
  static float Strength(const ShockWave& wave);
  static float Strength(const RadialBlur& blur);
  static float Strength(const ColorTint& tint);

 private:
  std::deque<ShockWave> shockWaves_;
  std::optional<RadialBlur> radialBlur_;
  std::optional<ColorTint> colorTint_;
};

// The scene's post-process manager: holds the material control and runs its effects on real time,
// so a battle at a higher speed does not shorten them.
class Qv_PostProcessManager : public engine::MonoBehaviour {
 public:
  QvTKPostProcessMaterialControl materialScript;
  // The manager of the scene in view, or null.
  static Qv_PostProcessManager* Instance();
  // The framework of the 3D camera: the one on the manager's own object, else the first in the
  // loaded scenes; null without one.
  QvGeneralPostProcessFramework* postprocesFrameworkScript();

  // Switches that each forward to the component that owns the setting; a missing component is
  // said once per call and nothing else changes.
  void ToggleWholePostProcess(bool shouldTurnOn);
  void ToggleCopyMainRT(bool shouldTurnOn);
  void Toggle3DColorCorrection(bool shouldTurnOn);
  void EnableBloom(bool shouldGlowOn);
  void renderFinalBlitApplyBloom(bool toggleUIPassValue);
  // The composition's grid plane and the material's shock wave go on and off together.
  void SetVertexShockWave(bool toggleUIPassValue);
  void SetPlanarReflection(bool toggleUIPassValue);
  void SetPlanarReflectionBufferRTDownSample(int32_t toggleSliderPassValue);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  engine::Ref<QvGeneralPostProcessFramework> framework_;
};
