#pragma once
// A character's live picture: the picture cut into layers (a body, a head), each a sprite renderer
// showing a sprite asset of its own, and slow cycles that move the layers' nodes, so the figure
// breathes and nods where a screen shows it through a render-texture renderer instead of the
// still art.
//
// A motion moves its target by `offset` and stretches its height by `stretch` (a share of the
// height it had on waking), both times sin(2 pi (t / period + phase)), t the seconds since the rig
// woke. A target stretches about its own origin: a node at the figure's feet keeps them in place.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/SpriteRenderer.h"

class ILoadHelper;

class QvLivePictureRig : public engine::MonoBehaviour {
 public:
  struct Layer {
    engine::Ref<engine::SpriteRenderer> renderer;
    std::string spriteId;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Layer, renderer), CLIENT_FIELD(Layer, spriteId)}; }
  };
  struct Motion {
    engine::Ref<engine::Transform> target;
    engine::Vector3 offset;
    float stretch = 0.0f;
    float period = 4.0f;
    float phase = 0.0f;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Motion, target), CLIENT_FIELD(Motion, offset), CLIENT_FIELD(Motion, stretch),
                               CLIENT_FIELD(Motion, period), CLIENT_FIELD(Motion, phase)};
    }
  };

  std::vector<Layer> layers;
  std::vector<Motion> motions;

  static constexpr auto Fields() {
    using R = QvLivePictureRig;
    return record::FieldList{CLIENT_FIELD(R, layers), CLIENT_FIELD(R, motions)};
  }

  // The seconds the cycles have run.
  float time() const { return time_; }
  // Where a motion puts its target at time t, from the target's resting position and scale; a
  // motion without a positive period rests.
  static void Pose(const Motion& motion, float t, const engine::Vector3& restPosition, const engine::Vector3& restScale,
                   engine::Vector3& position, engine::Vector3& scale);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Apply();

  float time_ = 0.0f;
  std::vector<engine::Vector3> restPositions_, restScales_;
  std::vector<std::shared_ptr<ILoadHelper>> loaders_;
};
