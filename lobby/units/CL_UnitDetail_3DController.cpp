/*
 * Shows one unit's 3D model on a private stage, drawn by its own camera into a picture on the
 * page, and lets the player turn it, tap it and hear it speak. SetUp loads and spawns the model
 * over several frames, and a generation counter makes an overtaken load give up when it wakes.
 * LateUpdate then turns the stage, places the camera, bends head and eyes toward it and feeds the
 * weapon dithering, in that order, because later steps read what earlier ones wrote. Pointer
 * events change the drag angle and start voice lines through Speak. OnEnable and OnDisable bracket
 * what reaches beyond the viewer: quality settings, the detached stage and the render target.
 */
#include "lobby/units/CL_UnitDetail_3DController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/base/CLog.h"
#include "data/CB_UnitData.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "data/CB_UnitAsset.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "battle/units/CB_UnitSpawner.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/anim/Animator.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenShortcuts.h"
#include "graphics/characters/Qv_CharFaceAnimationController.h"
#include "graphics/characters/Qv_ConvertAudioClipToMouthAnimation.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/characters/Qv_CharAnimationSequenceManager.h"
#include "graphics/characters/SpringManager.h"
#include "lobby/presentations/QvCharSkillLevelUpPrefab.h"
#include "lobby/shell/CUI_DialogRenderer.h"
#include "ui/presentations/QvCharStarLevelUpPrefab.h"
#include "ui/widgets/CUI_Dialog.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CAudioManager.h"

CLIENT_REGISTER_COMPONENT(CL_UnitDetail_3DController);

namespace {

// Vectors this short have no usable direction; ViewerNormalized returns zero for them instead of
// dividing by almost nothing.
constexpr float kViewerTiny = 0.00001f;

engine::Vector3 ViewerNormalized(engine::Vector3 v) {
  const float m = v.magnitude();
  return m <= kViewerTiny ? engine::Vector3{} : v * (1.0f / m);
}

}  // namespace

// Returns a factor that can shrink but never enlarge. A top of 2 at scale 1.5 stands 3 high; with
// a limit of 2.4 the factor is 0.8. A height of zero or less gives 1, so a model without
// measurable bounds keeps its scale.
float CL_UnitDetail_3DController::BoundRescale(float top, float yScale, float maxHeight) {
  const float height = top * yScale;
  return maxHeight < height && height > 0.0f ? maxHeight / height : 1.0f;
}

namespace {

// The top of a renderer's box (its mesh's, or the placeholder box it draws without triangles) in
// the space of `space`; nothing when it has no box at all.
std::optional<float> RendererTop(engine::Renderer& renderer, engine::Transform& space) {
  // The renderer's own box is the starting point; a mesh box replaces it when at least one of its
  // sides is non-zero, so an empty mesh does not wipe out a usable box.
  engine::Bounds local = renderer.localBounds();
  if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(&renderer); skinned && skinned->sharedMesh)
    if (const engine::Bounds b = skinned->sharedMesh->bounds(); b.size.x != 0.0f || b.size.y != 0.0f || b.size.z != 0.0f) local = b;
  if (auto* filter = renderer.gameObject()->GetComponent<engine::MeshFilter>())
    if (const std::shared_ptr<engine::Mesh>& mesh = filter->sharedMesh())
      if (const engine::Bounds b = mesh->bounds(); b.size.x != 0.0f || b.size.y != 0.0f || b.size.z != 0.0f) local = b;
  // All three sides must be zero to count as no box: a flat one, such as a plane, still has a top.
  if (local.size.x == 0.0f && local.size.y == 0.0f && local.size.z == 0.0f) return std::nullopt;
  const engine::Vector3 half = local.size * 0.5f;
  std::optional<float> top;
  // The three bits of the index choose the sign on x, y and z: corner 5 (binary 101) is +x, -y,
  // +z. All eight are tried because a rotated part can have any of them highest.
  for (int corner = 0; corner < 8; ++corner) {
    const engine::Vector3 p{local.center.x + ((corner & 1) ? half.x : -half.x), local.center.y + ((corner & 2) ? half.y : -half.y),
                            local.center.z + ((corner & 4) ? half.z : -half.z)};
    // Going through world space and back into `space` cancels the model's own scale, which is why
    // BoundRescale multiplies the top by yScale again.
    const float y = space.InverseTransformPoint(renderer.transform()->TransformPoint(p)).y;
    top = top ? std::max(*top, y) : y;
  }
  return top;
}

}  // namespace

// The main renderer named by the view decides alone when it has a box, so a raised weapon or
// accessory does not make the body shrink. Otherwise the highest renderer counts, including those
// on inactive objects. No model or no box gives 0, which BoundRescale turns into a factor of 1.
float CL_UnitDetail_3DController::ModelTop(engine::GameObject* model) {
  if (!model) return 0.0f;
  engine::Transform& space = *model->transform();
  if (CB_UnitViewRef* view = model->GetComponent<CB_UnitViewRef>())
    if (engine::Renderer* main = view->rendererComponent.Get())
      if (std::optional<float> top = RendererTop(*main, space)) return *top;
  std::optional<float> highest;
  for (engine::Renderer* renderer : model->GetComponentsInChildren<engine::Renderer>(true))
    if (std::optional<float> top = renderer ? RendererTop(*renderer, space) : std::nullopt)
      highest = highest ? std::max(*highest, *top) : *top;
  return highest.value_or(0.0f);
}

