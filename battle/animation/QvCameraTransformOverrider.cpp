/*
 * Carries out the copying behind three scene components. For the overrider, each battle camera
 * update saves the view it is handed into a virtual camera, then replaces lens and pose with those
 * of the template's camera; enabling registers the modifier that does this, and disabling removes
 * it and sets the lens left behind. The follower copies a target's transform by mode. The bone
 * reader subscribes to a cinematic's run, looks up the acting unit's parts when it starts, and
 * from then on moves its markers onto them.
 */
#include "battle/animation/QvCameraTransformOverrider.h"

#include "battle/animation/CB_AnimationSequence_CharRender.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

// ---- camera override ----

void QvCameraTransformOverrider::CopyToVirtualCameraWithTransform(engine::Camera* from, engine::Transform* fromTransform,
                                                                  engine::VirtualCamera* to) {
  // The transform is passed apart from the camera and may be null on its own: the lens is then
  // still copied and the virtual camera keeps its pose.
  if (!from || !to) return;
  to->m_Lens.FieldOfView = from->fieldOfView();
  to->m_Lens.NearClipPlane = from->nearClipPlane();
  to->m_Lens.FarClipPlane = from->farClipPlane();
  CopyTransform(fromTransform, to->transform());
}

void QvCameraTransformOverrider::CopyToVirtualCameraWithTransform(engine::VirtualCamera* from, engine::VirtualCamera* to) {
  if (!from || !to) return;
  // Copies the whole lens, while the overload taking a real camera sets three values of it.
  to->m_Lens = from->m_Lens;
  CopyTransform(from->transform(), to->transform());
}

// Leaves the pose alone, so ending an override changes the lens without moving the camera from
// here.
void QvCameraTransformOverrider::CopyToRealCameraNoTransform(engine::VirtualCamera* from, engine::Camera* to) {
  if (!from || !to) return;
  to->fieldOfView(from->m_Lens.FieldOfView);
  to->nearClipPlane(from->m_Lens.NearClipPlane);
  to->farClipPlane(from->m_Lens.FarClipPlane);
}

// Works in world space, so the two may have different parents. Scale is not copied.
void QvCameraTransformOverrider::CopyTransform(engine::Transform* from, engine::Transform* to) {
  if (!from || !to) return;
  to->position(from->position());
  to->rotation(from->rotation());
}

void QvCameraTransformOverrider::Refresh() {
  // The template's camera only supplies values and must not draw. Repeating this on each refresh
  // also catches it being switched on again while the override runs.
  if (engine::Camera* cam = overridedByCam.Get()) cam->enabled(false);
  // The modifier exists only between OnEnable and OnDisable. Passing both references on each time
  // lets a camera reassigned on the component reach it.
  if (camModifierObj) {
    camModifierObj->overridedByCam = overridedByCam;
    camModifierObj->nonModifiedVCam = originalVirtualCamera;
  }
  CopyToVirtualCameraWithTransform(originalVirtualCamera.Get(), originalVirtualCameraButLookAtTarget.Get());
}

void QvCameraTransformOverrider::OnEnable() {
  CB_Camera* battle = CB_Camera::Instance();
  engine::Camera* real = battle ? battle->mainCamera.Get() : nullptr;
  // Taken before this override's modifier is registered, so the snapshot holds the lens as this
  // override found it.
  if (real) CopyToVirtualCameraWithTransform(real, real->transform(), originalCameraSnapShotVirtualCam.Get());
  camModifierObj = std::make_unique<CameraModifierObject>();
  camModifierObj->overrider = engine::Ref<QvCameraTransformOverrider>(this);
  if (battle) {
    camModifierObj->OnSetup(battle);
    // The battle camera gets a plain pointer while this component keeps ownership, so the modifier
    // has to be detached before it is released.
    battle->AddCameraModifier(camModifierObj.get());
  }
  // Comes last because it gives the modifier its cameras; an update before that would find no
  // overriding camera and log an error.
  Refresh();
}

void QvCameraTransformOverrider::OnDisable() {
  if (camModifierObj) {
    camModifierObj->Detach();
    camModifierObj.reset();
  }
  CB_Camera* battle = CB_Camera::Instance();
  if (!battle) return;
  engine::Camera* real = battle->mainCamera.Get();
  // The field of view and near plane copied here are replaced just below, so only the snapshot's
  // far plane can last, and only when there is no current scene setting. A camera that started at
  // 30 and 2 ends at 43 and 0.1.
  CopyToRealCameraNoTransform(originalCameraSnapShotVirtualCam.Get(), real);
  if (!real) return;
  real->fieldOfView(kRestoredFieldOfView);
  real->nearClipPlane(kRestoredNearClipPlane);
  if (auto* settings = QvPerSceneSettingManager::Instance(); settings && settings->CurrentSceneSetting())
    real->farClipPlane(settings->sceneFarPlaneSetting());
}

