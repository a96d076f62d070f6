/*
 * Carries a projectile from its start point to an action's end point and reports the hit to the
 * battle animation. StartNow fixes the two ends, the targets and the driver, then mainAction runs
 * the subclass's afterStartActions to its end, winds the visual down and destroys the object.
 * Subclasses with a travel speed hand Fly a placement function that receives the elapsed share of
 * the flight, while the sky shot runs timed tweens instead. Phases and damage go out through the
 * driver stored by StartNow, so it has to run before a flight. Two small components for winding
 * down and destroying objects follow.
 */
#include "battle/animation/Qv_EffectProjectile.h"

#include <algorithm>
#include <cmath>

#include "battle/actions/CB_ActionNode.h"
#include "battle/animation/CB_AnimationSequenceUtility.h"
#include "battle/animation/CB_AnimationSequence_Effect.h"
#include "battle/core/CB_Camera.h"
#include "battle/units/CB_UnitObject.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_UnitView.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "graphics/characters/Qv_CharGraphicsController.h"

namespace {

using engine::Vector3;

// Returns the zero vector for a length of almost nothing, so callers with coinciding points get no
// offset instead of a division by zero.
Vector3 Normalized(Vector3 v) {
  const float m = v.magnitude();
  return m > 0.00001f ? v * (1.0f / m) : Vector3();
}

Vector3 Cross(Vector3 a, Vector3 b) { return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); }

Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

// Leaves the rotation alone when the point coincides with the object, since there is no direction
// to face. A straight flight relies on this on arrival, where it keeps its last heading.
void LookAt(engine::Transform* t, Vector3 point) {
  const Vector3 d = point - t->position();
  if (d.magnitude() > 0.00001f) t->rotation(engine::Quaternion::LookRotation(d));
}

// The rope of the pulling projectile, as state: its two ends, width and colour.
class Qv_RopeLine : public engine::MonoBehaviour {
 public:
  Vector3 start, end;
  float width = 0.1f;
  engine::Color color = engine::Color::white();
};

}  // namespace

// ---- base ----

void Qv_EffectProjectileBase::StartNow(engine::Transform* start, Vector3 offset,
                                       std::vector<engine::Ref<engine::GameObject>> targetGOs,
                                       std::vector<UnitPtr> targets, Vector3 actionEnd, CB_AnimationSequence* sequence) {
  startTransform = engine::Ref<engine::Transform>(start);
  driver_ = sequence ? sequence->_actionAniamtion : nullptr;
  // Without a start transform the projectile begins where its own object already stands.
  const Vector3 from = start ? start->position() : transform()->position();
  CB_UnitView* caster = ViewOfUnit(driver_ ? driver_->UnitAfter() : nullptr);
  engine::Transform* frame = caster ? caster->transform() : nullptr;
  // The offset is measured along the caster's own axes, so a z offset of 1 lies one unit along its
  // forward axis whichever way it is turned. With no caster view the identity rotation makes it a
  // world offset.
  const engine::Quaternion r = frame ? frame->rotation() : engine::Quaternion::identity();
  startPos = from + r * Vector3(1, 0, 0) * offset.x + r * Vector3(0, 1, 0) * offset.y + r * Vector3(0, 0, 1) * offset.z;
  allTargetGOs = std::move(targetGOs);
  allTargetUnitObjects = std::move(targets);
  // The end takes the height of the start before the offset is added. With the start at height 0
  // and an offset of 1.5 upward, the flight slopes from 1.5 down to 0.
  actionEndPos = Vector3(actionEnd.x, from.y, actionEnd.z);
  actionAnimationControl = engine::Ref<CB_AnimationSequence>(sequence);
  if (!projectileVisual.empty())
    if (auto tpl = CB_AnimationSequenceUtility::FindTemplate(projectileVisual.id))
      if (engine::GameObject* v = tpl->Instantiate(transform())) {
        // The visual is a child of the projectile, so clearing its local placement puts it exactly
        // on the projectile, whatever the template stored, and it follows every move.
        v->transform()->localPosition(Vector3());
        v->transform()->localRotation(engine::Quaternion::identity());
        v->transform()->localScale(Vector3::one());
        spawnedProjectileVisual = engine::Ref<engine::GameObject>(v);
      }
  // Started last, because the flight reads the ends, targets and driver set above.
  StartCoroutine(mainAction());
}

