/*
 * Launches the effect of a playing action from the acting unit, either as a projectile or as a
 * beam. Both steps learn the action's area type from the driver's action node through the helpers
 * at the top, which fall back to defaults when the driver or its action data is missing. The
 * projectile step finishes within one call: it places a copy of its template, gathers the targets,
 * hands over with StartNow and destroys its own object. The beam step is a coroutine that works
 * out its geometry once, then waits between hits and removes the beam and itself at the end.
 */
#include "battle/animation/Qv_SpawnEffectProjectile.h"

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/animation/CB_AnimationSequenceUtility.h"
#include "battle/animation/Qv_EffectProjectile.h"
#include "battle/core/CB_Camera.h"
#include "battle/units/CB_UnitObject.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_UnitView.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "graphics/vfx/QvDynamicLengthClipEffectPrefab.h"
#include "graphics/vfx/QvRingRenderer.h"

namespace {

using engine::Vector3;

// Walks from the driver through node, container and data to the parameters; if a link is missing
// it gives a new empty CSON, so the two readers below still have an object to dereference.
std::shared_ptr<CSON> AreaOf(const CB_DriverPtr& driver) {
  auto node = driver ? driver->ActionNode() : nullptr;
  auto data = node && node->actionContainer ? node->actionContainer->m_actionData : nullptr;
  auto param = data ? data->m_param() : nullptr;
  return param ? param->GetObject("Area") : std::make_shared<CSON>();
}

// NONE stands for an area that could not be read: the projectile step then refuses to fire, while
// the beam goes to the action position.
EAreaType AreaTypeOf(const CB_DriverPtr& driver) {
  auto area = CActionReader::ReadAreaInfo(*AreaOf(driver));
  return area ? area->areaType : EAreaType::NONE;
}

// The pair holds the line's start and end in that order; without line info, node or unit it holds
// two default grid vectors.
std::pair<CGridVector, CGridVector> LineOf(const CB_DriverPtr& driver) {
  auto line = CActionReader::ReadLineInfo(*AreaOf(driver));
  auto node = driver ? driver->ActionNode() : nullptr;
  auto unit = driver ? driver->UnitBefore() : nullptr;
  if (!line || !node || !unit) return {};
  return line->GetLastPosStartAndEndByActionNode(unit, node);
}

}  // namespace

// ---- projectile ----

