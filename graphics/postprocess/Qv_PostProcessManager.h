#pragma once
// The post-process framework's state: the camera's full-screen effects that presentations start
// and that run for their duration before they leave by themselves. Shock waves spread from a
// point of the screen (at most four at once: a fifth stops the oldest), one radial blur around a
// world point (a new one replaces it), and one colour tint with brightness and vignette (a new
// one replaces it when asked to), a colour lookup blended in over time and a constant per-scene
// lookup. The material control that runs them sits on the 3D camera's object beside the
// framework; each frame after the updates it writes the running effects into the composition's
// material as keywords and values, which the composition's software pass reads.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Texture3D.h"
#include "graphics/postprocess/QvPostProcessMaterial.h"
#include "graphics/vfx/QvMiscParticleTriggerEffectManager.h"

class QvGeneralPostProcessFramework;

class QvTKPostProcessMaterialControl : public QvPostProcessMaterial {
 public:
  static constexpr int32_t kMaxShockWaves = 4;
  // The colour lookups and the vertex shock wave of the composition, switched by the graphics
  // settings and the graphics debugger.
  bool allowColorCorrection = true;
  bool toggleVertexShockWave = true;
  // Whether radial blurs are allowed; the graphics settings lock it on.
  bool enableRadialBlur = true;
  // The highest radial-blur quality (taps) the graphics settings allow: 2, 3, 4 or 7.
  int32_t maximumRadialBlurQuality = 4;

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
  // A wave holds one of the four slots. It stands at a fixed point of the screen, follows a
  // world point (re-projected every frame), or is steered by its caller, which writes its point and
  // values directly and frees it when done (such a wave has no duration of its own).
  struct ShockWave : Running<ShockWaveDataSet, engine::Vector2> {
    int32_t slot = 0;
    std::optional<engine::Vector3> follow;
    bool controlledByCaller = false;
    float directIntensity = 0.0f;
    float directSize = 0.0f;
    float directWidth = 0.0f;
    // Tells a caller's wave from a later one that took the same slot.
    uint64_t serial = 0;
  };
  // The colour lookup blended in over time: the strip, its curve and where it stands.
  struct SpecialEffectLookup {
    std::shared_ptr<const engine::Texture2D> texture;
    engine::AnimationCurve normalizedLerpCurve;
    float duration = 0.0f;
    float time = 0.0f;
  };
  // What a caller steering a wave calls each frame: world position, intensity, size and width.
  using ShockWaveApply = std::function<void(engine::Vector3, float, float, float)>;
  using RadialBlur = Running<RadialBlurDataSet, engine::Vector3>;
  using ColorTint = Running<ColorTintBrightnessVignetteDataSet, engine::Vector3>;

  void CreateShockWaveUsingDirectNdcPos(const ShockWaveDataSet& data, engine::Vector2 ndc);
  // A wave that follows a world point on the screen for its duration.
  void CreateShockWave(engine::Vector3 worldPos, const ShockWaveDataSet& data);
  // Takes a slot for a caller (the oldest wave gives way when all four are busy) and returns its
  // number and the call that steers it. The call does nothing once the wave has left: given way
  // to a newer one, removed, or its control gone.
  std::pair<int32_t, ShockWaveApply> CreateShockWaveControlledByCaller();
  // Frees the caller-steered wave on that slot; a wave that has since taken the slot stays.
  void RemoveShockWaveControlledByCaller(int32_t id);
  // Blends the lookup strip in along the curve for the duration. With stop a running one gives
  // way; without it the running one stays and the request is refused with a log line.
  void Create3DLUTCall(std::shared_ptr<const engine::Texture2D> target3DLUTTexture, engine::AnimationCurve normalizedLerpCurve,
                       float duration, bool stopAllCurrentColorCorrectionAndStartThis);
  // The lookup strip last asked for (kept after its blend ended).
  const std::shared_ptr<const engine::Texture2D>& SpecialEffectLUT2D() const { return specialEffectLUT2D_; }
  bool IsColorCorrectionUsing() const { return specialEffectLookup_.has_value(); }
  float currentSpecialEffect3DLUTLerpRatio() const { return currentSpecialEffect3DLUTLerpRatio_; }
  // With stop (the callers' way) a running blur gives way; without it the running one stays and
  // the request is refused with a log line.
  void CreateRadialBlur(const RadialBlurDataSet& data, engine::Vector3 worldPosition, bool stopAllRadialBlurAndStartThis = true);
  // With stopRunning a colour tint already running gives way; without it a running one stays and
  // the new one is refused with a log line.
  void CreateColorTintBrightnessVignette(const ColorTintBrightnessVignetteDataSet& data, bool stopRunning);