// Steps the flight by hand and passes on each value it yields, so waits inside a subclass's flight
// hold up this task as well. Nothing after the loop runs until the flight has finished.
engine::IEnumerator Qv_EffectProjectileBase::mainAction() {
  {
    engine::IEnumerator flight = afterStartActions();
    while (flight.MoveNext()) co_yield flight.Current();
  }
  EndSpawnedProjectileVisualThenCleanUp();
  // This wait gives the visual's delayed events time to run, as they live on a child of this
  // object. Delays adding up to more than the default 5 seconds would be cut off by the destroy
  // below.
  if (selfDestroyWaitTimeAfterHit > 0.0f) co_yield engine::WaitForSeconds(selfDestroyWaitTimeAfterHit);
  engine::Object::Destroy(gameObject());
}

void Qv_EffectProjectileBase::EndSpawnedProjectileVisualThenCleanUp() {
  // The flag makes a second call do nothing. The rope form calls this before its flight task is
  // over, and mainAction calls it again afterwards.
  if (!spawnedProjectileVisual || spawnedProjectileVisualCleanUpCalled) return;
  spawnedProjectileVisualCleanUpCalled = true;
  // A visual with an event component winds itself down while the projectile waits. For one without
  // it the projectile's own object is destroyed, taking the child visual along, so the wait in
  // mainAction does not apply.
  if (auto* events = spawnedProjectileVisual->GetComponent<Qv_SequencedEngineEvent>()) {
    events->FireAll();
  } else {
    engine::Object::Destroy(gameObject());
  }
}

// Puts a fully shown copy of the visual at the main camera's position with its animators switched
// off. The copy stays until CleanUpEverythingSpawnInPreloadPhase destroys it. With no visual,
// camera or template nothing is made.
void Qv_EffectProjectileBase::PreloadAllAssetsToMemory() {
  CB_Camera* camera = CB_Camera::Instance();
  engine::Camera* real = camera ? camera->mainCamera.Get() : nullptr;
  if (projectileVisual.empty() || !real) return;
  auto tpl = CB_AnimationSequenceUtility::FindTemplate(projectileVisual.id);
  engine::GameObject* copy = tpl ? tpl->Instantiate() : nullptr;
  if (!copy) return;
  copy->transform()->position(real->transform()->position());
  copy->transform()->rotation(engine::Quaternion::identity());
  CB_AnimationSequence_EffectBase::ShowEverything(copy);
  for (engine::Animator* a : copy->GetComponentsInChildren<engine::Animator>(true)) a->enabled(false);
  preloadVisualGO = engine::Ref<engine::GameObject>(copy);
}

void Qv_EffectProjectileBase::CleanUpEverythingSpawnInPreloadPhase() {
  if (preloadVisualGO) engine::Object::Destroy(preloadVisualGO.Get());
}

// The target stays null for a phase that concerns the whole action; only the form that hits along
// the way names a unit.
void Qv_EffectProjectileBase::Phase(const std::string& phase, const UnitPtr& target) {
  CB_AnimationSequence::SetTimePhase(driver_, phase, phase, target);
}

// ShouldTriggerTakeDamageAnimation is not read here, so a caller that honours it must test it
// first.
void Qv_EffectProjectileBase::DamageAll() { CB_AnimationSequence::PlayAllUnitDamageAnimation(driver_, ShowDamageNumberIfAllowed); }

void Qv_EffectProjectileBase::DamageOne(int32_t unitId) {
  CB_AnimationSequence::PlayUnitDamageAnimation(driver_, unitId, ShowDamageNumberIfAllowed);
}

// ---- travel family ----

