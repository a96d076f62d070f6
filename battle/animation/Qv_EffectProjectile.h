#pragma once
// Effect projectiles: a component on a spawned object that flies from the acting unit to the
// point of an action, tells the action's animation when it hits (through the driver of the
// sequence that spawned it, which outlives that sequence's object), plays the targets' damage
// reactions and then removes itself. The travel family takes its flight time from the distance and
// a speed; the straight, hit-along-the-way, teleport and rope forms fly straight, the curve form on
// a cubic curve, the offset form on a line with sideways and upward curves; the sky shot rises,
// moves over the target and falls. Its step tasks run on its own object, so destroying the object
// ends them.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/animation/CB_AnimationSequence.h"
#include "battle/animation/CB_AnimationSequence_Steps.h"
#include "engine/assets/AssetRef.h"
#include "engine/base/Math.h"

namespace engine {
class ObjectTemplate;
class Transform;
class Material;
}  // namespace engine

class Qv_EffectProjectileBase : public engine::MonoBehaviour {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  bool ShouldTriggerTakeDamageAnimation = true;
  bool ShowDamageNumberIfAllowed = true;
  bool ShouldTriggerTimePhaseHitTarget = true;
  bool ShouldSetTimePhaseToENDWhenFinished = true;
  engine::AssetRef<engine::ObjectTemplate> projectileVisual;
  float selfDestroyWaitTimeAfterHit = 5.0f;

  // Set by StartNow and at run time.
  engine::Ref<engine::Transform> startTransform;
  std::vector<engine::Ref<engine::GameObject>> allTargetGOs;
  std::vector<UnitPtr> allTargetUnitObjects;
  engine::Ref<CB_AnimationSequence> actionAnimationControl;
  engine::Ref<engine::GameObject> spawnedProjectileVisual;
  engine::Vector3 startPos;
  engine::Vector3 actionEndPos;
  bool spawnedProjectileVisualCleanUpCalled = false;
  engine::Ref<engine::GameObject> preloadVisualGO;

  void StartNow(engine::Transform* start, engine::Vector3 startOffset, std::vector<engine::Ref<engine::GameObject>> targetGOs,
                std::vector<UnitPtr> targets, engine::Vector3 actionEnd, CB_AnimationSequence* sequence);
  void EndSpawnedProjectileVisualThenCleanUp();
  virtual void PreloadAllAssetsToMemory();
  virtual void CleanUpEverythingSpawnInPreloadPhase();

  // The driver of the spawning sequence, kept when the projectile starts.
  const CB_DriverPtr& driver() const { return driver_; }

 protected:
  virtual engine::IEnumerator afterStartActions() = 0;
  // "HIT_TARGET", "END" or a custom phase on the spawning animation.
  void Phase(const std::string& phase, const UnitPtr& target = nullptr);
  void DamageAll();
  void DamageOne(int32_t unitId);

 private:
  engine::IEnumerator mainAction();
  CB_DriverPtr driver_;
};

class Qv_TravelDurationScaleWithDistanceProjectile : public Qv_EffectProjectileBase {
 public:
  static constexpr float kMinSpeed = 0.1f;
  static constexpr float kMaxSpeed = 40.0f;
  float projectileTravelSpeed = 1.0f;
  float randomProjectileTravelSpeedOffsetRange = 0.0f;
  std::vector<CB_CurveKey> projectileTravelCurve{{0, 0, 1, 1}, {1, 1, 1, 1}};

  // Seconds of flight for the distance at a drawn speed (clamped to 0.1..40).
  float calculateEstimatedTotalTimeToComplete();

 protected:
  // Runs the flight: place(t) each frame until a resumption finds t >= 1 (a flight of no time
  // arrives on the next frame); perFrame runs after each placement.
  template <class Place, class PerFrame>
  engine::IEnumerator Fly(Place place, PerFrame perFrame);
  engine::AnimationCurve travelCurve_;
};

class Qv_StraightLineMovementProjectileBase : public Qv_TravelDurationScaleWithDistanceProjectile {
 public:
  void MoveProjectileInStraightLine(float t);
};

