#include "graphics/postprocess/Qv_PostProcessManager.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "battle/core/CB_Camera.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"

CLIENT_REGISTER_COMPONENT(Qv_PostProcessManager);

namespace {
engine::Ref<Qv_PostProcessManager> g_instance;
const engine::ResetRegistry::Registration kReset_Qv_PostProcessManager{"Qv_PostProcessManager", [] { g_instance.Reset(); }};
}  // namespace

QvTKPostProcessMaterialControl::ShockWave& QvTKPostProcessMaterialControl::TakeShockWaveSlot() {
  while (static_cast<int32_t>(shockWaves_.size()) >= kMaxShockWaves) shockWaves_.pop_front();
  int32_t slot = 0;
  for (; slot < kMaxShockWaves; ++slot) {
    const bool busy = std::any_of(shockWaves_.begin(), shockWaves_.end(), [slot](const ShockWave& w) { return w.slot == slot; });
    if (!busy) break;
  }
  ShockWave wave;
  wave.at = engine::Vector2(0.0f, 0.0f);
  wave.time = 0.0f;
  wave.slot = slot;
  wave.serial = nextSerial_++;
  shockWaves_.push_back(std::move(wave));
  return shockWaves_.back();
}

void QvTKPostProcessMaterialControl::CreateShockWaveUsingDirectNdcPos(const ShockWaveDataSet& data, engine::Vector2 ndc) {
  ShockWave& wave = TakeShockWaveSlot();
  wave.data = data;
  wave.at = ndc;
}

void QvTKPostProcessMaterialControl::CreateShockWave(engine::Vector3 worldPos, const ShockWaveDataSet& data) {
  ShockWave& wave = TakeShockWaveSlot();
  wave.data = data;
  wave.follow = worldPos;
  wave.at = QvConvertWorldPosToNdcPos(worldPos);
}

std::pair<int32_t, QvTKPostProcessMaterialControl::ShockWaveApply> QvTKPostProcessMaterialControl::CreateShockWaveControlledByCaller() {
  ShockWave& wave = TakeShockWaveSlot();
  wave.controlledByCaller = true;
  const uint64_t serial = wave.serial;
  std::weak_ptr<bool> alive = alive_;
  ShockWaveApply apply = [this, alive, serial](engine::Vector3 worldPos, float intensity, float size, float width) {
    if (alive.expired()) return;
    for (ShockWave& w : shockWaves_) {
      if (w.serial != serial) continue;
      w.at = QvConvertWorldPosToNdcPos(worldPos);
      w.directIntensity = intensity;
      w.directSize = size;
      w.directWidth = width;
      return;
    }
  };
  return {wave.slot, std::move(apply)};
}

void QvTKPostProcessMaterialControl::RemoveShockWaveControlledByCaller(int32_t id) {
  shockWaves_.erase(std::remove_if(shockWaves_.begin(), shockWaves_.end(),
                                   [id](const ShockWave& w) { return w.slot == id && w.controlledByCaller; }),
                    shockWaves_.end());
}

void QvTKPostProcessMaterialControl::Create3DLUTCall(std::shared_ptr<const engine::Texture2D> target3DLUTTexture,
                                                     engine::AnimationCurve normalizedLerpCurve, float duration,
                                                     bool stopAllCurrentColorCorrectionAndStartThis) {
  if (specialEffectLookup_ && !stopAllCurrentColorCorrectionAndStartThis) {
    engine::Debug::Log(
        "color correction is still using, caller decided to abort. please wait until previous color correction finish");
    return;
  }
  specialEffectLUT2D_ = target3DLUTTexture;
  currentSpecialEffect3DLUTLerpRatio_ = 0.0f;
  specialEffectLookup_ = SpecialEffectLookup{std::move(target3DLUTTexture), std::move(normalizedLerpCurve), duration, 0.0f};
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
  for (auto& wave : shockWaves_) {
    if (wave.controlledByCaller) continue;
    wave.time += deltaTime;
    // The ring follows its point when the camera moves.
    if (wave.follow) wave.at = QvConvertWorldPosToNdcPos(*wave.follow);
  }
  shockWaves_.erase(std::remove_if(shockWaves_.begin(), shockWaves_.end(),
                                   [](const ShockWave& w) { return !w.controlledByCaller && w.time >= w.data.duration; }),
                    shockWaves_.end());
  if (specialEffectLookup_) {
    // The end is tested before the step, so the last step may read the curve a little past 1.
    SpecialEffectLookup& lookup = *specialEffectLookup_;
    if (lookup.time >= lookup.duration) {
      specialEffectLookup_.reset();
      currentSpecialEffect3DLUTLerpRatio_ = 0.0f;
    } else {
      lookup.time += deltaTime;
      currentSpecialEffect3DLUTLerpRatio_ =
          std::clamp(lookup.normalizedLerpCurve.Evaluate(lookup.duration > 0.0f ? lookup.time / lookup.duration : 1.0f), 0.0f, 1.0f);
    }
  }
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
  if (wave.controlledByCaller) return wave.directIntensity;
  return wave.data.intensity * wave.data.intensityCurve.Evaluate(wave.Progress());
}

float QvTKPostProcessMaterialControl::Strength(const RadialBlur& blur) {
  return blur.data.intensity * blur.data.intensityCurve.Evaluate(blur.Progress());
}

float QvTKPostProcessMaterialControl::Strength(const ColorTint& tint) {
  return tint.data.effectStrength.Evaluate(tint.Progress());
}

engine::Vector2 QvConvertWorldPosToNdcPos(engine::Vector3 worldPos) {
  engine::Camera* camera = nullptr;
  if (CB_Camera* battle = CB_Camera::Instance()) camera = battle->mainCamera.Get();
  if (!camera) {
    if (Qv_PostProcessManager* manager = Qv_PostProcessManager::Instance())
      if (QvGeneralPostProcessFramework* framework = manager->postprocesFrameworkScript()) camera = framework->Cam();
  }
  if (!camera) {
    static bool said = false;
    if (!said) engine::Debug::LogWarning("Post-process effect: no camera to place a world position, the screen's centre is used");
    said = true;
    return engine::Vector2(0.0f, 0.0f);
  }
  // The whole screen, not the part dynamic resolution draws into, so the point matches the picture
  // the composition stretches over the screen.
  const engine::Rect saved = camera->rect();
  camera->rect(engine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
  const engine::Vector3 viewport = camera->WorldToViewportPoint(worldPos);
  camera->rect(saved);
  return engine::Vector2(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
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
