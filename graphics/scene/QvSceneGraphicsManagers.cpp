#include "graphics/scene/QvSceneGraphicsManagers.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "graphics/scene/QvFrameBufferWrapperRTManager.h"

namespace {
template <class T>
engine::Ref<T>& CurrentOf() {
  static engine::Ref<T> current;
  return current;
}
bool g_render3DUI = true;
void ResetAll() {
  CurrentOf<Qv_CharGraphicsManager>().Reset();
  CurrentOf<Qv_EnviromentGraphicsManager>().Reset();
  CurrentOf<Qv_MSAA_Manager>().Reset();
  CurrentOf<QvDynamicResolutionManager>().Reset();
  CurrentOf<Qv_SceneVisualRoot>().Reset();
  g_render3DUI = true;
}
const engine::ResetRegistry::Registration kReset_QvSceneGraphicsManagers{"QvSceneGraphicsManagers", &ResetAll};
}  // namespace

template <class T>
T* QvSceneSingle<T>::Current() {
  return CurrentOf<T>().Get();
}
template <class T>
void QvSceneSingle<T>::Awake() {
  CurrentOf<T>() = engine::Ref<T>(static_cast<T*>(this));
}
template <class T>
void QvSceneSingle<T>::OnDestroy() {
  if (CurrentOf<T>().Get() == static_cast<T*>(this)) CurrentOf<T>().Reset();
}
template class QvSceneSingle<Qv_CharGraphicsManager>;
template class QvSceneSingle<Qv_EnviromentGraphicsManager>;
template class QvSceneSingle<Qv_MSAA_Manager>;
template class QvSceneSingle<QvDynamicResolutionManager>;
template class QvSceneSingle<Qv_SceneVisualRoot>;

std::vector<Qv_CharGraphicsController*> Qv_CharGraphicsManager::AllCharRenderer() const {
  std::vector<Qv_CharGraphicsController*> out;
  for (int32_t i = 0; i < engine::SceneManager::sceneCount(); ++i)
    for (engine::GameObject* root : engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
      for (auto* c : root->GetComponentsInChildren<Qv_CharGraphicsController>(true)) out.push_back(c);
  return out;
}

Qv_MSAA_Manager::MSAAQuality Qv_MSAA_Manager::MSAAQualitySetting() const {
  if (ShouldForceAtLeast4XMSAA()) return _msaaQuality == MSAAQuality::X8 ? MSAAQuality::X8 : MSAAQuality::X4;
  return _msaaQuality;
}

void Qv_MSAA_Manager::MSAAQualitySetting(MSAAQuality value) {
  if (value == _msaaQuality) return;
  _msaaQuality = value;
  updateMSAA();
}

void Qv_MSAA_Manager::updateMSAA() {
  ++updates;
  // Any choice but Off goes through the main render target.
  const MSAAQuality q = MSAAQualitySetting();
  const int32_t samples = static_cast<int32_t>(q);
  const bool fb = ShouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess || frameBufferMSAARequests > 0;
  if (q == MSAAQuality::Off) {
    renderTextureAntiAliasing = 1;
    frameBufferSamples = 0;
  } else {
    renderTextureAntiAliasing = samples;
    frameBufferSamples = fb ? samples : 0;
  }
  // The screen keeps its samples under post-processing through the frame-buffer wrapper.
  if (QvFrameBufferWrapperRTManager* wrapper = QvFrameBufferWrapperRTManager::Instance()) {
    if (fb)
      wrapper->TurnOn(frameBufferSamples);
    else
      wrapper->TurnOff();
  }
}

void Qv_MSAA_Manager::TurnOnFrameBufferMSAA() {
  ++frameBufferMSAARequests;
  updateMSAA();
}

void Qv_MSAA_Manager::TurnOffFrameBufferMSAA() {
  if (frameBufferMSAARequests > 0) --frameBufferMSAARequests;
  updateMSAA();
}

bool QvCameraCullingMaskManager::shouldMainCameraRender3DUI() { return g_render3DUI; }
void QvCameraCullingMaskManager::shouldMainCameraRender3DUI(bool on) { g_render3DUI = on; }

CLIENT_REGISTER_COMPONENT(Qv_CharGraphicsManager);
CLIENT_REGISTER_COMPONENT(Qv_EnviromentGraphicsManager);
CLIENT_REGISTER_COMPONENT(Qv_MSAA_Manager);
CLIENT_REGISTER_COMPONENT(QvDynamicResolutionManager);
CLIENT_REGISTER_COMPONENT(Qv_SceneVisualRoot);
