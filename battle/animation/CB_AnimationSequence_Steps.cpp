/*
 * Carries out the steps: a step's run is called through its sequence's run event, finds the unit's
 * view or animation helper through the driver, does its work and finally destroys a scene object,
 * normally the sequence's. Work that fits in one call returns a null task; longer work goes on in
 * static coroutines that test their handles again after each wait. Steps also meet in shared
 * state: the helper's AnimationRegisterId tells a clip whether something newer has taken over the
 * model, and the time steps write the global time scale.
 */
#include "battle/animation/CB_AnimationSequence_Steps.h"

#include <algorithm>
#include <cmath>

#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_UnitObject.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/views/CB_UnitView.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "core/device/CPlayerSetting.h"

// ---- shared ----

engine::AnimationCurve CB_CurveKey::ToCurve(const std::vector<CB_CurveKey>& keys) {
  // Keys are passed on in their listed order without sorting; an empty list gives a curve built
  // from no keys.
  std::vector<engine::Keyframe> frames;
  frames.reserve(keys.size());
  for (const auto& k : keys) frames.push_back(engine::Keyframe{k.time, k.value, k.inTangent, k.outTangent});
  return engine::AnimationCurve(std::move(frames));
}

// Accepts a null unit, so callers can hand over a driver's answer unchecked. The view is looked up
// by id on each call and not kept here.
CB_UnitView* ViewOfUnit(const std::shared_ptr<CB_UnitObject>& unit) {
  return unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr;
}

// The unit, its view, the view's reference, the model and the component may each be missing; all
// of these come back as one null, which callers take as "nothing to animate".
CB_AnimationHelper* HelperOfUnit(const std::shared_ptr<CB_UnitObject>& unit) {
  CB_UnitView* view = ViewOfUnit(unit);
  CB_UnitViewRef* ref = view ? view->reference() : nullptr;
  engine::GameObject* model = ref ? ref->gameObject() : nullptr;
  return model ? model->GetComponent<CB_AnimationHelper>() : nullptr;
}

// Looks only when the handle is empty or its sequence is gone, so a sequence set by the template
// wins over one on the same object.
CB_AnimationSequence* CB_AnimationSequence_Step::ValidateSequence() {
  if (!m_seqence)
    if (auto* s = GetComponent<CB_AnimationSequence>()) m_seqence = engine::Ref<CB_AnimationSequence>(s);
  return m_seqence.Get();
}

void CB_AnimationSequence_Step::OnEnable() {
  CB_AnimationSequence* s = ValidateSequence();
  if (!s) {
    engine::Debug::LogError("A sequence step has no sequence on " + (gameObject() ? gameObject()->name() : std::string()));
    return;
  }
  // The event's entry may be called after this step is destroyed. The handle then reads as null
  // and the call yields no task, where a captured plain pointer would dangle.
  engine::Ref<CB_AnimationSequence_Step> self(this);
  s->m_runEvent.push_back([self](const CB_DriverPtr& driver) -> engine::IEnumerator {
    if (!self) return nullptr;
    return self->Run(driver);
  });
}

// When m_seqence lies on another object, that object is destroyed and not this step's own. The
// step's object is the fallback for a sequence that was never found or is already gone.
void CB_AnimationSequence_Step::RemoveSequence() {
  if (CB_AnimationSequence* s = m_seqence.Get()) {
    if (s->gameObject()) engine::Object::Destroy(s->gameObject());
  } else if (gameObject()) {
    engine::Object::Destroy(gameObject());
  }
}

// ---- clip ----

engine::IEnumerator CB_AnimationSequence_AnimationClip::Run(const CB_DriverPtr& driver) {
  return RunImpl(engine::Ref<CB_AnimationSequence_AnimationClip>(this), driver);
}

