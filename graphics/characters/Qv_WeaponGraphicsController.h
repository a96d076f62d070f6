#pragma once
// The look of a weapon model, at the root of a weapon template: the look every lit model has
// (light probes, vertex lights, colours, outline), and the particle burst it plays over its own
// mesh when a unit takes it in hand. One burst at a time: a new one removes the last.
#include <cstdint>
#include <tuple>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "graphics/characters/Qv_AbstractDynamicRendererGraphicsController.h"

class Qv_WeaponGraphicsController : public Qv_AbstractDynamicRendererGraphicsController {
 public:
  // The weapon's mesh (rendererComponent) is also the one the burst is emitted from.
  // Kept with the template; the burst does not read them.
  float thresholdShowWeaponDuration = 0.3f;
  float targetFinishThresholdDistance = 0.6f;
  engine::AssetRef<engine::ObjectTemplate> spawnWeaponParticle;
  // The particle system of the burst placed last, while it is there.
  engine::Ref<engine::ParticleSystem> spawnedParticle;

  // The burst of a weapon just taken in hand (the renderer looked up again when it is gone).
  void PlaySwitchWeaponVfxOnce();
  // Places the burst under the weapon and plays it over the weapon's mesh.
  void spawnParticle();
  // Removes the burst placed last, if any.
  void StopAllSwitchWeaponVfxNow();
  // Finds the weapon's renderer (the first renderer of the model), then the rest of the look.
  void Reset() override;

  void OnDisable() override;

  static constexpr auto Fields() {
    using C = Qv_WeaponGraphicsController;
    return record::Concat(Qv_AbstractDynamicRendererGraphicsController::Fields(),
                          record::FieldList{CLIENT_FIELD(C, thresholdShowWeaponDuration), CLIENT_FIELD(C, targetFinishThresholdDistance),
                                            CLIENT_FIELD(C, spawnWeaponParticle)});
  }

 private:
  bool warnedRenderer_ = false;
};
