/*
 * Swaps the scene's sky material on enable and puts the former one back on disable.
 */
#include "lobby/scene3d/QvEventAirShipOverrideCurrentSceneSkyBoxMat.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvEventAirShipOverrideCurrentSceneSkyBoxMat);

void QvEventAirShipOverrideCurrentSceneSkyBoxMat::OnEnable() {
  // Saved before the swap, or the original would be lost.
  originalSkyBoxMat = engine::RenderSettings::skybox();
  engine::RenderSettings::skybox(targetSkyBoxMat.Get());
}

void QvEventAirShipOverrideCurrentSceneSkyBoxMat::OnDisable() { engine::RenderSettings::skybox(originalSkyBoxMat); }
