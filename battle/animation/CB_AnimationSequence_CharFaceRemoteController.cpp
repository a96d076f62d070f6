/*
 * Finds the cut-in content above or around this component, registers a callback on it in Awake,
 * and turns the callback's driver into a cached face controller and view asset in Run. LateUpdate
 * pushes the animated values into that controller, turning FaceType values into texture names
 * through the cached asset. Until a Run has found a controller, LateUpdate and OnDisable return
 * without doing anything. Face records and the mouth group are cached, keyed by id and by asset,
 * so a steady frame needs no new lookup for them.
 */
#include "battle/animation/CB_AnimationSequence_CharFaceRemoteController.h"

#include "battle/animation/CB_AnimationSequence_CharRender.h"
#include "graphics/characters/CB_UnitViewAsset.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"

// A value without its own case, Default among them, gives an empty string and not null, so the
// result can be turned into a std::string. A new FaceType needs a case here, or it ends up with no
// name.
const char* CB_AnimationSequence_CharFaceRemoteController::FaceName(FaceType face) {
  using F = CB_UnitViewAsset::FaceData;
  switch (face) {
    case FaceType::Damaged: return F::FACE_DAMAGED;
    case FaceType::CloseEye: return F::FACE_CLOSEEYE;
    case FaceType::UltCutin: return F::FACE_ULTCUTIN;
    case FaceType::UltCutin2: return F::FACE_ULTCUTIN2;
    case FaceType::UltCutin3: return F::FACE_ULTCUTIN3;
    case FaceType::UltCutin4: return F::FACE_ULTCUTIN4;
    case FaceType::UltCutin5: return F::FACE_ULTCUTIN5;
    default: return "";
  }
}

void CB_AnimationSequence_CharFaceRemoteController::Awake() {
  if (!rootScript) {
    // The cut-in content this component belongs to: on its hierarchy's root or below it.
    engine::Transform* top = transform()->root();
    if (auto* root = top->gameObject()->GetComponentInChildren<QvCameraCutinAnimContentPrefabRoot>(true))
      rootScript = engine::Ref<QvCameraCutinAnimContentPrefabRoot>(root);
    else
      engine::Debug::LogError("rootScript not found");
  }
  // The callback holds a Ref and tests it, because the content root may still fire after this
  // component is destroyed; a captured raw this would dangle then.
  engine::Ref<CB_AnimationSequence_CharFaceRemoteController> self(this);
  if (rootScript)
    rootScript->AddOnRun([self](const CB_DriverPtr& driver) {
      if (self) self->Run(driver);
    });
}

void CB_AnimationSequence_CharFaceRemoteController::Run(const CB_DriverPtr& driver) {
  // Without a driver or a view reference the method leaves the earlier binding as it was.
  CB_UnitViewRef* reference = ViewRefOfUnit(driver ? driver->UnitAfter() : nullptr);
  if (!reference) return;
  if (Qv_CharFaceAnimationController* face = reference->faceController())
    faceController = engine::Ref<Qv_CharFaceAnimationController>(face);
  unitViewAssetCache = reference->UnitViewAsset;
}

// The result is empty for Default, for an unbound asset and for a name the asset has no texture
// for. Empty is also what OnDisable leaves in the eye overrides, so a missing texture reads as no
// override.
std::string CB_AnimationSequence_CharFaceRemoteController::GetFace(FaceType face) const {
  if (face == FaceType::Default || !unitViewAssetCache) return std::string();
  return unitViewAssetCache->GetFace(FaceName(face)).value_or(std::string());
}

std::shared_ptr<const Qv_FaceAnimation_FaceWithDynamicEyeGroupData> CB_AnimationSequence_CharFaceRemoteController::FaceRecord() {
  // An empty id returns before the cache is touched, so going from one id to empty and back to the
  // same id needs no second lookup.
  if (FaceOverrideWithDynamicEyeSO.empty()) return nullptr;
  // Looked up once per id: a missing record is logged once, not every frame.
  if (faceRecordId_ != FaceOverrideWithDynamicEyeSO) {
    faceRecordCache_ = Qv_FaceAnimation_FaceWithDynamicEyeGroupData::Find(FaceOverrideWithDynamicEyeSO);
    // The id is stored even when the record is null; that is how a failed lookup is remembered.
    faceRecordId_ = FaceOverrideWithDynamicEyeSO;
  }
  return faceRecordCache_;
}

