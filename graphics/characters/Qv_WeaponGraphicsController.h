#pragma once
// The look of a weapon model, at the root of a weapon template: how much it ignores the light
// probes and vertex lights of the scene, and the weapon-switch effect it can play once.
#include <cstdint>
#include <tuple>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class Qv_WeaponGraphicsController : public engine::MonoBehaviour {
 public:
  float ignoreLightProbePercentage = 0.0f;
  float ignoreVertexLightPercentage = 0.0f;
  bool shouldApplyVertexLight = true;
  bool shouldApplyLightProbe = true;

  // Plays the weapon-switch effect once; counted, as nothing is drawn.
  void PlaySwitchWeaponVfxOnce() { ++switchVfxPlayed; }
  int32_t switchVfxPlayed = 0;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Qv_WeaponGraphicsController, ignoreLightProbePercentage),
                      CLIENT_FIELD(Qv_WeaponGraphicsController, ignoreVertexLightPercentage)};
  }
};
