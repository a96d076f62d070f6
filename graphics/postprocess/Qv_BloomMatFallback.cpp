/*
 * Chooses the plain look from the glow renderer's state and the pause blur.
 */
#include "graphics/postprocess/Qv_BloomMatFallback.h"

#include "engine/assets/ComponentRegistry.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"

CLIENT_REGISTER_COMPONENT(Qv_BloomMatFallback);

bool Qv_BloomMatFallback::shouldFallback() {
  if (!lookedUp_) {
    framework = engine::Ref<QvBloomDepthRTRenderer>(QvBloomDepthRTRenderer::Instance());
    // Set even when no instance was found, so the search is not repeated; without a renderer the
    // answer is false.
    lookedUp_ = true;
  }
  const QvBloomDepthRTRenderer* bloom = framework.Get();
  if (!bloom) return false;
  if (!bloom->final_isAnyBloomObjectRenderingNeeded()) return true;
  return QvCameraPauseBlurManager::isBlurring();
}
