/*
 * Stages the close-up of the match's best unit in the result scene and later undoes the settings
 * it changed. SetVictoryPoseAndPlay runs first: it spawns the model, loads weapon and pose, hangs
 * the model's parts under the pose, raises the graphics settings, hands the scene camera to the
 * pose and plays it. SetEyeAndWindBlow, SwitchFaceForPage and PlayVictoryCV then work on the unit
 * and view references it stored, and do little or nothing while those are empty. The long routines
 * hold a reference to what they work on and test it after waiting, since the object may be
 * destroyed between frames. OnDestroy gives back the remembered settings and the pose's bundle
 * reference.
 */
#include "battle/result/CBR_VictoryPose.h"

#include <algorithm>
#include <cmath>

#include "battle/units/CB_Weapon.h"
#include "engine/render/Renderer.h"
#include "assets/CAssetLoader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "data/CB_UnitData.h"
#include "battle/result/CBR_BattleResultManager.h"
#include "battle/views/CB_AnimationHelper.h"
#include "data/CB_UnitAsset.h"
#include "battle/units/CB_UnitObject.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "battle/units/CB_UnitSpawner.h"
#include "graphics/characters/CB_UnitViewAsset.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "graphics/characters/QvCharFaceMouthData.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "graphics/characters/Qv_CharFaceAnimationController.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"
#include "graphics/characters/SpringManager.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "services/audio/CAudioManager.h"
#include "services/audio/CB_BGMControl.h"
#include "core/math/CTransformExtension.h"

CLIENT_REGISTER_COMPONENT(CBR_VictoryPose);
CLIENT_REGISTER_COMPONENT(CBR_VictoryPoseController);

namespace {
// A layer belongs to one object and does not pass down to its children, so the whole tree is
// walked.
void SetLayerAll(engine::GameObject* go, int32_t layer) {
  go->layer(layer);
  engine::Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) SetLayerAll(t->GetChild(i)->gameObject(), layer);
}

// A template by id: at hand, or loaded within a bound.
engine::IEnumerator LoadTemplate(std::string id, std::shared_ptr<std::shared_ptr<engine::ObjectTemplate>> out) {
  *out = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
  // The result goes through the shared pointer because a coroutine only yields. A template at hand
  // is returned without costing a frame; after a failed load the pointer stays null, and the
  // callers test for that.
  if (*out) co_return;
  co_yield CAssetLoader::LoadOnCache(id);
  *out = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
}

// Only the scene's root objects are searched, so an object nested under another is not found; of
// several roots with one name the first wins.
engine::GameObject* FindSceneObject(const std::string& name) {
  for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
    if (root && root->name() == name) return root;
  return nullptr;
}

// The result scene's own camera.
engine::Camera* SceneCamera() {
  engine::GameObject* go = FindSceneObject("Main Camera");
  return go ? go->GetComponent<engine::Camera>() : nullptr;
}
}  // namespace

// ---- pose

engine::Camera* CBR_VictoryPose::maincamera() const { return m_maincamera.Get(); }

engine::Transform* CBR_VictoryPose::CameraTrs() const { return transform()->Find("CameraTrs"); }
engine::Transform* CBR_VictoryPose::WeaponTrs() const { return transform()->Find("WeaponTrs"); }

// The camera is remembered even when it cannot be placed. Parenting it to CameraTrs makes it
// follow whatever moves the pose, and the local values are then set outright, so nothing of its
// former placement remains. If CameraTrs carries a camera of its own, that one only lends its
// field of view.
void CBR_VictoryPose::SetCamera(engine::Camera* camera) {
  m_maincamera = engine::Ref<engine::Camera>(camera);
  engine::Transform* place = CameraTrs();
  if (!camera || !place) return;
  camera->transform()->SetParent(place, false);
  camera->transform()->localPosition(engine::Vector3(0.25f, 0.0f, 0.0f));
  camera->transform()->localScale({1.0f, 1.0f, 1.0f});
  camera->transform()->localRotation(engine::Quaternion::identity());
  if (auto* own = place->gameObject()->GetComponent<engine::Camera>()) camera->fieldOfView(own->fieldOfView());
}

