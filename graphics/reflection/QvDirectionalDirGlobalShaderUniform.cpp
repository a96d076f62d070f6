/*
 * Turns the object's facing and colour fields into global shader values after each frame's
 * updates, and zeroes the colours when the component is disabled or destroyed. The globals are
 * shared, so a second instance would overwrite the first.
 */
#include "graphics/reflection/QvDirectionalDirGlobalShaderUniform.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "engine/render/Shader.h"

CLIENT_REGISTER_COMPONENT(QvDirectionalDirGlobalShaderUniform);

// Direction and midpoint data keep their last values; with black light and zero lift alpha they
// have nothing to scale.
void QvDirectionalDirGlobalShaderUniform::CleanUp() {
  engine::Shader::SetGlobalVector("_QvGlobalDirectionalLightColor", {0.0f, 0.0f, 0.0f, 0.0f});
  engine::Shader::SetGlobalVector("_GlobalLightmapMiddleLuminanceLerpColor", {0.0f, 0.0f, 0.0f, 0.0f});
}

void QvDirectionalDirGlobalShaderUniform::LateUpdate() {
  const engine::Vector3 forward = transform()->rotation() * engine::Vector3(0.0f, 0.0f, 1.0f);
  // Negated to point towards the light; w is 0 because this is a direction, not a position.
  engine::Shader::SetGlobalVector("_QvGlobalDirectionalLightDir", {-forward.x, -forward.y, -forward.z, 0.0f});
  engine::Shader::SetGlobalVector("_QvGlobalDirectionalLightColor", {lightColor.r, lightColor.g, lightColor.b, lightColor.a});
  const engine::Color& lift = lightmapMiddleLuminanceLerpColor;
  engine::Shader::SetGlobalVector("_GlobalLightmapMiddleLuminanceLerpColor",
                                  {lift.r, lift.g, lift.b, lift.a * (enablelightmapMiddleLuminanceLerp ? 1.0f : 0.0f)});
  // The range is sent inverted, so it must not be zero: 0.15 gives about 6.67.
  engine::Shader::SetGlobalVector("_GlobalLightmapMiddleLuminanceLerpMidPointData",
                                  {lightmapMiddleLuminanceLerpMidPoint, 1.0f / lightmapMiddleLuminanceLerpMidRange, 0.0f, 0.0f});
}
