#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

float CanvasScaler::ScaleFor(float w, float h) const {
  if (mode_ == ScaleMode::ConstantPixelSize || reference_.x <= 0.0f || reference_.y <= 0.0f || w <= 0.0f ||
      h <= 0.0f)
    return constant_ > 0.0f ? constant_ : 1.0f;
  float logW = std::log2(w / reference_.x);
  float logH = std::log2(h / reference_.y);
  return std::pow(2.0f, logW + (logH - logW) * match_);
}

void CanvasScaler::Handle() {
  if (!isActiveAndEnabled()) return;
  if (Canvas* c = GetComponent<Canvas>())
    c->scaleFactor(ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
}

}  // namespace engine

// Templates and scenes carry canvasscalers by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::CanvasScaler, "CanvasScaler");
