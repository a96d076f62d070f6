/*
 * On a change of the switch, Update writes the multiplier for the screen's density, or 1 when
 * switched off, to the shaders' global.
 */
#include "graphics/scene/Qv_EdgeThicknessPerDeviceAutoAdjustment.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Shader.h"

float Qv_EdgeThicknessPerDeviceAutoAdjustment::MultiplierForDpi(float dpi) {
  // At 96 dpi this is 0.5 × 2 = 1 and at 192 dpi 0.5 × 4 = 2.
  const float b = 0.5f * std::pow(2.0f, dpi / 96.0f);
  return b < 1.0f ? 1.0f : std::min(b, 5.05f);
}

void Qv_EdgeThicknessPerDeviceAutoAdjustment::Update() {
  if (autoAdjustEdgeThickness == previousAutoAdjust) return;
  const float m = autoAdjustEdgeThickness ? MultiplierForDpi(engine::Screen::dpi()) : 1.0f;
  engine::Shader::SetGlobalFloat("_GlobalEdgeThicknessDPIMultiplier", m);
  previousAutoAdjust = autoAdjustEdgeThickness;
}

CLIENT_REGISTER_COMPONENT(Qv_EdgeThicknessPerDeviceAutoAdjustment);
