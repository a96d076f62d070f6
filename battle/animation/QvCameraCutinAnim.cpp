/*
 * Plays a unit's camera cinematic from a template and puts the scene back afterwards. The starter
 * step instantiates the content, steps its coroutine to the end, destroys the copy and moves the
 * sequence's phase on. Within the content, SetUp gathers the characters and changes the scene,
 * FrameBody runs once per loop pass, and Finish undoes the changes. They share state_, which SetUp
 * fills and Finish reads, so a change made in one needs its counterpart in the other. OnDestroy
 * also calls Finish, which covers a cinematic that is cut short.
 */
#include "battle/animation/QvCameraCutinAnim.h"

#include <cmath>
#include <deque>

#include "assets/CAssetResolver.h"
#include "battle/animation/CB_AnimationSequenceUtility.h"
#include "battle/animation/CB_AnimationSequence_CharRender.h"
#include "battle/core/CB_Camera.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/input/CBUI_ViewControl.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_AnimationHelper.h"
#include "core/app/CGlobalManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/app/Application.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/characters/Qv_CharAnimationSequenceManager.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"
#include "graphics/characters/SpringManager.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/vfx/QvCommandBufferAdditionalRender.h"
#include "services/audio/CAudioManager.h"
#include "core/math/CTransformExtension.h"

namespace {

// The descendant of that name, the direct children first, then each child's own in turn.
engine::Transform* FindChildBreadthFirst(engine::Transform* parent, const std::string& name) {
  if (!parent) return nullptr;
  std::deque<engine::Transform*> queue{parent};
  while (!queue.empty()) {
    engine::Transform* t = queue.front();
    queue.pop_front();
    for (int i = 0; i < t->childCount(); ++i) {
      engine::Transform* c = t->GetChild(i);
      // A child is compared before it is queued, so a match nearer the start wins over a deeper
      // one. The start itself is not compared.
      if (c->gameObject() && c->gameObject()->name() == name) return c;
      queue.push_back(c);
    }
  }
  return nullptr;
}

// An unset reference counts as inactive. Only the object's own flag is read, so an inactive parent
// makes no difference.
bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

// The comparison is strict: a device that reports exactly 2500 gets no forced MSAA.
constexpr int32_t kBigDeviceMemory = 2500;
constexpr int32_t kMinFrameBodies = 10;

}  // namespace

// ---- bow string ----

void QvBowWeaponStringLineController::UpdatePullWorldPos(engine::Vector3 world) {
  engine::LineRenderer* line = originalLineRenderer.Get();
  if (!line) return;
  // The middle point needs a slot of its own between the two ends. A line of two points A, B
  // becomes A, B, B here, and the call below then overwrites only the middle one.
  if (line->positionCount() != 3) {
    std::vector<engine::Vector3> slots(3);
    for (int i = 0; i < 3 && i < line->positionCount(); ++i) slots[i] = line->GetPosition(i);
    slots[2] = slots[1];
    line->positions = slots;
  }
  // The hand's place comes in world space, while the line's points are kept in this transform's
  // local space.
  line->SetPosition(1, transform()->InverseTransformPoint(world));
}

void QvBowWeaponStringLineController::ReSetStringPos() {
  engine::LineRenderer* line = originalLineRenderer.Get();
  // Both ends are read below, so a line that has not been brought to three points is left as it
  // is.
  if (!line || line->positionCount() != 3) return;
  // The string is straight when its middle lies halfway between the ends: ends at (0, 1, 0) and
  // (0, -1, 0) put it at (0, 0, 0).
  line->SetPosition(1, (line->GetPosition(0) + line->GetPosition(2)) * 0.5f);
}

void QvBowWeaponStringLineController::EnableZOffsetFix(bool on) {
  // Swaps the line's whole material. SetUp switches the offset one on and Finish the normal one
  // back, both under shouldEnableBowStringZOffset.
  if (engine::LineRenderer* line = originalLineRenderer.Get()) line->sharedMaterial((on ? zOffsetMat : normalMat).Make());
}

// ---- character tag ----