engine::IEnumerator Qv_SpawnEffectProjectile::Run(const CB_DriverPtr& driver) {
  const EAreaType type = AreaTypeOf(driver);
  auto node = driver ? driver->ActionNode() : nullptr;
  const Vector3 actionPos = node ? node->m_actionPosition.ToVector3() : Vector3();
  CB_UnitView* caster = ViewOfUnit(driver ? driver->UnitBefore() : nullptr);
  CB_UnitViewRef* ref = caster ? caster->reference() : nullptr;
  CB_HierarchyHelper* hh = ref ? ref->hierarchyHelper.Get() : nullptr;
  // The start falls back from the body part to the model, the unit view and at last this step's
  // own transform, so the code below uses it without a null check.
  engine::Transform* start = hh ? hh->getParts(projectileStartPos) : nullptr;
  if (!start && ref) start = ref->transform();
  if (!start && caster) start = caster->transform();
  if (!start) start = transform();
  // Only LINE flies to the far end of the line; SINGLE_LINE goes to the action position here,
  // unlike in the beam step.
  const Vector3 end = type == EAreaType::LINE ? LineOf(driver).second.ToVector3() : actionPos;

  auto tpl = projectileToSpawn.empty() ? nullptr : CB_AnimationSequenceUtility::FindTemplate(projectileToSpawn.id);
  engine::GameObject* copy = tpl ? tpl->Instantiate() : nullptr;
  Qv_EffectProjectileBase* projectile = copy ? copy->GetComponent<Qv_EffectProjectileBase>() : nullptr;
  // The copy is placed before the targets are known, so each path that does not reach StartNow has
  // to destroy it.
  if (copy) {
    copy->name("Spawned - " + gameObject()->name());
    copy->transform()->position(start->position());
    copy->transform()->rotation(start->rotation());
  }
  std::vector<engine::Ref<engine::GameObject>> gos;
  std::vector<std::shared_ptr<CB_UnitObject>> units;
  // The conditional yields a temporary vector, and binding it to a const reference keeps it alive
  // to the end of the function.
  const auto& targets = driver ? driver->TargetsAfter() : std::vector<std::shared_ptr<CB_UnitObject>>();
  // Both lists grow together, so one index means the same target in each; a unit without a view
  // leaves an empty reference instead of shifting the others.
  auto add = [&](const std::shared_ptr<CB_UnitObject>& u) {
    CB_UnitView* v = ViewOfUnit(u);
    gos.emplace_back(v ? v->gameObject() : nullptr);
    units.push_back(u);
  };
  bool ok = true;
  switch (type) {
    case EAreaType::CIRCLE:
    case EAreaType::LINE:
    case EAreaType::SINGLE_LINE:
      for (const auto& t : targets) add(t);
      break;
    case EAreaType::SINGLE:
      if (targets.empty()) {
        // Nothing to fly at: the animation ends here, and nothing placed for it stays behind.
        CB_AnimationSequence::SetTimePhase(driver, CB_AnimationSequence::TimePhase::END, "", nullptr);
        // END has just been raised, so clearing ok keeps the branch after the switch from raising
        // it a second time.
        ok = false;
      } else {
        add(targets.front());
      }
      break;
    default:
      engine::Debug::LogError("A projectile step does not know the action's area type (" +
                              std::to_string(static_cast<int32_t>(type)) + ") - " + gameObject()->name());
      ok = false;
      break;
  }
  // The lists are moved into the projectile and must not be read after this call.
  if (ok && projectile) {
    projectile->StartNow(start, projectileStartPosOffset, std::move(gos), std::move(units), end, m_seqence.Get());
  } else {
    // Reached with ok still true when the template is missing or its copy has no projectile
    // component: that is logged, the copy goes, and END is raised because no projectile will
    // report it.
    if (ok && !projectile) engine::Debug::LogError("A projectile step has no projectile to spawn - " + gameObject()->name());
    if (copy) engine::Object::Destroy(copy);
    if (ok) CB_AnimationSequence::SetTimePhase(driver, CB_AnimationSequence::TimePhase::END, "", nullptr);
  }
  // The step's work is over on every path, so there is no coroutine to hand back.
  engine::Object::Destroy(gameObject());
  return nullptr;
}

// Shows one copy at the main camera's position, then lets its projectile preload its own assets.
// preloadGO holds a single copy, so pair each call with the clean-up below.
void Qv_SpawnEffectProjectile::PreloadAllAssetsToMemory() {
  CB_Camera* camera = CB_Camera::Instance();
  engine::Camera* real = camera ? camera->mainCamera.Get() : nullptr;
  auto tpl = projectileToSpawn.empty() ? nullptr : CB_AnimationSequenceUtility::FindTemplate(projectileToSpawn.id);
  if (!tpl) return;
  engine::GameObject* copy = tpl->Instantiate();
  if (!copy) return;
  if (real) copy->transform()->position(real->transform()->position());
  copy->transform()->rotation(engine::Quaternion::identity());
  ShowEverything(copy);
  preloadGO = engine::Ref<engine::GameObject>(copy);
  if (auto* p = copy->GetComponent<Qv_EffectProjectileBase>()) p->PreloadAllAssetsToMemory();
}

void Qv_SpawnEffectProjectile::CleanUpEverythingSpawnedInPreloadPhase() {
  if (!preloadGO) return;
  // The projectile cleans up its own spawned objects first, while its component still exists.
  if (auto* p = preloadGO->GetComponent<Qv_EffectProjectileBase>()) p->CleanUpEverythingSpawnInPreloadPhase();
  engine::Object::Destroy(preloadGO.Get());
}

// ---- beam ----

engine::IEnumerator Qv_SpawnDynamicLengthEffect::Run(const CB_DriverPtr& driver) {
  // A static coroutine with by-value parameters keeps its own driver handle in its frame; the
  // reference passed to Run may be gone by the first resume.
  return RunImpl(engine::Ref<Qv_SpawnDynamicLengthEffect>(this), driver);
}

