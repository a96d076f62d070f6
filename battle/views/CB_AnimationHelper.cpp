/*
 * Drives the body animator of a unit's model, plus an optional weapon animator, and turns battle
 * events into actions, moves, hits, deaths, facing and floating numbers. Clip overrides are first
 * staged by SetAction and take effect when ResetAnimator builds a new override controller. Longer
 * sequences are coroutine tasks that hold a Ref to the component and test it again after a yield,
 * since the model can be destroyed between frames. The tasks share flags: moving_ hands the travel
 * of a move to Update, while playingAction_ and moving_ hold back the damage animation. Waits on
 * animator states are bounded by kMaxEventWait, so a controller that never reaches a state cannot
 * hold up the battle.
 */
#include "battle/views/CB_AnimationHelper.h"

#include "battle/hud/CBUI_HitDamageEffect.h"

#include <algorithm>
#include <cmath>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/units/CB_UnitSpawner.h"
#include "battle/hud/CBUI_HitDamageEffect.h"
#include "data/CB_UnitAsset.h"
#include "battle/units/CB_UnitAssetResources.h"
#include "battle/units/CB_UnitObject.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "graphics/characters/CB_UnitViewAsset.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/units/CB_Weapon.h"
#include "battle/views/CB_UnitView.h"
#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "graphics/accessories/AccessoryView.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"
#include "services/audio/CAudioManager.h"
#include "core/math/CTransformExtension.h"

CLIENT_REGISTER_COMPONENT(CB_AnimationHelper);
CLIENT_REGISTER_COMPONENT(CB_AnimationSizeHelper);

namespace {

float Now() { return engine::Time::timeSinceLevelLoad(); }

// Turns t about the vertical axis so that it faces the point.
void LookAtPoint(engine::Transform* t, engine::Vector3 point) {
  if (!t) return;
  engine::Vector3 d = point - t->position();
  // Dropping the height difference keeps the model upright when the point lies higher or lower. A
  // point straight above, below or at the transform then leaves no direction, and the old rotation
  // stays.
  d.y = 0.0f;
  if (d.magnitude() > 0.00001f) t->rotation(engine::Quaternion::LookRotation(d));
}

bool IsDamaging(EB_DamageType type) {
  const auto v = static_cast<int32_t>(type);
  // The test relies on the order of the enumerators: a type declared between REAL_DAMAGE and
  // EROSION_DAMAGE counts as damaging, so a new enumerator placed there changes what PlayDead
  // shows.
  return v >= static_cast<int32_t>(EB_DamageType::REAL_DAMAGE) && v <= static_cast<int32_t>(EB_DamageType::EROSION_DAMAGE);
}

// The active weapon attachments of an object and everything below it.
std::vector<CB_WeaponAttachment*> ActiveAttachments(engine::GameObject* root) {
  std::vector<CB_WeaponAttachment*> found;
  if (!root) return found;
  for (CB_WeaponAttachment* a : root->GetComponentsInChildren<CB_WeaponAttachment>(false))
    if (a->isActiveAndEnabled()) found.push_back(a);
  return found;
}

}  // namespace

void CB_AnimationHelper::Awake() {
  // References that are already set are kept; the lookup on the same object fills in the empty
  // ones. The back reference in the view ref is likewise written only when it is empty, so the
  // first helper to claim it stays.
  if (!unitViewRef)
    if (auto* ref = GetComponent<CB_UnitViewRef>()) unitViewRef = engine::Ref<CB_UnitViewRef>(ref);
  if (!animator)
    if (auto* a = GetComponent<engine::Animator>()) animator = engine::Ref<engine::Animator>(a);
  if (CB_UnitViewRef* ref = unitViewRef.Get())
    if (!ref->animationHelper) ref->animationHelper = engine::Ref<CB_AnimationHelper>(this);
  // A model nobody sees does not animate, except while it plays an action or a move.
  if (engine::Animator* body = animator.Get()) {
    body->cullingMode = engine::AnimatorCullingMode::CullCompletely;
    // The body's clips call this component by name from their events.
    engine::Ref<CB_AnimationHelper> self(this);
    // The handler holds a Ref instead of this, so an event arriving after the component is gone
    // does nothing. CallAnimationEvent informs listeners and ends waits, while OnAnimationEnded
    // just ends waits.
    animationEventId_ = body->onAnimationEvent.Add([self](const engine::AnimationEvent& e) {
      CB_AnimationHelper* helper = self.Get();
      if (!helper) return;
      if (e.functionName == "CallAnimationEvent") helper->CallAnimationEvent(e.stringParameter);
      else if (e.functionName == "OnAnimationEnded") helper->OnAnimationEnded(e.stringParameter);
    });
  }
}

// Returns the previous modes, body first and weapon second, which must be handed to RestoreCulling
// when the animation is over. A missing animator is reported as AlwaysAnimate, so a weapon
// animator created in between gets that mode on restore.
std::pair<engine::AnimatorCullingMode, engine::AnimatorCullingMode> CB_AnimationHelper::AnimateUnseen() {
  const auto keep = [](engine::Animator* a) {
    const engine::AnimatorCullingMode mode = a ? a->cullingMode : engine::AnimatorCullingMode::AlwaysAnimate;
    if (a) a->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
    return mode;
  };
  return {keep(animator.Get()), keep(animatorWeapon.Get())};
}

void CB_AnimationHelper::RestoreCulling(std::pair<engine::AnimatorCullingMode, engine::AnimatorCullingMode> modes) {
  if (engine::Animator* body = animator.Get()) body->cullingMode = modes.first;
  if (engine::Animator* weapon = animatorWeapon.Get()) weapon->cullingMode = modes.second;
}

CB_UnitView* CB_AnimationHelper::View() const {
  CB_UnitViewRef* ref = unitViewRef.Get();
  return ref ? ref->unitView.Get() : nullptr;
}

// Null when the view ref, the view or its unit is not there; callers have to test for it.
std::shared_ptr<CB_UnitObject> CB_AnimationHelper::Unit() const {
  CB_UnitView* view = View();
  return view ? view->unitObject() : nullptr;
}

// ---- Parameters and poses ----