void QvCameraCutinAnimCharacterTag::Update() {
  // The engine's animators always animate, on screen or off: finding the animator is all there is.
  if (!animator)
    if (auto* a = GetComponent<engine::Animator>()) animator = engine::Ref<engine::Animator>(a);
}

// ---- cinematic ----

int32_t QvCameraCutinAnimContentPrefabRoot::AddOnRun(RunHandler handler) {
  // The counter only goes up, so removing a handler does not free its id for a later one.
  onRun_.emplace_back(++nextHandler_, std::move(handler));
  return nextHandler_;
}

void QvCameraCutinAnimContentPrefabRoot::RemoveOnRun(int32_t id) {
  // An id that is not in the list removes nothing.
  std::erase_if(onRun_, [id](const auto& e) { return e.first == id; });
}

// Averages three sines, which stays within -1 to 1, then maps that to 0 to 1. At zero seconds the
// sines are 0 and the factor is 0.5. The rates 1, 0.77 and 1.37 drift against each other, so the
// gusts do not repeat with each turn of a single sine.
float QvCameraCutinAnimContentPrefabRoot::WindFactor(float frequency, float seconds) {
  const float a = frequency * seconds;
  return ((std::sin(a) + std::sin(0.77f * a) + std::sin(1.37f * a)) / 3.0f) * 0.5f + 0.5f;
}

void QvCameraCutinAnimContentPrefabRoot::OnOffSingleChar(const std::vector<engine::Ref<engine::Renderer>>& renderers,
                                                         bool on) {
  for (const auto& r : renderers)
    if (r) r->enabled(on);
}

// Called again on each pass with the head's position, so that the cleared circle follows the
// caster as the cinematic moves them. Finish turns the switches back but leaves the radius and the
// speed, which have no effect of their own once the first switch is off.
void QvCameraCutinAnimContentPrefabRoot::DoEnviCulling(engine::Vector3 world) {
  if (auto* env = Qv_EnviromentGraphicsManager::Current()) {
    env->globalShouldDoVelmoraScreenSpaceCircleBayerDitherClipValueGlobal = true;
    env->ScreenSpaceCircleBayerDitherSpherePos = world;
    env->ScreenSpaceCircleBayerDitherScreenSpaceCircleMustShowRadius = 0.75f;
    env->ScreenSpaceCircleBayerDitherScreenSpaceFadeoutSpeed = 20.0f;
    env->useCustomEnviClipObstacleInfrontOfTargetPos_ClipYHeight = useCustomEnviClipObstacleInfrontOfTargetPos_ClipYHeight;
    env->customEnviClipObstacleInfrontOfTargetPos_ClipYHeight = customEnviClipObstacleInfrontOfTargetPos_ClipYHeight;
    env->globalShouldAllowRenderEnviRelatedShader = shouldAllowRenderEnviRelatedShader;
  }
  // Stands outside the check above: the scene's visuals are switched even when there is no
  // environment manager.
  if (auto* root = Qv_SceneVisualRoot::Current()) root->gameObject()->SetActive(shouldAllowRenderEnviSceneVisualRoot);
}

engine::IEnumerator QvCameraCutinAnimContentPrefabRoot::Run(const CB_DriverPtr& driver) {
  // The coroutine gets a reference instead of a bare this, so it can tell after a yield that the
  // object has been destroyed.
  return RunImpl(engine::Ref<QvCameraCutinAnimContentPrefabRoot>(this), driver);
}

