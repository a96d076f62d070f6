#include "tutorial/QvTutorialEyeHintParticleController.h"

#include <algorithm>

#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvTutorialEyeHintParticleController);

namespace {
engine::Vector3 EyeLerp(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }
}  // namespace

std::array<engine::Vector3, QvTutorialEyeHintParticleController::kCurvePoints> QvTutorialEyeHintParticleController::Curve(
    engine::Vector3 target) {
  const engine::Vector3 p0{0.0f, 0.0f, 0.0f}, p1{target.x, 0.0f, 0.0f};
  std::array<engine::Vector3, kCurvePoints> points{};
  for (int i = 0; i < kCurvePoints; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(kCurvePoints - 1);
    points[i] = EyeLerp(EyeLerp(p0, p1, t), EyeLerp(p1, target, t), t);
  }
  return points;
}

void QvTutorialEyeHintParticleController::StartAnimNow(const QvTutorialBounds& area) { StartCoroutine(Fly(area.center)); }

engine::IEnumerator QvTutorialEyeHintParticleController::Fly(engine::Vector3 target) {
  engine::GameObject* visual = visualGO.Get();
  if (!visual) co_return;
  const auto points = Curve(target);
  visual->transform()->localPosition(points[0]);
  visual->SetActive(true);
  constexpr float kSegment = 0.5f / 10.0f;
  for (int i = 0; i + 1 < kCurvePoints; ++i) {
    const float start = engine::Time::time();
    while (true) {
      visual = visualGO.Get();
      if (!visual) co_return;
      const float t = std::clamp((engine::Time::time() - start) / kSegment, 0.0f, 1.0f);
      visual->transform()->localPosition(EyeLerp(points[i], points[i + 1], t));
      if (t >= 1.0f) break;
      co_yield nullptr;
    }
    visual->transform()->localPosition(points[i + 1]);
  }
  co_yield engine::WaitForSeconds(0.5f);
  if ((visual = visualGO.Get())) visual->SetActive(false);
}