void CB_AnimationHelper::CheckDeadly() {
  CB_UnitViewRef* ref = unitViewRef.Get();
  if (!ref) {
    engine::Debug::LogError("CheckDeadly: unitViewRef null");
    return;
  }
  CB_UnitView* view = ref->unitView.Get();
  if (!view) {
    engine::Debug::LogError("CheckDeadly: unitViewRef.unitView null");
    return;
  }
  auto unit = view->unitObject();
  if (!unit) {
    engine::Debug::LogError("CheckDeadly: unitViewRef.unitView.unitObject null");
    return;
  }
  // A unit counts as deadly when it has fainted or is at a fifth of its health or less: 0.2 sets
  // the flag, 0.21 does not. The fallback of 1.0 means a unit without the status is treated as
  // being at full health.
  SetDeadly(unit->GetStatusBool("Fainted") || unit->GetStatusFloat("HpPercent", 1.0f) <= 0.2f);
}

void CB_AnimationHelper::SetDeadly(bool deadly) {
  OnBoth([deadly](engine::Animator& a) { a.SetBool(DEADLY, deadly); });
}

void CB_AnimationHelper::PlayIdle() {
  CheckDeadly();
  OnBoth([](engine::Animator& a) { a.SetTrigger(IDLE); });
}

void CB_AnimationHelper::SetActionIdle(bool actionIdle) {
  CheckDeadly();
  OnBoth([actionIdle](engine::Animator& a) { a.SetBool(ACTION_IDLE, actionIdle); });
}

void CB_AnimationHelper::PlayAction() {
  CheckDeadly();
  OnBoth([](engine::Animator& a) { a.SetTrigger(ACTION); });
  // Cancels a turn back to the front that is under way and squares the model with its view, so the
  // action plays in the view's direction. It also raises the facing id, which makes an
  // UnFaceTarget call with an earlier id do nothing.
  StopUnfaceTarget(true);
}

void CB_AnimationHelper::PlayActionNoBlend() {
  CheckDeadly();
  // Jumps straight into the action state at time 0 on layers 0 and 1 instead of setting the
  // trigger, so no transition is blended and an action already running starts over.
  const int32_t hash = engine::Animator::StringToHash(ACTION);
  OnBoth([hash](engine::Animator& a) {
    a.Play(hash, 0, 0.0f);
    a.Play(hash, 1, 0.0f);
  });
  StopUnfaceTarget(true);
}

int32_t CB_AnimationHelper::GetCurrentAnimatorState() const {
  const engine::Animator* body = animator.Get();
  // The result is a hash of the state's name, comparable with StringToHash of a state constant; 0
  // stands for no animator or no named state.
  return body && !body->currentStateName().empty() ? engine::Animator::StringToHash(body->currentStateName()) : 0;
}

// ---- Override clips ----

void CB_AnimationHelper::SetAction(const std::string& key, const std::optional<std::string>& clip, bool resetAnimator) {
  // This only stages the override; the animator keeps its clips until ResetAnimator runs. An
  // already loaded clip under the key is dropped, because it would otherwise win over the new id.
  // A missing or empty clip removes the override, and an empty key changes no entry but still
  // allows the reset.
  if (!key.empty()) {
    replaceClipLoaded_.erase(key);
    if (clip && !clip->empty()) replaceClip_[key] = *clip;
    else replaceClip_.erase(key);
  }
  if (resetAnimator) ResetAnimator(true);
}

void CB_AnimationHelper::SetAction(const std::string& key, std::shared_ptr<const engine::AnimationClip> clip,
                                   bool resetAnimator) {
  if (!key.empty()) {
    if (clip) {
      // The name is stored beside the clip because BodyPlaysClip compares names. It has to be read
      // before the next line moves the pointer away.
      replaceClip_[key] = clip->name;
      replaceClipLoaded_[key] = std::move(clip);
    } else {
      replaceClip_.erase(key);
      replaceClipLoaded_.erase(key);
    }
  }
  if (resetAnimator) ResetAnimator(true);
}

void CB_AnimationHelper::ResetAnimator(bool) {
  // Without a body animator there is no controller to override.
  engine::Animator* body = animator.Get();
  if (!body) return;
  // applied_ is a snapshot of the staged overrides, so ClipFor keeps answering with what was last
  // applied even while SetAction stages the next clips.
  applied_ = replaceClip_;
  ++overrideBuilds_;
  // A new override over the controller's base: each key's placeholder plays the unit's own clip.
  if (std::shared_ptr<const engine::RuntimeAnimatorController> base = body->runtimeAnimatorController()) {
    // An override controller from an earlier reset is unwrapped to its base first. Wrapping it
    // again would stack one layer per reset and keep overrides whose keys have since been removed.
    if (const auto* over = dynamic_cast<const engine::AnimatorOverrideController*>(base.get()))
      base = over->runtimeAnimatorController();
    auto made = std::make_shared<engine::AnimatorOverrideController>(base);
    for (const auto& [key, clipId] : replaceClip_) {
      auto loaded = replaceClipLoaded_.find(key);
      // A clip handed over as an object is used as it is; otherwise the stored id is looked up
      // through the asset loader.
      made->Set(key, loaded != replaceClipLoaded_.end() ? loaded->second
                                                       : CAssetLoader::GetAsset<engine::AnimationClip>(clipId));
    }
    body->runtimeAnimatorController(made);
    // Body and weapon share the same controller object, so the triggers sent to both lead through
    // the same states.
    if (engine::Animator* weapon = animatorWeapon.Get()) weapon->runtimeAnimatorController(made);
  }
  // A weapon's animator follows the body's clock and controller; the body then skips only the
  // moves of its transforms while unseen, so the weapon keeps its place on it.
  if (engine::Animator* weapon = animatorWeapon.Get()) {
    animator->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
    weapon->updateMode = animator->updateMode;
  }
}

std::string CB_AnimationHelper::ClipFor(const std::string& key) const {
  auto it = applied_.find(key);
  // A key without an applied override stands for itself, as its placeholder clip then plays under
  // its own name.
  return it == applied_.end() ? key : it->second;
}

bool CB_AnimationHelper::BodyPlaysClip(const std::string& clip) const {
  const engine::Animator* body = animator.Get();
  if (!body) return false;
  // An animator that runs a controller tells the clips it plays; one built by hand plays its
  // states' own clips, with the applied overrides standing for the action's.
  if (body->runtimeAnimatorController()) {
    for (const engine::AnimatorClipInfo& info : body->GetCurrentAnimatorClipInfo(0))
      if (info.clip && info.clip->name == clip) return true;
    return false;
  }
  return ClipFor(ACTION_BASE_CLIP) == clip;
}

// ---- Action ----

