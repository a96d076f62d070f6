/*
 * Start stores the screen size, and both SetResolution overloads work from that stored size, the
 * index one by calling the scale one. The main picture's two scales go straight to the
 * post-process framework, and a separate component writes the target frame rate on each update.
 */
#include "graphics/settings/Qv_SetResolution.h"

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/settings/QvScreenResolution.h"

CLIENT_REGISTER_COMPONENT(Qv_SetResolution);
CLIENT_REGISTER_COMPONENT(Qv_SetTargetFPS);

namespace {
QvGeneralPostProcessFramework* Framework() {
  Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
  return post ? post->postprocesFrameworkScript() : nullptr;
}
}  // namespace

// Must run before any SetResolution call: until then the stored size is 0 by 0, and so is any
// share of it.
void Qv_SetResolution::Start() {
  originalResolution.width = engine::Screen::width();
  originalResolution.height = engine::Screen::height();
}

// Scaling the stored size keeps repeated calls from compounding: 0.5 twice on 1920x1080 gives
// 960x540 both times. At 0.833 it gives 1599x899.
void Qv_SetResolution::SetResolution(float scaleToOriginal) {
  QvScreenResolution::SetResolution(static_cast<int32_t>(static_cast<float>(originalResolution.width) * scaleToOriginal),
                                    static_cast<int32_t>(static_cast<float>(originalResolution.height) * scaleToOriginal),
                                    engine::Screen::fullScreen());
}

void Qv_SetResolution::SetResolution(int32_t UIInput) {
  switch (UIInput) {
    case 1: SetResolution(0.833f); break;
    case 2: SetResolution(0.666f); break;
    case 3: SetResolution(0.5f); break;
    default: SetResolution(1.0f); break;
  }
}

// Does nothing when the manager or its framework is absent; the value is not kept for later.
void Qv_SetResolution::SetMainRTResolutionIfPostProcess(float scaleToScreenSize) {
  if (QvGeneralPostProcessFramework* f = Framework()) f->mainRTScale = scaleToScreenSize;
}

void Qv_SetResolution::SetMainRTCopy_ResolutionIfPostProcess(float scaleToScreenSize) {
  if (QvGeneralPostProcessFramework* f = Framework()) f->mainRTCopyScale = scaleToScreenSize;
}

// Written again on every update, so a rate set elsewhere lasts only until the next one.
void Qv_SetTargetFPS::Update() { engine::Application::targetFrameRate(targetFrameRate); }
