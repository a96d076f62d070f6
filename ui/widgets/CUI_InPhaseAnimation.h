#pragma once
// Loops a small animation of position, anchored position, rotation and scale driven by a curve and
// the clock. The phase comes from the clock, not from when the object appeared, so every instance
// with the same period and time offset moves in step.
#include "engine/assets/ComponentRegistry.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"

class CUI_InPhaseAnimation : public engine::Cloneable<CUI_InPhaseAnimation, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::RectTransform> RtTransform;
  engine::Ref<engine::Transform> Transform;
  bool RealTimeAnimation = false;
  bool ResetTimeDeltaOnEnable = false;
  engine::AnimationCurve Moventment;
  float Length = 0.5f;
  engine::Vector3 PositionOffset;
  engine::Vector3 AnchoredPositionOffset;
  engine::Vector3 EulerAnglesOffset;
  engine::Vector3 ScaleOffset{1, 1, 1};
  float TimeOffset = 0.0f;

  // The phase 0..1 (negative before the clock reaches the offset) at the current clock.
  float Phase() const;

  static constexpr auto Fields() {
    using C = CUI_InPhaseAnimation;
    return record::FieldList{CLIENT_FIELD(C, RtTransform), CLIENT_FIELD(C, Transform), CLIENT_FIELD(C, RealTimeAnimation), CLIENT_FIELD(C, ResetTimeDeltaOnEnable), CLIENT_FIELD(C, Moventment), CLIENT_FIELD(C, Length), CLIENT_FIELD(C, PositionOffset), CLIENT_FIELD(C, AnchoredPositionOffset), CLIENT_FIELD(C, EulerAnglesOffset), CLIENT_FIELD(C, ScaleOffset), CLIENT_FIELD(C, TimeOffset)};
  }

 protected:
  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;
  virtual void DoAnimation(float value);

 private:
  float Now() const;

  engine::Vector3 pos;
  engine::Vector3 scale{1, 1, 1};
  engine::Vector3 euler;
  engine::Vector2 Arhpos;
  float _timeDelta = 0.0f;
  bool started_ = false;
};