// Switches the pose off for one frame and on again with its animator enabled. The controller
// yields this from its own routine, so the object being switched off is not the one that drives
// it. The pose may be destroyed during that frame, hence the test before it is touched again.
engine::IEnumerator CBR_VictoryPose::Play() {
  engine::Ref<CBR_VictoryPose> self(this);
  gameObject()->SetActive(false);
  co_yield nullptr;
  if (!self) co_return;
  if (auto* animator = gameObject()->GetComponent<engine::Animator>()) animator->enabled(true);
  gameObject()->SetActive(true);
}

// ---- controller

CB_UnitViewRef* CBR_VictoryPoseController::UnitViewRef() const { return _unitViewRef.Get(); }
CBR_VictoryPose* CBR_VictoryPoseController::Pose() const { return _victoryPose.Get(); }

// Null until a model has been spawned, and again once it is destroyed; callers have to test it.
std::shared_ptr<CB_UnitViewAsset> CBR_VictoryPoseController::ViewAsset() const {
  CB_UnitViewRef* ref = _unitViewRef.Get();
  return ref ? ref->UnitViewAsset : nullptr;
}

std::string CBR_VictoryPoseController::AssetName() const {
  CB_UnitViewRef* ref = _unitViewRef.Get();
  return ref ? ref->UnitViewAssetId.id : std::string("?");
}

void CBR_VictoryPoseController::Fail(const std::string& message, const std::string& unitId) {
  CLog::Error(message + unitId);
}

// The first key present wins, in the order WeaponL, WeaponR, Weapon: a record with both WeaponR
// and Weapon gives WeaponR's id. A key that is present with an empty value still counts as a
// weapon, and only a record with none of the three gives nullopt.
std::optional<std::string> CBR_VictoryPoseController::WeaponAssetId(const CSON& param) {
  for (const char* key : {"WeaponL", "WeaponR", "Weapon"})
    if (param.ContainsKey(key)) return param.GetString(key, "");
  return std::nullopt;
}

// The mean of three sines lies between -1 and 1, and halving it and adding 0.5 brings it into 0 to
// 1, so the wind weakens but never reverses. At t = 0 the factor is 0.5, at t = 1.57 about 0.96.
// The uneven rates 1, 0.77 and 1.37 keep the gusts from repeating in a short, visible cycle.
float CBR_VictoryPoseController::WindFactor(float t) {
  return ((std::sin(t) + std::sin(0.77f * t) + std::sin(1.37f * t)) / 3.0f) * 0.5f + 0.5f;
}

// The wait ends two seconds before the voice does: a 5 s clip gives 3 s, while a 1.5 s clip or no
// clip gives 0. The upper bound is 100 s.
float CBR_VictoryPoseController::VictoryCVWait(float voiceLength) { return std::clamp(voiceLength - 2.0f, 0.0f, 100.0f); }

