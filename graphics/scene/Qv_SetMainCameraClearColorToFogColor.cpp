/*
 * Each late frame writes the current scenery manager's background colour, multiplied by the system
 * tint and the tint circle, into the main camera.
 */
#include "graphics/scene/Qv_SetMainCameraClearColorToFogColor.h"

#include "engine/assets/ComponentRegistry.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

CLIENT_REGISTER_COMPONENT(Qv_SetMainCameraClearColorToFogColor);

void Qv_SetMainCameraClearColorToFogColor::LateUpdate() {
  engine::Camera* camera = mainCamera.Get();
  Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current();
  if (!camera || !envi) return;
  const engine::Color fade = envi->FinalBackgroundColor();
  const engine::Color tint = envi->globalSystemEnviTintColor;
  float k = 1.0f;
  if (envi->globalShouldTintBaseOnTarget2DCircle) {
    const engine::Color m = envi->TintBaseOnTarget2DCircle_MulColor;
    // The weights sum to one, so white leaves k at 1 and a grey of 0.5 halves all four components.
    k = 0.299f * m.r + 0.587f * m.g + 0.114f * m.b;
  }
  camera->backgroundColor({fade.r * tint.r * k, fade.g * tint.g * k, fade.b * tint.b * k, fade.a * tint.a * k});
}