float Qv_TravelDurationScaleWithDistanceProjectile::calculateEstimatedTotalTimeToComplete() {
  const float range = randomProjectileTravelSpeedOffsetRange;
  // The offset is drawn anew on each call, so two calls can give different times; Fly therefore
  // calls this once and keeps the result.
  float speed = projectileTravelSpeed + (range != 0.0f ? engine::Random::Range(-range, range) : 0.0f);
  // Clamping after the offset keeps the divisor positive even when the draw takes the speed below
  // zero. A speed of 0.5 with a range of 5 draws from -4.5 to 5.5 and ends up between 0.1 and 5.5.
  speed = std::clamp(speed, kMinSpeed, kMaxSpeed);
  return (actionEndPos - startPos).magnitude() / speed;
}

template <class Place, class PerFrame>
engine::IEnumerator Qv_TravelDurationScaleWithDistanceProjectile::Fly(Place place, PerFrame perFrame) {
  // The movement functions read this curve, so it has to be built before the first placement.
  travelCurve_ = CB_CurveKey::ToCurve(projectileTravelCurve);
  const float total = calculateEstimatedTotalTimeToComplete();
  float t = 0.0f;
  for (;;) {
    // A flight of no length is over at once: it arrives on the next frame.
    t = total > 0.0f ? t + engine::Time::deltaTime() / total : std::numeric_limits<float>::infinity();
    // The value is not clamped: a 0.1 s flight at 0.04 s a frame is placed at 0.4, 0.8 and 1.2.
    // Placement functions must cope with values above 1, infinity included.
    place(t);
    perFrame();
    co_yield nullptr;
    // Tested after the yield, so the arrival position stands for a frame before the caller's hit
    // actions run.
    if (t >= 1.0f) break;
  }
}

void Qv_StraightLineMovementProjectileBase::MoveProjectileInStraightLine(float t) {
  // The curve turns the share of time into a share of distance. The clamp keeps the projectile
  // between its ends even if the curve overshoots.
  const float a = std::clamp(travelCurve_.Evaluate(t), 0.0f, 1.0f);
  transform()->position(Lerp(startPos, actionEndPos, a));
  LookAt(transform(), actionEndPos);
}

engine::IEnumerator Qv_BasicStraightLineMovementProjectile::afterStartActions() {
  engine::IEnumerator f = Fly([this](float t) { MoveProjectileInStraightLine(t); }, [] {});
  while (f.MoveNext()) co_yield f.Current();
  onHitActions();
}

// Reports the hit first, then the damage, and END last. Each step has its own switch, and a
// subclass can replace the whole set.
void Qv_BasicStraightLineMovementProjectile::onHitActions() {
  if (ShouldTriggerTimePhaseHitTarget) Phase(CB_AnimationSequence::TimePhase::HIT_TARGET);
  if (ShouldTriggerTakeDamageAnimation) DamageAll();
  if (ShouldSetTimePhaseToENDWhenFinished) Phase(CB_AnimationSequence::TimePhase::END);
}

void Qv_TeleportStraightLineMovementProjectile::onHitActions() {
  Phase(CB_AnimationSequence::TimePhase::HIT_TARGET);
  // Runs as a separate task, so the flight ends here and mainAction goes on to its clean-up while
  // the caster is still moving. END is sent by that task. It runs on this object, which therefore
  // has to outlive the caster's travel, 0.25 s by default.
  StartCoroutine(afterOnHitActions());
}

