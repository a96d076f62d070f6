#include "graphics/reflection/QvPlanarReflectionRender.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

CLIENT_REGISTER_COMPONENT(QvPlanarReflectionRender);

namespace {
using engine::Color;
using engine::Shader;

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
engine::Vector4 V(Color c) { return {c.r, c.g, c.b, c.a}; }
void Keyword(const char* name, bool on) {
  if (on)
    Shader::EnableKeyword(name);
  else
    Shader::DisableKeyword(name);
}
}  // namespace

std::pair<int32_t, int32_t> QvPlanarReflectionRender::BufferSize(int32_t width, int32_t height, bool postProcessing,
                                                                 bool isMetal) const {
  const int32_t screenW = engine::Screen::width();
  const int32_t screenH = engine::Screen::height();
  if (!postProcessing) {
    width = screenW;
    height = screenH;
  }
  const int32_t msaa = isMetal ? 1 : static_cast<int32_t>(planarRTMSAA);
  // A shift past the width of the type would be undefined: keep it to the sizes a buffer can have.
  const int32_t shift = std::clamp(planarReflectionDownSample, 0, 16);
  width >>= shift;
  height >>= shift;
  if (msaa == 1 && screenH > 0) {
    height = std::max(height, minHeightWhenMSAAOff);
    width = std::max(width, static_cast<int32_t>(static_cast<float>(screenW) / static_cast<float>(screenH) *
                                                 static_cast<float>(minHeightWhenMSAAOff)));
  }
  width = std::max(width, minX);
  height = std::max(height, minY);
  if (width < 9) width = 8;
  if (height < 5) height = 4;
  return {width, height};
}

void QvPlanarReflectionRender::RenderNow(int32_t width, int32_t height, bool discardDepth, bool postProcessing) {
  (void)discardDepth;  // the buffer holds no depth a later pass could keep
  const Color background = Mul(planarReflectionCameraClearColor, planarReflectionCameraClearColorExtraTintForEnviTint);
  if (engine::Camera* camera = planarReflectionCamera.Get()) camera->backgroundColor(background);
  if (!shouldRenderPlanarReflection()) {
    Keyword("globalRenderPlanarReflection", false);
    Shader::SetGlobalVector("_globalPlanarReflectionFallbackColor",
                            {background.r * 0.5f, background.g * 0.5f, background.b * 0.5f, background.a * 0.5f});
    return;
  }
  if (isFrameToSkip) {
    isFrameToSkip = false;
    return;
  }
  if (shouldSkipFrameNow && presetAllowSkipFrame) isFrameToSkip = true;

  // A buffer kept for a skipped frame is given back before the new one is taken.
  Release();
  const bool metal = Qv_GraphicsSettingForPlayer::Device().graphicsDeviceType == "Metal";
  const auto [w, h] = BufferSize(width, height, postProcessing, metal);
  planarReflectionBufferRT = engine::RenderTexture::GetTemporary(w, h);
  isUsingTempRT = true;
  if (engine::Camera* camera = planarReflectionCamera.Get()) {
    camera->targetTexture(planarReflectionBufferRT);
    camera->clearFlags(engine::CameraClearFlags::SolidColor);
  }

  const bool fogWasOn = Shader::IsKeywordEnabled("globalFog_ON");
  Keyword("globalFog_ON", false);
  if (planarReflectionUseReplacementShader) {
    Shader::SetGlobalVector("_GlobalPlanarReflectionLightProbeDynamicTintColor", V(planarReflectionLightProbeDynamicTintColor));
    Shader::SetGlobalVector("_GlobalPlanarReflectionHeightFadeColor",
                            V(Mul(planarReflectionHeightFadeColor, planarReflectionCameraClearColorExtraTintForEnviTint)));
    Shader::SetGlobalFloat("_GlobalPlanarReflectionHeightFadeMaxHeightInverse", 1.0f / planarReflectionheightFadeMaxHeight);
    Shader::SetGlobalFloat("_GlobalPlanarReflectionStaticEnviWorldYStretchPowerCoeff", planarReflectionStaticEnviWorldYStretchPowerCoeff);
  }
  if (fogWasOn) Keyword("globalFog_ON", true);

  Shader::SetGlobalVector("_GloabalPlanarReflectionBufferTexture_PixelSize", {1.0f / float(w), 1.0f / float(h), 0.0f, 0.0f});
  Keyword("planarReflectionRefractSurfaceColor", allowRefractSurfaceColor);
  Keyword("globalRenderPlanarReflection", true);
}

void QvPlanarReflectionRender::Release() {
  if (!isUsingTempRT) return;
  if (planarReflectionBufferRT) engine::RenderTexture::ReleaseTemporary(planarReflectionBufferRT);
  if (engine::Camera* camera = planarReflectionCamera.Get()) camera->targetTexture(nullptr);
  planarReflectionBufferRT = nullptr;
  isUsingTempRT = false;
}

void QvPlanarReflectionRender::ReleaseNow() {
  if (isUsingTempRT && !isFrameToSkip) Release();
}

void QvPlanarReflectionRender::ApplyQualityPreset(const QvPlanarReflectionQualityPreset* preset) {
  allowRenderPlanarReflection = preset != nullptr;
  if (!preset) return;
  planarReflectionDownSample = preset->planarReflectionRTDownSample;
  onlyRenderObjectWith_ContributeToPlanarReflectionBufferAlso = preset->planarLimitRenderBySceneLayer;
  planarRTMSAA = preset->planarRTMSAA;
  presetAllowSkipFrame = preset->allowSkipFrame;
  allowRefractSurfaceColor = preset->allowRefractSurfaceColor;
  minHeightWhenMSAAOff = preset->planarReflectionRTMinHeightWhenMSAAOff;
}

void QvPlanarReflectionRender::OnDestroy() {
  Release();
  CSingleton<QvPlanarReflectionRender>::OnDestroy();
}
