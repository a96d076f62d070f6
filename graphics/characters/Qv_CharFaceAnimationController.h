#pragma once
// The animated face of a character model. The face is drawn by the face shader of one material of
// the model's renderer; this component writes that material's textures, texture offsets and
// scales, vectors, floats and keywords: automatic blinks and per-eye openness with a closed-eye
// texture for shut eyes, eyes that follow the rendering camera or a chosen object with small random
// darts, mouth shapes (one fixed shape or a random talking loop) blended over time, a small
// sideways mouth shift toward the camera, and overrides of the whole face, of the face record and
// of single eyes. It never changes geometry. Textures are named by their asset id.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "graphics/characters/QvCharFaceMouthData.h"

class CB_UnitViewRef;
namespace engine {
class Camera;
class Material;
class Renderer;
class Texture2D;
}  // namespace engine

class Qv_CharFaceAnimationController : public engine::MonoBehaviour {
 public:
  enum class EyeLookAtMode : int32_t { None = 0, Camera = 1, CustonTransform = 2 };
  enum class MouthMode : int32_t { None = 0, Single = 1, RandomLoop = 2 };

  static constexpr float SINGLEMODE_MOUTH_TRANSITION_DURATION = 0.5f;
  static constexpr float RANDOMMODE_MIN_MOUTH_TRANSITION_DURATION = 0.2875f;
  static constexpr float RANDOMMODE_MAX_MOUTH_TRANSITION_DURATION = 0.5625f;
  // Where each eye sits in the head bone's space.
  static constexpr engine::Vector3 kLeftEyeOffset{-0.0459f, 0.0497f, -0.0434f};
  static constexpr engine::Vector3 kRightEyeOffset{-0.0459f, 0.0497f, 0.0434f};

  // Settings (callers write them; they take effect at the next face update or render).
  std::string overrrideFaceTex;
  bool shouldAllowAutoEyeBlinkEffect = true;
  bool shouldAllowAutoEyeBlinkEffectWhenOverridingFace = false;
  bool autoEyeBlinkUseUnscaledTime = false;
  float leftEyeOpenPercentage = 1.0f;
  float rightEyeOpenPercentage = 1.0f;
  std::string overrideLeftEyeTex;
  std::string overrideRightEyeTex;
  EyeLookAtMode eyeLookAtMode = EyeLookAtMode::None;
  engine::Ref<engine::Transform> customEyeLookAtPos;
  engine::Vector2 perCharEyeLookMultipier{1.0f, 1.0f};
  float eyeLookAtPercentage = 0.0f;
  float randomEyeDartOffsetIntensity = 0.1f;
  engine::Vector2 eyeDartHoldDurationMinMax{0.5f, 3.0f};
  float eyeLookAtReactSpeed = 12.0f;
  // Blink timing and mouth blend curves (templates may write them in place).
  std::shared_ptr<Qv_FaceAnimation_EyeBlinkLoopPreset> eyeBlinkLoopPreset;
  MouthMode currentMouthMode = MouthMode::None;
  float MouthRandomLoopModeTransitionSpeed = 1.0f;
  float MouthSingleModeTransitionSpeed = 1.0f;
  std::shared_ptr<const Qv_FaceAnimation_MouthData> singleModeMouthData;
  std::shared_ptr<const Qv_FaceAnimation_TalkingMouthGroupData> mouthDefines;
  std::shared_ptr<Qv_FaceAnimation_MouthTransformCurvePreset> mouthTransformCurvePrest;
  int32_t targetMaterialIndex = 0;
  // The model's view reference (its unit view asset and bone look-up); the nearest one above the
  // component when not set.
  engine::Ref<CB_UnitViewRef> unitViewRef;

  // Run-time state a renderer or a test reads.
  std::string FullCloseEyeTex;
  std::string FaceRemoveTex;
  std::string originalFaceTex;
  std::shared_ptr<const Qv_FaceAnimation_MouthData> currentMouthDefine;
  std::shared_ptr<const Qv_FaceAnimation_FaceWithDynamicEyeGroupData> overrideFaceWithEyeDynamicSO;
  std::shared_ptr<const Qv_FaceAnimation_FaceWithDynamicEyeGroupData> originalFaceWithDynamicEyeGroupData;
  bool isLeftBlinkEyeNeedToCloseNow = false;
  bool isRightBlinkEyeNeedToCloseNow = false;
  MouthMode lastFrameMouthModeCache = MouthMode::None;
  float eyeDartHoldTimeRemain = 0.0f;
  engine::Vector3 lastestEyeDart3DPosOffsetNormalized;
  engine::Vector2 lastFrameLEyeShaderUV;
  engine::Vector2 lastFrameREyeShaderUV;
  float autoEyeBlinkOpenPercentage = 1.0f;