// The driver is taken by value because a coroutine keeps its parameters across waits; a reference
// would point to the caller's variable, which may be gone by the first resume.
engine::IEnumerator CB_AnimationSequence_AnimationClip::RunImpl(engine::Ref<CB_AnimationSequence_AnimationClip> self,
                                                                CB_DriverPtr driver) {
  auto unit = driver ? driver->UnitAfter() : nullptr;
  engine::Ref<CB_AnimationHelper> helper(HelperOfUnit(unit));
  // In this mode the clips become the unit's idle clips and nothing is waited for: they are set
  // first, then the idle is switched on and started, and the sequence goes in the same call.
  if (self->m_actionIdle) {
    if (helper) {
      helper->SetAction(CB_AnimationHelper::ACTION_IDLE_BASE_CLIP, self->m_animationClip);
      helper->SetAction(CB_AnimationHelper::ACTION_WEAPON_IDLE_BASE_CLIP, self->m_weaponAnimationClip);
      helper->SetActionIdle(true);
      helper->PlayIdle();
    }
    self->RemoveSequence();
    co_return;
  }
  int32_t mine = 0;
  // Copied now, because the step may be destroyed while the clip plays.
  const bool backToIdle = self->m_BackToIdle;
  if (helper) {
    // Takes a new number as a claim on the model. If this clip holds 5 and a walk raises the
    // number to 6 meanwhile, 5 no longer matches at the end and the clip does not force the idle
    // over the walk.
    mine = ++helper->AnimationRegisterId;
    // The body's clip and the weapon's, blended in or cut to as authored, played to their end (at
    // most as long as any animation wait).
    std::optional<std::string> weapon;
    // An empty name is passed as "no weapon clip" rather than as a clip with an empty name.
    if (!self->m_weaponAnimationClip.empty()) weapon = self->m_weaponAnimationClip;
    engine::IEnumerator play = helper->PlayAction(self->m_animationClip, weapon, self->m_actionBlend);
    while (play.MoveNext()) co_yield play.Current();
    // The helper is tested again because the model may have gone during the clip.
    if (helper && backToIdle && helper->AnimationRegisterId == mine) helper->PlayIdle();
  }
  // Reached without a helper too, so a unit with no model does not leave the sequence behind.
  if (self) self->RemoveSequence();
}

// ---- delete ----

engine::IEnumerator CB_AnimationSequence_Delete::Run(const CB_DriverPtr&) {
  return RunImpl(engine::Ref<CB_AnimationSequence_Delete>(this), delayTime);
}

engine::IEnumerator CB_AnimationSequence_Delete::RunImpl(engine::Ref<CB_AnimationSequence_Delete> self, float delay) {
  // A delay of 0 or less removes the sequence with no wait at all.
  if (delay > 0.0f) co_yield engine::WaitForSeconds(delay);
  if (self) self->RemoveSequence();
}

// ---- movement ----

engine::IEnumerator CB_AnimationSequence_Movement::Run(const CB_DriverPtr& driver) {
  // The run's state is kept in members because two parties share it: Update moves the view and
  // counts the timer down, while the coroutine only waits for the timer to run out.
  driver_ = driver;
  location_ = CB_CurveKey::ToCurve(m_locationTimeMap);
  vertical_ = CB_CurveKey::ToCurve(m_verticalPosOffsetTimeMap);
  timer = m_movementTime;
  auto node = driver ? driver->ActionNode() : nullptr;
  if (node) {
    start = node->m_posUnitStart.ToVector3();
    end = node->m_posUnitEnd.ToVector3();
  }
  engine::Vector3 d = end - start;
  // A path with no length has no direction of its own, so the node's direction serves for the
  // extra distance.
  if (d.magnitude() <= 0.00001f && node) d = node->m_direction.ToVector3();
  // The length test keeps the normalisation from dividing by zero.
  d = d.magnitude() > 0.00001f ? d * (1.0f / d.magnitude()) : engine::Vector3();
  // Moves the end along the path by m_movementDelta. From (0,0,0) to (3,0,4) the direction is
  // (0.6,0,0.8), so a delta of 1 ends at (3.6,0,4.8); a negative delta stops short.
  end = end + d * m_movementDelta;
  return RunImpl(engine::Ref<CB_AnimationSequence_Movement>(this));
}

engine::IEnumerator CB_AnimationSequence_Movement::RunImpl(engine::Ref<CB_AnimationSequence_Movement> self) {
  while (self && self->timer > 0.0f) co_yield nullptr;
  // The timer reaches 0 in the same Update that places the view at progress 1, so the last
  // position is written before the sequence goes.
  if (self) self->RemoveSequence();
}

void CB_AnimationSequence_Movement::Update() {
  // Covers the time before a run (-1), the time after it (0) and a movement time of 0 or less, so
  // the division by m_movementTime below sees only a positive value.
  if (!(timer > 0.0f)) return;
  // Held at 0 so that the progress ends at exactly 1: with 0.1 s left and a frame of 0.15 s the
  // timer becomes 0, not -0.05.
  timer = std::max(timer - engine::Time::deltaTime(), 0.0f);
  const float t = 1.0f - timer / m_movementTime;
  CB_UnitView* view = ViewOfUnit(driver_ ? driver_->UnitBefore() : nullptr);
  engine::Transform* vt = view && view->gameObject() ? view->transform() : nullptr;
  engine::Vector3 position = vt ? vt->localPosition() : engine::Vector3();
  // The curve's value is the share of the path, not a position: 0.5 between x 0 and x 4 gives x 2,
  // and values outside 0 to 1 go beyond the ends. This replaces the position read from the view,
  // so the height below is added to a fresh base.
  if (applyActionNotePosOffset) position = start + (end - start) * location_.Evaluate(t);
  if (applyVerticalPosOffset) position.y += vertical_.Evaluate(t);
  if (vt) vt->localPosition(position);
}