// Multiplies how far the head faces the camera by a slow on-and-off wander with a period of 7
// seconds. With d = 0.65 the first part is 0.6; at t = 0 the wander clamps to 1 and the result is
// 0.6, while at t = 5.25 the sine is -1 and the result is 0 unless looking is forced. From about
// 0.78 seconds of mustLookRemain upward the wander stays at 1 whatever the sine does.
float CL_UnitDetail_3DController::EyeShare(float d, float mustLookRemain, float t) {
  constexpr float kPi = 3.14159265358979f;
  const float toCamera = std::clamp((d - 0.25f) * 1.5f, 0.0f, 1.0f);
  const float wander = std::clamp(mustLookRemain * 8.0f + (std::sin(t * 2.0f * kPi / 7.0f) + 0.35f) * 8.0f, 0.0f, 1.0f);
  return toCamera * wander;
}

// Falls back to the viewer's own transform, so callers use the result without a null check.
engine::Transform* CL_UnitDetail_3DController::SpawnParent() {
  if (engine::Transform* p = spawnParent.Get()) return p;
  return transform();
}

// The values written are local ones, so each object ends at its parent's origin with no turn and
// unit scale.
void CL_UnitDetail_3DController::SetAllToWorldSpaceCenter() {
  for (engine::Transform* t : {transform(), spawnParent.Get(), WorldZeroObject ? WorldZeroObject->transform() : nullptr}) {
    if (!t) continue;
    t->localPosition({0, 0, 0});
    t->localScale({1, 1, 1});
    t->localRotation(engine::Quaternion::identity());
  }
}

void CL_UnitDetail_3DController::ResetStage() {
  if (WorldZeroObject) WorldZeroObject->transform()->position({0, 0, 0});
  // A targetLayer of 0 means no private layer: the camera keeps its mask, and SetUp likewise
  // leaves the spawn mask and the model's layers alone.
  if (engine::Camera* camera = renderCamera.Get(); camera && targetLayer != 0) camera->cullingMask(targetLayer);
  extraRot = 0.0f;
  // Infinity counts as idle long enough already, so self-turning starts with the next LateUpdate
  // unless the model is held; adding frame times leaves it infinite.
  unHoldingTimeSinceLastMouseUp = std::numeric_limits<float>::infinity();
  rotateTimeSum = 0.0f;
}

// Empties the stage: shown model, unit data and cached head all go.
engine::IEnumerator CL_UnitDetail_3DController::SetUp() {
  // A set-up still loading is dropped with the model it would bring.
  ++setUpGeneration_;
  if (unitSpawner) unitSpawner->StopLoadAsset();
  if (CB_UnitViewRef* shown = unitView_.Get()) engine::Object::Destroy(shown->gameObject());
  unitView_ = {};
  head_ = {};
  unitData_.reset();
  invUnit_.reset();
  lastUnitId_.clear();
  ResetStage();
  // Keeps LateUpdate running past its early return although no model is left, so the stage and
  // camera stay up to date while empty.
  lateUpdate = true;
  co_yield engine::WaitForEndOfFrame();
}