void CB_AnimationSequence_CharFaceRemoteController::updateCurrentSingleModeMouthDataIDStr() {
  // An id without mouth data gives "mouthID=" with nothing after it.
  auto mouth = QvCharFaceMouthDataContainer::GetMouthData(singleModeMouthDataID);
  currentSingleModeMouthDataIDStr = "mouthID=" + (mouth ? mouth->name : std::string());
}

void CB_AnimationSequence_CharFaceRemoteController::LateUpdate() {
  Qv_CharFaceAnimationController* face = faceController.Get();
  if (!face || !face->enabled()) return;
  // The override is set or cleared anew each frame, so an animated change of the flag shows in the
  // next late update.
  if (shouldOverrideFaceWithDynamicEye)
    face->SetFaceOverrideWithEyeDynamic(FaceRecord());
  else
    face->ClearFaceOverrideWithEyeDynamic();
  face->overrideRightEyeTex = GetFace(overrideRightEye);
  if (overrideWholeFaceTex == FaceType::Default) {
    face->ResetFace();
  } else {
    face->OverrideFace(GetFace(overrideWholeFaceTex), false);
    face->UpdateNow();
  }
  face->overrideLeftEyeTex = GetFace(overrideLeftEye);
  face->eyeLookAtMode = eyeLookAtMode;
  face->customEyeLookAtPos = customEyeLookAtPos;
  face->currentMouthMode = mouthMode;
  face->MouthRandomLoopModeTransitionSpeed = MouthRandomLoopModeTransitionSpeed;
  face->MouthSingleModeTransitionSpeed = MouthSingleModeTransitionSpeed;
  face->singleModeMouthData = QvCharFaceMouthDataContainer::GetMouthData(singleModeMouthDataID);
  // The shared opening scales both eyes: a left multiplier of 0.5 with a shared value of 0.8 opens
  // the left eye to 0.4. Nothing is clamped here.
  face->leftEyeOpenPercentage = leftEyeExtraMulOpenPercentage * eyeOpenPercentage;
  face->rightEyeOpenPercentage = rightEyeExtraMulOpenPercentage * eyeOpenPercentage;
  face->shouldAllowAutoEyeBlinkEffect = shouldAutoEyeBlink;
  face->eyeLookAtPercentage = eyeLookAtCameraPercentage;
  if (unitViewAssetCache) {
    // The group is made once per character from the shapes its view asset names.
    if (!talkingMouthCache_ || talkingMouthAsset_ != unitViewAssetCache) {
      // Comparing the asset pointer makes a new group when Run has bound a different asset;
      // otherwise the same group is handed over again.
      talkingMouthCache_ = Qv_FaceAnimation_TalkingMouthGroupData::FromNames(unitViewAssetCache->talkingMouth.closedMouth,
                                                                            unitViewAssetCache->talkingMouth.openMouths);
      talkingMouthAsset_ = unitViewAssetCache;
    }
    face->mouthDefines = talkingMouthCache_;
  }
}

// The binding is kept, so LateUpdate carries on with the same controller once the component is
// enabled again.
void CB_AnimationSequence_CharFaceRemoteController::OnDisable() {
  Qv_CharFaceAnimationController* face = faceController.Get();
  if (!face) return;
  face->overrideLeftEyeTex.clear();
  face->overrideRightEyeTex.clear();
  face->leftEyeOpenPercentage = face->rightEyeOpenPercentage = 1.0f;
  // Blinking goes back to true although this component's own shouldAutoEyeBlink starts as false:
  // the controller blinks by itself when no cut-in steers it.
  face->shouldAllowAutoEyeBlinkEffect = true;
  face->currentMouthMode = MouthMode::None;
  face->ResetFace();
  face->UpdateNow();
  face->ClearFaceOverrideWithEyeDynamic();
}

CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_CharFaceRemoteController);
