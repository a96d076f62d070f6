/*
 * Pushes this component's values into the shared bloom renderer on each update and writes fixed
 * neutral values back when disabled.
 */
#include "graphics/callers/QvBloomParamRemoteController.h"

#include "engine/assets/ComponentRegistry.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"

CLIENT_REGISTER_COMPONENT(QvBloomParamRemoteController);

void QvBloomParamRemoteController::Update() {
  QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance();
  if (!bloom) return;
  bloom->ultCamRealBloomIntensityOffset = realBloomIntensityOffsetFinalValue;
  bloom->ultCamRealBloomSoftnessOffset = realBloomSoftnessOffsetFinalValue;
  // The two factors multiply, so 1.5 and 2 give 3, and a 0 in either one gives 0.
  bloom->ultCamBloomIntensityMultiplierForVFX = finalBloomIntensityMulValue * finalBloomIntensityMulValuePerChar;
  bloom->perSceneBloomUsage = 0.0f;
  bloom->normalCamVFXAffectUsage = 0.0f;
  bloom->shouldCutinForceLDRExtractionIfBloomIsAllowed = true;
}

// Resets the same six fields Update writes; a field added there needs its neutral value here too.
// Earlier values are not remembered.
void QvBloomParamRemoteController::OnDisable() {
  QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance();
  if (!bloom) return;
  bloom->perSceneBloomUsage = 1.0f;
  bloom->normalCamVFXAffectUsage = 1.0f;
  bloom->ultCamBloomIntensityMultiplierForVFX = 1.0f;
  bloom->ultCamRealBloomIntensityOffset = 0.0f;
  bloom->ultCamRealBloomSoftnessOffset = 0.0f;
  bloom->shouldCutinForceLDRExtractionIfBloomIsAllowed = false;
}
