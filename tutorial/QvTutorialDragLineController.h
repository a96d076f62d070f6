#pragma once
// The drag hint: a line from where a drag starts to where it ends, with a scrolling texture and an
// arrow head at its end, and a finger that keeps showing the drag (appear, touch down, press, drag,
// hold, release) with a burst at each end.
#include <cstdint>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

namespace engine {
class Image;
class LineRenderer;
class ParticleSystem;
}  // namespace engine

class QvTutorialDragLineController : public engine::Cloneable<QvTutorialDragLineController, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Transform> arrowHeadRenderer;
  engine::Ref<engine::Transform> fingerRenderer;
  engine::Ref<engine::ParticleSystem> hitRingPS;
  engine::Ref<engine::ParticleSystem> relaseRingPS;
  engine::Ref<engine::LineRenderer> lineRenderer;
  // The finger's picture, faded in and out with each drag shown.
  engine::Ref<engine::SpriteRenderer> fingerSpriteRenderer;
  int32_t PointCount = 100;
  // Texture repeats scrolled per second.
  float textureOffsetAnimSpeed = 1.0f;
  engine::Vector2 from;
  engine::Vector2 to;
  // Ends are world positions (true) or positions local to the widget (false).
  bool worldSpace = false;

  static constexpr auto Fields() {
    using D = QvTutorialDragLineController;
    return record::FieldList{CLIENT_FIELD(D, arrowHeadRenderer),    CLIENT_FIELD(D, fingerRenderer),
                             CLIENT_FIELD(D, hitRingPS),            CLIENT_FIELD(D, relaseRingPS),
                             CLIENT_FIELD(D, lineRenderer),         CLIENT_FIELD(D, fingerSpriteRenderer),
                             CLIENT_FIELD(D, PointCount),           CLIENT_FIELD(D, textureOffsetAnimSpeed)};
  }

  // Draws the line and starts its animations; a line already running starts over.
  void StartRenderLineNow(engine::Vector2 fromPos, engine::Vector2 toPos, bool inWorldSpace);
  // Moves the ends; a move below a hundred-thousandth leaves everything as it is.
  void UpdatePosition(engine::Vector2 fromPos, engine::Vector2 toPos);

  // Points spaced evenly from one end to the other (z 0); fewer than two gives the two ends.
  static std::vector<engine::Vector3> LinePoints(engine::Vector2 fromPos, engine::Vector2 toPos, int32_t count);

 protected:
  void OnDestroy() override;

 private:
  void RebuildLine();
  void Place(engine::Transform* t, engine::Vector2 at) const;
  void PlaceRings();
  engine::IEnumerator LineTask();
  engine::IEnumerator FingerTask();

  engine::Coroutine lineCor_;
  engine::Coroutine fingerCor_;
};
