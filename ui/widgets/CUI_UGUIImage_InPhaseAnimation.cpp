/*
 * Runs the base animation with the raw value, then blends the image's colour.
 */
#include "ui/widgets/CUI_UGUIImage_InPhaseAnimation.h"

#include <algorithm>
#include <cmath>

CLIENT_REGISTER_COMPONENT(CUI_UGUIImage_InPhaseAnimation);

void CUI_UGUIImage_InPhaseAnimation::DoAnimation(float v) {
  CUI_InPhaseAnimation::DoAnimation(v);
  // NaN compares false with both bounds, so clamp alone would pass it on into the colour.
  const float c = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  if (engine::Image* i = Image.Get())
    i->color(engine::Color(_color.r + (Color.r - _color.r) * c, _color.g + (Color.g - _color.g) * c,
                           _color.b + (Color.b - _color.b) * c, _color.a + (Color.a - _color.a) * c));
}