// Without an MVPUnit the whole model part is skipped, and the graphics, camera and music steps
// still run with empty references. A failure inside the model part is logged and ends the routine
// there. The parameter is taken by value, so it stays valid across the frames this takes.
engine::IEnumerator CBR_VictoryPoseController::SetVictoryPoseAndPlay(CGlobalManager::CBattleResultScene::Param param) {
  engine::Ref<CBR_VictoryPoseController> self(this);
  const std::string unitId = param.UnitId;
  if (param.MVPUnit) {
    _unitData = param.MVPUnit->unitData;
    if (!_unitData) {
      Fail("_unitData is null, abort setVictoryPose(), ID=", unitId);
      co_return;
    }
    // The display record: the unit with its accessories and skins, at its battle level.
    std::vector<std::string> accessories;
    CSON& status = *param.MVPUnit->m_status;
    // Entries that are not objects or have no Id are passed over. The skins are appended to the
    // same list below, because the database call takes accessories and skins together.
    if (auto list = status.GetArray("Accessories"))
      for (int32_t i = 0; i < list->Count(); ++i)
        if (auto entry = list->Item(i); entry && entry->Object())
          if (entry->Object()->ContainsKey("Id")) accessories.push_back(entry->Object()->GetString("Id", ""));
    for (const char* key : {"SkinId", "Skin2DId"})
      if (status.ContainsKey(key)) accessories.push_back(status.GetString(key, ""));
    std::shared_ptr<CB_UnitData> display = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(
        _unitData->m_id, &accessories, &_unitData->m_level, false, false, false);
    // The display record gets a copy of the match's status, so changing one does not alter the
    // other. When the database has no such unit, the match's own record is shown instead.
    if (display) display->m_param = status.Clone();
    else display = _unitData;

    CB_UnitSpawner::SpawnParam spawn;
    spawn.UnitData = display;
    // The spawner leaves the weapon out because it is loaded separately below and hung on the pose
    // or on a part of the model.
    spawn.SpawnWeapon = false;
    spawn.SpawnAccessory = true;
    spawn.UseSpringBoneSet = "Victory";
    spawn.UpdateWeaponWhenOffscreen = true;
    spawn.ShouldForceHighestQualityLOD = true;
    spawn.ShouldReduceCharFaceAreaEdgeOutlineArtifact = true;
    spawn.ShouldFixCharOutlineByVertexTextureRead = true;
    spawn.SkinnedMeshRenderQuality = engine::SkinnedMeshRenderer::SkinQuality::Auto;
    // No animation mode is asked of the spawner; the pose's own animator is enabled later, in
    // Play.
    spawn.AnimationMode = CB_UnitSpawner::EAnimationMode::NONE;
    auto spawner = CB_UnitSpawner::GetUnitSpawner(spawn);
    co_yield spawner->LoadAllAsset();
    if (!self) co_return;
    engine::GameObject* model = spawner->Spawn();
    CB_UnitViewRef* ref = model ? model->GetComponent<CB_UnitViewRef>() : nullptr;
    // A model without its view reference is of no use to the later steps, and nothing would keep
    // track of it, so it is destroyed before giving up.
    if (!ref) {
      if (model) engine::Object::Destroy(model);
      Fail("_unitviewref is null, abort setVictoryPose(), ID=", unitId + " (model " + display->m_prefabId + ")");
      co_return;
    }
    _unitViewRef = engine::Ref<CB_UnitViewRef>(ref);
    model->transform()->SetParent(transform(), false);
    model->transform()->localPosition(engine::Vector3());
    model->transform()->localRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));

    // The weapon.
    engine::GameObject* weapon = nullptr;
    if (auto weaponId = WeaponAssetId(*display->m_param)) {
      auto tpl = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
      co_yield LoadTemplate(*weaponId, tpl);
      if (!self) co_return;
      if (!*tpl) {
        Fail("weaponLoader.obj is null, abort setVictoryPose(), ID=", unitId);
        co_return;
      }
      // Held under the controller until the pose takes it, so that it lives as long as the staging
      // whichever scene is active while the pose loads.
      weapon = (*tpl)->Instantiate(transform());
      // The model's renderer supplies the layer for the weapon, so that both are drawn by the same
      // cameras. Without it the weapon just made is destroyed, as m_weapon does not refer to it
      // yet.
      engine::Renderer* renderer = ref->rendererComponent.Get();
      if (!renderer) {
        if (weapon) engine::Object::Destroy(weapon);
        Fail("_unitviewref.rendererComponent is null, abort setVictoryPose(), ID=", unitId);
        co_return;
      }
      if (weapon) {
        SetLayerAll(weapon, renderer->gameObject()->layer());
        m_weapon = engine::Ref<engine::GameObject>(weapon);
      }
    }

    // The pose: the unit's own, or the default one.
    std::shared_ptr<CB_UnitViewAsset> asset = ref->UnitViewAsset;
    std::shared_ptr<engine::ObjectTemplate> poseTpl;
    const bool ownPose = asset && !asset->VictoryPosePerfabPath.empty();
    // The unit's own pose comes from the bundle its path maps to, which is held while the pose
    // stands; a path the map does not know is an asset id, loaded through the cache.
    if (ownPose)
      if (CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager()) {
        const std::string path = asset->VictoryPosePerfabPath;
        // The count before the load is compared with the count after it to learn whether a
        // reference has to be given back. One before and two after means yes, and the path is
        // remembered; one before and one after means there is nothing to return.
        const int32_t held = bundles->AbMapReferences(path);
        auto out = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
        // Named before it is yielded: a callback that owns what it captures, built inside a yield's
        // operand, is destroyed once too often by the compiler, and its captures with it.
        auto load = bundles->LoadAssetFromAbMap(path, [out](std::shared_ptr<engine::Asset> loaded) {
          *out = std::dynamic_pointer_cast<engine::ObjectTemplate>(loaded);
        });
        co_yield load;
        const bool took = bundles->AbMapReferences(path) > held;
        // With the controller gone there is no member left to remember the path and no later
        // OnDestroy to release it, so the reference is returned here, through locals only.
        if (!self) {
          if (took) bundles->UnloadAssetFromAbMap(path);
          co_return;
        }
        if (took) m_ownPoseFromAbMap = path;
        poseTpl = *out;
      }
    // Reached for the default pose, and also when the bundle gave nothing or there is no bundle
    // manager. A unit with its own pose path retries that same path as an asset id; it does not
    // fall back to the default pose, so a second miss ends the staging below.
    if (!poseTpl) {
      auto out = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
      co_yield LoadTemplate(ownPose ? asset->VictoryPosePerfabPath : DefaultVictoryPose, out);
      if (!self) co_return;
      poseTpl = *out;
    }
    // The pose's load takes frames: the model and the weapon made before it are taken again
    // through their references, never through pointers kept across those frames.
    ref = _unitViewRef.Get();
    if (!ref) {
      Fail("_unitviewref is null, abort setVictoryPose(), ID=", unitId);
      co_return;
    }
    model = ref->gameObject();
    weapon = m_weapon.Get();
    engine::GameObject* pose = poseTpl ? poseTpl->Instantiate(transform()) : nullptr;
    if (!pose) {
      Fail("victory pose template is missing, abort setVictoryPose(), ID=", unitId);
      co_return;
    }
    // Only under a unit's own pose is the animator beside the model's animation helper switched
    // off; with the default pose it is left as it was.
    if (ownPose)
      if (CB_AnimationHelper* helper = ref->animationHelper.Get())
        if (auto* animator = helper->GetComponent<engine::Animator>()) animator->enabled(false);
    _victoryPoseGO = engine::Ref<engine::GameObject>(pose);
    pose->transform()->localPosition(engine::Vector3());
    pose->transform()->localScale({1.0f, 1.0f, 1.0f});
    pose->transform()->localRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    CBR_VictoryPose* vp = pose->GetComponent<CBR_VictoryPose>();
    // The reference stays empty when the pose's object lacks the component. The later steps test
    // for this, and the staging then does not count as done.
    _victoryPose = engine::Ref<CBR_VictoryPose>(vp);
    // The weapon goes to the pose's WeaponTrs first and moves on to a part of the model only if
    // attachToParts is set and that part exists. Otherwise it stays on the socket, or under the
    // controller when there is no socket either.
    if (weapon && vp) {
      if (engine::Transform* socket = vp->WeaponTrs()) {
        weapon->transform()->SetParent(socket, false);
        CTransformExtension::Reset(weapon->transform());
      }
      if (vp->attachToParts)
        if (CB_HierarchyHelper* parts = ref->hierarchyHelper.Get())
          if (engine::Transform* part = parts->getParts(vp->AttachParts)) {
            weapon->transform()->SetParent(part, false);
            CTransformExtension::Reset(weapon->transform());
            // The weapon's own root pieces go beside it under their new names, and a skinned
            // weapon keeps deforming though the pose's camera may not frame it.
            CB_WeaponAttachment::ApplyAll(weapon);
            if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(
                    weapon->GetComponent<CB_Weapon>() ? weapon->GetComponent<CB_Weapon>()->WeaponRenderer() : nullptr))
              skinned->updateWhenOffscreen = true;
          }
    }
    // The model's parts follow the pose.
    engine::Transform* root = model->transform();
    while (root->childCount() > 0) root->GetChild(0)->SetParent(pose->transform(), false);
    pose->transform()->localRotation(engine::Quaternion::Euler(0.0f, -180.0f, 0.0f));
    co_yield nullptr;
    if (!self) co_return;
  }

  // The close-up's graphics, once the result scene and the scenery behind it are there.
  if (CBR_BattleResultManager* result = gameObject()->GetComponentInParent<CBR_BattleResultManager>())
    for (engine::IEnumerator wait = result->WaitSceneLoaded(); wait.MoveNext();) {
      co_yield wait.Current();
      if (!self) co_return;
    }
  co_yield nullptr;
  if (!self) co_return;
  // The close-up holds 60 frames a second and blends every bone; the player's own choices come
  // back when the result is left.
  // The skin weights are remembered before the graphics setting's bone flag re-applies them.
  if (!_originalSkinWeights) _originalSkinWeights = engine::QualitySettings::skinWeights();
  {
    Qv_GraphicsSettingForPlayer& player = Qv_GraphicsSettingForPlayer::Instance();
    // A value is remembered only while its cache is empty. Were the staging run twice, the second
    // run would otherwise store the forced 60 frames as the player's own choice and give that back
    // later.
    if (!_shouldForce60FpsCacheForQuit) _shouldForce60FpsCacheForQuit = player.ShouldForce60Fps();
    if (!_shouldForceHighestBoneCountForSkinninfBlendWeightCacheForQuit)
      _shouldForceHighestBoneCountForSkinninfBlendWeightCacheForQuit = player.ShouldForceHighestBoneCountForSkinninfBlendWeight();
    player.ShouldForce60Fps(true);
    player.ShouldForceHighestBoneCountForSkinninfBlendWeight(true);
  }
  // A missing graphics manager is logged and its setting skipped; the staging goes on without it.
  if (QvDynamicResolutionManager* resolution = QvDynamicResolutionManager::Current()) {
    if (!m_autoDynamicResolutionBefore) m_autoDynamicResolutionBefore = resolution->shouldApplyAutoDynamicResolution;
    resolution->shouldApplyAutoDynamicResolution = false;
  } else {
    CLog::Error("QvDynamicResolutionManager.Instance is null");
  }
  if (Qv_CharGraphicsManager* chars = Qv_CharGraphicsManager::Current()) {
    if (!m_charTexBiasBefore) m_charTexBiasBefore = chars->SystemCharShaderTex2DBiasValue;
    if (!m_charDepthPrePassBefore) m_charDepthPrePassBefore = chars->forceUse2PassZPrePassTransparent;
    chars->SystemCharShaderTex2DBiasValue = -2.0f;
    chars->forceUse2PassZPrePassTransparent = true;
  } else {
    CLog::Error("Qv_CharGraphicsManager.Instance is null");
  }
  if (Qv_MSAA_Manager* msaa = Qv_MSAA_Manager::Current()) {
    m_msaaBefore = msaa->ShouldSystemForceAtLeast4XMSAA();
    msaa->ShouldSystemForceAtLeast4XMSAA(true);
  } else {
    CLog::Error("Qv_MSAA_Manager.Instance is null");
  }
  // Every bone of the model's skin counts while it fills the screen.
  engine::QualitySettings::skinWeights(engine::QualitySettings::SkinWeights::Unlimited);
  m_graphicsChanged = true;

  // The scene's placement of the pose and the camera on the pose.
  if (engine::GameObject* place = FindSceneObject("_VictoryPose")) {
    for (engine::Transform* t : {_unitViewRef ? _unitViewRef->transform() : nullptr,
                                 _victoryPoseGO ? _victoryPoseGO->transform() : nullptr})
      if (t) {
        t->localPosition(place->transform()->localPosition());
        t->localScale(place->transform()->localScale());
        t->localRotation(place->transform()->localRotation());
      }
  }
  if (CBR_VictoryPose* vp = _victoryPose.Get()) vp->SetCamera(SceneCamera());
  // Two frames pass between placing the pose and reading the head's world position below.
  co_yield nullptr;
  co_yield nullptr;
  if (!self) co_return;

  // The see-through circle around the head, so the scenery never hides the face.
  Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current();
  CB_UnitViewRef* ref = _unitViewRef.Get();
  engine::Transform* head = ref && ref->hierarchyHelper ? ref->hierarchyHelper->getParts(CB_HierarchyHelper::Part::Head) : nullptr;
  if (envi && ref && ref->hierarchyHelper) {
    envi->globalShouldDoVelmoraScreenSpaceCircleBayerDitherClipValueGlobal = true;
    // The position is read once and is not updated here while the pose moves. A model without a
    // head part uses its root's position instead.
    envi->ScreenSpaceCircleBayerDitherSpherePos = head ? head->position() : ref->transform()->position();
    envi->ScreenSpaceCircleBayerDitherScreenSpaceCircleMustShowRadius = 0.75f;
    envi->ScreenSpaceCircleBayerDitherScreenSpaceFadeoutSpeed = 20.0f;
  } else {
    // Without the manager or a model (no unit of the match) nothing is cut out around a head.
    CLog::Error("enviManager/_unitviewref/_unitviewref.hierarchyHelper is null, abort ScreenSpaceCircleBayerDitherClip");
  }
  // Music that is already playing is left alone, so it does not start over.
  if (CB_BGMControl* music = CB_BGMControl::Instance(); music && !music->IsPlaying()) music->Play();
  if (CBR_VictoryPose* vp = _victoryPose.Get()) co_yield vp->Play();
  if (!self) co_return;
  // True only if a pose with its component exists and has outlived Play.
  m_staged = _victoryPose.Get() != nullptr;
  if (m_staged) {
    // Which pose the unit took and where its weapon ended up, as the staging left them.
    auto asset = ViewAsset();
    const bool own = asset && !asset->VictoryPosePerfabPath.empty();
    std::string weaponAt;
    if (engine::GameObject* weapon = m_weapon.Get()) {
      engine::Transform* holder = weapon->transform()->parent();
      weaponAt = " with its weapon " + weapon->name() + " on " + (holder ? holder->gameObject()->name() : std::string("nothing"));
    }
    CLog::Info("Victory pose: " + (_unitData ? _unitData->m_id : std::string("?")) + " strikes " +
               (own ? "its own pose" + std::string(m_ownPoseFromAbMap.empty() ? "" : " from its bundle") : std::string("its pose")) +
               weaponAt);
  }
  // Started on its own and not yielded, so this routine ends without waiting for the fade.
  if (CLoadingScreen* loading = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr)
    StartCoroutine(loading->FadeOut());
}

