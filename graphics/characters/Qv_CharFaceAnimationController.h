#pragma once
// The face of a character model: its animated face (blinks, mouth shapes while talking) or a
// fixed face texture shown in its place. Nothing is drawn; the fixed face, the blink flag and the
// updates asked for are the state a renderer or a test reads.
#include <cstdint>
#include <string>
#include <tuple>

#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "graphics/characters/QvCharFaceMouthData.h"

class Qv_CharFaceAnimationController : public engine::MonoBehaviour {
 public:
  enum class EyeLookAtMode : int32_t { None = 0, Camera = 1, CustonTransform = 2 };
  enum class MouthMode : int32_t { None = 0, Single = 1, RandomLoop = 2 };
  // The fixed face (a texture id), empty while the face animates.
  std::string overrideFace;
  bool autoBlink = true;
  int32_t updatesRun = 0;

  // Back to the animated face.
  void ResetFace() {
    overrideFace.clear();
    autoBlink = true;
  }
  // A fixed face texture, with or without automatic blinks.
  void OverrideFace(const std::string& texture, bool withAutoBlink) {
    overrideFace = texture;
    autoBlink = withAutoBlink;
  }
  // One update of the face at once (what a freshly dressed model asks for).
  void UpdateNow() { ++updatesRun; }
  // A face set with dynamic eyes in place of the face's own (an asset id), and back; both refresh.
  void SetFaceOverrideWithEyeDynamic(const std::string& faceSet) {
    faceOverrideWithEyeDynamic = faceSet;
    UpdateNow();
  }
  void ClearFaceOverrideWithEyeDynamic() {
    faceOverrideWithEyeDynamic.clear();
    UpdateNow();
  }
  std::string faceOverrideWithEyeDynamic;

  // What a cut-in steers: fixed eye textures (empty for none), where the eyes look and how far they
  // are open, blinking, and the mouth.
  std::string overrideLeftEyeTex;
  std::string overrideRightEyeTex;
  EyeLookAtMode eyeLookAtMode = EyeLookAtMode::None;
  engine::Ref<engine::Transform> customEyeLookAtPos;
  MouthMode currentMouthMode = MouthMode::None;
  float MouthRandomLoopModeTransitionSpeed = 2.5f;
  float MouthSingleModeTransitionSpeed = 1.0f;
  std::shared_ptr<const Qv_FaceAnimation_MouthData> singleModeMouthData;
  float leftEyeOpenPercentage = 1.0f;
  float rightEyeOpenPercentage = 1.0f;
  bool shouldAllowAutoEyeBlinkEffect = true;
  float eyeLookAtPercentage = 0.0f;
  Qv_FaceAnimation_TalkingMouthGroupData mouthDefines;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Qv_CharFaceAnimationController, autoBlink)}; }
};

CLIENT_ENUM(Qv_CharFaceAnimationController::EyeLookAtMode, None, Camera, CustonTransform);
CLIENT_ENUM(Qv_CharFaceAnimationController::MouthMode, None, Single, RandomLoop);