class Qv_BasicStraightLineMovementProjectile : public Qv_StraightLineMovementProjectileBase {
 public:
  static constexpr auto Fields();

 protected:
  engine::IEnumerator afterStartActions() override;
  virtual void onHitActions();
};

class Qv_TeleportStraightLineMovementProjectile : public Qv_BasicStraightLineMovementProjectile {
 public:
  std::vector<CB_CurveKey> charTravelCurve{{0, 0, 1, 1}, {1, 1, 1, 1}};
  float charTravelTime = 0.25f;
  static constexpr auto Fields();

 protected:
  void onHitActions() override;

 private:
  engine::IEnumerator afterOnHitActions();
};

class Qv_HitTargetOnMoveStraightLineMovementProjectile : public Qv_StraightLineMovementProjectileBase {
 public:
  static constexpr auto Fields();

 protected:
  engine::IEnumerator afterStartActions() override;
  virtual void onHitActions();
};

class Qv_RopePullStraightLineMovementProjectile : public Qv_StraightLineMovementProjectileBase {
 public:
  static constexpr const char* RopeObjectLayerName = "ContributeToPlanarReflectionBufferAlso_DirectReRender";
  static constexpr float TIME_UNTIL_PULL_AFTER_SHOOT = 1.25f;
  float lineRenererWidth = 0.1f;
  engine::Ref<engine::GameObject> lineRendererForPreload;
  // The rope object, a root of its own: removed when its fade ends, or with the projectile.
  engine::Ref<engine::GameObject> rope;
  static constexpr auto Fields();
  void PreloadAllAssetsToMemory() override;
  void CleanUpEverythingSpawnInPreloadPhase() override;

 protected:
  engine::IEnumerator afterStartActions() override;
  void OnDestroy() override;

 private:
  void SetRope(engine::Vector3 from, engine::Vector3 to, float alpha);
};

class Qv_CurveShootMovementProjectile : public Qv_TravelDurationScaleWithDistanceProjectile {
 public:
  float startShootAngle = 52.0f;
  float startSplineControlLength = 3.0f;
  float endSplineControlLength = 1.0f;
  engine::Vector3 startSplinePoint, startSplinePointControl, endSplinePoint, endSplinePointControl, previousPos;
  void initeAllSplinePoints();
  void MoveProjectileInCubicCurve(float t);
  static constexpr auto Fields();

 protected:
  engine::IEnumerator afterStartActions() override;
};

class Qv_XYCustomAnimCurveShootMovementProjectile : public Qv_TravelDurationScaleWithDistanceProjectile {
 public:
  std::vector<CB_CurveKey> XOffsetCurve{{0, 0, 0, 0}, {1, 0, 0, 0}};
  float XOffsetMultiplier = 1.0f;
  std::vector<CB_CurveKey> YOffsetCurve{{0, 0, 0, 0}, {1, 0, 0, 0}};
  float YOffsetMultiplier = 1.0f;
  void MoveProjectile(float t);
  static constexpr auto Fields();

 protected:
  engine::IEnumerator afterStartActions() override;

 private:
  engine::AnimationCurve x_, y_;
};

class Qv_TrueSkyShootProjectile : public Qv_EffectProjectileBase {
 public:
  float upDuration = 0.5f, holdDuration = 1.0f, fallDuration = 0.5f;
  float upStopHeight = 10.0f, fallStartHeight = 10.0f;
  static constexpr auto Fields();

 protected:
  engine::IEnumerator afterStartActions() override;
};

// Winds a projectile's visual down: after each delay (counted from the previous event) the listed
// objects stop (are switched off).
class Qv_SequencedEngineEvent : public engine::MonoBehaviour {
 public:
  struct DelayThenTriggerActions {
    float sequencedWaitForSecond = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> OnShouldStopEmission;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(DelayThenTriggerActions, sequencedWaitForSecond),
                        CLIENT_FIELD(DelayThenTriggerActions, OnShouldStopEmission)};
    }
  };
  bool autoPlayOnEnable = false;
  std::vector<DelayThenTriggerActions> allDelayThenTriggerActionsDefine;
  void FireAll();
  engine::IEnumerator RunAllSequencedEngineEvents();
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Qv_SequencedEngineEvent, autoPlayOnEnable),
                      CLIENT_FIELD(Qv_SequencedEngineEvent, allDelayThenTriggerActionsDefine)};
  }

 protected:
  void OnEnable() override;
};

