/*
 * Puts a replacement shader on one camera or takes it off, depending on a flag applied again on
 * every update. Apply finds the camera through TargetCamera, which prefers the assigned one and
 * falls back to the post-process framework's camera.
 */
#include "graphics/vfx/Qv_RenderWithReplacementShader.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/CameraReplacementShader.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

engine::Camera* Qv_RenderWithReplacementShader::TargetCamera() {
  if (engine::Camera* c = targetCamera.Get()) return c;
  // The main camera is the one the post-process framework draws; asked once while it lives.
  if (!mainCamera_) {
    Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
    QvGeneralPostProcessFramework* framework = post ? post->postprocesFrameworkScript() : nullptr;
    // Stored only when a camera was found, so a scene whose framework is not up yet is asked again
    // on the next call.
    if (engine::Camera* c = framework ? framework->Cam() : nullptr) mainCamera_ = engine::Ref<engine::Camera>(c);
  }
  return mainCamera_.Get();
}

void Qv_RenderWithReplacementShader::Apply(bool on) {
  engine::Camera* camera = TargetCamera();
  if (!camera) return;
  if (on) {
    // An empty tag means every object is drawn with the shader.
    engine::CameraReplacementShader::SetReplacementShader(*camera, ReplacementShader,
                                                          shouldUseSpecificReplaceMentTag ? replacementTag : std::string());
  } else {
    engine::CameraReplacementShader::ResetReplacementShader(*camera);
  }
}

CLIENT_REGISTER_COMPONENT(Qv_RenderWithReplacementShader);
