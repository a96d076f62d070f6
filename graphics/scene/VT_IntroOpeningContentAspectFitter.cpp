/*
 * Each frame the screen's width over height becomes one scale, set alike on x and y while z stays
 * 1.
 */
#include "graphics/scene/VT_IntroOpeningContentAspectFitter.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(VT_IntroOpeningContentAspectFitter);

float VT_IntroOpeningContentAspectFitter::ScaleFor(float a) {
  // Both branches meet at 1 for 2:1; 16:9 gives 1 / (1 + 0.222) = 0.818.
  return a > 2.0f ? 1.0f : 1.0f / (1.0f + std::min(2.0f - a, 1.0f));
}

void VT_IntroOpeningContentAspectFitter::Update() {
  const float h = static_cast<float>(engine::Screen::height());
  if (h <= 0.0f) return;
  const float k = ScaleFor(static_cast<float>(engine::Screen::width()) / h);
  if (engine::Transform* t = transform()) t->localScale({k, k, 1.0f});
}