class Qv_DestroyTarget : public engine::MonoBehaviour {
 public:
  void DestroyTarget(engine::Object* target);
  void DestroySelfGameObject();
  static constexpr auto Fields() { return record::FieldList{}; }
};

#define QV_PROJECTILE_BASE_FIELDS(S)                                                                         \
  CLIENT_FIELD(S, ShouldTriggerTakeDamageAnimation), CLIENT_FIELD(S, ShowDamageNumberIfAllowed),            \
      CLIENT_FIELD(S, ShouldTriggerTimePhaseHitTarget), CLIENT_FIELD(S, ShouldSetTimePhaseToENDWhenFinished), \
      CLIENT_FIELD(S, projectileVisual), CLIENT_FIELD(S, selfDestroyWaitTimeAfterHit)
#define QV_PROJECTILE_TRAVEL_FIELDS(S)                                                              \
  QV_PROJECTILE_BASE_FIELDS(S), CLIENT_FIELD(S, projectileTravelSpeed),                             \
      CLIENT_FIELD(S, randomProjectileTravelSpeedOffsetRange), CLIENT_FIELD(S, projectileTravelCurve)

constexpr auto Qv_BasicStraightLineMovementProjectile::Fields() {
  return record::FieldList{QV_PROJECTILE_TRAVEL_FIELDS(Qv_BasicStraightLineMovementProjectile)};
}
constexpr auto Qv_TeleportStraightLineMovementProjectile::Fields() {
  using S = Qv_TeleportStraightLineMovementProjectile;
  return record::FieldList{QV_PROJECTILE_TRAVEL_FIELDS(S), CLIENT_FIELD(S, charTravelCurve), CLIENT_FIELD(S, charTravelTime)};
}
constexpr auto Qv_HitTargetOnMoveStraightLineMovementProjectile::Fields() {
  return record::FieldList{QV_PROJECTILE_TRAVEL_FIELDS(Qv_HitTargetOnMoveStraightLineMovementProjectile)};
}
constexpr auto Qv_RopePullStraightLineMovementProjectile::Fields() {
  using S = Qv_RopePullStraightLineMovementProjectile;
  return record::FieldList{QV_PROJECTILE_TRAVEL_FIELDS(S), CLIENT_FIELD(S, lineRenererWidth)};
}
constexpr auto Qv_CurveShootMovementProjectile::Fields() {
  using S = Qv_CurveShootMovementProjectile;
  return record::FieldList{QV_PROJECTILE_TRAVEL_FIELDS(S), CLIENT_FIELD(S, startShootAngle),
                    CLIENT_FIELD(S, startSplineControlLength), CLIENT_FIELD(S, endSplineControlLength)};
}
constexpr auto Qv_XYCustomAnimCurveShootMovementProjectile::Fields() {
  using S = Qv_XYCustomAnimCurveShootMovementProjectile;
  return record::FieldList{QV_PROJECTILE_TRAVEL_FIELDS(S), CLIENT_FIELD(S, XOffsetCurve), CLIENT_FIELD(S, XOffsetMultiplier),
                    CLIENT_FIELD(S, YOffsetCurve), CLIENT_FIELD(S, YOffsetMultiplier)};
}
constexpr auto Qv_TrueSkyShootProjectile::Fields() {
  using S = Qv_TrueSkyShootProjectile;
  return record::FieldList{QV_PROJECTILE_BASE_FIELDS(S), CLIENT_FIELD(S, upDuration),     CLIENT_FIELD(S, holdDuration),
                    CLIENT_FIELD(S, fallDuration),  CLIENT_FIELD(S, upStopHeight), CLIENT_FIELD(S, fallStartHeight)};
}
