/*
 * Fills three podium places with unit models and lends the scene the podium's graphics while the
 * component is enabled. OnEnable saves the scene's fade-out box and starts RepeatWork, whose
 * passes write the podium's settings and then let UpdateSlot compare units, written from outside,
 * with unitsCache, the records already acted on. A place is rebuilt only where the two differ.
 * OnDisable stops the loop before it puts the saved box back, and LateUpdate fits the camera from
 * the pose Awake recorded.
 */
#include "lobby/arena/CL_Podium3DRenderer.h"

#include "data/CUnitLevel.h"
#include "battle/units/CB_UnitSpawner.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "graphics/characters/Qv_CharAnimationSequenceManager.h"
#include "graphics/scene/CL_WorldBossCameraPrefab.h"
#include "graphics/scene/Qv_TransformChildRecursiveExtension.h"

CLIENT_REGISTER_COMPONENT(CL_Podium3DRenderer);

void CL_Podium3DRenderer::Update() {
  for (size_t i = 0; i < kPlaces; ++i) {
    // shown_ follows the requested record and not the model, so Shown() can already name a unit
    // whose assets are still loading.
    if (units[i] == shown_[i]) continue;
    shown_[i] = units[i];
    CLog::Info("Podium: place " + std::to_string(i + 1) + (shown_[i] ? " shows " + shown_[i]->UnitId : std::string(" is empty")),
               "Arena");
  }
}

QvPerSceneSettingManager* CL_Podium3DRenderer::SceneManager() {
  QvPerSceneSettingManager* manager = QvPerSceneSettingManager::Instance();
  if (!manager && !loggedNoManager_)
    engine::Debug::LogWarning("CL_Podium3DRenderer: no per-scene setting manager, scene graphics left as they are");
  // Finding a manager clears the flag, so losing it again later logs one more warning, while the
  // calls made on each pass in between stay quiet.
  loggedNoManager_ = manager == nullptr;
  return manager;
}

void CL_Podium3DRenderer::ReEnableMovableRoot() {
  engine::Transform* root = movableParentTransform.Get();
  if (!root) return;
  // Only a root that still has a parent is moved. Once detached it keeps its pose, and the later
  // calls, one per pass, merely switch it on.
  if (root->parent()) {
    root->SetParent(nullptr, false);
    root->localPosition(engine::Vector3::zero());
    root->localRotation(engine::Quaternion::identity());
    root->localScale(engine::Vector3::one());
    root->localPosition({kMovableRootX, 0.0f, 0.0f});
  }
  root->gameObject()->SetActive(true);
}

engine::IEnumerator CL_Podium3DRenderer::UpdateSlot(size_t i) {
  // Records are values here: an equal record shows the same unit, so it is not placed again.
  if (units[i] == unitsCache[i]) co_return;
  // The record counts as handled before anything can fail, so a missing anchor, an unknown unit or
  // a failed spawn is logged once and not tried again on each pass until the record changes.
  unitsCache[i] = units[i];
  engine::Transform* anchor = i < charTransforms.size() ? charTransforms[i].Get() : nullptr;
  if (!unitsCache[i]) {
    if (anchor) Qv_TransformChildRecursiveExtension::DetachAndDestroyChildren(anchor);
    co_return;
  }
  if (!anchor) {
    engine::Debug::LogWarning("CL_Podium3DRenderer: place " + std::to_string(i + 1) + " has no anchor, its unit is not placed");
    co_return;
  }
  // A copy of its own, so the code after the wait still speaks of the record the load began with,
  // even if unitsCache is written meanwhile.
  const CPodiumUnit record = *unitsCache[i];
  CUnitLevel level(record.UnitLevel);
  level.LevelBreak = record.BreakLevel;
  std::shared_ptr<CB_UnitData> data =
      CDatabase::Unit().GetUnitDataWithLevelAndAccessories(record.UnitId, &record.AccessoryIds, &level, false);
  if (!data) {
    engine::Debug::LogError("CL_Podium3DRenderer: " + record.UnitId + " names no unit");
    Qv_TransformChildRecursiveExtension::DetachAndDestroyChildren(anchor);
    co_return;
  }
  CB_UnitSpawner::SpawnParam param;
  param.UnitData = data;
  param.SpawnWeapon = true;
  param.SpawnAccessory = true;
  param.EnableMeshSize = true;
  // The model takes its layer from the podium camera's culling mask, so that camera draws it: a
  // mask of 1 << 12 puts it on layer 12.
  if (engine::Camera* cam = camera.Get()) param.LayerMask = cam->cullingMask();
  param.AnimationMode = CB_UnitSpawner::EAnimationMode::CHARACTER;
  param.AnimatorUpdateMode = CB_UnitSpawner::EAnimatorUpdateMode::Normal;
  param.IgnoreLightProbePercentage = 1.0f;
  param.IgnoreVertexLightPercentage = 1.0f;
  param.WeaponIgnoreLightProbePercentage = 1.0f;
  param.WeaponIgnoreVertexLightPercentage = 1.0f;
  param.ShouldReduceCharFaceAreaEdgeOutlineArtifact = true;
  param.ShouldFixCharOutlineByVertexTextureRead = true;
  param.ShouldForceHighestQualityLOD = true;
  std::shared_ptr<CB_UnitSpawner> spawner = CB_UnitSpawner::GetUnitSpawner(std::move(param));
  engine::IEnumerator load = spawner->LoadAllAsset();
  co_yield load;
  // Looked up again through its Ref, because the raw anchor pointer from before the wait may
  // belong to a destroyed object by now.
  engine::Transform* target = i < charTransforms.size() ? charTransforms[i].Get() : nullptr;
  if (!target) co_return;  // the anchor went while the model loaded
  engine::GameObject* model = spawner->Spawn();
  // The old model stays on its anchor through the whole load and goes only here, so a changed
  // place is not bare while it waits. It goes even when Spawn gave no model.
  Qv_TransformChildRecursiveExtension::DetachAndDestroyChildren(target);
  if (!model) {
    engine::Debug::LogError("CL_Podium3DRenderer: no model for " + record.UnitId);
    co_return;
  }
  engine::Transform* t = model->transform();
  t->SetParent(target, false);
  t->localPosition(engine::Vector3::zero());
  t->localRotation(engine::Quaternion::identity());
  t->localScale(engine::Vector3::one());
  // The round shadow lies on the podium's step, not on the ground far below.
  if (auto* shadow = model->GetComponentInChildren<Qv_CharCircularAlphaPlaneShadow>(true)) {
    shadow->considerLocalYOnly = true;
    const engine::Vector3 p = shadow->transform()->localPosition();
    shadow->transform()->localPosition({p.x, 0.0f, p.z});
  } else {
    engine::Debug::LogWarning("CL_Podium3DRenderer: " + record.UnitId + "'s model has no round shadow");
  }
}