// Needs a spawned model, so it belongs after SetVictoryPoseAndPlay. It also stores the face
// controller that SwitchFaceForPage uses; before that, switching pages does nothing. A model
// without a face controller still gets its wind.
engine::IEnumerator CBR_VictoryPoseController::SetEyeAndWindBlow() {
  CB_UnitViewRef* ref = _unitViewRef.Get();
  auto asset = ViewAsset();
  if (!ref || !asset) co_return;
  Qv_CharFaceAnimationController* face = ref->faceController();
  _faceController = engine::Ref<Qv_CharFaceAnimationController>(face);
  if (face) {
    face->eyeLookAtMode = Qv_CharFaceAnimationController::EyeLookAtMode::CustonTransform;
    if (engine::Camera* camera = SceneCamera())
      face->customEyeLookAtPos = engine::Ref<engine::Transform>(camera->transform());
    // The asset's multiplier scales a base of one half: 1 gives 0.5, 2 gives 1.
    face->eyeLookAtPercentage = asset->victoryEyeLookPercentageMul * 0.5f;
  }
  // Started beside this routine because it loops for as long as the springs exist; yielding it
  // would hold up the face.
  StartCoroutine(WindBlow(ref->springManager, engine::Ref<engine::Transform>(_victoryPoseGO ? _victoryPoseGO->transform() : nullptr),
                          asset));
  if (face) {
    // Automatic blinking would compete with the eyelid openings set here and during the page
    // switches.
    face->shouldAllowAutoEyeBlinkEffect = false;
    face->leftEyeOpenPercentage = face->rightEyeOpenPercentage = asset->victoryDefaultFaceMaxEyeOpenPercentage;
  }
  co_yield SwitchFaceForPage(0);
  co_yield engine::WaitForSeconds(1.0f);
}

