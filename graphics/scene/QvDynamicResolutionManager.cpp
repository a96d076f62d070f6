/*
 * Computes the horizontal and vertical share of full size at which the cameras draw, and hands it
 * to their scissor masks and to a shader global. KickUpdateValue is the entry for a frame: it
 * keeps the old scales, computes new ones from the frame's inputs, then pushes them out. The
 * time-based factor_, the last camera position and the scales carry over from one call to the
 * next.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/Shader.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

void QvDynamicResolutionManager::SetCustomResolution(float multiplier) {
  _customResolutionMultiplier = std::clamp(multiplier, 0.0f, 1.0f);
}

void QvDynamicResolutionManager::FullDisableResetXYScaleToOne() {
  XScale_ = YScale_ = 1.0f;
  lastFrameXYScale_ = {1.0f, 1.0f};
}

void QvDynamicResolutionManager::Restore() {
  // The square root moves a scale below 1 towards 1, and the 0.01 lets it arrive: 0.2 becomes
  // 0.457, then 0.686.
  XScale_ = std::min(1.0f, std::sqrt(XScale_) + 0.01f);
  YScale_ = std::min(1.0f, std::sqrt(YScale_) + 0.01f);
  reStoreEventTimeRemain = restoreEventTickTime;
  engine::Debug::Log("Restore!");
}

void QvDynamicResolutionManager::KickUpdateValue(const FrameInputs& in) {
  if (in.isMetal || !shouldApplyAutoDynamicResolution) {
    XScale_ = YScale_ = 1.0f;
    lastFrameXYScale_ = {1.0f, 1.0f};
  } else {
    // Kept before the update overwrites the scales. The camera position is stored after it,
    // because the update measures the distance from the old one.
    lastFrameXYScale_ = {XScale_, YScale_};
    UpdateScaleValueNow(in);
    reStoreEventTimeRemain -= in.deltaTime;
    lastCameraPos_ = in.cameraPosition;
    hasLastCameraPos_ = true;
  }
  SetAllCameraToCorrectDynamicResolution();
}

void QvDynamicResolutionManager::UpdateScaleValueNow(const FrameInputs& in) {
  if (in.isMetal || !shouldApplyAutoDynamicResolution || !in.postProcessThisFrame) {
    XScale_ = YScale_ = 1.0f;
    lastFrameXYScale_ = {1.0f, 1.0f};
    return;
  }
  const double dt = in.deltaTime;
  // Falls by 1 a second and recovers by 0.1 a second: from 1 down to about 0.707 takes 0.3 s, the
  // way back 2.9 s.
  factor_ += in.force60Fps ? -1.0 * dt : 0.1 * dt;
  factor_ = std::clamp(factor_, sqrt_50Percent, 1.0);
  float e = static_cast<float>(factor_);
  if (in.radialBlurIntensity) e = e / (*in.radialBlurIntensity * 100.0f + 1.0f);
  if (hasLastCameraPos_ && in.deltaTime > 0.0f) {
    const engine::Vector3 d = in.cameraPosition - lastCameraPos_;
    const float v = d.magnitude() / in.deltaTime;
    // Speeds up to 0.5 units a second cost nothing.
    e = e * std::sqrt(1.0f / (std::max(v - 0.5f, 0.0f) * 0.33f + 1.0f));
  }
  if (shouldReduceResolutionWhenBloomEnable && in.bloomNeeded) e = e * 0.88f;
  const float b = std::max(e, 0.5f);
  float x = std::pow(b, dynamicResolutionSceneXPower);
  float y = std::pow(b, dynamicResolutionSceneYPower);
  auto limit = [this](float s) {
    s *= _customResolutionMultiplier;
    return s < 0.125f ? 0.125f : std::min(s, 1.0f);
  };
  // The product is formed in double so that a value just under a half stays there: 0.35f gives
  // 3.49999994 and so 0.3, where a float product would be 3.5 and give 0.4.
  auto round1 = [](float s) { return static_cast<float>(std::nearbyint(static_cast<double>(s) * 10.0) / 10.0); };
  // One decimal place, halves to even (0.75 → 0.8, 0.25 → 0.2).
  x = round1(limit(x));
  y = round1(limit(y));
  // The lowest scale that keeps the minimum height, 0.72 for 720 of 1000 lines. It is applied
  // after the rounding, so the result need not be a whole tenth; without a known height it is 1,
  // full size.
  const float g =
      in.mainRTHeight > 0
          ? std::clamp(static_cast<float>(minDynamicResolutionHeight) / static_cast<float>(in.mainRTHeight), 0.0f, 1.0f)
          : 1.0f;
  XScale_ = std::max(x, g);
  YScale_ = std::max(y, g);
  afterUpdateScaleValue.Invoke();
}

void QvDynamicResolutionManager::Start() { BuildScissorScripts(); }

void QvDynamicResolutionManager::BuildScissorScripts() {
  if (scissorScripts.size() == cameras.size()) return;
  scissorScripts.clear();
  for (const auto& ref : cameras) {
    engine::Camera* camera = ref.Get();
    QvCameraScissorRectMask* mask = nullptr;
    if (camera && camera->gameObject()) {
      mask = camera->gameObject()->AddComponent<QvCameraScissorRectMask>();
      mask->autoRunOnPreRender = false;
      mask->ReturnDefaultSize_butNowBottomLeftIsAtScissorRectBottomLeftInsteadOfScreenBottomLeft = false;
    }
    // A camera that is gone still gets an (empty) entry; otherwise the counts would never match
    // and each update would rebuild the masks.
    scissorScripts.emplace_back(mask);
  }
}

void QvDynamicResolutionManager::SetAllCameraToCorrectDynamicResolution() {
  BuildScissorScripts();
  for (const auto& ref : scissorScripts) {
    if (QvCameraScissorRectMask* mask = ref.Get()) {
      mask->scissorRect = {0.0f, 0.0f, XScale_, YScale_};
      mask->UpdateScissorRect();
    }
  }
  engine::Shader::SetGlobalVector("_globalDynamicResolutionUVScale",
                                  engine::Vector4{XScale_, YScale_, lastFrameXYScale_.x, lastFrameXYScale_.y});
}
