/*
 * Declares components that do their copying from engine callbacks, repeating it every frame
 * instead of waiting for a change. Their Fields lists name what a template can set, while what is
 * found or created at run time stays out of them. The overrider also works through a nested
 * modifier object, which the battle camera calls and which calls back into the component; the bone
 * reader depends on a cinematic's run event before it has anything to copy.
 */
#pragma once
// Components that tie objects of scene templates to the battle camera and to units: the overrider
// lets a template's camera take over the battle camera while it is enabled (keeping virtual cameras
// filled with the battle camera's own view); the follower copies another transform each frame;
// the bone reader keeps a cinematic's markers on the acting unit's body parts.
#include <cstdint>
#include <memory>
#include <tuple>

#include "battle/animation/QvCameraCutinAnim.h"
#include "battle/core/CB_Camera.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

class QvCameraTransformOverrider : public engine::MonoBehaviour {
 public:
  // The part of the overrider the battle camera sees. It holds references only, filled in by the
  // component's Refresh, so it must not be updated before the first one.
  class CameraModifierObject : public CB_Camera::ICameraModifier {
   public:
    // Receives the camera's view on each update, just before the override replaces it.
    engine::Ref<engine::VirtualCamera> nonModifiedVCam;
    engine::Ref<engine::Camera> overridedByCam;
    engine::Ref<QvCameraTransformOverrider> overrider;
    void OnCameraUpdate(engine::Camera* camera, engine::Transform* cameraTransform) override;
    void OnCameraLateUpdate(engine::Camera* camera, engine::Transform* cameraTransform) override;
  };

  // Source of the lens and pose during an override. Refresh keeps it disabled.
  engine::Ref<engine::Camera> overridedByCam;
  engine::Ref<engine::VirtualCamera> originalVirtualCamera;
  // Filled by Refresh from originalVirtualCamera, lens and pose alike.
  engine::Ref<engine::VirtualCamera> originalVirtualCameraButLookAtTarget;
  // Written once on enable and read once on disable, unlike the two above, which are refilled all
  // the time.
  engine::Ref<engine::VirtualCamera> originalCameraSnapShotVirtualCam;
  // Owned here and non-null only while the component is enabled. The unique_ptr rules out an
  // implicit copy constructor, hence the one written out below; a new template field has to be
  // added both there and in Fields.
  std::unique_ptr<CameraModifierObject> camModifierObj;

  static void CopyToVirtualCameraWithTransform(engine::Camera* from, engine::Transform* fromTransform,
                                               engine::VirtualCamera* to);
  static void CopyToVirtualCameraWithTransform(engine::VirtualCamera* from, engine::VirtualCamera* to);
  static void CopyToRealCameraNoTransform(engine::VirtualCamera* from, engine::Camera* to);
  static void CopyTransform(engine::Transform* from, engine::Transform* to);
  // The camera and its near plane every override leaves behind.
  static constexpr float kRestoredFieldOfView = 43.0f;
  static constexpr float kRestoredNearClipPlane = 0.1f;

  // Depends on nothing but the current references, so the frame callbacks and the modifier can all
  // call it within one frame.
  void Refresh();

  static constexpr auto Fields() {
    using S = QvCameraTransformOverrider;
    return record::FieldList{CLIENT_FIELD(S, overridedByCam), CLIENT_FIELD(S, originalVirtualCamera),
                      CLIENT_FIELD(S, originalVirtualCameraButLookAtTarget),
                      CLIENT_FIELD(S, originalCameraSnapShotVirtualCam)};
  }
  // Needed because declaring a copy constructor suppresses the implicit default one.
  QvCameraTransformOverrider() = default;
  // A copy made from a template registers its own modifier when it is enabled.
  QvCameraTransformOverrider(const QvCameraTransformOverrider& other)
      : engine::MonoBehaviour(other),
        overridedByCam(other.overridedByCam),
        originalVirtualCamera(other.originalVirtualCamera),
        originalVirtualCameraButLookAtTarget(other.originalVirtualCameraButLookAtTarget),
        originalCameraSnapShotVirtualCam(other.originalCameraSnapShotVirtualCam) {}

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override { Refresh(); }
  void LateUpdate() override { Refresh(); }
};

// Position, rotation and scale are switched independently; scale has no world mode and is copied
// as the local value.
class QvTransformFollower : public engine::MonoBehaviour {
 public:
  enum class FollowMode : int32_t { Disable = 0, local = 1, World = 2 };
  engine::Ref<engine::Transform> followTarget;
  FollowMode positionFollowMode = FollowMode::World;
  FollowMode rotationFollowMode = FollowMode::World;
  bool followLocalScale = false;
  void Follow();
  static constexpr auto Fields() {
    using S = QvTransformFollower;
    return record::FieldList{CLIENT_FIELD(S, followTarget), CLIENT_FIELD(S, positionFollowMode),
                      CLIENT_FIELD(S, rotationFollowMode), CLIENT_FIELD(S, followLocalScale)};
  }

 protected:
  // Puts the object in place before its first Update. There is no late pass, so a move the target
  // makes after this Update is picked up one frame later.
  void Awake() override { Follow(); }
  void Update() override { Follow(); }
};
CLIENT_ENUM(QvTransformFollower::FollowMode, Disable, local, World);

class CB_AnimationSequence_UnitBoneTransformReader : public engine::MonoBehaviour {
 public:
  bool applyRotationAlso = false;
  // Set in the template, or searched for in Awake when left empty.
  engine::Ref<QvCameraCutinAnimContentPrefabRoot> rootScript;
  // The markers to be moved, set in the template; each may stay empty.
  engine::Ref<engine::Transform> headSyncTransform, handLSyncTransform, handRSyncTransform, footLSyncTransform,
      footRSyncTransform, meshRootSyncTransform, weaponLSyncTransform, weaponRSyncTransform;
  // The unit's own parts, one for each marker above. AttachRun replaces them at the start of a
  // run, so they follow whichever unit acts.
  engine::Ref<engine::Transform> head, handL, handR, footL, footR, meshRoot, weaponL, weaponR;

  void AttachRun(const CB_DriverPtr& driver);
  void Sync();

  static constexpr auto Fields() {
    using S = CB_AnimationSequence_UnitBoneTransformReader;
    return record::FieldList{CLIENT_FIELD(S, applyRotationAlso),    CLIENT_FIELD(S, rootScript),
                      CLIENT_FIELD(S, headSyncTransform),    CLIENT_FIELD(S, handLSyncTransform),
                      CLIENT_FIELD(S, handRSyncTransform),   CLIENT_FIELD(S, footLSyncTransform),
                      CLIENT_FIELD(S, footRSyncTransform),   CLIENT_FIELD(S, meshRootSyncTransform),
                      CLIENT_FIELD(S, weaponLSyncTransform), CLIENT_FIELD(S, weaponRSyncTransform)};
  }

 protected:
  void Awake() override;
  void Update() override { Sync(); }
  // Copies again late in the frame, so that a bone moved after Update is still matched.
  void LateUpdate() override { Sync(); }
};