// ---- move to unit ----

engine::IEnumerator CB_AnimationSequence_MoveToUnitPrefab::Run(const CB_DriverPtr& driver) {
  return RunImpl(engine::Ref<CB_AnimationSequence_MoveToUnitPrefab>(this), driver);
}

engine::IEnumerator CB_AnimationSequence_MoveToUnitPrefab::RunImpl(engine::Ref<CB_AnimationSequence_MoveToUnitPrefab> self,
                                                                   CB_DriverPtr driver) {
  CB_UnitView* view = ViewOfUnit(driver ? driver->UnitAfter() : nullptr);
  CB_UnitViewRef* ref = view ? view->reference() : nullptr;
  // Kept in its own handle because the object moves under the unit's model and is still needed
  // when the step may be gone.
  engine::Ref<engine::GameObject> object = self->ObjectToMove;
  if (object && ref && ref->transform()) {
    // The local pose is reset after the change of parent, since it counts from the new one, and
    // the object is activated last so that it first shows in place.
    object->transform()->SetParent(ref->transform(), false);
    object->transform()->localPosition(engine::Vector3());
    object->transform()->localRotation(engine::Quaternion::identity());
    object->transform()->localScale(engine::Vector3::one());
    object->SetActive(true);
  }
  // Both settings are copied before the wait, after which the step may no longer exist.
  const float lifeTime = self->LifeTime;
  const ELifeTimeEndAction endAction = self->LifeTimeEndAction;
  if (lifeTime > 0.0f) co_yield engine::WaitForSeconds(lifeTime);
  // The object is switched off, not destroyed, and stays under the model. DO_NOTHING leaves it
  // visible.
  if (object && endAction == ELifeTimeEndAction::INACTIVE) {
    object->name(object->name() + "(Used)");
    object->SetActive(false);
  }
  if (self && self->gameObject()) engine::Object::Destroy(self->gameObject());
}

// ---- time ----

engine::IEnumerator CB_AnimationSequence_RealTimeScale::Run(const CB_DriverPtr&) {
  CB_Manager::GameTime::LockTimeScale = RealTimeScale;
  // Writing the game time scale back to its own value is not idle: the setter call puts the
  // battle's own scale back into force, as it does at the end of a slow-down.
  if (RealTimeScale)
    CB_Manager::GameTime::trueTimeScale(1.0f);
  else
    CB_Manager::GameTime::gameTimeScale(CB_Manager::GameTime::gameTimeScale());
  RemoveSequence();
  return nullptr;
}

engine::IEnumerator CB_AnimationSequence_SetActionIdle::Run(const CB_DriverPtr& driver) {
  // A unit without a helper skips the switch, but the sequence is still removed.
  if (CB_AnimationHelper* helper = HelperOfUnit(driver ? driver->UnitAfter() : nullptr)) helper->SetActionIdle(m_actionIdle);
  RemoveSequence();
  return nullptr;
}

engine::IEnumerator CB_AnimationSequence_TimeSlow::Run(const CB_DriverPtr& driver) {
  // The floor keeps the division below away from zero and negative factors.
  const float factor = std::max(slowTime, kMinSlowTime);
  const float scale = 1.0f / factor;
  engine::Time::timeScale(scale);
  CB_UnitView* view = ViewOfUnit(driver ? driver->UnitAfter() : nullptr);
  CB_UnitViewRef* ref = view ? view->reference() : nullptr;
  engine::Ref<engine::Animator> animator = ref ? ref->animator : engine::Ref<engine::Animator>();
  // Must be read before the speed is overwritten, as Restore puts back this value. With a slowTime
  // of 5 the game runs at 0.2 and the animator at 5, and 0.2 * 5 = 1 keeps the unit's pace.
  const float speed = animator ? animator->speed() : 1.0f;
  if (animator) animator->speed(factor);
  // Runs as a task of its own and holds nothing of this step, because the step's sequence is
  // removed on the next line while the slow-down goes on.
  CB_Coroutine::StartNewCoroutine(Restore(driver, animator, speed, scale));
  RemoveSequence();
  return nullptr;
}