  // A whole-face texture, with or without blinking over it; then the face updates at once.
  void OverrideFace(const std::string& overrideFaceTex, bool stillAllowAutoEyeBlinkWhenOverrideFace);
  // Back to the face's own texture; the face updates at once.
  void ResetFace();
  void UpdateNow() { FaceUpdate(); }
  void SetFaceOverrideWithEyeDynamic(std::shared_ptr<const Qv_FaceAnimation_FaceWithDynamicEyeGroupData> data);
  void ClearFaceOverrideWithEyeDynamic();
  // The face material (the renderer's own copy of the material at `targetMaterialIndex`), cached.
  engine::Material* TargetMaterial();
  // The head bone, cached while it exists.
  engine::Transform* Head_M_Transform();
  static float MinMounthTransitionDuration() { return RANDOMMODE_MIN_MOUTH_TRANSITION_DURATION; }
  static float MaxMouthTransitionDuration() { return RANDOMMODE_MAX_MOUTH_TRANSITION_DURATION; }
  // The renderer is drawn by some active camera (its layer in the camera's mask, in its view).
  bool IsVisibleToAnyCamera() const;
  // What a camera about to draw the model runs: the eye direction, then the mouth shift.
  void OnCameraWillRender(const engine::Camera& camera);
  // The material state a blend of `from` into `to` at t01 writes (the mouth blend's one step).
  void UpdateMouthDataToMaterial(float t01, const Qv_FaceAnimation_MouthData& from, const Qv_FaceAnimation_MouthData& to);

  static constexpr auto Fields() {
    using C = Qv_CharFaceAnimationController;
    return record::FieldList{CLIENT_FIELD(C, shouldAllowAutoEyeBlinkEffect),
                             CLIENT_FIELD(C, shouldAllowAutoEyeBlinkEffectWhenOverridingFace),
                             CLIENT_FIELD(C, autoEyeBlinkUseUnscaledTime), CLIENT_FIELD(C, eyeLookAtPercentage),
                             CLIENT_FIELD(C, randomEyeDartOffsetIntensity), CLIENT_FIELD(C, eyeDartHoldDurationMinMax),
                             CLIENT_FIELD(C, eyeLookAtReactSpeed), CLIENT_FIELD(C, targetMaterialIndex),
                             CLIENT_FIELD(C, eyeBlinkLoopPreset), CLIENT_FIELD(C, mouthTransformCurvePrest)};
  }

 protected:
  void Awake() override { overrrideFaceTex.clear(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override { FaceUpdate(); }

 private:
  void FaceUpdate();
  void UpdateEyeOpenness(engine::Material& material);
  void UpdateEyeDirection(const engine::Camera& camera, engine::Material& material);
  void UpdateMouthShift(const engine::Camera& camera, engine::Material& material);
  void StopMouthTask();
  void StopBlinkLoop();
  engine::IEnumerator KeepBlinkEyeLoop();
  engine::IEnumerator SingleMouthLoop();
  engine::IEnumerator RandomTalkingLoop();
  engine::IEnumerator SwitchToMouth(std::shared_ptr<const Qv_FaceAnimation_MouthData> to, float duration);
  // Logs an error once until the text changes (a frame-by-frame repeat would flood the log).
  void LogOnce(const std::string& text);
  // Loads each texture the face material names (once per id) and keeps it listed for the
  // renderer's face pass while this component lives.
  void KeepFaceTexturesShown(const engine::Material& material);

  engine::Ref<engine::Renderer> charRenderer;
  std::shared_ptr<engine::Material> _targetMaterial;
  engine::Ref<engine::Transform> _head_M_Transform;
  engine::Coroutine blinkLoop_;
  engine::Coroutine lastestTargetMouthAnimationCoro;
  int32_t preCullHandler_ = 0;
  std::string lastLogged_;
  // The face textures loaded so far by id (null for an id the content lacks, so it is asked once).
  std::unordered_map<std::string, std::shared_ptr<const engine::Texture2D>> shownTextures_;
};

// Pushes a chosen face record and eye settings to a face controller every frame.
class Qv_CharFaceAnimationController_DynamicEyeDataRuntimeSetter : public engine::MonoBehaviour {
 public:
  int32_t activeFaceDataIndex = -1;
  engine::Ref<engine::Transform> customEyeLookAtPos;
  float eyeLookAtPercentage = 0.0f;
  float randomEyeDartOffsetIntensity = 0.1f;
  engine::Vector2 eyeDartHoldDurationMinMax{0.5f, 3.0f};
  float eyeLookAtReactSpeed = 12.0f;
  engine::Ref<Qv_CharFaceAnimationController> targetController;
  std::vector<std::shared_ptr<const Qv_FaceAnimation_FaceWithDynamicEyeGroupData>> faceDataList;

  static constexpr auto Fields() {
    using S = Qv_CharFaceAnimationController_DynamicEyeDataRuntimeSetter;
    return record::FieldList{CLIENT_FIELD(S, activeFaceDataIndex), CLIENT_FIELD(S, customEyeLookAtPos),
                             CLIENT_FIELD(S, eyeLookAtPercentage), CLIENT_FIELD(S, randomEyeDartOffsetIntensity),
                             CLIENT_FIELD(S, eyeDartHoldDurationMinMax), CLIENT_FIELD(S, eyeLookAtReactSpeed),
                             CLIENT_FIELD(S, targetController)};
  }

 protected:
  void Update() override;
};

// Two-dimensional gradient noise with values in 0..1, smooth in both coordinates; the same point
// always gives the same value.
float QvFaceAnimation_PerlinNoise(float x, float y);

CLIENT_ENUM(Qv_CharFaceAnimationController::EyeLookAtMode, None, Camera, CustonTransform);
CLIENT_ENUM(Qv_CharFaceAnimationController::MouthMode, None, Single, RandomLoop);
