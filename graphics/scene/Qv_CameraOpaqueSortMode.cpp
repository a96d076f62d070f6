/*
 * Choosing a mode just stores it; the next Update hands it to the main camera if it differs from
 * the mode last applied.
 */
#include "graphics/scene/Qv_CameraOpaqueSortMode.h"

#include "engine/assets/ComponentRegistry.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

void Qv_CameraOpaqueSortMode::SetOpaqueSortMode(int32_t dropDownUIPassValue) {
  // NoDistanceSort is the highest index accepted; anything outside leaves the earlier choice
  // standing.
  if (dropDownUIPassValue < 0 || dropDownUIPassValue > static_cast<int32_t>(engine::OpaqueSortMode::NoDistanceSort)) return;
  m_OpaqueSortMode = static_cast<engine::OpaqueSortMode>(dropDownUIPassValue);
}

engine::Camera* Qv_CameraOpaqueSortMode::MainCam() {
  if (!_mainCam) {
    Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
    QvGeneralPostProcessFramework* framework = post ? post->postprocesFrameworkScript() : nullptr;
    if (engine::Camera* c = framework ? framework->Cam() : nullptr) _mainCam = engine::Ref<engine::Camera>(c);
  }
  return _mainCam.Get();
}

void Qv_CameraOpaqueSortMode::Update() {
  if (m_OpaqueSortMode == current_OpaqueSortMode) return;
  engine::Camera* camera = MainCam();
  // Without a camera the applied mode is not updated, so the change stays pending and is tried
  // again on the next frame.
  if (!camera) return;
  engine::CameraOpaqueSortMode::Set(*camera, m_OpaqueSortMode);
  current_OpaqueSortMode = m_OpaqueSortMode;
}

CLIENT_REGISTER_COMPONENT(Qv_CameraOpaqueSortMode);