engine::IEnumerator CB_AnimationHelper::PlayActionTask(engine::Ref<CB_AnimationHelper> self, std::string ac,
                                                       std::optional<std::string> weapon, bool blend) {
  // The clock starts before the first yield, so the frames spent on set-up count towards both the
  // clip's length and the time limit.
  const float start = Now();
  self->SetAction(CB_AnimationHelper::ACTION_BASE_CLIP, std::optional(ac), false);
  // Passing an absent weapon clip is deliberate work too: it removes the override left by the
  // previous action, so an old weapon clip does not play along.
  self->SetAction(CB_AnimationHelper::ACTION_WEAPON_BASE_CLIP, weapon, false);
  co_yield nullptr;
  if (!self) co_return;
  self->ResetAnimator(true);
  if (blend) self->PlayAction();
  else self->PlayActionNoBlend();
  // The action plays also off screen; each animator gets its own mode back at the end.
  const auto culling = self->AnimateUnseen();

  // The clip's length at the animator's speed (a stopped animator plays it at its own length).
  auto lengthOf = [&self](const engine::AnimatorStateInfo& info) {
    const float speed = self->animator ? self->animator->speed() : 1.0f;
    // A clip of 1.2 s at speed 2 takes 0.6 s. The test for a positive speed keeps a stopped
    // animator from causing a division by zero.
    return speed > 0.0f ? info.length / speed : info.length;
  };
  bool timedOut = false;
  float length = 0.0f;
  // Start phase: until the action state shows this clip on its first pass (or, still showing it
  // from an earlier pass, until its length has gone by).
  while (self && self->animator) {
    const engine::AnimatorStateInfo info = self->animator->GetCurrentAnimatorStateInfo(0);
    const float elapsed = Now() - start;
    if (info.IsName(CB_AnimationHelper::ACTION) && self->BodyPlaysClip(ac)) {
      length = lengthOf(info);
      // A normalized time of 1 or more means the state is past its first pass. With a length of
      // 0.8 s, a time of 1.3 seen 0.2 s after the start belongs to an earlier action, so the loop
      // goes on; a time of 0.1 ends the phase at once.
      if (info.normalizedTime < 1.0f || elapsed >= length) break;
    }
    if (elapsed >= CB_AnimationHelper::kMaxEventWait) {
      timedOut = true;
      break;
    }
    co_yield nullptr;
  }
  // The flag covers just the start phase. Once the clip is showing, DamageTask may interrupt it
  // with a damage animation; before that, a damage trigger could keep the action from ever
  // appearing.
  if (self) self->playingAction_ = false;
  if (timedOut) {
    engine::Debug::LogWarning("PlayAction: the animator never showed the action clip " + ac + "; going on");
    if (self) self->RestoreCulling(culling);
    co_return;
  }
  // End phase: while the clip still plays.
  while (self && self->animator) {
    const engine::AnimatorStateInfo info = self->animator->GetCurrentAnimatorStateInfo(0);
    // Leaving the action state or changing to another clip ends the wait early, for instance when
    // a hit interrupts or another action takes over.
    if (!info.IsName(CB_AnimationHelper::ACTION) || !self->BodyPlaysClip(ac)) break;
    const float elapsed = Now() - start;
    // The elapsed time runs from the start of the task: with a 0.8 s clip and 0.1 s spent in the
    // start phase, the end phase lasts at most about 0.7 s.
    if (elapsed >= lengthOf(info) || elapsed >= CB_AnimationHelper::kMaxEventWait) break;
    co_yield nullptr;
  }
  if (self) self->RestoreCulling(culling);
}
engine::IEnumerator CB_AnimationHelper::PlayAction(std::string ac, std::optional<std::string> weaponAnimation,
                                                   bool blend) {
  // Set at the call rather than inside the task, so a hit that lands before the task's start phase
  // is over already finds it. The returned task has to be run, since that is where the flag is
  // cleared.
  playingAction_ = true;
  return PlayActionTask(engine::Ref<CB_AnimationHelper>(this), std::move(ac), std::move(weaponAnimation), blend);
}

// ---- Move ----

void CB_AnimationHelper::PlayMove() {
  OnBoth([](engine::Animator& a) { a.SetTrigger(MOVE); });
}

engine::IEnumerator CB_AnimationHelper::PlayMove(engine::Ref<engine::Transform> unitView, engine::Vector3 locationTo) {
  engine::Ref<CB_AnimationHelper> self(this);
  const float entry = Now();
  // One deadline serves the whole task, including the wait for an earlier move to finish, so a
  // move that had to queue has less time left for its own travel.
  auto timedOut = [entry] { return Now() - entry >= kMaxEventWait; };
  while (self && self->moving_ && !timedOut()) co_yield nullptr;
  if (!self || !unitView) co_return;
  // From here until the end of the move FaceTarget no longer turns the model and UnFaceTarget
  // starts no return to the front; both would fight with the heading of the move.
  self->_unitEnteredMovingState = true;
  self->TargetLocation = locationTo;
  self->OriginLocation = unitView->localPosition();
  co_yield nullptr;
  if (!self || !unitView) co_return;
  self->StopUnfaceTarget(true);
  // The model is squared with its view, and the view alone is turned to the target. Update rotates
  // the root motion by the view's rotation, so a leftover turn of the model would bend the path.
  self->transform()->localRotation(engine::Quaternion::identity());
  LookAtPoint(unitView.Get(), locationTo);
  const float length = (self->TargetLocation - self->OriginLocation).magnitude();
  // A target closer than 0.01 needs no travel. Leaving here is simple because the culling modes
  // and the move trigger have not been touched yet; just the flag has to be taken back.
  if (length < 0.01f) {
    self->_unitEnteredMovingState = false;
    co_return;
  }
  if (engine::Animator* body = self->animator.Get()) {
    // Start values for the controller, written before the trigger. Once moving_ is set, Update
    // replaces them in each frame with the real remaining distance and speed.
    body->SetFloat(TARGET_DISTANCE, 999.0f);
    body->SetFloat(MOVEMENT_SPEED, 1.0f);
  }
  co_yield nullptr;
  if (!self || !unitView) co_return;
  self->ResetAnimator(true);
  const auto culling = self->AnimateUnseen();
  self->PlayMove();
  // From here Update carries the unit. The fields it reads are filled in without a yield in
  // between, so it cannot see a half prepared move. movebuff, the point the view follows, begins
  // at the origin.
  self->moving_ = true;
  self->moveTo = locationTo;
  self->movebuff = self->OriginLocation;
  self->moveLength = length;
  self->moveView_ = unitView;

  auto state = [&self]() -> std::string {
    return self && self->animator ? self->animator->currentStateName() : std::string();
  };
  // A model without an animator has no move states: its follow alone carries it.
  if (self->animator) {
    while (self && state() != MOVE && !timedOut()) co_yield nullptr;
    while (self && state() != MOVING_STATE && !timedOut()) co_yield nullptr;
  }
  while (self && self->moving_ && (!self->animator || state() == MOVING_STATE) && !timedOut()) co_yield nullptr;
  if (!self) co_return;
  engine::Transform* model = self->transform();
  // Running tweens on the model are killed so they do not pull against the new ones. The model
  // eases back to the centre of its view while the view eases to the exact target, closing the
  // small gap at which Update stops.
  engine::TweenManager::Kill(model);
  engine::DOLocalMove(model, engine::Vector3(), 0.15f);
  engine::DOLocalRotate(model, engine::Vector3(), 0.15f);
  if (unitView) engine::DOLocalMove(unitView.Get(), locationTo, 0.15f);
  co_yield nullptr;
  while (self && self->animator && state() == MOVING_STATE && !timedOut()) co_yield nullptr;
  if (!self) co_return;
  self->_unitEnteredMovingState = false;
  // Update has normally cleared this already. Clearing it again matters after a time-out, when the
  // next queued move and the damage animation would otherwise stay blocked.
  self->moving_ = false;
  self->moveView_.Reset();
  if (timedOut()) engine::Debug::Log("Move time out");
  self->RestoreCulling(culling);
}

