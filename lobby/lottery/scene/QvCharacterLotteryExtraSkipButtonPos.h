#pragma once
// Keeps the reveal's extra skip button in the screen's top right corner, whatever its aspect.
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class RectTransform;
}

class QvCharacterLotteryExtraSkipButtonPos : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::RectTransform> rectTransform;
  float xAmount = 100.0f;
  float yAmount = 400.0f;

  // The anchored position at that physical aspect, from the current one.
  static engine::Vector2 Fit(float aspect, engine::Vector2 current, float xAmount, float yAmount);
  void FitToScreenTopRight();

  void Awake() override;
  void Update() override;
};
