#pragma once
// Dips the battle's time scale when its particle system starts playing, by chance: a draw of the
// engine's generator above the trigger chance does nothing. The dip waits its delay when positive
// and replaces a running one.
#include "engine/anim/AnimationCurve.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/vfx/Qv_ParticleSystemPlayEvent.h"

class QvTimeScaleCaller : public Qv_ParticleSystemPlayEvent {
 public:
  float unscaledDuration = 0.5f;
  float unscaledFadeOutDuration = 0.2f;
  float targetTimeScale = 0.2f;
  float triggerChance = 1.0f;
  float delay = 0.0f;

  static constexpr auto Fields() {
    using C = QvTimeScaleCaller;
    return record::FieldList{CLIENT_FIELD(C, unscaledDuration),
                             CLIENT_FIELD(C, unscaledFadeOutDuration),
                             CLIENT_FIELD(C, targetTimeScale),
                             CLIENT_FIELD(C, triggerChance),
                             CLIENT_FIELD(C, delay)};
  }

 protected:
  engine::IEnumerator particleSystemStartEventOverrideCoroutine() override;
};