// The spawner's models take the unit's own clips (when they show the character as itself) and its
// accessories through their animation component.
const bool kSpawnerClips = [] {
  // Runs during static initialisation and installs three hooks in the spawner, so the spawner can
  // reach this component without calling it directly. The constant's value carries no meaning; its
  // initialiser does the work, and that needs this object file to be linked into the program.
  CB_UnitSpawner::ApplyAnimationClips() = [](engine::GameObject& model, const CB_UnitSpawner::ClipOverrides& clips) {
    CB_AnimationHelper* helper = model.GetComponentInChildren<CB_AnimationHelper>(true);
    if (!helper) return;
    // Each clip is applied at once, so three clips build three override controllers, the last of
    // which holds them together.
    for (const auto& [key, clip] : clips) helper->SetAction(key, clip, true);
  };
  CB_UnitSpawner::ResetAnimator() = [](engine::GameObject& model) {
    if (CB_AnimationHelper* helper = model.GetComponentInChildren<CB_AnimationHelper>(true)) helper->ResetAnimator(true);
  };
  CB_UnitSpawner::AttachAccessory() = [](engine::GameObject& model, const std::string& part,
                                         const std::shared_ptr<engine::ObjectTemplate>& accessory,
                                         const std::string& unitId, const std::optional<std::string>& skinId) {
    CB_AnimationHelper* helper = model.GetComponentInChildren<CB_AnimationHelper>(true);
    if (!helper) return false;
    helper->AttachAccessoryToPart(part, accessory, unitId, skinId);
    // True says that the model has a helper, not that the accessory was attached: an unknown part
    // name still gives true.
    return true;
  };
  return true;
}();

// ---- Facing ----

int32_t CB_AnimationHelper::FaceTarget(const std::shared_ptr<CB_UnitObject>& attacker) {
  // A unit whose design data turns facing off keeps looking ahead.
  bool allowed = true;
  if (CB_UnitViewRef* ref = unitViewRef.Get())
    if (CB_UnitView* own = ref->unitView.Get())
      if (CBFI_HUD* hud = own->hud()) allowed = hud->UnitUISetting().FaceTarget;
  // Without an attacker, or without a view for it, the model does not turn, yet the caller still
  // gets a valid id to pass to UnFaceTarget.
  CB_UnitView* attackerView = attacker ? CB_UnitView::OfUnit(attacker->m_id) : nullptr;
  if (allowed && !_unitEnteredMovingState && attackerView) LookAtPoint(transform(), attackerView->transform()->position());
  // The id rises twice, here and inside StopUnfaceTarget, and the value after both is returned.
  // Starting from 4, the caller gets 6. A later FaceTarget moves the id on to 8, and
  // UnFaceTarget(6) is then ignored.
  ++faceTargetId_;
  StopUnfaceTarget(false);
  return faceTargetId_;
}

int32_t CB_AnimationHelper::FaceTarget(engine::Vector3 worldPoint) {
  if (!_unitEnteredMovingState) LookAtPoint(transform(), worldPoint);
  ++faceTargetId_;
  StopUnfaceTarget(false);
  return faceTargetId_;
}

void CB_AnimationHelper::UnFaceTarget(int32_t faceId) {
  // An older id means someone else has turned or reset the model since, and that newer facing must
  // not be undone.
  if (faceId < faceTargetId_) return;
  StopUnfaceTarget(false);
  auto unit = Unit();
  // A missing unit counts as healthy. A unit in another health state keeps its pose instead of
  // turning back, and an inactive object starts no coroutine.
  const bool healthy = !unit || unit->GetStatusString("Health", "Healthy") == "Healthy";
  if (!_unitEnteredMovingState && gameObject()->activeInHierarchy() && healthy) unface_ = StartCoroutine(ReturnToFront());
}

void CB_AnimationHelper::StopUnfaceTarget(bool forceResetRot) {
  ++faceTargetId_;
  // The return to the front has two stages, a coroutine that waits and then a tween that turns.
  // The handle stops the first and the tween id built from the view's name stops the second, so
  // both are needed.
  if (unface_) {
    StopCoroutine(unface_);
    unface_ = engine::Coroutine();
  }
  if (CB_UnitView* view = View()) engine::TweenManager::Kill(view->gameObject()->name() + "_unface");
  if (forceResetRot) transform()->localRotation(engine::Quaternion::identity());
}

engine::IEnumerator CB_AnimationHelper::ReturnToFront() {
  // The yield lets UnFaceTarget store the coroutine handle before this task clears it at its end;
  // otherwise a finished task could leave a stale handle behind.
  co_yield nullptr;
  const float start = Now();
  // The damage reaction plays out first (bounded, as every wait).
  while (animator && animator->currentStateName() == DAMAGE && Now() - start < kMaxEventWait) co_yield nullptr;
  CB_UnitView* view = View();
  auto tween = engine::DOLocalRotate(transform(), engine::Vector3(), 0.5f);
  if (tween && view) tween->SetId(view->gameObject()->name() + "_unface");
  unface_ = engine::Coroutine();
}

// ---- Waits and events ----