  // What runs now, and what of it shows: a running tint shows from the frame its keyword is
  // written, a blur while its strength is above 0.
  bool IsColorTintBrightnessVignetteUsing() const { return colorTint_.has_value(); }
  bool IsRadialBlurCoroutineUsing() const { return radialBlur_.has_value(); }
  float radialBlurCurrentIntensity() const { return radialBlur_ ? std::max(0.0f, Strength(*radialBlur_)) : 0.0f; }
  bool isRadialBlurAffectingRenderingNow() const { return radialBlur_.has_value() && radialBlurCurrentIntensity() > 0.0f; }
  bool isColorTintBrightnessVigetteAffectingRenderingNow() const;

  // True while an effect shows: the scene then goes through post-processing. Once a per-scene
  // lookup was converted it keeps post-processing on.
  bool isPostProcessNeeded() const override {
    return isColorTintBrightnessVigetteAffectingRenderingNow() || isRadialBlurAffectingRenderingNow() ||
           isShockWaveAffectingRenderingNow() || isSpecialEffect3DLUTAffectingRenderingNow() || convertedConstScene3DLut_ != nullptr;
  }

  // The per-scene colour lookup as a 2D strip, and its strength (below 1 blends it with the
  // picture).
  std::shared_ptr<const engine::Texture2D> constantSceneLUT2D;
  float constantSceneLUTLerpPercentage = 1.0f;
  bool isConst3DLUTAffectingRenderingNow() const { return constantSceneLUT2D && constantSceneLUTLerpPercentage > 0.0f; }
  bool isSpecialEffect3DLUTAffectingRenderingNow() const {
    return specialEffectLookup_.has_value() && currentSpecialEffect3DLUTLerpRatio_ > 0.0f;
  }
  // A busy slot's wave with an intensity and a width above 0.
  bool isShockWaveAffectingRenderingNow() const;
  int32_t shockWaveCountNeededInShader() const;
  const std::shared_ptr<engine::Texture3D>& convertedConstScene3DLut() const { return convertedConstScene3DLut_; }
  const std::shared_ptr<engine::Texture3D>& convertedSpecialEffect3DLut() const { return convertedSpecialEffect3DLut_; }

  // The composition's material: the software pass of this shader reads its keywords and values
  // (the lookups' volumes through FindVolume), written each frame after the updates by
  // WriteMaterial.
  static constexpr const char* kCompositionShader = "Hidden/QvTKPostProcessComposition";
  engine::Material& CompositionMaterial() { return *Mat(); }
  const engine::Material& CompositionMaterial() const { return *Mat(); }
  void WriteMaterial();
  // True when a keyword of the composition is on: the picture then goes through its pass rather
  // than a plain copy.
  bool isCompositionNeeded() const;
  // The composition needs the displaced plane rather than the plain quad: a wave shows, or the tint
  // is on.
  bool isScreenMxNPlaneNeeded() const override;
  // A wave's values for the plane this frame: intensity, radius, ring width and the screen aspect.
  static engine::Vector4 ShockWaveDistortion(const ShockWave& wave);
  // How far the plane's vertex at `ndc` moves (in normalised device units) under the waves whose
  // positions and values the composition material holds ("_ExplosionPosition0".. and
  // "_distortionParam0"..), the first `count` of them.
  static engine::Vector2 ShockWaveVertexOffset(const engine::Material& material, int32_t count, engine::Vector2 ndc);
  // The volume a composition material names under a lookup's texture property, or null.
  static std::shared_ptr<const engine::Texture3D> FindVolume(const std::string& key);
  // Registers the composition's software pass (once).
  static void RegisterCompositionShader();

  QvTKPostProcessMaterialControl();

  bool isSubscribedToDynamicResolution() const { return resolutionSubscription_.remove != nullptr; }
  // "_RadialBlurParam" of the running blur from the current scales; nothing without a blur.
  void UpdateRadialBlurParam();

  // Ages every effect by the frame's time; an effect whose duration has passed leaves.
  void Advance(float deltaTime);

  const std::deque<ShockWave>& ShockWaves() const { return shockWaves_; }
  const std::optional<RadialBlur>& RadialBlurRunning() const { return radialBlur_; }
  const std::optional<ColorTint>& ColorTintRunning() const { return colorTint_; }
  // The strengths of the moment: a shock wave's intensity × its curve (a steered wave's own
  // intensity), the blur's likewise, the tint's effect strength.
  static float Strength(const ShockWave& wave);
  static float Strength(const RadialBlur& blur);
  static float Strength(const ColorTint& tint);

