#pragma once
// Blends a colour lookup strip into the screen when its particle system starts playing, after its
// delay (waited even when 0); a running lookup blend gives way to it.
#include "engine/anim/AnimationCurve.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/vfx/Qv_ParticleSystemPlayEvent.h"
#include "engine/assets/AssetRef.h"
#include "engine/render/Texture2D.h"

class Qv3DLUTColorCorrectionCaller : public Qv_ParticleSystemPlayEvent {
 public:
  engine::AssetRef<engine::Texture2D> colorCorrection3DLUTTex;
  float duration = 0.5f;
  engine::AnimationCurve normalizedLerpRatioCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
  float delay = 0.0f;

  static constexpr auto Fields() {
    using C = Qv3DLUTColorCorrectionCaller;
    return record::FieldList{CLIENT_FIELD(C, colorCorrection3DLUTTex),
                             CLIENT_FIELD(C, duration),
                             CLIENT_FIELD(C, normalizedLerpRatioCurve),
                             CLIENT_FIELD(C, delay)};
  }

 protected:
  engine::IEnumerator particleSystemStartEventOverrideCoroutine() override;
};