engine::IEnumerator CB_AnimationSequence_TimeSlow::Restore(CB_DriverPtr driver, engine::Ref<engine::Animator> animator,
                                                           float speed, float scale) {
  // Real seconds: the slowed game time would stretch the bound by the slow-down itself.
  const float begin = engine::Time::realtimeSinceStartup();
  // Waits a frame before the first check. Both ways out of the loop lead to the animator's reset;
  // only the second one writes the time scale, since in the first a newer value is already in
  // force.
  for (;;) {
    co_yield nullptr;
    if (engine::Time::timeScale() != scale) break;  // the battle set its time scale again
    // Without a driver the phase can't end the slow-down, which leaves the time bound.
    const bool ended = driver && driver->TimePhaseNow() == CB_AnimationSequence::TimePhase::END;
    const bool tooLong = engine::Time::realtimeSinceStartup() - begin >= CB_AnimationHelper::kMaxEventWait;
    if (ended || tooLong) {
      CB_Manager::GameTime::gameTimeScale(CB_Manager::GameTime::gameTimeScale());
      break;
    }
  }
  if (animator) animator->speed(speed);
}

// ---- walk ----

engine::IEnumerator CB_AnimationSequence_UnitWalk::Run(const CB_DriverPtr& driver) {
  return RunImpl(engine::Ref<CB_AnimationSequence_UnitWalk>(this), driver);
}

engine::IEnumerator CB_AnimationSequence_UnitWalk::RunImpl(engine::Ref<CB_AnimationSequence_UnitWalk> self,
                                                           CB_DriverPtr driver) {
  auto unit = driver ? driver->UnitAfter() : nullptr;
  engine::Ref<CB_UnitView> view(ViewOfUnit(unit));
  CB_Manager* manager = CB_Manager::Instance();
  auto current = manager ? manager->m_currentUnit() : nullptr;
  CB_UnitView* currentView = current ? CB_UnitView::OfUnit(current->m_id) : nullptr;
  // The focus is awaited, so the walk starts only after the camera's move. It depends on the
  // battle's current unit being controllable by the player, not on the unit that walks.
  if (view && CPlayerSetting::GameSetting::AutoCameraInPlayerTurn() && currentView &&
      currentView->IsPlayerControlable()) {
    if (CB_Camera* camera = CB_Camera::Instance()) {
      engine::IEnumerator f = camera->FocusCenterPointCoroutine(view->transform()->position(), 6.0f, 0.1f);
      while (f.MoveNext()) co_yield f.Current();
    }
  }
  // A null unit counts as not the player's. The same flag decides at the end whether following is
  // stopped, so start and stop stay paired.
  const bool player = unit && unit->m_team == EB_Team::Player1;
  if (!player && view)
    if (CBUI_ViewControl* control = CBUI_ViewControl::Instance())
      control->followTrs = engine::Ref<engine::Transform>(view->transform());
  engine::Ref<CB_AnimationHelper> helper(HelperOfUnit(unit));
  // Makes the number held by a clip that is still playing stale, so that its end does not put the
  // model into idle in the middle of the walk.
  if (helper) ++helper->AnimationRegisterId;
  auto node = driver ? driver->ActionNode() : nullptr;
  if (view && node && helper) {
    // The unit walks through its model's move animation, which carries the view to the point.
    engine::IEnumerator walk = helper->PlayMove(engine::Ref<engine::Transform>(view->transform()), node->m_posUnitEnd.ToVector3());
    while (walk.MoveNext()) co_yield walk.Current();
  } else if (view && node) {
    // A model without its animation component is slid there.
    const engine::Vector3 from = view->transform()->localPosition();
    const engine::Vector3 to = node->m_posUnitEnd.ToVector3();
    // At 4 units a second a way of 6 units takes 1.5 s. A unit already there gets 0, which skips
    // the loop and with it the division by the duration.
    const float duration = (to - from).magnitude() / kWalkSpeed;
    float elapsed = 0.0f;
    while (view && elapsed < duration) {
      co_yield nullptr;
      elapsed += engine::Time::deltaTime();
      // The share is capped at 1 so that a long frame does not carry the view past the point.
      if (view) view->transform()->localPosition(from + (to - from) * std::min(elapsed / duration, 1.0f));
    }
    if (view) view->transform()->localPosition(to);
  }
  if (!player)
    if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->CameraStopFollows();
  // Announced even when nothing could move, and before the removal; a slow-down waiting for END on
  // this driver would otherwise last until its time bound.
  if (driver) driver->SetTimePhase(CB_AnimationSequence::TimePhase::END, nullptr);
  if (self) self->RemoveSequence();
}

// Lets templates name these classes as component types. The abstract base has no entry, since it
// can't be created itself.
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_AnimationClip);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_Delete);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_Movement);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_MoveToUnitPrefab);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_RealTimeScale);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_SetActionIdle);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_TimeSlow);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_UnitWalk);