engine::IEnumerator Qv_SpawnDynamicLengthEffect::RunImpl(engine::Ref<Qv_SpawnDynamicLengthEffect> self,
                                                         CB_DriverPtr driver) {
  const EAreaType type = AreaTypeOf(driver);
  auto before = driver ? driver->UnitBefore() : nullptr;
  CB_UnitView* caster = ViewOfUnit(before);
  CB_UnitViewRef* ref = caster ? caster->reference() : nullptr;
  engine::Transform* frame = ref ? ref->transform() : (caster ? caster->transform() : self->transform());
  const Vector3 P = frame->position();
  const engine::Quaternion R = frame->rotation();
  auto node = driver ? driver->ActionNode() : nullptr;
  const Vector3 A = node ? node->m_actionPosition.ToVector3() : Vector3();
  const float h = self->spawnPositionHeightOffset;
  Vector3 start = P, end = A + Vector3(0, h, 0);
  if (type == EAreaType::LINE || type == EAreaType::SINGLE_LINE) {
    auto line = LineOf(driver);
    start = line.first.ToVector3();
    end = line.second.ToVector3();
  }
  const Vector3 raised = start + Vector3(0, h, 0);
  Vector3 d = end - raised;
  // Points closer than 1e-5 give a zero direction, which avoids a division by zero and makes both
  // radius shifts below vanish.
  d = d.magnitude() > 1e-5f ? d * (1.0f / d.magnitude()) : Vector3();
  const auto& targets = driver ? driver->TargetsAfter() : std::vector<std::shared_ptr<CB_UnitObject>>();
  if (!targets.empty() && targets.front()) {
    // Pulls the end back towards the start by the first target's scaled radius, in x and z only,
    // so its height stays.
    const float back = targets.front()->m_radius.engineUnit() * self->spawnEndPointPushBackMultiplier;
    end.x -= d.x * back;
    end.z -= d.z * back;
  } else {
    CB_AnimationSequence::SetTimePhase(driver, CB_AnimationSequence::TimePhase::END, "", nullptr);
  }
  const float casterRadius = before ? before->m_radius.engineUnit() : 0.0f;
  // Example with height 0.5, both radii 0.5 and multipliers of 1: from (0,0,0) to (10,0,0) the end
  // is pulled back to x 9.5, the spawn point moves to x 0.5, and the effect length is 9.
  const Vector3 spawn = raised + d * (casterRadius * self->spawnStartPointPushFrontMultiplier);
  engine::Ref<engine::GameObject> beam;
  if (auto tpl = self->projectileToSpawn.empty() ? nullptr : CB_AnimationSequenceUtility::FindTemplate(self->projectileToSpawn.id))
    if (engine::GameObject* copy = tpl->Instantiate()) {
      copy->name("Spawned - " + self->gameObject()->name());
      copy->transform()->position(spawn);
      // The beam takes the caster's rotation, not the direction d, so it points where the caster
      // faces.
      copy->transform()->rotation(R);
      if (auto* stretch = copy->GetComponent<QvDynamicLengthClipEffectPrefab>())
        stretch->effectLength = Vector3(end.x - spawn.x, 0, end.z - spawn.z).magnitude();
      beam = engine::Ref<engine::GameObject>(copy);
    }
  // These values are copied before the first wait, because the step's object may be destroyed
  // while the coroutine sleeps; afterwards self is used only behind a check.
  const float step = std::max(self->eachFakeHitDuration, kMinHitDuration);
  const float extend = self->extendLifeTime;
  // With 2.5 s and a step of 0.33333 s, 0.16669 s remain after seven hits, so an eighth follows
  // and the final hit comes at about 2.667 s. A hitTime of 0 or less goes straight to the final
  // hit.
  for (float remaining = self->hitTime; remaining > 0.0f; remaining -= step) {
    CB_AnimationSequence::PlayAllUnitDamageAnimation(driver, false);
    CB_AnimationSequence::SetTimePhase(driver, CB_AnimationSequence::TimePhase::HIT_TARGET, "", nullptr);
    co_yield engine::WaitForSeconds(step);
  }
  CB_AnimationSequence::PlayAllUnitDamageAnimation(driver, true);
  CB_AnimationSequence::SetTimePhase(driver, CB_AnimationSequence::TimePhase::HIT_TARGET, "", nullptr);
  // END comes before the extra wait, so the beam may linger without holding back whoever waits for
  // END.
  CB_AnimationSequence::SetTimePhase(driver, CB_AnimationSequence::TimePhase::END, "", nullptr);
  if (extend > 0.0f) co_yield engine::WaitForSeconds(extend);
  if (beam) engine::Object::Destroy(beam.Get());
  if (self && self->gameObject()) engine::Object::Destroy(self->gameObject());
}

CLIENT_REGISTER_COMPONENT(Qv_SpawnEffectProjectile);
CLIENT_REGISTER_COMPONENT(Qv_SpawnDynamicLengthEffect);
