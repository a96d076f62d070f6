#include "graphics/postprocess/Qv_PostProcessManager.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"

CLIENT_REGISTER_COMPONENT(Qv_PostProcessManager);

namespace {
engine::Ref<Qv_PostProcessManager> g_instance;
const engine::ResetRegistry::Registration kReset_Qv_PostProcessManager{"Qv_PostProcessManager", [] { g_instance.Reset(); }};
}  // namespace

void QvTKPostProcessMaterialControl::CreateShockWaveUsingDirectNdcPos(const ShockWaveDataSet& data, engine::Vector2 ndc) {
  while (static_cast<int32_t>(shockWaves_.size()) >= kMaxShockWaves) shockWaves_.pop_front();
  shockWaves_.push_back(ShockWave{data, ndc, 0.0f});
}

void QvTKPostProcessMaterialControl::CreateRadialBlur(const RadialBlurDataSet& data, engine::Vector3 worldPosition) {
  radialBlur_ = RadialBlur{data, worldPosition, 0.0f};
}

void QvTKPostProcessMaterialControl::CreateColorTintBrightnessVignette(const ColorTintBrightnessVignetteDataSet& data,
                                                                       bool stopRunning) {
  if (colorTint_ && !stopRunning) return;
  colorTint_ = ColorTint{data, data.vignetteCenter, 0.0f};
}

void QvTKPostProcessMaterialControl::Advance(float deltaTime) {
  for (auto& wave : shockWaves_) wave.time += deltaTime;
  shockWaves_.erase(std::remove_if(shockWaves_.begin(), shockWaves_.end(),
                                   [](const ShockWave& w) { return w.time >= w.data.duration; }),
                    shockWaves_.end());
  if (radialBlur_) {
    radialBlur_->time += deltaTime;
    if (radialBlur_->time >= radialBlur_->data.duration) radialBlur_.reset();
  }
  if (colorTint_) {
    colorTint_->time += deltaTime;
    if (colorTint_->time >= colorTint_->data.duration) colorTint_.reset();
  }
}

float QvTKPostProcessMaterialControl::Strength(const ShockWave& wave) {
  return wave.data.intensity * wave.data.intensityCurve.Evaluate(wave.Progress());
}

float QvTKPostProcessMaterialControl::Strength(const RadialBlur& blur) {
  return blur.data.intensity * blur.data.intensityCurve.Evaluate(blur.Progress());
}

float QvTKPostProcessMaterialControl::Strength(const ColorTint& tint) {
  return tint.data.effectStrength.Evaluate(tint.Progress());
}

Qv_PostProcessManager* Qv_PostProcessManager::Instance() { return g_instance.Get(); }

QvGeneralPostProcessFramework* Qv_PostProcessManager::postprocesFrameworkScript() {
  if (!framework_.Get()) {
    QvGeneralPostProcessFramework* found = gameObject() ? gameObject()->GetComponent<QvGeneralPostProcessFramework>() : nullptr;
    if (!found) {
      auto all = engine::GameObject::FindObjectsOfType<QvGeneralPostProcessFramework>();
      if (!all.empty()) found = all.front();
    }
    framework_ = found;
  }
  return framework_.Get();
}

namespace {
template <class T>
T* PostProcessTarget(T* found, const char* name) {
  if (!found) engine::Debug::LogWarning(std::string("Qv_PostProcessManager: no ") + name);
  return found;
}
}  // namespace

void Qv_PostProcessManager::ToggleWholePostProcess(bool shouldTurnOn) {
  if (auto* f = PostProcessTarget(postprocesFrameworkScript(), "QvGeneralPostProcessFramework")) f->togglePostProcess = shouldTurnOn;
}

void Qv_PostProcessManager::ToggleCopyMainRT(bool shouldTurnOn) {
  if (auto* f = PostProcessTarget(postprocesFrameworkScript(), "QvGeneralPostProcessFramework")) f->allowRelyMainRTRendering = shouldTurnOn;
}

void Qv_PostProcessManager::Toggle3DColorCorrection(bool shouldTurnOn) { materialScript.allowColorCorrection = shouldTurnOn; }

void Qv_PostProcessManager::EnableBloom(bool shouldGlowOn) {
  if (auto* b = PostProcessTarget(QvBloomDepthRTRenderer::Instance(), "QvBloomDepthRTRenderer")) b->allowBloomRender = shouldGlowOn;
}

void Qv_PostProcessManager::renderFinalBlitApplyBloom(bool toggleUIPassValue) {
  if (auto* b = PostProcessTarget(QvBloomDepthRTRenderer::Instance(), "QvBloomDepthRTRenderer"))
    b->allowRenderBloomFinalBlitApply = toggleUIPassValue;
}

void Qv_PostProcessManager::SetVertexShockWave(bool toggleUIPassValue) {
  if (auto* f = PostProcessTarget(postprocesFrameworkScript(), "QvGeneralPostProcessFramework"))
    f->allowFinalBlitUseMxNPlane = toggleUIPassValue;
  materialScript.toggleVertexShockWave = toggleUIPassValue;
}

void Qv_PostProcessManager::SetPlanarReflection(bool toggleUIPassValue) {
  if (auto* p = PostProcessTarget(QvPlanarReflectionRender::Instance(), "QvPlanarReflectionRender"))
    p->allowRenderPlanarReflection = toggleUIPassValue;
}

void Qv_PostProcessManager::SetPlanarReflectionBufferRTDownSample(int32_t toggleSliderPassValue) {
  if (auto* p = PostProcessTarget(QvPlanarReflectionRender::Instance(), "QvPlanarReflectionRender"))
    p->planarReflectionDownSample = toggleSliderPassValue;
}

void Qv_PostProcessManager::Awake() { g_instance = engine::Ref<Qv_PostProcessManager>(this); }

void Qv_PostProcessManager::OnDestroy() {
  if (g_instance.Get() == this) g_instance.Reset();
}

void Qv_PostProcessManager::Update() { materialScript.Advance(engine::Time::unscaledDeltaTime()); }