// Replaces the shown model. The old one is destroyed before the load starts, so the stage is empty
// until the new one spawns, and a failed load leaves it empty with lastLoadingResult_ false.
engine::IEnumerator CL_UnitDetail_3DController::SetUp(std::shared_ptr<CB_UnitData> unitData,
                                                      std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> invUnit) {
  // Without a unit to show (or its asset record) the model on the stage stays.
  if (!unitData || !unitData->UnitAsset()) co_return;
  engine::Ref<CL_UnitDetail_3DController> self(this);
  // Each call takes a new number. If the first call holds 1 and a second raises the counter to 2
  // during the load, the first wakes, sees 1 against 2 and stops before spawning anything.
  const int32_t generation = ++setUpGeneration_;
  lastUnitId_ = unitData->m_id;
  lastLoadingResult_ = false;
  // A viewer that may speak makes its own bubble once, from the page's renderer template.
  if (allowPlayCV && !spawnedDialogRenderer)
    if (CUI_DialogRenderer* prefab = dialogRendererPrefab.Get())
      if (CUI_DialogRenderer* made = engine::Object::Instantiate(prefab, prefab->transform()->parent())) {
        made->Init();
        spawnedDialogRenderer = engine::Ref<CUI_DialogRenderer>(made);
      }
  // The voices load beside the model; a newer set-up drops the older load.
  soundboard_.reset();
  if (sbloader) sbloader->Stop();
  sbloader.reset();
  if (const std::string boardId = unitData->UnitAsset()->SoundBoardId; !boardId.empty()) {
    // The callback holds a checked reference rather than `this`, because the load can finish after
    // the viewer is gone. Until it runs, soundboard_ is empty and a voice request by id is
    // dropped.
    sbloader = std::make_shared<CPerSceneCacheQueueHelper<CB_UnitSoundboard>>(boardId, [self](std::shared_ptr<CB_UnitSoundboard> board) {
      if (CL_UnitDetail_3DController* viewer = self.Get()) viewer->soundboard_ = std::move(board);
    });
    sbloader->Load();
  }
  if (CB_UnitViewRef* shown = unitView_.Get()) engine::Object::Destroy(shown->gameObject());
  unitView_ = {};
  head_ = {};
  unitData_ = std::move(unitData);
  invUnit_ = std::move(invUnit);
  if (WorldZeroObject) WorldZeroObject->transform()->position({0, 0, 0});
  // What the older spawner still brings is not kept.
  if (unitSpawner) unitSpawner->StopLoadAsset();

  // The model as close-ups want it: on the viewer's own layer, lit by the viewer's light alone,
  // with the outline fixes and the finest level of detail.
  CB_UnitSpawner::SpawnParam param;
  param.UnitData = unitData_;
  param.SpawnWeapon = true;
  param.SpawnAccessory = true;
  param.EnableMeshSize = true;
  param.AnimationMode = CB_UnitSpawner::EAnimationMode::CHARACTER;
  if (targetLayer != 0) param.LayerMask = targetLayer;
  param.AnimatorUpdateMode = CB_UnitSpawner::EAnimatorUpdateMode::Normal;
  param.IgnoreLightProbePercentage = 1.0f;
  param.IgnoreVertexLightPercentage = 1.0f;
  param.WeaponIgnoreLightProbePercentage = 1.0f;
  param.WeaponIgnoreVertexLightPercentage = 1.0f;
  param.ShouldReduceCharFaceAreaEdgeOutlineArtifact = true;
  param.ShouldFixCharOutlineByVertexTextureRead = true;
  param.ShouldForceHighestQualityLOD = true;
  // The copy has to be taken here, because the next line moves param away.
  lastSpawnParam_ = param;
  std::shared_ptr<CB_UnitSpawner> spawner = CB_UnitSpawner::GetUnitSpawner(std::move(param));
  unitSpawner = spawner;
  co_yield spawner->LoadAllAsset();
  // The reference is tested first: on a destroyed viewer, reading setUpGeneration_ would already
  // touch freed memory.
  if (!self || generation != setUpGeneration_) co_return;
  const bool loaded = spawner->IsLoadSucceed();
  CLog::Debug(std::string("UnitSpawner.LoadAllAsset() done, success: ") + (loaded ? "True" : "False"), unitData_->m_id);
  if (!loaded) co_return;
  engine::GameObject* model = spawner->Spawn();
  if (!model) {
    engine::Debug::LogError("spawnedGameObject == null, this should not happen! (" + unitData_->m_id + ")");
    co_return;
  }
  // Remembered now because PopIn sets the scale to zero and needs this value to grow back to.
  const engine::Vector3 ownScale = model->transform()->localScale();
  model->transform()->SetParent(SpawnParent(), false);
  model->transform()->localPosition({0, 0, 0});
  model->transform()->localRotation(engine::Quaternion::identity());
  unitView_ = engine::Ref<CB_UnitViewRef>(model->GetComponent<CB_UnitViewRef>());
  // Until the pop-in starts, the body and its weapon stay out of sight and the spring bones still.
  engine::Ref<engine::Renderer> body;
  engine::Ref<engine::GameObject> weapon;
  if (CB_UnitViewRef* view = unitView_.Get(); view && view->graphicController) {
    if (SpringManager* springs = view->springManager.Get()) springs->enabled(false);
    body = engine::Ref<engine::Renderer>(view->graphicController->Renderer());
    if (engine::Renderer* r = body.Get()) r->enabled(false);
    if (auto* w = view->gameObject()->GetComponentInChildren<Qv_WeaponGraphicsController>(true)) {
      weapon = engine::Ref<engine::GameObject>(w->gameObject());
      weapon->SetActive(false);
    }
  }
  if (targetLayer != 0) {
    // Turns the mask into a layer index by finding the shift that leaves exactly 1: a mask of 256
    // gives layer 8. With several bits set the highest one wins, since lower bits are shifted out
    // first.
    int32_t layer = 0;
    while (layer < 31 && (targetLayer >> layer) != 1) ++layer;
    model->layer(layer);
    // Every child gets the layer too, inactive ones included, since the camera's mask is tested
    // against each object's own layer and not its parent's.
    for (engine::Transform* t : model->GetComponentsInChildren<engine::Transform>(true)) t->gameObject()->layer(layer);
  }
  ResetStage();
  lateUpdate = false;
  // The model pops in from nothing with a white flash.
  // A viewer set up while hidden (a carousel card that is not the current one) runs no task of its
  // own: its model stands at its size when the viewer shows.
  if (isActiveAndEnabled()) {
    // PopIn runs as a task of its own and is not awaited, so SetUp reports success while the model
    // is still growing.
    StartCoroutine(PopIn(engine::Ref<engine::GameObject>(model), ownScale, body, weapon));
  } else {
    model->transform()->localScale(FittedScale(model, ownScale));
    ShowBodyAndWeapon(body, weapon);
    if (CB_UnitViewRef* view = unitView_.Get())
      if (SpringManager* springs = view->springManager.Get()) springs->enabled(true);
  }
  // The round shadow under the model follows its own height only.
  if (CB_UnitViewRef* view = unitView_.Get())
    if (Qv_CharCircularAlphaPlaneShadow* shadow = view->circlarShadowMeshScript.Get()) shadow->considerLocalYOnly = true;
  // Replaces the infinity left by ResetStage, so a new model faces front for kIdleBeforeTurning
  // seconds before it starts to turn by itself.
  unHoldingTimeSinceLastMouseUp = 0.0f;
  lastLoadingResult_ = true;
  engine::Debug::Log("[" + unitData_->m_id + "] 3D Unit Setup done");
}

// One factor is applied to all three axes, which keeps the proportions. With an own scale of 1, a
// top of 2 and a RenderMaxHeight of 1.5, the result is 0.75 on each axis.
engine::Vector3 CL_UnitDetail_3DController::FittedScale(engine::GameObject* model, engine::Vector3 ownScale) const {
  if (!shouldRescaleByBound) return ownScale;
  // Measured in the model's own space, so its height on the stage is the top times its scale.
  return ownScale * BoundRescale(ModelTop(model), ownScale.y, RenderMaxHeight);
}