void QvCameraCutinAnimContentPrefabRoot::SetUp(const CB_DriverPtr& driver) {
  state_ = RunState();
  // Set before anything in the scene is touched. Finish returns at once without this flag, so from
  // here on a destroyed cinematic is undone as well.
  state_.active = true;
  frameBodyRuns_ = 0;
  // May be null, without a driver or when the unit has no view. The steps below check for it, so
  // the timeline still plays without a caster.
  CB_UnitViewRef* caster = ViewRefOfUnit(driver ? driver->UnitAfter() : nullptr);
  state_.caster = engine::Ref<CB_UnitViewRef>(caster);
  CB_AnimationHelper* helper = caster ? caster->gameObject()->GetComponent<CB_AnimationHelper>() : nullptr;
  engine::Animator* animator = helper ? helper->animator.Get() : nullptr;
  engine::Animator* weaponAnimator = helper ? helper->animatorWeapon.Get() : nullptr;
  // 1. The animator's transform starts from the model's root place, keeping its scale.
  if (animator) {
    engine::Transform* t = animator->transform();
    state_.casterAnimator = engine::Ref<engine::Transform>(t);
    // Read before Reset so that it can be put back after it. It stays in state_ because FrameBody
    // writes it again on each pass, also after the second Reset in RunImpl.
    state_.casterAnimatorScale = t->localScale();
    CTransformExtension::Reset(t);
    t->localScale(state_.casterAnimatorScale);
  }
  // 2. Subscribers first.
  const auto handlers = onRun_;
  // Goes over a copy of the list, so a handler may add or remove handlers, itself included,
  // without upsetting the loop.
  for (const auto& [id, h] : handlers)
    if (h) h(driver);
  // 3. The timeline's outputs.
  for (int i = 0; i < transform()->childCount() && !state_.director; ++i)
    if (auto* d = transform()->GetChild(i)->gameObject()->GetComponentInChildren<engine::PlayableDirector>(true))
      state_.director = engine::Ref<engine::PlayableDirector>(d);
  if (engine::PlayableDirector* d = state_.director.Get()) {
    // The flags bind only the first output of each name: with two CharAnimatorOverride outputs the
    // second keeps the binding it had. A missing animator is bound as null.
    bool charBound = false, weaponBound = false, weaponObjectBound = false;
    for (size_t i = 0; i < d->outputs.size(); ++i) {
      const std::string& name = d->outputs[i].streamName;
      if (name == "CharAnimatorOverride" && !charBound) {
        d->SetGenericBinding(i, animator);
        charBound = true;
      } else if (name == "WeaponAnimatorOverride" && !weaponBound) {
        d->SetGenericBinding(i, weaponAnimator);
        weaponBound = true;
      } else if (name == "WeaponGameObjectOnOff" && !weaponObjectBound) {
        d->SetGenericBinding(i, weaponAnimator ? weaponAnimator->gameObject() : nullptr);
        weaponObjectBound = true;
      }
    }
    // The WeaponGameObjectOnOff output is optional, so its absence is not reported.
    if (!charBound || !weaponBound)
      engine::Debug::LogWarning("The cinematic " + gameObject()->name() +
                                " has no CharAnimatorOverride or WeaponAnimatorOverride output; it plays unbound");
  }
  // 4. The weapon's own state.
  if (weaponAnimator) {
    // The timeline can switch this object on and off through the binding above, so its state is
    // noted before the timeline plays and restored at the end of Finish.
    state_.weaponObject = engine::Ref<engine::GameObject>(weaponAnimator->gameObject());
    state_.weaponActive = weaponAnimator->gameObject()->activeSelf();
  }
  // 5. The shared sound.
  if (shouldPlaySharedSFX && !sharedSFX.empty()) {
    // Recorded before the audio manager is looked up, so the sound shows up in the recording even
    // where there is no manager to play it.
    CB_AnimationRecorder::Record(CB_AnimationRecorder::EKind::Sound, sharedSFX.id);
    if (CAudioManager* audio = CGlobalManager::AudioManager())
      audio->PlaySFX(CAssetResolver::Get(sharedSFX));
  }
  engine::Debug::Log("[Animation] the camera cinematic " + gameObject()->name() + " plays" +
                     (caster && caster->gameObject() ? " with " + caster->gameObject()->name() : std::string()));
  // 6. The UI steps back: only the floating numbers stay drawn over the cinematic.
  if (CBUI_Camera* uiCamera = CBUI_Camera::Instance()) uiCamera->limitRenderingTo_UIDamageNumber_Only(true);
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) {
    ui->ShowAllUI(false);
    ui->ShowFieldUI(false);
  }
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StopViewControl();
  QvCameraCullingMaskManager::shouldMainCameraRender3DUI(false);
  // 7. Who is shown.
  auto collect = [this](CB_UnitViewRef* ref, bool isCaster) {
    // A unit without a view adds nothing. The caster's parts go into both sets of lists, a
    // target's only into the shown ones: the caster lists serve the bow, the weapon and the
    // per-frame enabling, the shown lists serve the look and its undoing. Inactive children are
    // collected too.
    if (!ref) return;
    for (auto* r : ref->gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
      if (isCaster) state_.casterRenderers.emplace_back(r);
      state_.shownRenderers.emplace_back(r);
    }
    for (auto* c : ref->gameObject()->GetComponentsInChildren<Qv_CharGraphicsController>(true)) {
      if (isCaster) state_.casterChars.emplace_back(c);
      state_.shownChars.emplace_back(c);
    }
    for (auto* c : ref->gameObject()->GetComponentsInChildren<Qv_WeaponGraphicsController>(true)) {
      if (isCaster) state_.casterWeapons.emplace_back(c);
      state_.shownWeapons.emplace_back(c);
    }
  };
  // With this off the caster lists stay empty, so no bow is looked for and FrameBody has no
  // renderer to keep on.
  if (shouldShowUltCastChar) collect(caster, true);
  if (shouldShowVictim && driver)
    for (const auto& target : driver->TargetsBefore()) collect(ViewRefOfUnit(target), false);
  // 8. The bow and the hand that draws it.
  CB_HierarchyHelper* parts = caster ? caster->hierarchyHelper.Get() : nullptr;
  if (parts) state_.drawingHand = engine::Ref<engine::Transform>(parts->getParts(CB_HierarchyHelper::Part::Hand_Right));
  for (const auto& c : state_.casterChars) {
    engine::Renderer* r = c ? c->Renderer() : nullptr;
    // Only parts drawn by a plain MeshRenderer are searched for a bow; the skinned ones are passed
    // over.
    if (!r || !dynamic_cast<engine::MeshRenderer*>(r)) continue;
    auto* bow = c->gameObject()->GetComponentInChildren<QvBowWeaponStringLineController>(true);
    state_.bow = engine::Ref<QvBowWeaponStringLineController>(bow);
    if (!bow) continue;
    engine::Transform* hand = state_.drawingHand.Get();
    // The search starts at the hand's parent, so it covers the hand's siblings as well. When the
    // finger is not found, the hand itself remains the point that pulls the string.
    if (engine::Transform* finger = FindChildBreadthFirst(hand ? hand->parent() : nullptr, "MiddleFinger4_R"))
      state_.drawingHand = engine::Ref<engine::Transform>(finger);
    else
      engine::Debug::LogError("MiddleFinger4_R not exist inside " + caster->gameObject()->name());
    if (shouldEnableBowStringZOffset) bow->EnableZOffsetFix(true);
  }
  // 9. Skins keep moving off screen.
  for (const auto& r : state_.shownRenderers)
    if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(r.Get())) skinned->updateWhenOffscreen = true;
  // 10. The weapon may leave the picture.
  if (!shouldRenderCasterWeapon)
    for (const auto& w : state_.casterWeapons)
      if (w) w->gameObject()->SetActive(false);
  // 11. Everyone else.
  if (auto* chars = Qv_CharGraphicsManager::Current())
    for (Qv_CharGraphicsController* c : chars->AllCharRenderer()) {
      auto* tag = c->gameObject()->GetComponent<QvCameraCutinAnimCharacterTag>();
      // A tagged character keeps its renderers through the cinematic, as nothing of it enters the
      // list to be hidden.
      if (tag && tag->neverDisableRenderer) continue;
      // Takes only renderers that are on right now. Finish enables this whole list, so one that
      // was already off must not get into it.
      for (auto* r : c->gameObject()->GetComponentsInChildren<engine::Renderer>(false))
        if (r->enabled()) state_.otherRenderers.emplace_back(r);
    }
  // 12. The cinematic look of who is shown.
  for (const auto& w : state_.shownWeapons)
    if (w) w->shouldApplyVertexLight = w->shouldApplyLightProbe = false;
  // The earlier values of these flags are not kept: Finish writes fixed ones. A flag added here
  // therefore needs its own line there.
  for (const auto& c : state_.shownChars) {
    if (!c) continue;
    c->shouldApplyVertexLight = c->shouldApplyLightProbe = false;
    c->shouldEnableSelectionOutlineControlByCameraCutin = false;
    c->shouldReduceCharFaceAreaEdgeOutlineArtifact = c->shouldFixCharOutlineByVertexTextureRead = true;
    if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(c->Renderer()))
      skinned->quality = engine::SkinnedMeshRenderer::SkinQuality::Auto;
    c->shouldIgnoreDisableRenderingInShader = true;
    // Added, not assigned, so the character's own offset survives. A caster who is also a target
    // is listed twice: an offset of 0.1 is then added twice here and taken off twice in Finish.
    c->edgeZOffset += outlineZOffset;
  }
  // 13-16. Scene-wide quality.
  if (engine::SystemInfo::systemMemorySize() > kBigDeviceMemory)
    if (auto* msaa = Qv_MSAA_Manager::Current(); msaa && !msaa->ShouldSystemForceAtLeast4XMSAA()) {
      msaa->ShouldSystemForceAtLeast4XMSAA(true);
      state_.forcedMsaa = true;
    }
  if (auto* chars = Qv_CharGraphicsManager::Current()) {
    chars->SystemCharShaderTex2DBiasValue = -2.0f;
    chars->globalOutlineWidthOffsetExtraAdd = -1.0f;
  }
  // This setting is global, so the old value must be read before it is raised; the other way round
  // Finish would restore Unlimited.
  originalSkinWeights = engine::QualitySettings::skinWeights();
  engine::QualitySettings::skinWeights(engine::QualitySettings::SkinWeights::Unlimited);
  if (auto* extra = QvCommandBufferAdditionalRender::Current()) extra->AllowRender = false;
  // 17. Spring bones.
  if (SpringManager* spring = caster ? caster->springManager.Get() : nullptr) {
    state_.spring = engine::Ref<SpringManager>(spring);
    // FrameBody pushes the wind onto these bones, and Finish uses the same list to take it off
    // again.
    state_.bones = spring->springBones;
    spring->shouldUpdate = shouldSpringBoneUpdate;
  }
  // 18. The character's own sequences rest.
  if (caster)
    if (auto* seq = caster->gameObject()->GetComponentInChildren<Qv_CharAnimationSequenceManager>(true)) {
      // Kept in state_ so that Finish can wake the very object that is put to sleep here.
      state_.sequenceManager = engine::Ref<engine::GameObject>(seq->gameObject());
      seq->gameObject()->SetActive(false);
    }
}

