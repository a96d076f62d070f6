#pragma once
// The ring of light round a highlighted button: a light that circles an ellipse through the
// area's edge midpoints, one point of a hundred each hundredth of a second. A new area reshapes
// the running ring.
#include <array>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/tutorial/QvTutorialBounds.h"

class QvTutorial2DRingHintParticleController
    : public engine::Cloneable<QvTutorial2DRingHintParticleController, engine::MonoBehaviour> {
 public:
  static constexpr int kPointCount = 100;
  // The template of the moving light.
  engine::Ref<engine::GameObject> followerVisualGO;
  std::array<engine::Vector3, kPointCount> allPosInCircle{};
  QvTutorialBounds boundCache;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvTutorial2DRingHintParticleController, followerVisualGO)};
  }

  void SetPointsFromGameObjectBoundXY(const QvTutorialBounds& area);
  void StartNow();
  // The light once it circles.
  engine::GameObject* Follower() const { return follower_.Get(); }

 private:
  engine::IEnumerator Circle();
  engine::Ref<engine::GameObject> follower_;
};
