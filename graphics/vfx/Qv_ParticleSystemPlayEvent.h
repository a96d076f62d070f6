#pragma once
// The base of the effect callers: it notices the moment the particle system on its object starts
// playing and runs the caller's own step task once for that start; later starts are ignored until
// that task has ended. A trigger whose object was switched off while its task ran is armed again
// when the object comes back.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/particles/ParticleSystem.h"

class Qv_ParticleSystemPlayEvent : public engine::MonoBehaviour {
 public:
  bool isEventReadyToTrigger = true;
  // The watched system (the object's own when none is set).
  engine::Ref<engine::ParticleSystem> ps;
  bool previousParticleSystemIsEmitting = false;

 protected:
  // The caller's work for one start.
  virtual engine::IEnumerator particleSystemStartEventOverrideCoroutine() = 0;
  void OnEnable() override;
  void Update() override;

 private:
  engine::IEnumerator particleSystemStartEventCoroutine();
};

// Plays an animator state when the particle system starts.
class QvPlayAnimationWhenParticleStart : public Qv_ParticleSystemPlayEvent {
 public:
  engine::Ref<engine::Animator> targetAnimator;
  std::string StateName;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvPlayAnimationWhenParticleStart, targetAnimator),
                             CLIENT_FIELD(QvPlayAnimationWhenParticleStart, StateName)};
  }

 protected:
  engine::IEnumerator particleSystemStartEventOverrideCoroutine() override;
};