void CL_UnitDetail_3DController::ShowBodyAndWeapon(const engine::Ref<engine::Renderer>& body, const engine::Ref<engine::GameObject>& weapon) {
  if (engine::Renderer* r = body.Get()) r->enabled(true);
  if (engine::GameObject* w = weapon.Get()) w->SetActive(true);
}

// Grows the model from zero to its fitted size and fades a white flash. A new SetUp may destroy
// the model during any of the waits, so it is checked again after each one before use.
engine::IEnumerator CL_UnitDetail_3DController::PopIn(engine::Ref<engine::GameObject> model, engine::Vector3 scale,
                                                       engine::Ref<engine::Renderer> body, engine::Ref<engine::GameObject> weapon) {
  if (!model) co_return;
  // The model's parts settle into their first pose on the frame after the spawn: its height is
  // measured from there.
  co_yield nullptr;
  if (!model) co_return;
  // The height must be measured before the scale goes to zero, because a zero scale cannot be
  // inverted to get back into the model's space.
  scale = FittedScale(model.Get(), scale);
  model->transform()->localScale({0, 0, 0});
  // Shown after the scale is zero, so no frame displays the model at full size before it grows.
  ShowBodyAndWeapon(body, weapon);
  co_yield nullptr;
  if (!model) co_return;
  CB_UnitViewRef* view = model->GetComponent<CB_UnitViewRef>();
  engine::Ref<SpringManager> springs(view ? view->springManager.Get() : nullptr);
  // Spring bones stay off until the growth ends, so the changing scale does not drive them. The
  // callback holds references because the model may be gone by then.
  engine::DOScale(model->transform(), scale, kPopInSeconds)->OnComplete([model, springs] {
    if (model && springs) springs->enabled(true);
  });
  // One frame out of the scene and back lets the model's parts start from its new place.
  model->SetActive(false);
  co_yield engine::WaitForEndOfFrame();
  if (!model) co_return;
  model->SetActive(true);
  engine::Ref<Qv_CharGraphicsController> graphics(view ? view->graphicController.Get() : nullptr);
  if (!graphics) co_return;
  graphics->shouldEnableColorLerp = true;
  graphics->colorLerp = engine::Color::white();
  graphics->colorLerpRatio = 1.0f;
  float passed = 0.0f;
  while (graphics && passed < kFlashSeconds) {
    co_yield nullptr;
    passed += engine::Time::deltaTime();
    // Falls in a straight line from 1 to 0, so it is 0.5 halfway through kFlashSeconds; the lower
    // bound covers a last frame that runs past the end.
    if (graphics) graphics->colorLerpRatio = std::max(1.0f - passed / kFlashSeconds, 0.0f);
  }
  if (graphics) graphics->shouldEnableColorLerp = false;
}

// Runs after the animators have posed the model for this frame, which lets the head rotation be
// laid over the animated pose instead of being overwritten by it.
void CL_UnitDetail_3DController::LateUpdate() {
  // Comes before the early return, so the picture is set up even while no model is shown.
  EnsureViewTarget();
  if (!unitView_ && !lateUpdate) return;
  const float dt = engine::Time::deltaTime();
  if (isHolding) {
    unHoldingTimeSinceLastMouseUp = 0.0f;
  } else {
    // The two clocks are separate: rotateTimeSum pauses during a hold and the idle wait after it
    // but is not reset, so turning resumes from the angle where it stopped.
    unHoldingTimeSinceLastMouseUp += dt;
    if (unHoldingTimeSinceLastMouseUp > kIdleBeforeTurning) rotateTimeSum += dt;
  }
  // Self-turning and dragging add up: 3 seconds at 10 degrees per second with an extraRot of -20
  // give a yaw of 10 degrees.
  SpawnParent()->localEulerAngles({0, rotateTimeSum * charPrefabSelfRotationDegreePerSecond + extraRot, 0});
  if (engine::Camera* camera = renderCamera.Get()) {
    const float a = cameraRotateAroundDegree * 3.14159265358979f / 180.0f;
    // The flat part (sin, cos) has length 1, so the y part is the slope of the view. A look-down
    // value of 45 gives slope 1, a true 45 degrees; 22.5 gives slope 0.5, about 26.6 degrees.
    // Normalizing keeps the camera exactly cameraDistanceToFocusPoint away.
    const engine::Vector3 direction = ViewerNormalized({std::sin(a), cameraLookDownAngle / 45.0f, std::cos(a)});
    const engine::Vector3 focus = cameraFocusPos ? cameraFocusPos->position() : SpawnParent()->position();
    camera->transform()->position(focus + direction * cameraDistanceToFocusPoint);
    camera->transform()->rotation(engine::Quaternion::LookRotation(focus - camera->transform()->position()));
  }
  HeadAndEyes();
  Dithering();
}

