#pragma once
// The spark that flies from the screen centre to a highlighted button along a curve, then goes out.
#include <array>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/tutorial/QvTutorialBounds.h"

class QvTutorialEyeHintParticleController
    : public engine::Cloneable<QvTutorialEyeHintParticleController, engine::MonoBehaviour> {
 public:
  static constexpr int kCurvePoints = 10;
  engine::Ref<engine::GameObject> visualGO;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvTutorialEyeHintParticleController, visualGO)}; }

  void StartAnimNow(const QvTutorialBounds& area);
  // The points of the flight to a target: a quadratic curve from the origin through the
  // target's x at the start's height.
  static std::array<engine::Vector3, kCurvePoints> Curve(engine::Vector3 target);

 private:
  engine::IEnumerator Fly(engine::Vector3 target);
};