// Shows the face of page 0 or 1 and leaves any other page alone. Both override lists must hold
// exactly two entries, which is checked before anything on the face changes, so a wrong asset
// keeps its present face.
engine::IEnumerator CBR_VictoryPoseController::SwitchFaceForPage(int32_t page) {
  auto asset = ViewAsset();
  Qv_CharFaceAnimationController* face = _faceController.Get();
  if (!asset || !face || page < 0 || page > 1) co_return;
  if (asset->victoryMouthOverridePerPage.size() != 2) {
    CLog::Error(AssetName() + " dont have correct victoryMouthOverridePerPage,abort");
    co_return;
  }
  if (asset->victoryEyeOverridePerPage.size() != 2) {
    CLog::Error(AssetName() + " dont have correct victoryEyeOverridePerPage,abort");
    co_return;
  }
  face->leftEyeOpenPercentage = face->rightEyeOpenPercentage = asset->victoryDefaultFaceMaxEyeOpenPercentage;
  // This refers into the asset across several frames; the shared pointer held above keeps it
  // valid.
  const std::string& faceName = asset->victoryEyeOverridePerPage[static_cast<size_t>(page)];
  if (!faceName.empty()) {
    // The eyes half close before the face changes (in-circ easing over 0.25 s).
    engine::Ref<Qv_CharFaceAnimationController> keep(face);
    const float from = face->leftEyeOpenPercentage;
    for (float t = 0.0f; t < 0.25f; t += engine::Time::deltaTime()) {
      const float x = t / 0.25f;
      // The easing starts slowly and speeds up. From an opening of 1, at t = 0.2 s x is 0.8, eased
      // is 1 - sqrt(0.36) = 0.4 and the opening is 1 - 0.5 * 0.4 = 0.8. The loop ends once t
      // reaches 0.25 s, so the last step drawn stops just short of 0.5.
      const float eased = 1.0f - std::sqrt(std::max(0.0f, 1.0f - x * x));
      face->leftEyeOpenPercentage = face->rightEyeOpenPercentage = from + (0.5f - from) * eased;
      co_yield nullptr;
      if (!keep) co_return;
    }
    if (std::optional<std::string> texture = asset->GetFace(faceName); texture && !texture->empty())
      face->OverrideFace(*texture, false);
    // After an override the eyes open fully, even if the named face had no texture; the asset's
    // default opening set above remains only when the page names no face.
    face->leftEyeOpenPercentage = face->rightEyeOpenPercentage = 1.0f;
  } else {
    face->ResetFace();
  }
  SetPageMouth(*face, *asset, page);
}