void QvCameraCutinAnimContentPrefabRoot::FrameBody(const CB_DriverPtr& driver) {
  ++frameBodyRuns_;
  // Written on each pass, so a scale set by the timeline or by a Reset does not last.
  if (engine::Transform* t = state_.casterAnimator.Get()) t->localScale(state_.casterAnimatorScale);
  CB_UnitViewRef* caster = state_.caster.Get();
  CB_HierarchyHelper* parts = caster ? caster->hierarchyHelper.Get() : nullptr;
  // Without a head there is no point to clear around, and the scene switches in DoEnviCulling are
  // then not set either.
  if (engine::Transform* head = parts ? parts->getParts(CB_HierarchyHelper::Part::Head) : nullptr)
    DoEnviCulling(head->position());
  // Repeated on each pass, so a caster renderer that something else turned off in between comes
  // back on.
  OnOffSingleChar(state_.casterRenderers, true);
  // The wind follows the timeline's clock, not the game's. Without a director the time stays 0 and
  // the wind holds at half its strength.
  const float seconds = state_.director ? static_cast<float>(state_.director->time()) : 0.0f;
  const float f = WindFactor(windFrequency, seconds);
  // The direction is given in the content's own space and turned into world space with it. With a
  // factor of 0.5 and an intensity of 2, each bone gets the turned direction at its plain length.
  const engine::Vector3 w = transform()->rotation() * windDirection;
  for (const auto& bone : state_.bones)
    if (bone) bone->springForce = w * (f * windIntensity);
  if (QvBowWeaponStringLineController* bow = state_.bow.Get()) {
    // The string follows the hand only while the indicator object is active; on the other passes
    // it is set straight again.
    if (Active(isPullBowStringIndicator) && state_.drawingHand)
      bow->UpdatePullWorldPos(state_.drawingHand->position());
    else
      bow->ReSetStringPos();
  }
  // Lets the sequence go on before the pictures end: once the time has passed and the indicator is
  // off or unset, the driver's phase becomes START while this loop plays on. The earlyExit flag
  // makes that happen once per run.
  if (shouldAllowCinematicEarlyExit && engine::Time::timeSinceLevelLoad() - state_.loopStart > allowCinematicEarlyExitAfterTimePassed &&
      !state_.earlyExit && !Active(isEarlyExitIndicator)) {
    if (driver) driver->SetTimePhase(CB_AnimationSequence::TimePhase::START, nullptr);
    state_.earlyExit = true;
  }
}