engine::IEnumerator Qv_TeleportStraightLineMovementProjectile::afterOnHitActions() {
  co_yield nullptr;
  CB_DriverPtr d = driver();
  CB_UnitView* view = ViewOfUnit(d ? d->UnitBefore() : nullptr);
  // The view and its graphics controller are held as references and tested at each use after a
  // yield, because either may be destroyed while the task waits.
  engine::Ref<CB_UnitView> caster(view);
  CB_UnitViewRef* ref = view ? view->reference() : nullptr;
  engine::Ref<Qv_CharGraphicsController> look = ref ? ref->graphicController : engine::Ref<Qv_CharGraphicsController>();
  if (look) look->shouldDisableRenderingInShader = true;
  auto node = d ? d->ActionNode() : nullptr;
  const Vector3 from = node ? node->m_posUnitStart.ToVector3() : Vector3();
  const Vector3 to = node ? node->m_posUnitEnd.ToVector3() : Vector3();
  const engine::AnimationCurve curve = CB_CurveKey::ToCurve(charTravelCurve);
  float u = 0.0f;
  while (u < 1.0f) {
    const float a = std::clamp(curve.Evaluate(u), 0.0f, 1.0f);
    if (caster) caster->transform()->localPosition(Lerp(from, to, a));
    // A travel time of zero or less ends the loop after one frame instead of dividing by it.
    u = charTravelTime > 0.0f ? u + engine::Time::deltaTime() / charTravelTime : 1.0f;
    co_yield nullptr;
  }
  // The loop never places the caster at the full share: with 0.25 s and 0.1 s frames it places at
  // 0, 0.4 and 0.8, then stops. This line completes the move.
  if (caster) caster->transform()->localPosition(to);
  // Rendering returns only after the final placement, so the caster reappears at its destination.
  if (look) look->shouldDisableRenderingInShader = false;
  if (ShouldSetTimePhaseToENDWhenFinished) Phase(CB_AnimationSequence::TimePhase::END);
}

engine::IEnumerator Qv_HitTargetOnMoveStraightLineMovementProjectile::afterStartActions() {
  std::vector<float> reach;
  for (size_t i = 0; i < allTargetUnitObjects.size(); ++i) {
    const auto& unit = allTargetUnitObjects[i];
    engine::GameObject* go = i < allTargetGOs.size() ? allTargetGOs[i].Get() : nullptr;
    // The target's object gives the position if it still exists, otherwise the unit's own position
    // is used. This is read once, so later movement of a target does not change its distance.
    const Vector3 at = go ? go->transform()->position() : (unit ? unit->m_position.ToVector3() : Vector3());
    // The flown distance at which the projectile touches the target's edge: a target 5 away with a
    // radius of 0.5 gives 4.5.
    reach.push_back((at - startPos).magnitude() - (unit ? unit->m_radius.engineUnit() : 0.0f));
  }
  // Targets are taken from the end of the list, so it should be ordered farthest first. One that
  // is not yet passed holds back all those before it.
  int32_t index = static_cast<int32_t>(reach.size()) - 1;
  // Handles at most one target per call, and Fly calls it once a frame after moving the
  // projectile. Targets still left when the flight ends are not hit.
  auto hits = [this, &reach, &index] {
    if (reach.empty() || index < 0) return;
    const float flown = (transform()->position() - startPos).magnitude();
    if (!(flown > reach[static_cast<size_t>(index)])) return;
    const auto& target = allTargetUnitObjects[static_cast<size_t>(index)];
    if (ShouldTriggerTimePhaseHitTarget) Phase(CB_AnimationSequence::TimePhase::HIT_TARGET, target);
    if (target) DamageOne(target->m_id);
    --index;
  };
  engine::IEnumerator f = Fly([this](float t) { MoveProjectileInStraightLine(t); }, hits);
  while (f.MoveNext()) co_yield f.Current();
  onHitActions();
}

void Qv_HitTargetOnMoveStraightLineMovementProjectile::onHitActions() {
  // The hits were already reported during the flight, so only END remains.
  if (ShouldSetTimePhaseToENDWhenFinished) Phase(CB_AnimationSequence::TimePhase::END);
}

// ---- rope ----

void Qv_RopePullStraightLineMovementProjectile::SetRope(Vector3 from, Vector3 to, float alpha) {
  if (!rope) return;
  if (auto* line = rope->GetComponent<Qv_RopeLine>()) {
    line->start = from;
    line->end = to;
    line->color = engine::Color(1, 1, 1, alpha);
  }
}