void CBR_VictoryPoseController::SetPageMouth(Qv_CharFaceAnimationController& face, const CB_UnitViewAsset& asset, int32_t page) {
  using Mode = Qv_CharFaceAnimationController::MouthMode;
  // A negative page would become a huge index here, which is why the sign is tested before the
  // index is used. A page outside the list counts as having no mouth.
  const auto index = static_cast<size_t>(page);
  const std::string name = page >= 0 && index < asset.victoryMouthOverridePerPage.size() ? asset.victoryMouthOverridePerPage[index]
                                                                                          : std::string();
  std::shared_ptr<const Qv_FaceAnimation_MouthData> shape = name.empty() ? nullptr : QvCharFaceMouthDataContainer::FindByName(name);
  if (!name.empty() && !shape) CLog::Warn("Victory pose: no mouth shape named " + name + "; the mouth stays still");
  // The single-mouth loop waits for its shape, so the shape is given before the mode turns it on.
  face.singleModeMouthData = shape;
  face.currentMouthMode = shape ? Mode::Single : Mode::None;
}

// Pushes every spring bone each frame until the spring manager is destroyed. The direction is
// given relative to the pose and turned by its present rotation; without a pose it is used as it
// stands.
engine::IEnumerator CBR_VictoryPoseController::WindBlow(engine::Ref<SpringManager> springs, engine::Ref<engine::Transform> root,
                                                        std::shared_ptr<CB_UnitViewAsset> asset) {
  while (springs && asset) {
    const float t = engine::Time::timeSinceLevelLoad() * asset->victoryWindFrequency;
    const float s = WindFactor(t);
    engine::Vector3 d = asset->victoryWindDirection;
    if (engine::Transform* r = root.Get()) d = r->rotation() * d;
    // The force is replaced each frame, not added to, so it cannot build up. With an intensity of
    // 2 and a factor of 0.5 it equals the turned direction.
    for (const auto& bone : springs->springBones)
      if (SpringBone* b = bone.Get()) b->springForce = d * (asset->victoryWindIntensity * s);
    co_yield nullptr;
  }
}

