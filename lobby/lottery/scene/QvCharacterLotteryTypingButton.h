#pragma once
// One key of the typing machine: a press dips it down and back along a curve.
#include "engine/anim/AnimationCurve.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class QvCharacterLotteryTypingButton : public engine::MonoBehaviour {
 public:
  bool typing = false;
  // Dips the key by displacement times the curve over duration seconds; a key already typing
  // ignores the call.
  void TypeOnce(float duration, const engine::AnimationCurve& curve, float displacement);

 private:
  engine::IEnumerator Type(float duration, engine::AnimationCurve curve, float displacement);
};
