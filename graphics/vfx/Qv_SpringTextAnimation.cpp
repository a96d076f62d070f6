#include "graphics/vfx/Qv_SpringTextAnimation.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(Qv_SpringTextAnimation);

void Qv_SpringTextAnimation::StartAnimation(const std::vector<engine::Ref<engine::SpriteRenderer>>& renderers) {
  allTextRendererList = renderers;
  std::vector<engine::Ref<engine::Transform>> characters;
  characters.reserve(renderers.size());
  for (const auto& r : renderers) characters.emplace_back(r ? r->transform() : nullptr);
  Begin(std::move(characters));
}

void Qv_SpringTextAnimation::StartAnimation(const std::vector<engine::Transform*>& characters) {
  allTextRendererList.clear();
  std::vector<engine::Ref<engine::Transform>> refs;
  refs.reserve(characters.size());
  for (engine::Transform* t : characters) refs.emplace_back(t);
  Begin(std::move(refs));
}

void Qv_SpringTextAnimation::Begin(std::vector<engine::Ref<engine::Transform>> characters) {
  // A spring started over a running one puts the old characters back first, so none is left
  // raised or shrunk.
  // The new characters' places are read before that, since they may be the same characters laid
  // out afresh by their owner.
  // A character this spring still holds where it last put it stands at its remembered place.
  std::vector<engine::Vector3> rest(characters.size());
  for (size_t i = 0; i < characters.size(); ++i) {
    engine::Transform* t = characters[i].Get();
    if (!t) continue;
    rest[i] = t->localPosition();
    if (!_running) continue;
    for (size_t j = 0; j < _characters.size() && j < _posed.size(); ++j)
      if (_characters[j].Get() == t && _posed[j] == rest[i]) rest[i] = originalTextGOLocalPos[j];
  }
  StopAllCoroutines();
  if (_running) Settle();
  _characters = std::move(characters);
  originalTextGOLocalPos = std::move(rest);
  for (size_t i = 0; i < _characters.size(); ++i)
    if (engine::Transform* t = _characters[i].Get()) t->localPosition(originalTextGOLocalPos[i]);
  _running = true;
  StartCoroutine(Run());
}

void Qv_SpringTextAnimation::Pose(float t) {
  const size_t n = _characters.size();
  _posed.resize(n);
  const float nf = static_cast<float>(n);
  for (size_t i = 0; i < n; ++i) {
    engine::Transform* tr = _characters[i].Get();
    if (!tr) continue;
    const float back = static_cast<float>(n - 1 - i);
    const float d = timeOffsetBetweenTextChar * back;
    engine::Vector3 p = originalTextGOLocalPos[i];
    // A curve of no length stands at its end.
    const float u = localPosOffsetYCurveDuration > 0.0f ? (t - d) / localPosOffsetYCurveDuration : 1.0f;
    p.y += normalizedLocalPosOffsetYCurve.Evaluate(u) * locaPosOffsetYCurveMultiplier;
    tr->localPosition(p);
    _posed[i] = p;
    const float c = localScaleAnimationCurve.Evaluate(localScaleDuration > 0.0f ? (t - d) / localScaleDuration : 1.0f);
    const float w = std::clamp(back / nf, 0.0f, 1.0f);
    const float s = c + (1.0f - c) * w;
    tr->localScale(engine::Vector3(s, s, 0.0f));
  }
}

void Qv_SpringTextAnimation::Settle() {
  for (size_t i = 0; i < _characters.size(); ++i)
    if (engine::Transform* tr = _characters[i].Get()) {
      tr->localPosition(originalTextGOLocalPos[i]);
      tr->localScale(engine::Vector3(1.0f, 1.0f, 0.0f));
    }
  _running = false;
}

engine::IEnumerator Qv_SpringTextAnimation::Run() {
  float t = 0.0f;
  const float end = Length(_characters.size());
  while (t < end) {
    Pose(t);
    co_yield nullptr;
    t += engine::Time::unscaledDeltaTime();
  }
  Settle();
}
