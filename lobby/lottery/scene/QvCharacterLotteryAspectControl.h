#pragma once
// Moves the typing machine's side groups outwards on screens wider than 16:9, so that they keep
// to the screen's edges.
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Transform;
}

class QvCharacterLotteryAspectControl : public engine::MonoBehaviour {
 public:
  float offsetMultiplier = 1.0f;
  engine::Ref<engine::Transform> snapToLeftGroup, snapToRightGroup;

  // World units each group moves outwards at that aspect (width / height): none up to 16:9.
  static float SideOffset(float aspect, float offsetMultiplier);

  void Start() override;
  void Update() override;

 private:
  engine::Vector3 leftOrigin_{}, rightOrigin_{};
};
