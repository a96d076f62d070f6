#pragma once
// A looping local move and scale of a transform by curves over the loop's normalised time, and a
// steady spin, for floating and pulsing effect pieces. The loop starts where the engine's clock
// stands when the component starts (or, when asked, each time it is enabled).
#include <cstdint>
#include <tuple>

#include "engine/anim/AnimationCurve.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvLocalTransformAnimationLoop : public engine::MonoBehaviour {
 public:
  enum class Space : int32_t { World = 0, Self = 1 };
  float durationPerLoop = 1.0f;
  bool enablePosAnim = true;
  engine::AnimationCurve localPosXOffset = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.0f);
  engine::AnimationCurve localPosYOffset = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.0f);
  engine::AnimationCurve localPosZOffset = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.0f);
  bool enableScaleAnim = false;
  engine::AnimationCurve localScaleXMul = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
  engine::AnimationCurve localScaleYMul = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
  engine::AnimationCurve localScaleZMul = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
  bool enableRotateAnim = false;
  // Degrees a second about each axis.
  engine::Vector3 rotateSpeed;
  Space rotateRelativeTo = Space::Self;
  bool resetStartTimeOnEnable = false;
  bool useUnscaledTime = false;
  engine::Vector3 originalLocalPos;
  engine::Vector3 originalLocalScale{1.0f, 1.0f, 1.0f};
  float startTimeInLoop = 0.0f;

  float TimeSum() const;
  float DeltaTime() const;

  void Start() override;
  void OnEnable() override;
  void Update() override;

  static constexpr auto Fields() {
    using L = QvLocalTransformAnimationLoop;
    return record::FieldList{CLIENT_FIELD(L, durationPerLoop),  CLIENT_FIELD(L, enablePosAnim),
                             CLIENT_FIELD(L, localPosXOffset),  CLIENT_FIELD(L, localPosYOffset),
                             CLIENT_FIELD(L, localPosZOffset),  CLIENT_FIELD(L, enableScaleAnim),
                             CLIENT_FIELD(L, localScaleXMul),   CLIENT_FIELD(L, localScaleYMul),
                             CLIENT_FIELD(L, localScaleZMul),   CLIENT_FIELD(L, enableRotateAnim),
                             CLIENT_FIELD(L, rotateSpeed),      CLIENT_FIELD(L, rotateRelativeTo),
                             CLIENT_FIELD(L, resetStartTimeOnEnable), CLIENT_FIELD(L, useUnscaledTime)};
  }

 private:
  float LoopStart() const;
  bool started_ = false;
};

CLIENT_ENUM(QvLocalTransformAnimationLoop::Space, World, Self);
