#pragma once
// At the root of a shared effect object: its particle systems and renderers listed under ids, so
// that the step that shows it can change their material, start colour, colour over lifetime and
// lifetime for the skill or character at hand. Requests apply to every entry of their id, in
// order, so two requests of one id both act and lifetime factors compound.
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Gradient.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/particles/ParticleSystem.h"
#include "graphics/vfx/QvMaterialLook.h"

class QvEffectMaterialColorOverrideReceiver : public engine::MonoBehaviour {
 public:
  struct ParticleSystemOverrideReceiver {
    std::string overrideID;
    // Paths from the receiver's object ("." for itself; empty for none), bound when it wakes.
    std::string materialOverrideTargetPS;
    std::string materialOverrideTargetRenderer;
    engine::Ref<engine::ParticleSystem> targetPS;
    engine::Ref<engine::Renderer> targetRenderer;
    static constexpr auto Fields() {
      using R = ParticleSystemOverrideReceiver;
      return record::FieldList{CLIENT_FIELD(R, overrideID), CLIENT_FIELD(R, materialOverrideTargetPS),
                        CLIENT_FIELD(R, materialOverrideTargetRenderer)};
    }
  };
  struct ParticleSystemOverrideRequest {
    std::string overrideID;
    bool shouldOverrideMaterial = false;
    QvMaterialLook overrideMaterial;
    bool shouldOverrideColor = false;
    engine::Color overrideColor = engine::Color::white();
    bool shouldOverrideColorOverLifeTime = false;
    engine::Gradient overrideColorOverLifeTime;
    bool shouldOverrideLifeTimeMultiplier = false;
    float lifeTimeMultiplier = 1.0f;
    static constexpr auto Fields() {
      using R = ParticleSystemOverrideRequest;
      return record::FieldList{CLIENT_FIELD(R, overrideID),
                        CLIENT_FIELD(R, shouldOverrideMaterial),
                        CLIENT_FIELD(R, overrideMaterial),
                        CLIENT_FIELD(R, shouldOverrideColor),
                        CLIENT_FIELD(R, overrideColor),
                        CLIENT_FIELD(R, shouldOverrideColorOverLifeTime),
                        CLIENT_FIELD(R, overrideColorOverLifeTime),
                        CLIENT_FIELD(R, shouldOverrideLifeTimeMultiplier),
                        CLIENT_FIELD(R, lifeTimeMultiplier)};
    }
  };

  std::vector<ParticleSystemOverrideReceiver> allParticleOverridePackages;

  void OverrideNow(const std::vector<ParticleSystemOverrideRequest>& requests);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvEffectMaterialColorOverrideReceiver, allParticleOverridePackages)};
  }

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
};
