#pragma once
// Keeps the daily login camera's view 16:9 wide: on screens narrower than 16:9 the orthographic
// size grows so that nothing is cut at the sides.
#include <optional>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"

class Qv_DailyLoginCameraAspectReactor : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Camera> targetCamera;
  std::optional<float> originalSize;

 protected:
  void Update() override;
};