engine::IEnumerator Qv_RopePullStraightLineMovementProjectile::afterStartActions() {
  engine::GameObject* go = engine::GameObject::Create("New spawned rope line object by - " + gameObject()->name());
  go->AddComponent<Qv_RopeLine>()->width = lineRenererWidth;
  rope = engine::Ref<engine::GameObject>(go);
  // Counts from the shot, not from the arrival: a flight of 0.5 s leaves about 0.75 s of waiting
  // at the end point, and one longer than 1.25 s leaves none.
  float pull = TIME_UNTIL_PULL_AFTER_SHOOT;
  // The rope follows the start transform as it moves and falls back to the launch point once that
  // is gone.
  auto ropeStart = [this] { return startTransform ? startTransform->position() : startPos; };
  engine::IEnumerator f = Fly([this](float t) { MoveProjectileInStraightLine(t); },
                              [&] {
                                pull -= engine::Time::deltaTime();
                                SetRope(ropeStart(), transform()->position(), 1.0f);
                              });
  while (f.MoveNext()) co_yield f.Current();
  if (ShouldTriggerTimePhaseHitTarget) Phase(CB_AnimationSequence::TimePhase::HIT_TARGET);
  while (pull > 0.0f) {
    SetRope(ropeStart(), transform()->position(), 1.0f);
    co_yield nullptr;
    pull -= engine::Time::deltaTime();
  }
  Phase("PULL_TARGET");
  DamageAll();
  if (ShouldSetTimePhaseToENDWhenFinished) Phase(CB_AnimationSequence::TimePhase::END);
  // Winds the visual down now, while the rope is still held and faded below.
  EndSpawnedProjectileVisualThenCleanUp();
  for (float hold = 0.75f; hold > 0.0f; hold -= engine::Time::deltaTime()) {
    // The conditional produces a copy of the reference, which stays alive for this pass of the
    // loop. An empty target list gives a null one, and the rope then ends at the action's end
    // point.
    const auto& first = allTargetGOs.empty() ? engine::Ref<engine::GameObject>() : allTargetGOs.front();
    const Vector3 at = first ? first->transform()->position() : actionEndPos;
    SetRope(ropeStart(), Vector3(at.x, startPos.y, at.z), 1.0f);
    co_yield nullptr;
  }
  for (float r = 0.25f; r > 0.0f; r -= engine::Time::deltaTime()) {
    // Opacity is twice the seconds left, so the fade starts at 0.5 and passes 0.2 when 0.1 s
    // remains.
    if (rope)
      if (auto* line = rope->GetComponent<Qv_RopeLine>()) line->color = engine::Color(1, 1, 1, 2.0f * r);
    co_yield nullptr;
  }
  if (rope) engine::Object::Destroy(rope.Get());
}

void Qv_RopePullStraightLineMovementProjectile::OnDestroy() {
  // The rope is not the projectile's child: it goes with it.
  if (rope) engine::Object::Destroy(rope.Get());
}

void Qv_RopePullStraightLineMovementProjectile::PreloadAllAssetsToMemory() {
  engine::GameObject* go = engine::GameObject::Create("Rope preload");
  go->transform()->SetParent(transform(), false);
  go->AddComponent<Qv_RopeLine>()->width = lineRenererWidth;
  lineRendererForPreload = engine::Ref<engine::GameObject>(go);
  // The base call is still needed, as it makes the copy of the visual.
  Qv_EffectProjectileBase::PreloadAllAssetsToMemory();
}

void Qv_RopePullStraightLineMovementProjectile::CleanUpEverythingSpawnInPreloadPhase() {
  if (lineRendererForPreload) engine::Object::Destroy(lineRendererForPreload.Get());
  Qv_EffectProjectileBase::CleanUpEverythingSpawnInPreloadPhase();
}

// ---- curves ----

