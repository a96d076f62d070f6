#pragma once
// Lets a camera cut-in steer the face of the unit that casts the skill: fixed face or eye
// textures, where the eyes look and how far they open, blinking and the mouth. The fields are the
// channels the cut-in's animation drives; once the cut-in content runs for a driver the component
// binds to the acting unit's face controller and copies them into it every late frame. Disabling
// the component hands the neutral face back.
#include <cstdint>
#include <string>
#include <tuple>

#include "battle/animation/QvCameraCutinAnim.h"
#include "graphics/characters/Qv_CharFaceAnimationController.h"

class CB_UnitViewAsset;

class CB_AnimationSequence_CharFaceRemoteController : public engine::MonoBehaviour {
 public:
  enum class FaceType : int32_t {
    Default = 0, Damaged = 1, CloseEye = 2, UltCutin = 3, UltCutin2 = 4, UltCutin3 = 5, UltCutin4 = 6, UltCutin5 = 7
  };
  using EyeLookAtMode = Qv_CharFaceAnimationController::EyeLookAtMode;
  using MouthMode = Qv_CharFaceAnimationController::MouthMode;

  engine::Ref<QvCameraCutinAnimContentPrefabRoot> rootScript;
  bool shouldOverrideFaceWithDynamicEye = false;
  std::string FaceOverrideWithDynamicEyeSO;
  FaceType overrideLeftEye = FaceType::Default;
  FaceType overrideRightEye = FaceType::Default;
  FaceType overrideWholeFaceTex = FaceType::Default;
  EyeLookAtMode eyeLookAtMode = EyeLookAtMode::None;
  engine::Ref<engine::Transform> customEyeLookAtPos;
  float eyeOpenPercentage = 1.0f;
  float leftEyeExtraMulOpenPercentage = 1.0f;
  float rightEyeExtraMulOpenPercentage = 1.0f;
  float eyeLookAtCameraPercentage = 0.0f;
  bool shouldAutoEyeBlink = false;
  MouthMode mouthMode = MouthMode::None;
  float MouthSingleModeTransitionSpeed = 1.0f;
  float MouthRandomLoopModeTransitionSpeed = 2.5f;
  int32_t singleModeMouthDataID = 0;
  std::string currentSingleModeMouthDataIDStr;

  engine::Ref<Qv_CharFaceAnimationController> faceController;
  std::shared_ptr<CB_UnitViewAsset> unitViewAssetCache;

  void Run(const CB_DriverPtr& driver);
  // The texture of that face in the bound view asset; empty for none.
  std::string GetFace(FaceType face) const;
  void updateCurrentSingleModeMouthDataIDStr();
  // The face name a value selects (empty for Default).
  static const char* FaceName(FaceType face);

  static constexpr auto Fields() {
    using S = CB_AnimationSequence_CharFaceRemoteController;
    return record::FieldList{CLIENT_FIELD(S, rootScript),
                      CLIENT_FIELD(S, shouldOverrideFaceWithDynamicEye),
                      CLIENT_FIELD(S, FaceOverrideWithDynamicEyeSO),
                      CLIENT_FIELD(S, overrideLeftEye),
                      CLIENT_FIELD(S, overrideRightEye),
                      CLIENT_FIELD(S, overrideWholeFaceTex),
                      CLIENT_FIELD(S, eyeLookAtMode),
                      CLIENT_FIELD(S, customEyeLookAtPos),
                      CLIENT_FIELD(S, eyeOpenPercentage),
                      CLIENT_FIELD(S, leftEyeExtraMulOpenPercentage),
                      CLIENT_FIELD(S, rightEyeExtraMulOpenPercentage),
                      CLIENT_FIELD(S, eyeLookAtCameraPercentage),
                      CLIENT_FIELD(S, shouldAutoEyeBlink),
                      CLIENT_FIELD(S, mouthMode),
                      CLIENT_FIELD(S, MouthSingleModeTransitionSpeed),
                      CLIENT_FIELD(S, MouthRandomLoopModeTransitionSpeed),
                      CLIENT_FIELD(S, singleModeMouthDataID)};
  }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  // The face record of `FaceOverrideWithDynamicEyeSO`, looked up once per id.
  std::shared_ptr<const Qv_FaceAnimation_FaceWithDynamicEyeGroupData> FaceRecord();
  std::shared_ptr<const Qv_FaceAnimation_FaceWithDynamicEyeGroupData> faceRecordCache_;
  std::string faceRecordId_;
  std::shared_ptr<const Qv_FaceAnimation_TalkingMouthGroupData> talkingMouthCache_;
  std::shared_ptr<CB_UnitViewAsset> talkingMouthAsset_;
};

CLIENT_ENUM(CB_AnimationSequence_CharFaceRemoteController::FaceType, Default, Damaged, CloseEye, UltCutin, UltCutin2,
            UltCutin3, UltCutin4, UltCutin5);