// Needs the unit stored by the staging. Any missing piece ends it quietly and leaves the stored
// voice length as it was. The soundboard is only taken if it is already at hand; it is not loaded
// here.
void CBR_VictoryPoseController::PlayVictoryCV() {
  if (!_unitData) return;
  auto unitAsset = _unitData->UnitAsset();
  if (!unitAsset || unitAsset->SoundBoardId.empty()) return;
  auto board = CAssetLoader::GetAsset<CB_UnitSoundboard>(unitAsset->SoundBoardId);
  if (!board) return;
  auto clip = board->GetRandomClipById("Victory");
  if (!clip) return;
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    audio->PlayVoice(clip);
  // Stored even when there is no audio manager to play the clip, so the wait that follows keeps
  // its usual length.
  _victoryVoiceLength = clip->length;
  if (!_unitViewRef) CLog::Error("unitviewref is null when playing 3DChar mouth animation in battle result");
}

// Reads the length PlayVictoryCV stored, so it has to run after it.
engine::IEnumerator CBR_VictoryPoseController::WaitForVictoryCV() {
  co_yield engine::WaitForSeconds(VictoryCVWait(_victoryVoiceLength));
}

// The first part of the way back: skin weights and the see-through circle. The other close-up
// settings stay until RestoreGraphicSetting. Clearing the remembered weights keeps that later call
// from writing them again.
void CBR_VictoryPoseController::SetPostVictoryPoseSetting() {
  if (_originalSkinWeights) engine::QualitySettings::skinWeights(*_originalSkinWeights);
  _originalSkinWeights.reset();
  if (Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current())
    envi->globalShouldDoVelmoraScreenSpaceCircleBayerDitherClipValueGlobal = false;
}

