/*
 * Each frame one growth value between 0 and 1 drives both the text's height and its scale.
 */
#include "graphics/scene/VT_IntroOpeningDialogTextAspectFitter.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(VT_IntroOpeningDialogTextAspectFitter);

float VT_IntroOpeningDialogTextAspectFitter::GrowthFor(float a) {
  // The first branch keeps the base of the power from going negative.
  return a > 2.0f ? 0.0f : std::pow(std::min(2.0f - a, 1.0f), 1.3f);
}

void VT_IntroOpeningDialogTextAspectFitter::Update() {
  const float h = static_cast<float>(engine::Screen::height());
  engine::Transform* t = transform();
  if (h <= 0.0f || !t) return;
  const float b = GrowthFor(static_cast<float>(engine::Screen::width()) / h);
  engine::Vector3 p = t->localPosition();
  // Set from fixed numbers, not added to the old y, so repeated frames do not drift.
  p.y = -270.0f * b - 390.0f;
  t->localPosition(p);
  t->localScale({1.0f + b, 1.0f + b, 1.0f + b});
}
