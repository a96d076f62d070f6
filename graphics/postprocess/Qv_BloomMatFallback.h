#pragma once
// A glowing effect's plain look, drawn while the glow pass does not run this frame or the pause
// blur covers the scene.
#include "engine/base/Ref.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/scene/Qv_MaterialFallback.h"

class Qv_BloomMatFallback : public Qv_MaterialFallback {
 public:
  // The glow renderer, looked up once.
  engine::Ref<QvBloomDepthRTRenderer> framework;

 protected:
  bool shouldFallback() override;

 private:
  bool lookedUp_ = false;
};