int32_t CB_AnimationHelper::RegisterWait(const std::string& name) {
  // Waits are keyed by number and not by name, so two waits for the same event have entries of
  // their own. If 7 and 8 both wait for "Hit", one "Hit" event erases both.
  ++gWaitId;
  waitIDmap[gWaitId] = name;
  return gWaitId;
}

void CB_AnimationHelper::CallAnimationEvent(const std::string& parameter) {
  // Listeners are called before the waits are released, so their effects are in place when a
  // waiting task goes on in a later step.
  onAnimationEventCall.Invoke(parameter);
  OnAnimationEnded(parameter);
}

void CB_AnimationHelper::OnAnimationEnded(const std::string& name) {
  std::erase_if(waitIDmap, [&name](const auto& entry) { return entry.second == name; });
}

bool CB_AnimationHelper::IsAnimationEnded(const std::string& name) const {
  for (const auto& [id, waiting] : waitIDmap)
    if (waiting == name) return false;
  // A name that was never registered also counts as ended.
  return true;
}

engine::IEnumerator CB_AnimationHelper::WaitAnimationEventCall(std::string name) {
  engine::Ref<CB_AnimationHelper> self(this);
  // An event that fires before this registration is missed, and the wait then runs until the time
  // limit.
  const int32_t id = RegisterWait(name);
  float waited = 0.0f;
  while (self && self->waitIDmap.count(id)) {
    if (waited >= kMaxEventWait) {
      engine::Debug::LogWarning("WaitAnimationEventCall: no animation event \"" + name + "\" within " +
                                std::to_string(static_cast<int>(kMaxEventWait)) + " s; going on");
      // The entry is removed on a time-out too, or IsAnimationEnded would keep reporting the name
      // as still playing.
      self->waitIDmap.erase(id);
      co_return;
    }
    co_yield nullptr;
    waited += engine::Time::deltaTime();
  }
}

engine::IEnumerator CB_AnimationHelper::WaitAnimationEnd(PlayAnimtionDelegate play) {
  // play does two things: it starts the state and returns the name to wait for. The callers here
  // return the state's hash as text, so the entry goes when an end event with that same text
  // arrives.
  const std::string name = play ? play() : std::string();
  RegisterWait(name);
  // The entry stays until the state's end is reported; the callers wait on the state themselves.
  co_return;
}

float CB_AnimationHelper::NormalTimeScaleFor(float timeScale) {
  // At battle speed 2 the result is 0.5, at speed 4 it is 0.25. Written as a negated comparison,
  // the test also catches NaN, and a paused game (0) gives 1. A speed so small that its inverse
  // overflows falls back to 1 as well.
  if (!(timeScale > 0.0f)) return 1.0f;
  const float inverse = 1.0f / timeScale;
  return std::isfinite(inverse) ? inverse : 1.0f;
}

// ---- Frame work ----

void CB_AnimationHelper::Update() {
  // The model follows the root motion of the move, and the view follows the model.
  if (moving_) {
    engine::Transform* view = moveView_.Get();
    engine::Transform* model = transform();
    // If the view is destroyed during a move, the move is ended here, which also releases the
    // loops that wait on moving_.
    if (!view) {
      moving_ = false;
    } else {
      LookAtPoint(view, moveTo);
      // The model's local offset is the root motion since the last frame. It is turned into the
      // view's heading and added to movebuff, then the offset is zeroed so the same distance is
      // not counted again.
      movebuff = movebuff + view->localRotation() * model->localPosition();
      model->localPosition(engine::Vector3());
      const float covered = (movebuff - OriginLocation).magnitude();
      const float remaining = moveLength - covered;
      // The speed falls off near the target: with 1.0 left the formula gives 2.0, capped to 1;
      // with 0.4 left it gives 0.74; at the target it is 0.5, so the walk slows down without
      // stalling short of its goal.
      const float speed = std::min(remaining * remaining * 1.5f + 0.5f, 1.0f);
      OnBoth([remaining, speed](engine::Animator& a) {
        a.SetFloat(TARGET_DISTANCE, remaining);
        a.SetFloat(MOVEMENT_SPEED, speed);
      });
      // The view closes part of its gap to movebuff in each frame: about a third at 60 frames per
      // second, the whole gap when a frame takes 0.05 s or longer. The cap at 1 keeps a slow frame
      // from overshooting.
      const float f = std::min(20.0f * engine::Time::deltaTime(), 1.0f);
      const engine::Vector3 p = view->localPosition();
      view->localPosition(p + (movebuff - p) * f);
      // Clearing the flag ends PlayMove's waiting loop, which then tweens the last bit. Less than
      // 0.03 left counts as arrived, because the remaining root motion may never add up to the
      // exact length.
      if (covered >= moveLength || remaining < 0.03f) moving_ = false;
    }
  }
  // The accessories' renderers join the look once they are there.
  CB_UnitViewRef* ref = unitViewRef.Get();
  Qv_CharGraphicsController* look = ref ? ref->graphicController.Get() : nullptr;
  if (look && !look->accessoryRenderers) {
    std::vector<engine::Ref<engine::Renderer>> renderers;
    bool any = false;
    for (engine::GameObject* accessory : AttachedAccessories()) {
      if (!accessory) continue;
      any = true;
      if (auto* view = accessory->GetComponent<AccessoryView>())
        for (const auto& r : view->Renderers()) renderers.push_back(r);
    }
    // While no accessory is alive the field stays unset and the search is repeated in the next
    // frame. Once a list is stored, even an empty one, the search stops.
    if (any) look->accessoryRenderers = std::move(renderers);
  }
}

void CB_AnimationHelper::LateUpdate() {
  // The model stays inside half the unit's circle around its view.
  if (auto unit = Unit()) {
    const float r = unit->m_radius.engineUnit() * 0.5f;
    engine::Transform* t = transform();
    engine::Vector3 p = t->localPosition();
    const float a = std::sqrt(p.x * p.x + p.z * p.z);
    // Scales the horizontal offset back onto the circle and leaves the height alone. With r = 0.5,
    // an offset of (0.6, 0.8) has length 1 and becomes (0.3, 0.4).
    if (a > r && a > 0.0f) t->localPosition({p.x / a * r, p.y, p.z / a * r});
  }
  // States that must play at normal speed are multiplied by the inverse of the battle's speed.
  CGlobalManager* global = CGlobalManager::Instance();
  if (CB_Manager::IsInstanceExist() && global && global->page == CGlobalManager::Page::Battle)
    if (engine::Animator* body = animator.Get()) {
      const float t = NormalTimeScaleFor(engine::Time::timeScale());
      // The body's current value decides whether anything is written, so the parameter is sent to
      // the animators just when the time scale has changed.
      if (body->GetFloat(NORMAL_TIME_SCALE) != t)
        OnBoth([t](engine::Animator& a) { a.SetFloat(NORMAL_TIME_SCALE, t); });
    }
}

