#pragma once
// The steps that put projectiles and beams into a playing action. The projectile step places one
// effect projectile at a body part of the acting unit, hands it the targets and the action's end
// point and removes itself; the projectile reports the hit. The beam step stretches an effect from
// the acting unit to the action's end and reports a train of hits itself: hits without numbers,
// then a last one with them and "END".
#include <tuple>

#include "battle/animation/CB_AnimationSequence_Effect.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "engine/assets/AssetRef.h"

class Qv_SpawnEffectProjectile : public CB_AnimationSequence_EffectBase {
 public:
  engine::AssetRef<engine::ObjectTemplate> projectileToSpawn;
  CB_HierarchyHelper::Part projectileStartPos = CB_HierarchyHelper::Part::Hand_Right;
  engine::Vector3 projectileStartPosOffset;
  engine::Ref<engine::GameObject> preloadGO;

  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  void PreloadAllAssetsToMemory() override;
  void CleanUpEverythingSpawnedInPreloadPhase() override;
  static constexpr auto Fields() {
    using S = Qv_SpawnEffectProjectile;
    return record::FieldList{CLIENT_FIELD(S, m_seqence), CLIENT_FIELD(S, projectileToSpawn), CLIENT_FIELD(S, projectileStartPos),
                      CLIENT_FIELD(S, projectileStartPosOffset)};
  }
};

class Qv_SpawnDynamicLengthEffect : public CB_AnimationSequence_EffectBase {
 public:
  engine::AssetRef<engine::ObjectTemplate> projectileToSpawn;
  float spawnPositionHeightOffset = 0.5f;
  float spawnStartPointPushFrontMultiplier = 1.0f;
  float spawnEndPointPushBackMultiplier = 1.0f;
  float hitTime = 2.5f;
  float eachFakeHitDuration = 0.33333f;
  float extendLifeTime = 5.0f;
  // The shortest pause between two hits of the train: a duration of 0 or less would never end it.
  static constexpr float kMinHitDuration = 0.01f;

  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  void PreloadAllAssetsToMemory() override {}
  void CleanUpEverythingSpawnedInPreloadPhase() override {}
  static constexpr auto Fields() {
    using S = Qv_SpawnDynamicLengthEffect;
    return record::FieldList{CLIENT_FIELD(S, m_seqence),
                      CLIENT_FIELD(S, projectileToSpawn),
                      CLIENT_FIELD(S, spawnPositionHeightOffset),
                      CLIENT_FIELD(S, spawnStartPointPushFrontMultiplier),
                      CLIENT_FIELD(S, spawnEndPointPushBackMultiplier),
                      CLIENT_FIELD(S, hitTime),
                      CLIENT_FIELD(S, eachFakeHitDuration),
                      CLIENT_FIELD(S, extendLifeTime)};
  }

 private:
  static engine::IEnumerator RunImpl(engine::Ref<Qv_SpawnDynamicLengthEffect> self, CB_DriverPtr driver);
};