engine::IEnumerator CL_Podium3DRenderer::work() {
  if (QvPerSceneSettingManager* manager = SceneManager()) {
    manager->overrideSceneSetting = sceneSettingScriptableObject;
    manager->worldSpaceShapeFadeoutAABB_Center = fadeOutCenter;
    manager->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance = fadeOutX;
    manager->worldSpaceShapeFadeoutAABB_YDirectionExtendDistance = fadeOutY;
    manager->worldSpaceShapeFadeoutAABB_ZDirectionExtendDistance = fadeOutZ;
    manager->worldSpaceShapeFadeoutDistance = fadeOutRange;
    manager->ApplyPerSceneSettingToScene();
  }
  ReEnableMovableRoot();
  // The places load one after another: a slow first place holds back the second and third, and
  // with them the next pass.
  for (size_t i = 0; i < kPlaces; ++i) {
    auto slot = UpdateSlot(i);
    co_yield std::move(slot);
  }
}

// Shares unitsCache with the repeating loop, so places filled here are skipped by later passes as
// long as their records stay equal.
engine::IEnumerator CL_Podium3DRenderer::PrewarmOnce() {
  auto pass = work();
  co_yield std::move(pass);
}

engine::IEnumerator CL_Podium3DRenderer::RepeatWork() {
  while (true) {
    auto pass = work();
    co_yield std::move(pass);
    // Gives the frame back between passes, so rounds in which no place changed do not follow each
    // other without a pause.
    co_yield nullptr;
  }
}

void CL_Podium3DRenderer::Awake() {
  if (engine::Camera* c = camera.Get()) {
    originalCameraPosition = c->transform()->localPosition();
    originalCameraRotation = c->transform()->localRotation();
  }
}

void CL_Podium3DRenderer::OnEnable() {
  // The box has to be saved before RepeatWork starts: its first pass overwrites these same fields,
  // and the podium's own box would otherwise be saved as the scene's.
  if (QvPerSceneSettingManager* manager = SceneManager()) {
    _fadeOutCenter = manager->worldSpaceShapeFadeoutAABB_Center;
    _fadeOutX = manager->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance;
    _fadeOutY = manager->worldSpaceShapeFadeoutAABB_YDirectionExtendDistance;
    _fadeOutZ = manager->worldSpaceShapeFadeoutAABB_ZDirectionExtendDistance;
    _fadeOutRange = manager->worldSpaceShapeFadeoutDistance;
  }
  ReEnableMovableRoot();
  coro = StartCoroutine(RepeatWork());
}

void CL_Podium3DRenderer::OnDisable() {
  if (coro) StopCoroutine(coro);
  coro = engine::Coroutine();
  if (QvPerSceneSettingManager* manager = QvPerSceneSettingManager::Instance()) {
    manager->overrideSceneSetting = nullptr;
    manager->worldSpaceShapeFadeoutAABB_Center = _fadeOutCenter;
    manager->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance = _fadeOutX;
    manager->worldSpaceShapeFadeoutAABB_YDirectionExtendDistance = _fadeOutY;
    manager->worldSpaceShapeFadeoutAABB_ZDirectionExtendDistance = _fadeOutZ;
    manager->worldSpaceShapeFadeoutDistance = _fadeOutRange;
    manager->ApplyPerSceneSettingToScene();
  }
  // The root no longer hangs under this object, so it does not go inactive with it and is switched
  // off by hand. OnDestroy destroys it separately for the same reason.
  if (engine::Transform* root = movableParentTransform.Get()) root->gameObject()->SetActive(false);
}

void CL_Podium3DRenderer::OnDestroy() {
  if (engine::Transform* root = movableParentTransform.Get()) engine::Object::Destroy(root->gameObject());
}

// Each frame starts from the pose recorded in Awake and not from the camera's current one, so the
// shift toward the closer pose does not add up over frames.
void CL_Podium3DRenderer::LateUpdate() {
  if (engine::Camera* c = camera.Get())
    CL_WorldBossCameraPrefab::FitCameraToScreenShape(c->transform(), originalCameraPosition, originalCameraRotation,
                                                     aspect_4_3_CameraTransformOverride.Get(),
                                                     CL_WorldBossCameraPrefab::ScreenAspect());
}
