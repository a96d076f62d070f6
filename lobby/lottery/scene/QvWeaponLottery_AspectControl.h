#pragma once
// Fits the weapon show to the screen's shape: on a screen wider than 16:9 the left and right groups
// move towards the middle and the background grows; on a narrower one the top and bottom groups
// move towards the middle, the camera sees more and the background grows to fill it.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class QvWeaponLottery_AspectControl : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Transform> topLeftGroup, topRightGroup, bottomLeftGroup, bottomRightGroup, background;
  float horizontalOffsetMultipler = 1.0f;
  float verticalOffsetMultipler = 1.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvWeaponLottery_AspectControl, horizontalOffsetMultipler),
                             CLIENT_FIELD(QvWeaponLottery_AspectControl, verticalOffsetMultipler)};
  }
  // Remembered at start.
  float originalOrthographicSizeCamSize = 0.0f;
  engine::Vector3 topLeftStart{}, topRightStart{}, bottomLeftStart{}, bottomRightStart{};
  engine::Vector3 backgroundOriginalScale{1.0f, 1.0f, 1.0f};

  // How far the screen's shape (width / height) is from 16:9: 0 at 16:9, above 0 when wider.
  static float AspectDiff(float aspect) { return aspect / (16.0f / 9.0f) - 1.0f; }

  void Start() override;
  void Update() override;
};