// Written in each late update, so a scale set earlier in the frame, for example by an animation
// clip, does not last.
void CB_AnimationSizeHelper::LateUpdate() { transform()->localScale(FixedSize); }

// ---- Floating numbers ----

void CB_AnimationHelper::ShowDamageNumber(const CB_DamageInfo& info) {
  // The entry is logged before an effect is spawned, so shown_ also records numbers for a unit
  // without a view, where nothing appears on screen.
  shown_.push_back("damage " + std::to_string(info.damage.damage) + " type " +
                   std::to_string(static_cast<int32_t>(info.damage.damageType)));
  if (CBUI_HitDamageEffect* effect = SpawnHitEffect()) effect->SetDamage(info);
}

CBUI_HitDamageEffect* CB_AnimationHelper::SpawnHitEffect() {
  CB_UnitView* view = View();
  // An effect needs a view to follow. Callers must accept null, both for this case and when no
  // effect could be spawned.
  if (!view) return nullptr;
  CBUI_HitDamageEffect* effect = CBUI_HitDamageEffect::Spawn();
  if (effect) effect->SetUnitFollow(view);
  return effect;
}


void CB_AnimationHelper::PlayTimeChange(int32_t value) {
  shown_.push_back("time " + std::to_string(value));
  if (CBUI_HitDamageEffect* effect = SpawnHitEffect()) effect->SetTime(value);
}
void CB_AnimationHelper::PlaySkillCharge(int32_t value) {
  shown_.push_back("skill " + std::to_string(value));
  if (CBUI_HitDamageEffect* effect = SpawnHitEffect()) effect->SetSkillCharge(value);
}
void CB_AnimationHelper::PlayText(const std::string& text, std::shared_ptr<const engine::Sprite> icon) {
  // The icon's name is read here, before the pointer is moved into the effect on the next line.
  shown_.push_back("text " + text + (icon && !icon->name.empty() ? " " + icon->name : std::string()));
  if (CBUI_HitDamageEffect* effect = SpawnHitEffect()) effect->SetText(text, std::move(icon));
}

// ---- Hits and death ----

void CB_AnimationHelper::Flash(engine::Color color, float duration) {
  if (flash_) {
    // Completing the running flash switches its colour off before the new one switches it on.
    auto running = flash_;
    // flash_ is emptied before the kill, while the local pointer keeps the tween alive. The
    // callbacks that Kill(true) sets off then find no running flash to clear.
    flash_.reset();
    running->Kill(true);
  }
  CB_UnitViewRef* ref = unitViewRef.Get();
  Qv_CharGraphicsController* look = ref ? ref->graphicController.Get() : nullptr;
  if (!look) return;
  look->colorAdd = color;
  look->shouldEnableColorAdd = true;
  engine::Ref<Qv_CharGraphicsController> target(look);
  auto tween = engine::TweenManager::To<engine::Color>(
      [target] { return target ? target->colorAdd : engine::Color{0.0f, 0.0f, 0.0f, 1.0f}; },
      [target](const engine::Color& c) {
        if (target) target->colorAdd = c;
      },
      engine::Color{0.0f, 0.0f, 0.0f, 1.0f}, duration);
  if (!tween) return;
  tween->SetTarget(look);
  engine::Ref<CB_AnimationHelper> self(this);
  // The callback is stored inside the tween itself, so holding the tween strongly in it would form
  // a cycle and the tween would never be freed.
  std::weak_ptr<engine::Tween> weak = tween;
  auto forget = [self, weak] {
    // flash_ is cleared only while it still refers to this tween, so a late callback of an old
    // flash cannot drop a newer one.
    if (self && self->flash_ && self->flash_ == weak.lock()) self->flash_.reset();
  };
  tween->OnComplete([target, forget] {
    if (target) target->shouldEnableColorAdd = false;
    forget();
  });
  tween->OnKill(forget);
  flash_ = tween;
}

void CB_AnimationHelper::SetFace(const std::string& faceId) {
  // The requested face is remembered even when the model has no face controller or renderer to
  // show it.
  face_ = faceId;
  CB_UnitViewRef* ref = unitViewRef.Get();
  Qv_CharFaceAnimationController* face = ref ? ref->faceController() : nullptr;
  if (!ref || !ref->rendererComponent || !face) return;
  if (faceId == CB_UnitViewAsset::FaceData::FACE_DEFAULT) {
    face->ResetFace();
    return;
  }
  if (!ref->UnitViewAsset) return;
  // A face id without a texture, or with an empty one, leaves the current face in place.
  if (std::optional<std::string> texture = ref->UnitViewAsset->GetFace(faceId))
    if (!texture->empty()) face->OverrideFace(*texture, false);
}

void CB_AnimationHelper::PlayHitVoice() {
  CB_UnitView* view = View();
  auto asset = view ? view->UnitAsset() : nullptr;
  auto board = asset ? unitasset::SoundBoard(*asset) : nullptr;
  if (!board) return;
  if (auto clip = board->GetRandomClipById("Hit")) {
    // Counts the voices picked, whether or not an audio manager is there to play them.
    ++HitVoiceCount;
    if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlaySFX(clip);
  }
}

void CB_AnimationHelper::PlayDamage(const CB_DamageInfo* info, bool playDamageAnimation) {
  CheckDeadly();
  if (info && info->damage.damageType != EB_DamageType::NONE) {
    ShowDamageNumber(*info);
    Flash({25.0f, 25.0f, 25.0f, 25.0f}, 0.5f);
  }
  // Healing shows its number and flash but has no hit reaction, and NONE shows neither. A null
  // info skips the number and the flash yet still goes on to the reaction.
  if (info && (info->damage.damageType == EB_DamageType::HEAL || info->damage.damageType == EB_DamageType::NONE))
    return;
  ++DamageCount;
  std::optional<CB_DamageInfo> copy;
  // The task runs on over later frames, when the caller's object may be gone, so it is given a
  // copy.
  if (info) copy = *info;
  CB_Coroutine::StartNewCoroutine(DamageTask(engine::Ref<CB_AnimationHelper>(this), copy, playDamageAnimation));
}

