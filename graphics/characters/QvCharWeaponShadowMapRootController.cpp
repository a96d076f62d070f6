/*
 * Gives the shadow map renderer the current mode's layer mask and projection choice, then turns
 * the two light joints, anew each frame. A reference that resolves to null skips only its own
 * part.
 */
#include "graphics/characters/QvCharWeaponShadowMapRootController.h"

#include "engine/assets/ComponentRegistry.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

CLIENT_REGISTER_COMPONENT(QvCharWeaponShadowMapRootController);

void QvCharWeaponShadowMapRootController::Apply() {
  // Stays true without a manager or a framework, so Victory then uses the render-texture
  // convention.
  bool postProcessing = true;
  if (Qv_PostProcessManager* manager = Qv_PostProcessManager::Instance())
    if (QvGeneralPostProcessFramework* framework = manager->postprocesFrameworkScript())
      postProcessing = framework->shouldTogglePostProcess();
  // The opposite default: with no MSAA manager, UnitDetail does not use that convention.
  bool msaa = false;
  if (const Qv_MSAA_Manager* msaaManager = Qv_MSAA_Manager::Current()) msaa = msaaManager->FinalAllowFrameBufferMSAA();
  if (QvCharWeaponShadowMapRenderer* renderer = shadowMapRenderer.Get()) {
    if (mode == Mode::UnitDetail) {
      renderer->isShadowMapSamplingDrawCallRenderingToRT = msaa;
      renderer->SetLayerMask(UnitDetailModeLayerMask);
    } else {
      renderer->isShadowMapSamplingDrawCallRenderingToRT = postProcessing;
      renderer->SetLayerMask(VictoryModeLayerMask);
    }
  }
  // Each joint turns about one axis only, so changing one angle leaves the other joint alone.
  if (engine::Transform* up = cameraUpRotationTransform.Get())
    up->localRotation(engine::Quaternion::Euler(lightDowntAngleInDegree, 0.0f, 0.0f));
  if (engine::Transform* turn = cameraYAxisRotationTransform.Get())
    turn->localRotation(engine::Quaternion::Euler(0.0f, lightRotateAngleInDegree, 0.0f));
}