void QvCameraCutinAnimContentPrefabRoot::Finish() {
  // Both the end of RunImpl and OnDestroy come here. The flag lets the first call do the work and
  // the second return, otherwise edgeZOffset would be reduced twice.
  if (!state_.active) return;
  state_.active = false;
  if (auto* env = Qv_EnviromentGraphicsManager::Current()) {
    env->globalShouldDoVelmoraScreenSpaceCircleBayerDitherClipValueGlobal = false;
    env->useCustomEnviClipObstacleInfrontOfTargetPos_ClipYHeight = false;
    env->globalShouldAllowRenderEnviRelatedShader = true;
  }
  if (auto* root = Qv_SceneVisualRoot::Current()) root->gameObject()->SetActive(true);
  if (state_.sequenceManager) state_.sequenceManager->SetActive(true);
  for (const auto& r : state_.shownRenderers)
    if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(r.Get())) skinned->updateWhenOffscreen = false;
  // Searches everyone shown, targets included, whereas SetUp looked only at the caster's parts.
  // Each string found is left straight, not in its last pulled shape.
  for (const auto& c : state_.shownChars) {
    if (!c) continue;
    if (auto* bow = c->gameObject()->GetComponentInChildren<QvBowWeaponStringLineController>(true)) {
      state_.bow = engine::Ref<QvBowWeaponStringLineController>(bow);
      bow->ReSetStringPos();
      if (shouldEnableBowStringZOffset) bow->EnableZOffsetFix(false);
    }
  }
  if (!shouldRenderCasterWeapon)
    for (const auto& w : state_.casterWeapons)
      if (w) w->gameObject()->SetActive(true);
  if (SpringManager* spring = state_.spring.Get()) spring->shouldUpdate = true;
  // The force stays on a bone until it is overwritten, so without this the last gust would go on
  // pulling after the cinematic.
  for (const auto& bone : state_.bones)
    if (bone) bone->springForce = engine::Vector3();
  if (CBUI_Camera* uiCamera = CBUI_Camera::Instance()) uiCamera->limitRenderingTo_UIDamageNumber_Only(false);
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) {
    ui->ShowAllUI(true);
    ui->ShowFieldUI(true);
  }
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StartViewControl();
  QvCameraCullingMaskManager::shouldMainCameraRender3DUI(true);
  // Turns on just the renderers that were on when SetUp listed them.
  OnOffSingleChar(state_.otherRenderers, true);
  if (engine::SystemInfo::systemMemorySize() > kBigDeviceMemory)
    if (auto* msaa = Qv_MSAA_Manager::Current(); msaa && msaa->ShouldSystemForceAtLeast4XMSAA()) {
      msaa->ShouldSystemForceAtLeast4XMSAA(false);
    }
  if (auto* chars = Qv_CharGraphicsManager::Current()) {
    chars->SystemCharShaderTex2DBiasValue = 0.0f;
    chars->globalOutlineWidthOffsetExtraAdd = 0.0f;
  }
  engine::QualitySettings::skinWeights(originalSkinWeights);
  if (auto* extra = QvCommandBufferAdditionalRender::Current()) extra->AllowRender = true;
  for (const auto& w : state_.shownWeapons)
    if (w) w->shouldApplyVertexLight = w->shouldApplyLightProbe = true;
  for (const auto& c : state_.shownChars) {
    if (!c) continue;
    c->shouldApplyVertexLight = c->shouldApplyLightProbe = true;
    c->shouldEnableSelectionOutlineControlByCameraCutin = true;
    c->shouldReduceCharFaceAreaEdgeOutlineArtifact = c->shouldFixCharOutlineByVertexTextureRead = false;
    if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(c->Renderer()))
      skinned->quality = engine::SkinnedMeshRenderer::SkinQuality::Auto;
    c->shouldIgnoreDisableRenderingInShader = false;
    // Takes off what SetUp added, so outlineZOffset must not change while the cinematic runs.
    c->edgeZOffset -= outlineZOffset;
  }
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetCutInMode(false);
  // Must come after the caster's weapons are switched on above, since that ignores whether the
  // weapon was out before. A weapon that was inactive at the start ends inactive.
  if (state_.weaponObject) state_.weaponObject->SetActive(state_.weaponActive);
}