engine::IEnumerator CB_AnimationHelper::DamageTask(engine::Ref<CB_AnimationHelper> self,
                                                   std::optional<CB_DamageInfo> info, bool playDamageAnimation) {
  if (!self) co_return;
  self->PlayHitVoice();
  // A hit of zero damage is heard but not seen: the voice has played, while face and animation
  // stay as they are.
  if (info && info->damage.damage == 0) co_return;
  // A damage trigger would pull the animator out of its move or action state, which PlayMove and
  // PlayActionTask are watching, so the reaction is dropped instead of delayed.
  if (!playDamageAnimation || self->moving_ || self->playingAction_) co_return;
  if (auto unit = self->Unit())
    if (!unit->GetStatusBool("EnableDamageAnimation", true)) co_return;
  self->SetFace(CB_UnitViewAsset::FaceData::FACE_DAMAGED);
  {
    auto wait = self->WaitAnimationEnd([&self] {
      self->OnBoth([](engine::Animator& a) {
        if (a.gameObject()) a.SetTrigger(DAMAGE);
      });
      return std::to_string(engine::Animator::StringToHash(DAMAGE));
    });
    while (wait.MoveNext()) co_yield wait.Current();
  }
  co_yield nullptr;
  if (!self) co_return;
  // Without an animator there is no state to wait for, so the damaged face is shown for one frame
  // and taken back.
  if (!self->animator) {
    self->SetFace(CB_UnitViewAsset::FaceData::FACE_DEFAULT);
    co_return;
  }
  // One clock covers both waits, for entering the damage state and for leaving it. The damaged
  // face is therefore taken back after about kMaxEventWait at the latest, even when the controller
  // never enters the state.
  const float start = Now();
  auto playing = [&self] {
    return self && self->animator && self->animator->gameObject()->activeInHierarchy();
  };
  while (playing() && self->animator->currentStateName() != DAMAGE && Now() - start < kMaxEventWait) co_yield nullptr;
  while (playing() && self->animator->currentStateName() == DAMAGE && Now() - start < kMaxEventWait) co_yield nullptr;
  if (self) self->SetFace(CB_UnitViewAsset::FaceData::FACE_DEFAULT);
}

void CB_AnimationHelper::PlayDead(const CB_DamageInfo* info) {
  ++DeadCount;
  // Death by something other than a damaging type, or without any info, shows no number and no
  // flash; the removal and the death animation follow all the same.
  if (info && IsDamaging(info->damage.damageType)) {
    ShowDamageNumber(*info);
    Flash({35.0f, 35.0f, 35.0f, 35.0f}, 0.7f);
  }
  CB_UnitView* view = View();
  if (view) {
    CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
    engine::Ref<CB_AnimationHelper> self(this);
    engine::Ref<CB_UnitView> viewRef(view);
    const int32_t unitId = view->m_id;
    // The lambda captures nothing and takes its values as parameters, because it is a coroutine.
    // Parameters are copied into the coroutine's frame, whereas captures would live in the
    // temporary lambda, which is gone by the time the task is resumed.
    CB_Coroutine_Utility::Next([](engine::Ref<CB_AnimationHelper> s, engine::Ref<CB_UnitView> v, int32_t id)
                                   -> engine::IEnumerator {
      // Removal gets a coroutine of its own, so the queued step ends at once instead of lasting
      // until the view is destroyed.
      CB_Coroutine::StartNewCoroutine(RemoveDeadView(s, v, id));
      co_return;
    }(self, viewRef, unitId));
    CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() - 1);
  }
  // The death animation needs both objects active to run its coroutine. The removal above is
  // scheduled without that condition, so a hidden unit is cleaned up too.
  if (view && unitViewRef && gameObject()->activeInHierarchy() && view->gameObject()->activeInHierarchy())
    StartCoroutine(DeadTask());
}

engine::IEnumerator CB_AnimationHelper::DeadTask() {
  PlayHitVoice();
  if (auto unit = Unit())
    if (unit->GetStatusString("Health", "Dead") == "Dead")
      if (CB_UnitView* view = View())
        if (CBFI_HUD* hud = view->hud()) hud->Show(false);
  SetFace(CB_UnitViewAsset::FaceData::FACE_DAMAGED);
  const float t0 = Now();
  {
    auto wait = WaitAnimationEnd([this] {
      OnBoth([](engine::Animator& a) { a.SetTrigger(DEAD); });
      return std::to_string(engine::Animator::StringToHash(DEAD));
    });
    while (wait.MoveNext()) co_yield wait.Current();
  }
  // Time already spent since the trigger is taken off, so the task lasts kDeadDuration in total
  // and not that much on top of the wait.
  const float left = kDeadDuration - (Now() - t0);
  if (left > 0.0f) co_yield engine::WaitForSeconds(left);
}

engine::IEnumerator CB_AnimationHelper::RemoveDeadView(engine::Ref<CB_AnimationHelper> self,
                                                       engine::Ref<CB_UnitView> view, int32_t unitId) {
  // Checked again after each wait, since the battle can be closed or the view destroyed while this
  // task sleeps.
  auto valid = [&] { return view && CB_Manager::IsInstanceExist(); };
  if (!valid()) co_return;
  while (valid() && view->gameObject()->activeInHierarchy()) co_yield engine::WaitForSecondsRealtime(kRemovalPoll);
  if (!valid()) co_return;
  CB_WorldData* world = CB_Manager::Instance()->WorldData();
  // The tick is noted once the view has become inactive, so the countdown to removal starts then
  // and not at the moment of death.
  const int32_t tick = world ? world->TimeTick() : 0;
  co_yield engine::WaitForSecondsRealtime(kRemovalWait);
  for (;;) {
    if (!valid()) co_return;
    CB_WorldData* now = CB_Manager::Instance()->WorldData();
    // Two conditions have to be met: the real-time wait above and kRemovalTicks of battle time. A
    // paused battle does not advance its ticks, so the view is kept; without a world there are no
    // ticks to wait for and it is removed at once.
    if (!now || now->TimeTick() - tick >= kRemovalTicks) break;
    co_yield engine::WaitForSecondsRealtime(kRemovalPoll);
  }
  // The entry leaves the manager's map before the object is destroyed, so a lookup by unit id does
  // not return a view that is going away. The id was copied at the time of death and does not
  // depend on the view.
  CB_Manager::Instance()->m_unitView.erase(unitId);
  engine::Object::Destroy(view->gameObject());
  (void)self;
}

// ---- Attachments ----