void Qv_CurveShootMovementProjectile::initeAllSplinePoints() {
  const Vector3 s = startPos, e = actionEndPos;
  // The arc's height grows with the distance: 52 degrees over 4 units gives about 5.12, and the
  // apex lies that far above the midpoint.
  const float h = std::tan(startShootAngle * 3.14159265f / 180.0f) * (s - e).magnitude();
  const Vector3 apex((s.x + e.x) / 2, (s.y + e.y) / 2 + h, (s.z + e.z) / 2);
  // A control length below 0.1 becomes 0.1, and a longer one is capped by the arc's height. A flat
  // shot therefore pulls both control points back onto their ends.
  auto clampLength = [h](float length) { return length < 0.1f ? 0.1f : std::min(length, h); };
  startSplinePoint = s;
  startSplinePointControl = s + Normalized(apex - s) * clampLength(startSplineControlLength);
  endSplinePoint = e;
  endSplinePointControl = e + Normalized(apex - e) * clampLength(endSplineControlLength);
  // Starting from the launch point lets the first placement face along its first step.
  previousPos = s;
}

void Qv_CurveShootMovementProjectile::MoveProjectileInCubicCurve(float t) {
  const float a = std::clamp(travelCurve_.Evaluate(t), 0.0f, 1.0f);
  const float u = 1.0f - a;
  // A cubic Bezier curve whose weights add up to 1. It starts and ends exactly on the end points,
  // and halfway the weights are 1/8, 3/8, 3/8 and 1/8.
  const Vector3 p = startSplinePoint * (u * u * u) + startSplinePointControl * (3 * u * u * a) +
                    endSplinePointControl * (3 * u * a * a) + endSplinePoint * (a * a * a);
  transform()->position(p);
  // Faces along the step just made; a frame without movement keeps the old rotation.
  LookAt(transform(), p + (p - previousPos));
  previousPos = p;
}

engine::IEnumerator Qv_CurveShootMovementProjectile::afterStartActions() {
  bool first = true;
  engine::IEnumerator f = Fly(
      [this, &first](float t) {
        // The control points are worked out on the first placement, before the curve first reads
        // them.
        if (first) {
          initeAllSplinePoints();
          first = false;
        }
        MoveProjectileInCubicCurve(t);
      },
      [] {});
  while (f.MoveNext()) co_yield f.Current();
  if (ShouldTriggerTimePhaseHitTarget) Phase(CB_AnimationSequence::TimePhase::HIT_TARGET);
  DamageAll();
  if (ShouldSetTimePhaseToENDWhenFinished) Phase(CB_AnimationSequence::TimePhase::END);
}

void Qv_XYCustomAnimCurveShootMovementProjectile::MoveProjectile(float t) {
  const float a = travelCurve_.Evaluate(t);
  const Vector3 d = Normalized(actionEndPos - startPos);
  const Vector3 up(0, 1, 0);
  // Points sideways in the horizontal plane: a flight along +z gives +x. It shortens as the line
  // gets steeper and vanishes for a vertical one.
  const Vector3 side = Cross(up, d);
  // Only the position along the line is clamped; the offset curves are read at the unclamped
  // value. The rotation is left as it was.
  transform()->position(Lerp(startPos, actionEndPos, std::clamp(a, 0.0f, 1.0f)) + up * (y_.Evaluate(a) * YOffsetMultiplier) +
                        side * (x_.Evaluate(a) * XOffsetMultiplier));
}

engine::IEnumerator Qv_XYCustomAnimCurveShootMovementProjectile::afterStartActions() {
  x_ = CB_CurveKey::ToCurve(XOffsetCurve);
  y_ = CB_CurveKey::ToCurve(YOffsetCurve);
  engine::IEnumerator f = Fly([this](float t) { MoveProjectile(t); }, [] {});
  while (f.MoveNext()) co_yield f.Current();
  if (ShouldTriggerTimePhaseHitTarget) Phase(CB_AnimationSequence::TimePhase::HIT_TARGET);
  DamageAll();
  if (ShouldSetTimePhaseToENDWhenFinished) Phase(CB_AnimationSequence::TimePhase::END);
}