void QvCameraTransformOverrider::CameraModifierObject::OnCameraUpdate(engine::Camera* camera,
                                                                      engine::Transform* cameraTransform) {
  engine::Camera* by = overridedByCam.Get();
  // Without an overriding camera the real one keeps the view it came with, including what an
  // earlier modifier wrote.
  if (!by) {
    engine::Debug::LogError("camera null!");
    return;
  }
  // Must precede the writes below, or the saved view would be the override itself. With two
  // overrides in a row, the second saves what the first produced.
  CopyToVirtualCameraWithTransform(camera, cameraTransform, nonModifiedVCam.Get());
  if (camera) {
    camera->fieldOfView(by->fieldOfView());
    camera->nearClipPlane(by->nearClipPlane());
    camera->farClipPlane(by->farClipPlane());
  }
  CopyTransform(by->transform(), cameraTransform);
  // Passes the view just saved on to the second virtual camera within the same call.
  if (QvCameraTransformOverrider* o = overrider.Get()) o->Refresh();
}

void QvCameraTransformOverrider::CameraModifierObject::OnCameraLateUpdate(engine::Camera* camera,
                                                                          engine::Transform* cameraTransform) {
  OnCameraUpdate(camera, cameraTransform);
}

// ---- follower ----

void QvTransformFollower::Follow() {
  // Position and rotation choose their space separately, and Disable matches neither test. Local
  // mode copies the numbers relative to each parent: a target at local (1, 0, 0) under a parent at
  // (5, 0, 0) puts an unparented follower at (1, 0, 0), not (6, 0, 0).
  engine::Transform* target = followTarget.Get();
  if (!target) return;
  engine::Transform* t = transform();
  if (positionFollowMode == FollowMode::World) t->position(target->position());
  if (positionFollowMode == FollowMode::local) t->localPosition(target->localPosition());
  if (rotationFollowMode == FollowMode::World) t->rotation(target->rotation());
  if (rotationFollowMode == FollowMode::local) t->localRotation(target->localRotation());
  if (followLocalScale) t->localScale(target->localScale());
}

// ---- bone reader ----

void CB_AnimationSequence_UnitBoneTransformReader::Awake() {
  // A root assigned in the template wins; otherwise the search starts at the topmost transform and
  // takes inactive objects in too.
  if (!rootScript) {
    engine::Transform* top = transform()->root();
    if (auto* root = top->gameObject()->GetComponentInChildren<QvCameraCutinAnimContentPrefabRoot>(true))
      rootScript = engine::Ref<QvCameraCutinAnimContentPrefabRoot>(root);
    else
      engine::Debug::LogError("rootScript not found");
  }
  // The handler stays subscribed, since the id from AddOnRun is not kept. It therefore captures a
  // checked reference instead of this, and does nothing once the reader is gone.
  engine::Ref<CB_AnimationSequence_UnitBoneTransformReader> self(this);
  if (rootScript)
    rootScript->AddOnRun([self](const CB_DriverPtr& driver) {
      if (self) self->AttachRun(driver);
    });
}

void CB_AnimationSequence_UnitBoneTransformReader::AttachRun(const CB_DriverPtr& driver) {
  CB_UnitViewRef* reference = ViewRefOfUnit(driver ? driver->UnitAfter() : nullptr);
  CB_HierarchyHelper* parts = reference ? reference->hierarchyHelper.Get() : nullptr;
  // Without a parts helper, the parts found by an earlier run stay in place.
  if (!parts) return;
  using P = CB_HierarchyHelper::Part;
  auto at = [parts](P p) { return engine::Ref<engine::Transform>(parts->getParts(p)); };
  head = at(P::Head);
  handL = at(P::Hand_Left);
  handR = at(P::Hand_Right);
  footL = at(P::Foot_Left);
  footR = at(P::Foot_Right);
  meshRoot = at(P::Mesh_Root);
  weaponL = at(P::Weapon_L);
  weaponR = at(P::Weapon_R);
}

void CB_AnimationSequence_UnitBoneTransformReader::Sync() {
  const std::pair<engine::Ref<engine::Transform>*, engine::Ref<engine::Transform>*> pairs[] = {
      {&head, &headSyncTransform},     {&handL, &handLSyncTransform},     {&handR, &handRSyncTransform},
      {&footL, &footLSyncTransform},   {&footR, &footRSyncTransform},     {&meshRoot, &meshRootSyncTransform},
      {&weaponL, &weaponLSyncTransform}, {&weaponR, &weaponRSyncTransform}};
  for (const auto& [part, marker] : pairs) {
    engine::Transform* p = part->Get();
    engine::Transform* m = marker->Get();
    // Skips just this pair, so a template may fill in only the markers it needs, and none moves
    // before the parts are attached.
    if (!p || !m) continue;
    m->position(p->position());
    if (applyRotationAlso) m->rotation(p->rotation());
  }
}

CLIENT_REGISTER_COMPONENT(QvCameraTransformOverrider);
CLIENT_REGISTER_COMPONENT(QvTransformFollower);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_UnitBoneTransformReader);