// Covers a cinematic destroyed between two yields: RunImpl then leaves without calling Finish
// itself.
void QvCameraCutinAnimContentPrefabRoot::OnDestroy() { Finish(); }

// The reference and the driver are taken by value, so the coroutine holds its own copies across
// yields. The object can go away during any yield, hence the check of self after each one.
engine::IEnumerator QvCameraCutinAnimContentPrefabRoot::RunImpl(engine::Ref<QvCameraCutinAnimContentPrefabRoot> self,
                                                                CB_DriverPtr driver) {
  self->SetUp(driver);
  co_yield nullptr;
  if (!self) co_return;
  // Second frame: only the cinematic's characters are drawn, and the timeline starts.
  OnOffSingleChar(self->state_.otherRenderers, false);
  // Must follow the hiding above. The list of the others is built from all characters, so it can
  // hold the shown ones as well, and they would stay hidden in the other order.
  OnOffSingleChar(self->state_.shownRenderers, true);
  if (engine::PlayableDirector* d = self->state_.director.Get()) d->Play();
  co_yield nullptr;
  if (!self) co_return;
  // Third frame: the loop begins.
  if (engine::Transform* t = self->state_.casterAnimator.Get()) CTransformExtension::Reset(t);
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.0f);
  // Without a director the duration is 0, and the loop ends after its minimum of passes.
  self->state_.duration = self->state_.director ? static_cast<float>(self->state_.director->duration) : 0.0f;
  // The duration and the early exit are both counted from here, so the two frames of preparation
  // do not shorten them.
  self->state_.loopStart = engine::Time::timeSinceLevelLoad();
  self->state_.frames = 0;
  self->state_.earlyExit = false;
  self->FrameBody(driver);
  co_yield engine::WaitForEndOfFrame();
  for (;;) {
    if (!self) co_return;
    // Taken anew on each pass, after the check of self, because it points into the object that may
    // be gone.
    RunState& s = self->state_;
    const int32_t before = s.frames++;
    const bool wantsMore = Active(self->isFinishIndicator) &&
                           engine::Time::timeSinceLevelLoad() - s.loopStart < s.duration;
    // Ten passes run whatever the indicator says: frames counts 0 to 9 and, with the body before
    // the loop, FrameBody runs at least 11 times. After that the loop needs both an active
    // indicator object and time left, so switching the object off or reaching the duration ends
    // it.
    if (!(before < kMinFrameBodies || wantsMore)) break;
    self->FrameBody(driver);
    co_yield engine::WaitForEndOfFrame();
  }
  self->Finish();
}