// Needs the camera already placed for this frame. It also finds the head bone that Dithering uses
// afterwards, so the two calls keep their order.
void CL_UnitDetail_3DController::HeadAndEyes() {
  CB_UnitViewRef* view = unitView_.Get();
  engine::Camera* camera = renderCamera.Get();
  if (!view || !camera) return;
  // The head is looked up once and kept; SetUp, OnEnable and OnDisable clear it so that it is
  // searched again in the current model.
  if (!head_)
    if (auto* hierarchy = view->gameObject()->GetComponentInChildren<CB_HierarchyHelper>(true))
      head_ = engine::Ref<engine::Transform>(hierarchy->getParts(CB_HierarchyHelper::Part::Head));
  engine::Transform* head = head_.Get();
  Qv_CharFaceAnimationController* face = view->faceController();
  const auto& asset = view->UnitViewAsset;
  if (!head || !face || !asset) return;
  const engine::Vector3 camPos = camera->transform()->position();
  const engine::Vector3 headToCam = ViewerNormalized(camPos - head->position());
  // The head bone's y axis is taken as the direction of the face, so d is 1 when it looks straight
  // at the camera and 0 when it looks sideways.
  const engine::Vector3 up = ViewerNormalized(head->rotation() * engine::Vector3{0, 1, 0});
  const float d = engine::Vector3::Dot(up, headToCam);
  // A head turned away from the camera keeps its animated pose.
  if (d <= 0.5f) return;
  const engine::Quaternion r0 = head->rotation();
  const engine::Quaternion look = engine::Quaternion::LookRotation(camPos - head->position(), camera->transform()->rotation() * engine::Vector3{0, 1, 0});
  // The look rotation points z at the camera; the extra turn brings the bone's y axis, its face
  // direction, onto that z.
  const engine::Quaternion r1 = look * engine::Quaternion::Euler(0, -90, -90);
  // Starts at 0 where d passes 0.5, so the head does not jump when it begins to follow. With d =
  // 0.9 and a usage of 1 the value is 0.7, which a clamp of 0.6 would cut to 0.6.
  const float share = std::min((d - 0.5f) * 1.75f * asset->headRotateLookAtCameraUsage, asset->headRotateLookAtCameraMaxClamp);
  head->rotation(engine::Quaternion::Lerp(r0, r1, share));
  if (shouldEnableCharEyeLookAtCamera) {
    face->eyeLookAtMode = Qv_CharFaceAnimationController::EyeLookAtMode::CustonTransform;
    face->customEyeLookAtPos = engine::Ref<engine::Transform>(camera->transform());
    face->eyeLookAtPercentage = EyeShare(d, mustLookAtCamRemainDuration_, engine::Time::timeSinceLevelLoad());
    // Counts down here, past the early returns, so forced looking is not used up while the head is
    // turned away.
    mustLookAtCamRemainDuration_ = std::max(mustLookAtCamRemainDuration_ - engine::Time::deltaTime(), 0.0f);
  } else {
    face->eyeLookAtMode = Qv_CharFaceAnimationController::EyeLookAtMode::None;
  }
}

