#pragma once
// Plays a sword slash on a ribbon: after a pause, over one cycle of `duration` seconds, drives the
// ribbon's window, width and colour and its follower by curves of the cycle's progress, then hides
// the follower and raises OnFinish; repeats while debugLoop is set.
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class QvSplineTester;

class QvSwordEffectAnimator : public engine::MonoBehaviour {
 public:
  engine::Ref<QvSplineTester> target;
  float duration = 0.5f;
  float waitPerCycle = 0.2f;
  engine::AnimationCurve startT;
  engine::AnimationCurve endT;
  engine::Gradient color;
  engine::AnimationCurve widthCurve;
  float width = 0.0f;
  engine::AnimationCurve additionalGOFollowCurve;
  bool debugLoop = true;
  // Raised at the end of every cycle with the animator as sender.
  engine::Event<QvSwordEffectAnimator*> OnFinish;

  static constexpr auto Fields() {
    using A = QvSwordEffectAnimator;
    return record::FieldList{CLIENT_FIELD(A, target),     CLIENT_FIELD(A, duration),   CLIENT_FIELD(A, waitPerCycle),
                             CLIENT_FIELD(A, startT),     CLIENT_FIELD(A, endT),       CLIENT_FIELD(A, color),
                             CLIENT_FIELD(A, widthCurve), CLIENT_FIELD(A, width),      CLIENT_FIELD(A, additionalGOFollowCurve),
                             CLIENT_FIELD(A, debugLoop)};
  }

  void Start() override;
  // Sets the target's colour, window, width and follower parameter for progress p.
  void ApplyProgress(float p);

  static engine::IEnumerator RunCycles(engine::Ref<QvSwordEffectAnimator> self);
  static engine::IEnumerator ProcessOneAnimationCycle(engine::Ref<QvSwordEffectAnimator> self);
};