engine::GameObject* CB_AnimationHelper::GetAttachment(CB_HierarchyHelper::Part part) const {
  const auto index = static_cast<size_t>(part);
  return index < weapons_.size() ? weapons_[index].Get() : nullptr;
}

engine::GameObject* CB_AnimationHelper::RemoveAttachment(CB_HierarchyHelper::Part part) {
  const auto index = static_cast<size_t>(part);
  if (index >= weapons_.size()) return nullptr;
  engine::GameObject* old = weapons_[index].Get();
  weapons_[index].Reset();
  // The object is only released from its slot, not destroyed; what becomes of it is up to the
  // caller.
  return old;
}

void CB_AnimationHelper::AttachToPart(CB_HierarchyHelper::Part part, const std::shared_ptr<engine::ObjectTemplate>& weapon) {
  if (!weapon) return;
  const auto index = static_cast<size_t>(part);
  if (index >= weapons_.size()) return;
  CB_UnitViewRef* ref = unitViewRef.Get();
  CB_HierarchyHelper* parts = ref ? ref->hierarchyHelper.Get() : GetComponent<CB_HierarchyHelper>();
  engine::Transform* target = part == CB_HierarchyHelper::Part::Mesh_Root ? transform()
                              : parts                                    ? parts->getParts(part)
                                                                         : nullptr;
  if (part == CB_HierarchyHelper::Part::Mesh_Root) {
    // The holder is made for the first weapon of this kind and used again for later ones, so
    // changing the weapon does not add another animator.
    if (!animatorWeapon) {
      // A weapon of the whole model moves with an animator of its own that runs the body's controller.
      engine::GameObject* holder = engine::GameObject::Create(WEAPON_ANIMATION_OBJECT);
      holder->transform()->SetParent(transform(), false);
      CTransformExtension::Reset(holder->transform());
      animatorWeapon = engine::Ref<engine::Animator>(holder->AddComponent<engine::Animator>());
      if (engine::Animator* body = animator.Get()) animatorWeapon->runtimeAnimatorController(body->runtimeAnimatorController());
    }
    target = animatorWeapon->transform();
  }
  if (!target) return;
  // Created without a parent, because the weapon's own attachments decide below which of its
  // pieces go to the target.
  engine::GameObject* instance = weapon->Instantiate(nullptr);
  engine::GameObject* old = GetAttachment(part);
  // The old weapon is removed only when the new one exists, so a failed instantiation leaves the
  // unit armed as before.
  if (instance && old) {
    // Pieces of the old weapon were moved out of it to the target, so destroying the old object
    // alone could leave them hanging. The search must come before the new weapon is placed under
    // the same target, or it would find and destroy the new pieces as well.
    for (CB_WeaponAttachment* a : ActiveAttachments(target->gameObject()))
      if (engine::GameObject* moved = a->moveToRoot.Get()) engine::Object::Destroy(moved);
    engine::Object::Destroy(old);
  }
  if (instance) {
    // The list is collected before anything is moved, since moving pieces out changes the
    // hierarchy being searched.
    std::vector<CB_WeaponAttachment*> attachments = ActiveAttachments(instance);
    for (CB_WeaponAttachment* a : attachments) {
      engine::GameObject* moved = a->moveToRoot.Get();
      if (!moved) continue;
      moved->transform()->SetParent(target, false);
      CTransformExtension::Reset(moved->transform());
      if (!a->renameGameObject.empty()) moved->name(a->renameGameObject);
      // When a piece was moved out, the rest of the weapon still has no parent and is placed under
      // the target as well. If the piece is the weapon itself, that has already happened.
      if (moved != instance) {
        instance->transform()->SetParent(target, false);
        CTransformExtension::Reset(instance->transform());
      }
    }
    if (attachments.empty()) {
      instance->transform()->SetParent(target, false);
      CTransformExtension::Reset(instance->transform());
    } else if (engine::Animator* weaponAnimator = animatorWeapon.Get()) {
      // Given the controller again, the weapon's animator binds to the moved parts by their names.
      if (engine::Animator* body = animator.Get()) weaponAnimator->runtimeAnimatorController(body->runtimeAnimatorController());
    }
    weapons_[index] = engine::Ref<engine::GameObject>(instance);
  }
  // The slot is read again, so the effect plays on whichever weapon is now held, including the old
  // one if no new instance was made.
  if (engine::GameObject* held = GetAttachment(part))
    if (auto* look = held->GetComponent<Qv_WeaponGraphicsController>()) look->PlaySwitchWeaponVfxOnce();
}

void CB_AnimationHelper::AttachAccessoryToPart(const std::string& partName,
                                               const std::shared_ptr<engine::ObjectTemplate>& accessory,
                                               const std::string& unitId, const std::optional<std::string>& skinId) {
  if (!accessory) return;
  CB_UnitViewRef* ref = unitViewRef.Get();
  CB_HierarchyHelper* parts = ref ? ref->hierarchyHelper.Get() : GetComponent<CB_HierarchyHelper>();
  engine::Transform* parent = parts ? parts->getParts(partName) : nullptr;
  if (!parent) return;
  engine::GameObject* instance = accessory->Instantiate(parent);
  // Nothing has been removed at this point, so a failed instantiation keeps the accessory that is
  // already on the part.
  if (!instance) return;
  AccessoryView::Attach(*instance, unitId, skinId);
  // A part name holds one accessory: attaching a second one destroys the first and reuses its
  // entry, while a new name adds an entry at the end.
  for (auto& [name, held] : _attachedAccessories)
    if (name == partName) {
      if (engine::GameObject* old = held.Get()) engine::Object::Destroy(old);
      held = engine::Ref<engine::GameObject>(instance);
      return;
    }
  _attachedAccessories.emplace_back(partName, engine::Ref<engine::GameObject>(instance));
}

void CB_AnimationHelper::RemoveAccessory(const std::string& partName) {
  for (auto& [name, held] : _attachedAccessories)
    if (name == partName) {
      if (engine::GameObject* old = held.Get()) engine::Object::Destroy(old);
      // The entry stays in the list with an empty reference, ready for the next accessory on that
      // part.
      held.Reset();
    }
}

std::vector<engine::GameObject*> CB_AnimationHelper::AttachedAccessories() const {
  std::vector<engine::GameObject*> list;
  list.reserve(_attachedAccessories.size());
  // Removed or destroyed accessories appear as null in the result, so callers have to test each
  // pointer, as Update does.
  for (const auto& [name, held] : _attachedAccessories) list.push_back(held.Get());
  return list;
}