// ---- the step ----

engine::IEnumerator QvCameraCutinAnimSeqStarter::Run(const CB_DriverPtr& driver) {
  return RunImpl(engine::Ref<QvCameraCutinAnimSeqStarter>(this), driver);
}

engine::IEnumerator QvCameraCutinAnimSeqStarter::RunImpl(engine::Ref<QvCameraCutinAnimSeqStarter> self,
                                                         CB_DriverPtr driver) {
  CB_AnimationSequence* seq = self->m_seqence.Get();
  // Read before the cinematic plays, because an early exit can change the phase meanwhile. The
  // check after the loop is about the phase this step started in.
  const std::string phase = seq ? seq->GetTimePhase() : std::string();
  auto tpl = CB_AnimationSequenceUtility::FindTemplate(self->contentPrefab.id);
  const float start = engine::Time::timeSinceLevelLoad();
  // Without a template the loop is skipped, but the phase below still moves on, so the sequence
  // does not get stuck on a missing cinematic.
  while (tpl) {
    engine::GameObject* instance = tpl->Instantiate(self->transform());
    if (!instance) break;
    // The content may be destroyed while it plays, so the copy is held by a reference and checked
    // before it is destroyed below.
    engine::Ref<engine::GameObject> copy(instance);
    CTransformExtension::Reset(instance->transform());
    if (auto* root = instance->GetComponent<QvCameraCutinAnimContentPrefabRoot>()) {
      // The inner coroutine is stepped by hand and its yields are passed on, so this step lasts
      // exactly as long as the cinematic.
      engine::IEnumerator run = root->Run(driver);
      while (run.MoveNext()) co_yield run.Current();
    }
    if (copy) engine::Object::Destroy(copy.Get());
    if (!self) co_return;
    // In loop mode each round plays a fresh copy. The bound is looked at only between rounds, so a
    // round that has begun is played to its end.
    if (!self->isLoopMode || engine::Time::timeSinceLevelLoad() - start >= kLoopModeBound) break;
  }
  // Only a sequence that began in the cut-in phase is moved on to START. The field UI and the
  // cut-in mode are released here too, as Finish has not run when no content was played.
  if (phase == CB_AnimationSequence::TimePhase::CAMERA_CUTIN_ANIM_START) {
    CB_AnimationSequence::SetTimePhase(driver, CB_AnimationSequence::TimePhase::START, "", nullptr);
    QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.0f);
    if (CBUI_Manager* ui = CBUI_Manager::Instance()) {
      ui->ShowFieldUI(true);
      ui->SetCutInMode(false);
    }
  }
  // The step removes its own object at the end, so one starter serves for a single run.
  if (self && self->gameObject()) engine::Object::Destroy(self->gameObject());
}

