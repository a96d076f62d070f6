#pragma once
// The spring of a floating number's characters: each character rises along a curve and pops in
// scale, the last character first and each earlier one a little later, then all settle back at
// their rest places. Runs in real time, so a paused or sped-up battle springs the same.
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
class Transform;
}

class Qv_SpringTextAnimation : public engine::MonoBehaviour {
 public:
  float localPosOffsetYCurveDuration = 1.0f;
  engine::AnimationCurve normalizedLocalPosOffsetYCurve{{{0.0f, 0.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}};
  float locaPosOffsetYCurveMultiplier = 1.0f;
  // Kept with the template; the fade of a number is its owner's.
  float alphaCurveStartWaitTime = 0.0f;
  float alphaCurveDuration = 0.5f;
  engine::AnimationCurve alphaCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
  float localScaleDuration = 0.5f;
  engine::AnimationCurve localScaleAnimationCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
  float timeOffsetBetweenTextChar = 0.1f;
  std::vector<engine::Vector3> originalTextGOLocalPos;
  std::vector<engine::Ref<engine::SpriteRenderer>> allTextRendererList;

  static constexpr auto Fields() {
    using S = Qv_SpringTextAnimation;
    return record::FieldList{CLIENT_FIELD(S, localPosOffsetYCurveDuration), CLIENT_FIELD(S, normalizedLocalPosOffsetYCurve),
                             CLIENT_FIELD(S, locaPosOffsetYCurveMultiplier), CLIENT_FIELD(S, alphaCurveStartWaitTime),
                             CLIENT_FIELD(S, alphaCurveDuration),            CLIENT_FIELD(S, alphaCurve),
                             CLIENT_FIELD(S, localScaleDuration),            CLIENT_FIELD(S, localScaleAnimationCurve),
                             CLIENT_FIELD(S, timeOffsetBetweenTextChar)};
  }

  // Springs the given glyph renderers from where they stand now.
  void StartAnimation(const std::vector<engine::Ref<engine::SpriteRenderer>>& renderers);
  // The same for characters that are canvas pieces rather than sprite renderers (the screen's
  // floating numbers): only their transforms move.
  void StartAnimation(const std::vector<engine::Transform*>& characters);
  bool Running() const { return _running; }
  // The task's length for n characters.
  float Length(size_t n) const { return localPosOffsetYCurveDuration + timeOffsetBetweenTextChar * static_cast<float>(n); }

 private:
  void Begin(std::vector<engine::Ref<engine::Transform>> characters);
  void Pose(float t);
  void Settle();
  engine::IEnumerator Run();

  std::vector<engine::Ref<engine::Transform>> _characters;
  // Where the spring last put each character.
  std::vector<engine::Vector3> _posed;
  bool _running = false;
};