// Puts back only what was remembered and then forgets it, so a second call changes nothing and a
// new staging remembers fresh values. The managers are looked up again, since they may have gone
// in the meantime; a value whose manager is gone is simply dropped.
void CBR_VictoryPoseController::RestoreGraphicSetting() {
  // Every close-up change is put back, so the lobby draws as it did before the battle.
  if (_shouldForce60FpsCacheForQuit) Qv_GraphicsSettingForPlayer::Instance().ShouldForce60Fps(*_shouldForce60FpsCacheForQuit);
  if (_shouldForceHighestBoneCountForSkinninfBlendWeightCacheForQuit)
    Qv_GraphicsSettingForPlayer::Instance().ShouldForceHighestBoneCountForSkinninfBlendWeight(
        *_shouldForceHighestBoneCountForSkinninfBlendWeightCacheForQuit);
  if (Qv_CharGraphicsManager* chars = Qv_CharGraphicsManager::Current()) {
    if (m_charTexBiasBefore) chars->SystemCharShaderTex2DBiasValue = *m_charTexBiasBefore;
    if (m_charDepthPrePassBefore) chars->forceUse2PassZPrePassTransparent = *m_charDepthPrePassBefore;
  }
  if (m_autoDynamicResolutionBefore)
    if (QvDynamicResolutionManager* resolution = QvDynamicResolutionManager::Current())
      resolution->shouldApplyAutoDynamicResolution = *m_autoDynamicResolutionBefore;
  if (m_msaaBefore)
    if (Qv_MSAA_Manager* msaa = Qv_MSAA_Manager::Current()) {
      msaa->ShouldSystemForceAtLeast4XMSAA(*m_msaaBefore);
    }
  // A pose left before its settings were put back in the presentation's order still gives them back.
  if (_originalSkinWeights) engine::QualitySettings::skinWeights(*_originalSkinWeights);
  _originalSkinWeights.reset();
  m_charTexBiasBefore.reset();
  m_charDepthPrePassBefore.reset();
  m_msaaBefore.reset();
  m_autoDynamicResolutionBefore.reset();
  _shouldForce60FpsCacheForQuit.reset();
  _shouldForceHighestBoneCountForSkinninfBlendWeightCacheForQuit.reset();
  m_graphicsChanged = false;
}

// Covers a result that is left early as well: whatever the staging had changed and remembered by
// then is restored. An empty path means no bundle reference was taken, so none is released.
void CBR_VictoryPoseController::OnDestroy() {
  RestoreGraphicSetting();
  // Only the reference this pose took goes back: the bundle's other holders (a model of the same
  // bundle still shown) keep it loaded.
  if (!m_ownPoseFromAbMap.empty())
    if (CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager()) bundles->UnloadAssetFromAbMap(m_ownPoseFromAbMap);
  m_ownPoseFromAbMap.clear();
}
