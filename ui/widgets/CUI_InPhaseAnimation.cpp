/*
 * Start records the rest pose, and each LateUpdate evaluates the curve at the current phase and
 * writes a pose computed from that record. Nothing builds on the previous frame's result, so
 * errors do not add up.
 */
#include "ui/widgets/CUI_InPhaseAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Time.h"

CLIENT_REGISTER_COMPONENT(CUI_InPhaseAnimation);

float CUI_InPhaseAnimation::Now() const {
  return RealTimeAnimation ? engine::Time::realtimeSinceStartup() : engine::Time::time();
}

void CUI_InPhaseAnimation::Start() {
  if (!Transform) Transform = transform();
  pos = Transform->localPosition();
  scale = Transform->localScale();
  euler = Transform->localEulerAngles();
  if (RtTransform) Arhpos = RtTransform->anchoredPosition();
  started_ = true;
}

void CUI_InPhaseAnimation::OnEnable() {
  if (ResetTimeDeltaOnEnable) _timeDelta = Now();
}

float CUI_InPhaseAnimation::Phase() const {
  // A period of 0 (or a clock without a value) has no phase: hold the start of the curve.
  if (!(Length != 0.0f) || std::isnan(Length)) return 0.0f;
  // With a Length of 0.5, 1.2 s leaves 0.2 and gives phase 0.4. fmod keeps the sign, so -0.1 s
  // gives -0.2.
  const float phase = std::fmod(Now() - TimeOffset - _timeDelta, Length) / Length;
  return std::isnan(phase) ? 0.0f : phase;
}

void CUI_InPhaseAnimation::LateUpdate() {
  // Before Start the recorded pose still holds defaults, which would overwrite the object's own.
  if (!started_ || !Transform) return;
  DoAnimation(Moventment.Evaluate(Phase()));
}

void CUI_InPhaseAnimation::DoAnimation(float v) {
  // clamp would let NaN through, so it is turned into the rest pose first.
  const float c = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  engine::Transform* t = Transform.Get();
  if (!t) return;
  const engine::Vector3 p = PositionOffset;
  if (p.x * p.x + p.y * p.y + p.z * p.z >= 1e-10f) t->localPosition({pos.x + p.x * c, pos.y + p.y * c, pos.z + p.z * c});
  // Scale and rotation move towards absolute targets, unlike the added position: from scale 2 to
  // 1, c = 0.5 gives 1.5.
  t->localScale({scale.x + (ScaleOffset.x - scale.x) * c, scale.y + (ScaleOffset.y - scale.y) * c,
                 scale.z + (ScaleOffset.z - scale.z) * c});
  t->localEulerAngles({euler.x + (EulerAnglesOffset.x - euler.x) * c, euler.y + (EulerAnglesOffset.y - euler.y) * c,
                       euler.z + (EulerAnglesOffset.z - euler.z) * c});
  if (engine::RectTransform* rt = RtTransform.Get())
    rt->anchoredPosition({Arhpos.x + AnchoredPositionOffset.x * c, Arhpos.y + AnchoredPositionOffset.y * c});
}