// Puts a copy in the scene at the main camera, or at the origin without one, and shows all of it.
// The cinematic's coroutine is not started. The copy stays until
// CleanUpEverythingSpawnedInPreloadPhase is called, so the two calls belong together.
void QvCameraCutinAnimSeqStarter::PreloadAllAssetsToMemory() {
  auto tpl = CB_AnimationSequenceUtility::FindTemplate(contentPrefab.id);
  if (!tpl) return;
  engine::GameObject* copy = tpl->Instantiate();
  if (!copy) return;
  CB_Camera* camera = CB_Camera::Instance();
  engine::Camera* real = camera ? camera->mainCamera.Get() : nullptr;
  copy->transform()->position(real ? real->transform()->position() : engine::Vector3());
  copy->transform()->rotation(engine::Quaternion::identity());
  ShowEverything(copy);
  preloadSpawnedGO = engine::Ref<engine::GameObject>(copy);
  if (auto* env = Qv_EnviromentGraphicsManager::Current())
    env->globalShouldDoVelmoraScreenSpaceCircleBayerDitherClipValueGlobal = true;
}

void QvCameraCutinAnimSeqStarter::CleanUpEverythingSpawnedInPreloadPhase() {
  if (auto* env = Qv_EnviromentGraphicsManager::Current())
    env->globalShouldDoVelmoraScreenSpaceCircleBayerDitherClipValueGlobal = false;
  if (preloadSpawnedGO) engine::Object::Destroy(preloadSpawnedGO.Get());
  // Clearing the reference makes a second call find nothing to destroy.
  preloadSpawnedGO.Reset();
}

// Templates name their components by type, so a type used in one has to be registered.
CLIENT_REGISTER_COMPONENT(QvBowWeaponStringLineController);
CLIENT_REGISTER_COMPONENT(QvCameraCutinAnimCharacterTag);
CLIENT_REGISTER_COMPONENT(QvCameraCutinAnimContentPrefabRoot);
CLIENT_REGISTER_COMPONENT(QvCameraCutinAnimSeqStarter);