// Runs every frame because the dither sphere has to follow the moving head. Without a head bone
// found by HeadAndEyes nothing is written.
void CL_UnitDetail_3DController::Dithering() {
  CB_UnitViewRef* view = unitView_.Get();
  engine::Transform* head = head_.Get();
  if (!view || !view->UnitViewAsset || !view->UnitViewAsset->shouldEnableDithering || !head) return;
  const engine::Vector3 at = head->position();
  const float m = weaponBlackFaceDitherRadiusMultiplier;
  for (auto* weapon : gameObject()->GetComponentsInChildren<Qv_WeaponGraphicsController>(true))
    for (auto* renderer : weapon->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
      for (const auto& material : renderer->materials()) {
        if (!material) continue;
        material->EnableKeyword("localDitherSphereAlphaClip_ON");
        material->SetVector("_local_ScreenSpaceCircleBayerDitherClip_MustShowSphereCenterWorldSpace", {at.x, at.y + 0.075f, at.z, 0});
        // The first value grows with m while the second shrinks: m = 2 gives 0.2 and 10. The test
        // on m keeps a multiplier of 0 from dividing by zero.
        material->SetVector("_local_ScreenSpaceCircleBayerDitherClip_Param", {m * 0.1f, m != 0.0f ? 20.0f / m : 0.0f, 0, 0});
      }
}

// Stores the angle and pointer position at the press. OnDrag computes from these each time instead
// of adding up small steps, so rounding and missed events do not pile up.
void CL_UnitDetail_3DController::OnPointerDown(engine::PointerEventData& eventData) {
  originalExtraRot_ = extraRot;
  originalMousePos_ = eventData.position;
  lastMouseDownTime_ = engine::Time::timeSinceLevelLoad();
}

void CL_UnitDetail_3DController::OnDrag(engine::PointerEventData& eventData) {
  // Holding starts once the press has lasted longer than a tap, but the angle below follows the
  // pointer from the first drag event. From a stored angle of 30, a pointer 40 pixels to the right
  // gives -10.
  if (engine::Time::timeSinceLevelLoad() - lastMouseDownTime_ > kTapSeconds) isHolding = true;
  // One degree per pixel; dragging right turns the model the negative way.
  extraRot = originalExtraRot_ - (eventData.position.x - originalMousePos_.x);
}

void CL_UnitDetail_3DController::OnPointerUp(engine::PointerEventData& eventData) {
  const float now = engine::Time::timeSinceLevelLoad();
  // Drops the release of a press that began before the viewer appeared, such as the one that
  // opened it. enableTime_ is -1 while the viewer is disabled.
  if (enableTime_ < 0.0f || now - enableTime_ < kIgnoreReleaseAfterEnable) return;
  // This is the straight distance between press and release, not the length of the path: a drag
  // that comes back to its start measures 0, and the duration has to tell it from a tap.
  const float moved = (eventData.position - originalMousePos_).magnitude();
  if (IsTap(now - lastMouseDownTime_, moved)) {
    // The voice line is not held back by an announcement; just the OnClicked event below is.
    if (allowPlayCV) playCVAndReact("Unit Detail");
    // While a skill or star announcement plays over the model, a tap on it is the announcement's.
    const QvCharSkillLevelUpPrefab* skill = QvCharSkillLevelUpPrefab::Instance();
    const QvCharStarLevelUpPrefab* star = QvCharStarLevelUpPrefab::Instance();
    if (!(skill && skill->IsRunning()) && !(star && star->IsRunning())) OnClicked.Invoke();
  }
  isHolding = false;
}

void CL_UnitDetail_3DController::playCVAndReact(const std::string& voiceId) {
  CB_UnitViewRef* view = unitView_.Get();
  if (!view || !unitData_ || !view->faceController() || !view->UnitViewAsset) {
    engine::Debug::Log("unit GameObject not found, abort play CV & dialog & face animation");
    return;
  }
  if (!soundboard_) {
    engine::Debug::Log("unit sound board not found, abort play CV & dialog & face animation");
    return;
  }
  std::shared_ptr<const engine::AudioClip> clip = soundboard_->GetRandomClipById(voiceId, lastPlayedAudioClip_);
  if (!clip) {
    engine::Debug::Log("Audio clip is null, abort play CV & dialog & face animation");
    return;
  }
  // Remembered only after Speak succeeds, so a clip that could not be played does not count as the
  // last one.
  if (Speak(clip)) lastPlayedAudioClip_ = clip;
}

// Plays a given clip without needing the sound board, and leaves lastPlayedAudioClip_ as it was.
void CL_UnitDetail_3DController::playCVAndReact(const std::shared_ptr<const engine::AudioClip>& clip) {
  CB_UnitViewRef* view = unitView_.Get();
  if (!view || !unitData_ || !view->faceController() || !view->UnitViewAsset) {
    engine::Debug::Log("unit GameObject not found, abort play CV & dialog & face animation");
    return;
  }
  if (!clip) {
    engine::Debug::Log("Audio clip is null, abort play CV & dialog & face animation");
    return;
  }
  Speak(clip);
}

// Expects the caller to have checked the view, its face controller and unitData_, as both
// playCVAndReact versions do; the view and unit data are used here without another test. It
// returns false before the face, bubble or look timer change.
bool CL_UnitDetail_3DController::Speak(const std::shared_ptr<const engine::AudioClip>& clip) {
  CB_UnitViewRef* view = unitView_.Get();
  engine::AudioSourceComponent* source = playCVAudioSource.Get();
  if (!source) {
    CLog::Error("playCVAudioSource is null");
    return false;
  }
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    audio->SetMatchGroup(source, CAudioManager::kVoiceGroup);
  source->clip(clip);
  source->Play();
  if (!source->clip()) {
    CLog::Error("playCVAudioSource.clip is null");
    return false;
  }
  // Marks that this viewer has started the lip sync, which stopCVAndReact tests before stopping
  // it.
  playingClip_ = clip;
  if (engine::Animator* face = view->animator.Get()) face->SetTrigger(kTalkTrigger);
  // The mouth moves while the voice sounds: the scene's lip sync reads the same clip.
  if (Qv_ConvertAudioClipToMouthAnimation* lipSync = Qv_ConvertAudioClipToMouthAnimation::Instance())
    if (Qv_CharFaceAnimationController* face = view->faceController()) {
      std::shared_ptr<const Qv_FaceAnimation_TalkingMouthGroupData> mouths;
      if (view->UnitViewAsset)
        mouths = Qv_FaceAnimation_TalkingMouthGroupData::FromNames(view->UnitViewAsset->talkingMouth.closedMouth,
                                                                   view->UnitViewAsset->talkingMouth.openMouths);
      lipSync->StartPlayDummyCVToUpdateMouthAnimation(clip, face, std::move(mouths));
    }
  // The renderer is switched on before its bubble, since a child of an inactive object stays
  // inactive in the scene.
  if (CUI_DialogRenderer* renderer = spawnedDialogRenderer.Get()) renderer->gameObject()->SetActive(true);
  if (CUI_Dialog* bubble = Bubble()) {
    bubble->gameObject()->SetActive(true);
    // The subtitle is looked up by unit id and clip name. The bubble outlasts the voice a little:
    // a 3 second clip shows it for 3.25 seconds.
    bubble->Show(CLocalizationManager::GetString(std::vector<std::string>{"Unit", unitData_->m_id, "Name"}),
                 CLocalizationManager::GetString(std::vector<std::string>{"Unit", unitData_->m_id, "Subtitles", clip->name}),
                 clip->length + 0.25f);
  }
  // For a 3 second clip this is 4 seconds. EyeShare holds its wander at full until about 0.78
  // seconds remain, so the eyes stay on the camera for the whole line.
  mustLookAtCamRemainDuration_ = clip->length + 1.0f;
  return true;
}

void CL_UnitDetail_3DController::stopCVAndReact() {
  if (engine::AudioSourceComponent* source = playCVAudioSource.Get()) source->Stop();
  // The lip sync is one shared instance and the call stops everything on it, so a viewer that has
  // not spoken since its last stop leaves it alone.
  if (playingClip_)
    if (Qv_ConvertAudioClipToMouthAnimation* lipSync = Qv_ConvertAudioClipToMouthAnimation::Instance())
      lipSync->StopAllPlayingAnimation();
  playingClip_.reset();
  if (CUI_DialogRenderer* renderer = spawnedDialogRenderer.Get()) renderer->Stop();
}

void CL_UnitDetail_3DController::ShowDamagedFace() {
  CB_UnitViewRef* view = unitView_.Get();
  if (!view) {
    engine::Debug::LogError("unitViewRef == null || unitViewRef.UnitViewAsset == null || unitViewRef.faceController == null");
    return;
  }
  // Also tells OnDisable that a face has to be put back.
  faceOverride_ = "Damaged";
  if (Qv_CharFaceAnimationController* face = view->faceController()) {
    // The face shows the texture of the character's "Damaged" face, not its name.
    std::optional<std::string> texture = view->UnitViewAsset ? view->UnitViewAsset->GetFace("Damaged") : std::nullopt;
    if (texture && !texture->empty()) face->OverrideFace(*texture, false);
    face->shouldAllowAutoEyeBlinkEffect = false;
  }
  // A second hit raises the generation, so the first timer wakes with an old number and does
  // nothing; the face then lasts a full kDamagedSeconds from the latest hit.
  StartCoroutine(ResetFaceLater(++faceGeneration_));
}

engine::IEnumerator CL_UnitDetail_3DController::ResetFaceLater(int32_t generation) {
  co_yield engine::WaitForSeconds(kDamagedSeconds);
  if (generation != faceGeneration_) co_return;
  faceOverride_.clear();
  if (CB_UnitViewRef* view = unitView_.Get())
    if (Qv_CharFaceAnimationController* face = view->faceController()) {
      face->ResetFace();
      face->shouldAllowAutoEyeBlinkEffect = true;
    }
}

CB_UnitViewRef* CL_UnitDetail_3DController::UnitView() const { return unitView_.Get(); }

// Null until a viewer with allowPlayCV has made its dialog renderer in SetUp.
CUI_Dialog* CL_UnitDetail_3DController::Bubble() const {
  CUI_DialogRenderer* renderer = spawnedDialogRenderer.Get();
  return renderer ? renderer->DialogPrefabRootScript() : nullptr;
}

// These settings apply to the whole program, not just this viewer. The guard matters for the saved
// values: a second pass would store the forced settings as the originals, and RestoreQuality could
// no longer bring the real ones back.
void CL_UnitDetail_3DController::ForceQuality() {
  if (qualityForced_) return;
  qualityForced_ = true;
  if (allowFrameBufferMSAA) Qv_MSAA_Manager::TurnOnFrameBufferMSAA();
  if (Qv_CharGraphicsManager* chars = Qv_CharGraphicsManager::Current()) {
    chars->forceUse2PassZPrePassTransparent = true;
    chars->SceneCharShaderTex2DBiasValue = tex2DBiasValue;
  }
  originalAnisotropic_ = engine::QualitySettings::anisotropicFiltering();
  engine::QualitySettings::anisotropicFiltering(engine::QualitySettings::AnisotropicFiltering::ForceEnable);
  originalSkinWeights_ = engine::QualitySettings::skinWeights();
  engine::QualitySettings::skinWeights(engine::QualitySettings::SkinWeights::Unlimited);
}

// Undoes ForceQuality once; further calls do nothing, so OnDisable followed by OnDestroy is fine.
// Filtering and skin weights return to their saved values, while the character manager's two
// fields go to fixed defaults. allowFrameBufferMSAA must keep its value in between, or the on and
// off calls would not pair up.
void CL_UnitDetail_3DController::RestoreQuality() {
  if (!qualityForced_) return;
  qualityForced_ = false;
  if (allowFrameBufferMSAA) Qv_MSAA_Manager::TurnOffFrameBufferMSAA();
  if (Qv_CharGraphicsManager* chars = Qv_CharGraphicsManager::Current()) {
    chars->forceUse2PassZPrePassTransparent = false;
    chars->SceneCharShaderTex2DBiasValue = 0.0f;
  }
  engine::QualitySettings::anisotropicFiltering(originalAnisotropic_);
  engine::QualitySettings::skinWeights(originalSkinWeights_);
}

namespace {
// Where a page's own stage goes: far from the page's UI and from the lobby's scenery.
const engine::Vector3 kViewerWorldPosition{0, 0, 1000};
}  // namespace

void CL_UnitDetail_3DController::Awake() { PlaceWorld(); }

// Detaches the stage from the page, once. Awake and OnEnable both call it, and worldPlaced_ makes
// the later calls return at once.
void CL_UnitDetail_3DController::PlaceWorld() {
  engine::Transform* world = worldRoot.Get();
  if (worldPlaced_ || !world) return;
  worldPlaced_ = true;
  world->SetParent(nullptr, false);
  world->localPosition({0, 0, 0});
  world->localScale({1, 1, 1});
  world->localRotation(engine::Quaternion::identity());
  if (WorldZeroObject) {
    WorldZeroObject->transform()->localPosition({0, 0, 0});
    WorldZeroObject->transform()->localRotation(engine::Quaternion::identity());
  }
  world->position(kViewerWorldPosition);
  // Once detached, the stage no longer follows the page's active state, so it is matched here and
  // then by OnEnable and OnDisable.
  world->gameObject()->SetActive(isActiveAndEnabled());
}

// The camera draws into a picture of the screen's size (as every camera projects), copied out
// after each drawn frame; the image shows the middle of it in its own shape.
void CL_UnitDetail_3DController::EnsureViewTarget() {
  engine::Camera* camera = renderCamera.Get();
  engine::RawImage* image = ViewImage.Get();
  if (viewTarget_ || !camera || !image) return;
  auto* rect = dynamic_cast<engine::RectTransform*>(image->transform());
  const float w = rect ? rect->rect().width : 0.0f, h = rect ? rect->rect().height : 0.0f;
  const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
  if (w < 1.0f || h < 1.0f || sw < 1.0f || sh < 1.0f) return;  // laid out on a later frame
  const int32_t pw = static_cast<int32_t>(sw), ph = static_cast<int32_t>(sh);
  viewTarget_ = std::make_shared<engine::RenderTexture>(pw, ph);
  viewPicture_ = std::make_shared<engine::Texture2D>(pw, ph, engine::TextureFormat::RGBA32, false);
  camera->targetTexture(viewTarget_.get());
  image->texture(viewPicture_);
  const float pictureAspect = sw / sh, viewAspect = w / h;
  // Crops rather than stretches. On a 1920 by 1080 screen a square image shows a width share of
  // 0.5625 starting at 0.21875; an image four times as wide as high shows the full width and a
  // height share of about 0.444.
  if (viewAspect < pictureAspect) {
    const float uw = viewAspect / pictureAspect;
    image->uvRect(engine::Rect((1.0f - uw) * 0.5f, 0.0f, uw, 1.0f));
  } else {
    const float uh = pictureAspect / viewAspect;
    image->uvRect(engine::Rect(0.0f, (1.0f - uh) * 0.5f, 1.0f, uh));
  }
  engine::Ref<CL_UnitDetail_3DController> self(this);
  postRenderHandle_ = engine::RenderPipeline::onPostRender().Add([self](engine::Camera* drawn) {
    CL_UnitDetail_3DController* v = self.Get();
    // The event is raised for other cameras as well, so drawings that are not this viewer's are
    // passed over.
    if (!v || drawn != v->renderCamera.Get() || !v->viewTarget_ || !v->viewPicture_ || !engine::RenderPipeline::drawingPixels())
      return;
    // ReadPixels copies from the active render target, so this viewer's target is made active for
    // the copy and the previous one is put back for whoever draws next.
    engine::RenderTexture* before = engine::RenderTexture::active();
    engine::RenderTexture::active(v->viewTarget_.get());
    v->viewPicture_->ReadPixels(engine::Rect(0.0f, 0.0f, static_cast<float>(v->viewTarget_->width()),
                                             static_cast<float>(v->viewTarget_->height())),
                                0, 0);
    engine::RenderTexture::active(before);
    v->viewPicture_->Apply();
  });
}

// Can be called repeatedly, as OnDisable and then OnDestroy do: a handle of 0 and empty pictures
// are skipped.
void CL_UnitDetail_3DController::ReleaseViewTarget() {
  if (postRenderHandle_) engine::RenderPipeline::onPostRender().Remove(postRenderHandle_);
  postRenderHandle_ = 0;
  // The camera was given a raw pointer, so it must let go before the reset below frees the target.
  // The comparison leaves alone a target that someone else has set since.
  if (engine::Camera* c = renderCamera.Get(); c && viewTarget_ && c->targetTexture() == viewTarget_.get()) c->targetTexture(nullptr);
  if (engine::RawImage* image = ViewImage.Get(); image && viewPicture_ && image->texture() == viewPicture_) image->texture(nullptr);
  viewTarget_.reset();
  viewPicture_.reset();
}

void CL_UnitDetail_3DController::OnEnable() {
  // Repeated here for a stage root that was not yet assigned during Awake; otherwise it returns at
  // once.
  PlaceWorld();
  if (engine::Transform* world = worldRoot.Get(); world && worldPlaced_) world->gameObject()->SetActive(true);
  enableTime_ = engine::Time::timeSinceLevelLoad();
  SpawnParent()->localRotation(engine::Quaternion::identity());
  rotateTimeSum = 0.0f;
  extraRot = 0.0f;
  head_ = {};
  ForceQuality();
}

void CL_UnitDetail_3DController::OnDisable() {
  // A hidden page's stage leaves the scene with it, so no other camera sees its model.
  if (engine::Transform* world = worldRoot.Get(); world && worldPlaced_) world->gameObject()->SetActive(false);
  // The screen-sized pictures are made again when the viewer shows next.
  ReleaseViewTarget();
  // A negative time makes OnPointerUp ignore releases until the viewer is enabled again.
  enableTime_ = -1.0f;
  SpawnParent()->localRotation(engine::Quaternion::identity());
  rotateTimeSum = 0.0f;
  extraRot = 0.0f;
  isHolding = false;
  head_ = {};
  // A hidden viewer drops the hurt face: its timer stops with the object.
  if (!faceOverride_.empty()) {
    faceOverride_.clear();
    if (CB_UnitViewRef* view = unitView_.Get())
      if (Qv_CharFaceAnimationController* face = view->faceController()) {
        face->ResetFace();
        face->shouldAllowAutoEyeBlinkEffect = true;
      }
  }
  stopCVAndReact();
  RestoreQuality();
}

void CL_UnitDetail_3DController::OnDestroy() {
  RestoreQuality();
  // Both loads are stopped before the model goes, so neither keeps working for a viewer that is
  // being destroyed.
  if (unitSpawner) unitSpawner->StopLoadAsset();
  if (sbloader) sbloader->Stop();
  if (CB_UnitViewRef* shown = unitView_.Get()) engine::Object::Destroy(shown->gameObject());
  // The bubble and its renderer were made for this viewer: they go with it.
  if (CUI_Dialog* bubble = Bubble()) engine::Object::Destroy(bubble->gameObject());
  if (CUI_DialogRenderer* renderer = spawnedDialogRenderer.Get()) engine::Object::Destroy(renderer->gameObject());
  ReleaseViewTarget();
  // The stage was taken out of the page: it goes with the viewer.
  if (engine::Transform* world = worldRoot.Get(); world && worldPlaced_) engine::Object::Destroy(world->gameObject());
}