engine::IEnumerator Qv_TrueSkyShootProjectile::afterStartActions() {
  transform()->position(startPos);
  // This height is relative to the end point, whereas upStopHeight below is an absolute world
  // height.
  const Vector3 fallStart = actionEndPos + Vector3(0, fallStartHeight, 0);
  // Each step yields before it moves, and a duration of zero goes straight to the end position
  // without a frame. The lambda must outlive the tasks it creates, because they reach the
  // projectile through its capture.
  auto tween = [this](Vector3 from, Vector3 to, float duration) -> engine::IEnumerator {
    for (float e = 0.0f; e < duration;) {
      co_yield nullptr;
      e += engine::Time::deltaTime();
      transform()->position(Lerp(from, to, std::min(e / duration, 1.0f)));
    }
    transform()->position(to);
  };
  Vector3 p = transform()->position();
  for (engine::IEnumerator s = tween(p, Vector3(p.x, upStopHeight, p.z), upDuration); s.MoveNext();) co_yield s.Current();
  // The hold time is spent moving across to the point above the target.
  for (engine::IEnumerator s = tween(transform()->position(), fallStart, holdDuration); s.MoveNext();) co_yield s.Current();
  p = transform()->position();
  for (engine::IEnumerator s = tween(p, Vector3(p.x, actionEndPos.y, p.z), fallDuration); s.MoveNext();)
    co_yield s.Current();
  if (ShouldTriggerTimePhaseHitTarget) Phase(CB_AnimationSequence::TimePhase::HIT_TARGET);
  DamageAll();
  if (ShouldSetTimePhaseToENDWhenFinished) Phase(CB_AnimationSequence::TimePhase::END);
}

// ---- small components ----

void Qv_SequencedEngineEvent::OnEnable() {
  if (autoPlayOnEnable) FireAll();
}

// Each call starts a run of its own, so calling it again during a run makes the two overlap.
void Qv_SequencedEngineEvent::FireAll() { StartCoroutine(RunAllSequencedEngineEvents()); }

engine::IEnumerator Qv_SequencedEngineEvent::RunAllSequencedEngineEvents() {
  // Works on a copy, so changes to the list during a wait do not disturb the run.
  const auto events = allDelayThenTriggerActionsDefine;
  for (const auto& e : events) {
    // Delays add up: 0.5 and then 0.3 fire at about 0.5 and 0.8 s. An event without a delay fires
    // together with the one before it.
    if (e.sequencedWaitForSecond > 0.0f) co_yield engine::WaitForSeconds(e.sequencedWaitForSecond);
    for (const auto& go : e.OnShouldStopEmission)
      if (go) go->SetActive(false);
  }
}

void Qv_DestroyTarget::DestroyTarget(engine::Object* target) {
  if (target) engine::Object::Destroy(target);
}

void Qv_DestroyTarget::DestroySelfGameObject() {
  if (gameObject()) engine::Object::Destroy(gameObject());
}

// Each concrete component has its own entry. The abstract bases have none, nor does the rope line,
// which is added directly by the code above.
CLIENT_REGISTER_COMPONENT(Qv_BasicStraightLineMovementProjectile);
CLIENT_REGISTER_COMPONENT(Qv_TeleportStraightLineMovementProjectile);
CLIENT_REGISTER_COMPONENT(Qv_HitTargetOnMoveStraightLineMovementProjectile);
CLIENT_REGISTER_COMPONENT(Qv_RopePullStraightLineMovementProjectile);
CLIENT_REGISTER_COMPONENT(Qv_CurveShootMovementProjectile);
CLIENT_REGISTER_COMPONENT(Qv_XYCustomAnimCurveShootMovementProjectile);
CLIENT_REGISTER_COMPONENT(Qv_TrueSkyShootProjectile);
CLIENT_REGISTER_COMPONENT(Qv_SequencedEngineEvent);
CLIENT_REGISTER_COMPONENT(Qv_DestroyTarget);
