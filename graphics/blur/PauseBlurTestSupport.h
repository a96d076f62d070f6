#pragma once
// For tests: the scene's pause-blur set as the content builds it, a 3D camera with the
// post-process framework, its material control and its manager, and the blur renderer's camera
// drawing after it.
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "graphics/blur/QvCameraPauseBlurRenderer.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

namespace graphics_testing {

struct PauseBlurRig {
  engine::Camera* camera3D = nullptr;
  QvGeneralPostProcessFramework* framework = nullptr;
  engine::Camera* blurCamera = nullptr;
  QvCameraPauseBlurRenderer* renderer = nullptr;

  static PauseBlurRig Make() {
    PauseBlurRig rig;
    engine::GameObject* scene = engine::GameObject::Create("Camera3D");
    rig.camera3D = scene->AddComponent<engine::Camera>();
    rig.camera3D->clearFlags(engine::CameraClearFlags::SolidColor);
    rig.framework = scene->AddComponent<QvGeneralPostProcessFramework>();
    rig.framework->mainRTHeight = 1080;
    scene->AddComponent<QvTKPostProcessMaterialControl>();
    scene->AddComponent<Qv_PostProcessManager>();
    engine::GameObject* blur = engine::GameObject::Create("PauseBlurCamera");
    rig.blurCamera = blur->AddComponent<engine::Camera>();
    rig.blurCamera->depth(1.0f);
    rig.blurCamera->clearFlags(engine::CameraClearFlags::Nothing);
    rig.blurCamera->cullingMask(0);
    rig.renderer = blur->AddComponent<QvCameraPauseBlurRenderer>();
    return rig;
  }
};

}  // namespace graphics_testing

namespace graphics_testing {

// What the game last asked of the blur renderer (the command it acts on after the frame's updates).
inline bool AskedToBlur(const QvCameraPauseBlurRenderer* r) {
  return r->prepareToExecuteCommandInThisFrame == static_cast<int32_t>(QvCameraPauseBlurRenderer::Command::DoBlur);
}
inline bool AskedToRestore(const QvCameraPauseBlurRenderer* r) {
  return r->prepareToExecuteCommandInThisFrame == static_cast<int32_t>(QvCameraPauseBlurRenderer::Command::DoRestore);
}

}  // namespace graphics_testing