 protected:
  // Made into a scene, the control becomes the material control of the post-process manager on its
  // own object, else of the scene's manager when that one has none yet; it stops being it when it
  // goes.
  void Awake() override;
  // It composes with its first pass. From its start on, each update of the dynamic resolution's
  // scales re-places the radial blur in the part of the main target the cameras now draw into (the
  // scales change in the camera's frame, after the material was written). A copy of the control
  // starts unsubscribed.
  void Start() override;
  void OnDestroy() override;
  // The effects age on the game's clock, so a paused game holds them and a fast battle runs them
  // faster.
  void Update() override;
  // The material writer, after every update of the frame.
  void LateUpdate() override;

 private:
  // The lowest free slot, after the oldest wave gave way when none was free; the new wave is the
  // newest.
  ShockWave& TakeShockWaveSlot();
  // Converts the strip when its name is new (attempted tells); false when there is no volume.
  bool ConvertLookup(const std::shared_ptr<const engine::Texture2D>& strip, std::shared_ptr<engine::Texture3D>& converted,
                     std::optional<std::string>& previousName, const std::string& volumeKey, bool& attempted);

  std::deque<ShockWave> shockWaves_;
  std::optional<RadialBlur> radialBlur_;
  std::optional<ColorTint> colorTint_;
  std::optional<SpecialEffectLookup> specialEffectLookup_;
  std::shared_ptr<const engine::Texture2D> specialEffectLUT2D_;
  float currentSpecialEffect3DLUTLerpRatio_ = 0.0f;
  uint64_t nextSerial_ = 1;
  // What makes one control apart from its copies (a template's component is copied): the token
  // its steering calls check and the names of its volumes. A copy gets its own.
  struct Identity {
    Identity();
    Identity(const Identity&) : Identity() {}
    Identity& operator=(const Identity&) { return *this; }
    ~Identity();
    std::shared_ptr<bool> alive;
    std::string constVolumeKey;
    std::string specialVolumeKey;
  };
  Identity identity_;
  // Removes the scale handler again, from a manager that may have gone first.
  struct Subscription {
    std::function<void()> remove;
    Subscription() = default;
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription&) { return *this; }
    ~Subscription() {
      if (remove) remove();
    }
  };
  Subscription resolutionSubscription_;
  std::shared_ptr<engine::Texture3D> convertedConstScene3DLut_;
  std::optional<std::string> previousConstScene3DLutName_;
  std::shared_ptr<engine::Texture3D> convertedSpecialEffect3DLut_;
  std::optional<std::string> previousSpecialEffectTex2DName_;
  bool specialLookupFailureSaid_ = false;
};

// A world point in the screen's normalised device coordinates (-1..1), projected with the battle
// camera, else the post-process framework's camera; without either the screen's centre, said once.
engine::Vector2 QvConvertWorldPosToNdcPos(engine::Vector3 worldPos);

// The scene's post-process manager: the way to the 3D camera's framework and material control for
// the callers that hold only the manager, and the switches of the graphics settings.
class Qv_PostProcessManager : public engine::MonoBehaviour {
 public:
  // The material control on the 3D camera's object: set when that control is made into the scene,
  // cleared when it goes; null while there is no camera or after the camera went. Callers that
  // find none do nothing.
  engine::Ref<QvTKPostProcessMaterialControl> postprocessMaterialScript;
  // The runner of the scene-wide effects the effect callers ask for; the one on the manager's own
  // object when the template names none.
  engine::Ref<QvMiscParticleTriggerEffectManager> miscParticleTriggerEffectManager;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Qv_PostProcessManager, miscParticleTriggerEffectManager)};
  }
  // The manager of the scene in view, or null.
  static Qv_PostProcessManager* Instance();
  // That manager's material control, or null without either.
  static QvTKPostProcessMaterialControl* CurrentMaterialControl();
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
  void SetMainRTResolutionIfPostProcess(float scaleToScreenSize);

  // The material control's effects, for callers that hold only the manager.
  void CreateScreenSpaceVertexShockWave(engine::Vector3 worldPos, const QvTKPostProcessMaterialControl::ShockWaveDataSet& data);
  // Replaces a running blur.
  void CreateRadialBlur(engine::Vector3 worldPos, const QvTKPostProcessMaterialControl::RadialBlurDataSet& data);
  void Create3DLUTColorCorrection(std::shared_ptr<const engine::Texture2D> target3DLUTTexture, engine::AnimationCurve normalizedLerpCurve,
                                  float duration, bool stopAllCurrentColorCorrectionAndStartThis);
  // Devices on which the frame-buffer wrapper must not multisample: none.
  static bool banListToStopFramebufferWrapMSAA_iOS() { return false; }

 protected:
  // Takes a material control made before it: the one on its own object, else the one on the
  // framework's object.
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<QvGeneralPostProcessFramework> framework_;
};
