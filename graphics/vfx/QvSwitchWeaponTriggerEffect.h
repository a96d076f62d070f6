#pragma once
// A weapon's reveal: each time the component is enabled, the weapon's material uncovers it over
// `thresholdShowWeaponDuration` seconds (its world-space threshold distance grows from 0 to
// `targetFinishThresholdDistance`), then a particle burst is emitted from the weapon's mesh. The
// burst goes when the component is disabled.
#include <tuple>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"

class QvSwitchWeaponTriggerEffect : public engine::MonoBehaviour {
 public:
  float thresholdShowWeaponDuration = 0.3f;
  float targetFinishThresholdDistance = 0.6f;
  engine::Ref<engine::MeshRenderer> WeaponRenderer;
  engine::AssetRef<engine::ObjectTemplate> particleGOToSpawn;
  engine::Ref<engine::ParticleSystem> spawnedParticle;

  static constexpr auto Fields() {
    using W = QvSwitchWeaponTriggerEffect;
    return record::FieldList{CLIENT_FIELD(W, thresholdShowWeaponDuration), CLIENT_FIELD(W, targetFinishThresholdDistance),
                             CLIENT_FIELD(W, WeaponRenderer), CLIENT_FIELD(W, particleGOToSpawn)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::IEnumerator Reveal();
};
