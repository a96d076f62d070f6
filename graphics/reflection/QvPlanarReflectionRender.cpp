/*
 * Draws the mirrored scene into a pooled buffer and publishes it through global shader state.
 * RenderNow takes one of three paths: reflection off, which sets a fallback colour; a skipped
 * frame, which leaves the earlier buffer and globals as they are; or a full render. A full render
 * sizes the buffer with BufferSize, aims three cameras at it, clips them with the plane from
 * CameraSpacePlane and publishes the texture. ReleaseNow has to follow RenderNow, because
 * isFrameToSkip, set by the one, tells the other whether to keep the buffer.
 */
#include "graphics/reflection/QvPlanarReflectionRender.h"

#include "engine/render/CameraProjectionMatrix.h"
#include "graphics/scene/IQvBattleView.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "core/base/CUtility.h"
#include "engine/object/Transform.h"
#include "engine/render/CameraReplacementShader.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "graphics/postprocess/QvCameraSyncView.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "engine/render/Texture2D.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

CLIENT_REGISTER_COMPONENT(QvPlanarReflectionRender);

namespace {
using engine::Color;
using engine::Shader;

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
engine::Vector4 V(Color c) { return {c.r, c.g, c.b, c.a}; }
// The reflection cameras stay switched off, so the frame never draws them on its own (their
// target is the screen between reflections): each is switched on just for its render.
void RenderByHand(engine::Camera& camera) {
  const bool wasEnabled = camera.enabled();
  camera.enabled(true);
  engine::RenderPipeline::RenderCamera(camera);
  camera.enabled(wasEnabled);
}
void Keyword(const char* name, bool on) {
  if (on)
    Shader::EnableKeyword(name);
  else
    Shader::DisableKeyword(name);
}
}  // namespace

// Shifts the size down first, then raises it to the minimums, so a strong down-sample cannot go
// below them. For 1920x1080 with a shift of 2 the result is 480x270; with one sample and a minimum
// height of 360 it becomes 640x360.
std::pair<int32_t, int32_t> QvPlanarReflectionRender::BufferSize(int32_t width, int32_t height, bool postProcessing,
                                                                 bool isMetal) const {
  const int32_t screenW = engine::Screen::width();
  const int32_t screenH = engine::Screen::height();
  if (!postProcessing) {
    width = screenW;
    height = screenH;
  }
  // Metal counts as one sample whatever the setting, so the single-sample minimum height applies
  // there too. RenderNow repeats this choice when it takes the buffer, and the two must agree.
  const int32_t msaa = isMetal ? 1 : static_cast<int32_t>(planarRTMSAA);
  // A shift past the width of the type would be undefined: keep it to the sizes a buffer can have.
  const int32_t shift = std::clamp(planarReflectionDownSample, 0, 16);
  width >>= shift;
  height >>= shift;
  // The screen height is a divisor below, so a zero height skips this step. The minimum width
  // follows from the minimum height and the screen's aspect ratio.
  if (msaa == 1 && screenH > 0) {
    height = std::max(height, minHeightWhenMSAAOff);
    width = std::max(width, static_cast<int32_t>(static_cast<float>(screenW) / static_cast<float>(screenH) *
                                                 static_cast<float>(minHeightWhenMSAAOff)));
  }
  width = std::max(width, minX);
  height = std::max(height, minY);
  // Last floor of 8x4, which also catches sizes shifted down to zero.
  if (width < 9) width = 8;
  if (height < 5) height = 4;
  return {width, height};
}

void QvPlanarReflectionRender::RenderNow(int32_t width, int32_t height, bool discardDepth, bool postProcessing, bool,
                                        engine::Camera*, const std::string&) {
  // The mirror height and clear colour are set before any early return, so they stay current on
  // frames that draw nothing.
  if (QvCameraSyncView* sync = planarWorldYSetting.Get()) sync->flipAlongTargetWorldYHeight = planarReflectionWorldY;
  const Color background = Mul(planarReflectionCameraClearColor, planarReflectionCameraClearColorExtraTintForEnviTint);
  if (engine::Camera* camera = planarReflectionCamera.Get()) camera->backgroundColor(background);
  // With the keyword off, shaders get the clear colour at half strength, alpha included, in place
  // of a texture.
  if (!shouldRenderPlanarReflection()) {
    Keyword("globalRenderPlanarReflection", false);
    Shader::SetGlobalVector("_globalPlanarReflectionFallbackColor",
                            {background.r * 0.5f, background.g * 0.5f, background.b * 0.5f, background.a * 0.5f});
    return;
  }
  // Uses up the flag set by the previous render. The old texture, size and keywords stay
  // published, and with the flag now cleared the following ReleaseNow gives the buffer back. The
  // flag is honoured even if shouldSkipFrameNow has turned false since.
  if (isFrameToSkip) {
    isFrameToSkip = false;
    return;
  }
  // Marks the next frame for reuse before this one is drawn. While the camera is still this
  // alternates: render and keep, reuse and release, render again.
  if (shouldSkipFrameNow && presetAllowSkipFrame) isFrameToSkip = true;

  // A buffer kept for a skipped frame is given back before the new one is taken.
  Release();
  const bool metal = Qv_GraphicsSettingForPlayer::Device().graphicsDeviceType == "Metal";
  const auto [w, h] = BufferSize(width, height, postProcessing, metal);
  // The framework's colour format where it is there; depth with stencil only when asked, and kept
  // in tile memory, since nothing after the reflection reads it.
  engine::RenderTextureFormat format = engine::RenderTextureFormat::Default;
  if (Qv_PostProcessManager* post = Qv_PostProcessManager::Instance())
    if (QvGeneralPostProcessFramework* framework = post->postprocesFrameworkScript()) format = framework->tryRGB565();
  const int32_t msaa = metal ? 1 : static_cast<int32_t>(planarRTMSAA);
  planarReflectionBufferRT = engine::RenderTexture::GetTemporary(w, h, planarReflectionAddStencilBuffer ? 24 : 16, format,
                                                                 engine::RenderTextureReadWrite::Default, msaa,
                                                                 engine::RenderTextureMemoryless::Depth);
  if (planarReflectionBufferRT) planarReflectionBufferRT->name("planarReflectionBufferRT");
  isUsingTempRT = true;
  engine::RenderTexture::active(planarReflectionBufferRT);
  engine::Camera* main = planarReflectionCamera.Get();
  engine::Camera* planarOnly = planarReflectionCamera_directRenderToBuffer_PlanarOnly.Get();
  engine::Camera* reRender = planarReflectionCamera_directRenderToBuffer_PlanarReRender.Get();
  // The targets stay set after the draw; Release is what detaches them.
  for (engine::Camera* camera : {main, planarOnly, reRender})
    if (camera) camera->targetTexture(planarReflectionBufferRT);

  // The fog keyword is global, so its state is remembered and put back after the draws; otherwise
  // the main camera would lose its fog.
  const bool fogWasOn = Shader::IsKeywordEnabled("globalFog_ON");
  Keyword("globalFog_ON", false);
  if (main) {
    // The reset matters as much as the set: a replacement shader given in an earlier frame would
    // otherwise stay on the camera.
    if (planarReflectionUseReplacementShader && !planarReflectionReplacementShader.empty())
      engine::CameraReplacementShader::SetReplacementShader(*main, planarReflectionReplacementShader, "QvPlanarReflectionReplacement");
    else
      engine::CameraReplacementShader::ResetReplacementShader(*main);
  }
  if (planarReflectionUseReplacementShader) {
    Shader::SetGlobalVector("_GlobalPlanarReflectionLightProbeDynamicTintColor", V(planarReflectionLightProbeDynamicTintColor));
    Shader::SetGlobalVector("_GlobalPlanarReflectionHeightFadeColor",
                            V(Mul(planarReflectionHeightFadeColor, planarReflectionCameraClearColorExtraTintForEnviTint)));
    // Sent as an inverse, so the height must not be zero: the default 3 gives about 0.333.
    Shader::SetGlobalFloat("_GlobalPlanarReflectionHeightFadeMaxHeightInverse", 1.0f / planarReflectionheightFadeMaxHeight);
    Shader::SetGlobalFloat("_GlobalPlanarReflectionStaticEnviWorldYStretchPowerCoeff", planarReflectionStaticEnviWorldYStretchPowerCoeff);
  }
  if (main) {
    // Nothing below the floor is mirrored: the three cameras cut at the plane through an oblique
    // projection, made by the battle camera's lens (the reflection copies it), else by the
    // reflection camera's own. The plane's space looks down its negative z; the cameras' looks
    // ahead along positive z.
    reflectionClipPlane = CameraSpacePlane(*main, {0.0f, cameraObliqueMatrixClipWorldY, 0.0f}, {0.0f, 1.0f, 0.0f}, 1.0f);
    // Flipping z converts the plane to the look-ahead convention. The offset w stays, because
    // point and normal flip together and their dot product does not change.
    const engine::Vector4 ahead{reflectionClipPlane.x, reflectionClipPlane.y, -reflectionClipPlane.z, reflectionClipPlane.w};
    const auto battle = IQvBattleView::CurrentCamera();
    const engine::Camera* lens = battle && battle->mainCamera ? battle->mainCamera : main;
    const engine::Matrix4x4 oblique = engine::CameraProjectionMatrix::CalculateObliqueMatrix(*lens, ahead);
    // All three cameras share one projection, so their images line up in the buffer and are cut at
    // the same plane.
    for (engine::Camera* camera : {main, planarOnly, reRender})
      if (camera) engine::CameraProjectionMatrix::Set(*camera, oblique);
    // Applies to the main reflection camera; the other two keep their own layer masks.
    main->cullingMask(onlyRenderObjectWith_ContributeToPlanarReflectionBufferAlso ? limitedBySceneSelection : standardFullReflection);
    main->clearFlags(engine::CameraClearFlags::SolidColor);
    // The canvases are laid out for the main camera's frame, not rebuilt for the mirrored one.
    CUtility::SkipCanvasUpdate();
    // The main camera goes first: its solid-colour clear would wipe whatever the other two had
    // drawn.
    RenderByHand(*main);
    if (planarOnly && planarReflectionAllowDirectAdditionalRender_PlanarOnly) RenderByHand(*planarOnly);
    if (reRender && planarReflectionAllowDirectAdditionalRender_PlanarReRender) RenderByHand(*reRender);
    // Pairs with the skip above, so no early return may come between them.
    CUtility::ResumeCanvasUpdate();
  }
  // Drops depth and keeps colour, which the shaders still have to sample.
  if (discardDepth && planarReflectionBufferRT) planarReflectionBufferRT->DiscardContents(false, true);
  if (fogWasOn) Keyword("globalFog_ON", true);

  // Size of one texel in the buffer's final dimensions: 480x270 gives about (0.00208, 0.0037).
  Shader::SetGlobalVector("_GloabalPlanarReflectionBufferTexture_PixelSize", {1.0f / float(w), 1.0f / float(h), 0.0f, 0.0f});
  Shader::SetGlobalTexture(kBufferTextureName, planarReflectionBufferRT);
  Keyword("planarReflectionRefractSurfaceColor", allowRefractSurfaceColor);
  Keyword("globalRenderPlanarReflection", true);
}

// Reached from RenderNow, ReleaseNow and OnDestroy; the flag makes a repeated call do nothing, so
// a buffer is not returned to the pool twice.
void QvPlanarReflectionRender::Release() {
  if (!isUsingTempRT) return;
  // No material may read the buffer once it is back in the pool.
  if (Shader::GetGlobalTexture(kBufferTextureName) == planarReflectionBufferRT) Shader::SetGlobalTexture(kBufferTextureName, nullptr);
  if (engine::RenderTexture::active() == planarReflectionBufferRT) engine::RenderTexture::active(nullptr);
  if (planarReflectionBufferRT) engine::RenderTexture::ReleaseTemporary(planarReflectionBufferRT);
  // Compares pointers, so a camera that has since been aimed at another target keeps it.
  for (const auto& ref : {planarReflectionCamera, planarReflectionCamera_directRenderToBuffer_PlanarOnly,
                          planarReflectionCamera_directRenderToBuffer_PlanarReRender})
    if (engine::Camera* camera = ref.Get(); camera && camera->targetTexture() == planarReflectionBufferRT) camera->targetTexture(nullptr);
  planarReflectionBufferRT = nullptr;
  isUsingTempRT = false;
}

// Returns the plane as (normal, offset), where dot(normal, p) + offset is zero on the plane and
// positive on the side the normal points to. With a reflecting height of -0.012, an upward normal
// and a point at y 0.01, the plane lies at y 0.022; an unrotated, unscaled camera at y -5 then
// gets (0, 1, 0, -5.022).
engine::Vector4 QvPlanarReflectionRender::CameraSpacePlane(const engine::Camera& cam, engine::Vector3 pos, engine::Vector3 normal,
                                                           float sideSign) const {
  const engine::Transform* t = cam.transform();
  const engine::Vector3 offsetPos = pos + normal * -planarReflectionWorldY;
  // Camera space looks down its negative z.
  engine::Vector3 q = t->InverseTransformPoint(offsetPos);
  // Distances keep the world's scale: undo the camera's own scale.
  const engine::Vector3 sc = t->lossyScale();
  // z is negated here and in the normal below; flipping one without the other would tilt the
  // plane.
  q = {q.x * sc.x, q.y * sc.y, -q.z * sc.z};
  engine::Vector3 n = engine::Quaternion::Inverse(t->rotation()) * normal;
  n.z = -n.z;
  const float length = n.magnitude();
  // A normal too short to normalise becomes zero, which avoids a division by almost nothing.
  n = length > 1e-5f ? n * (1.0f / length) : engine::Vector3();
  const engine::Vector3 sn = n * sideSign;
  return {sn.x, sn.y, sn.z, -engine::Vector3::Dot(q, sn)};
}

// Right after a render that marked the next frame for reuse, the flag is still set and the buffer
// is kept.
void QvPlanarReflectionRender::ReleaseNow() {
  if (isUsingTempRT && !isFrameToSkip) Release();
}

// A preset also sets the allow flag, so moving from a level without one to a level with one turns
// reflection back on. The new values take effect at the next full render.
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

// A buffer kept for reuse may still be held here, so it goes back to the pool before the base
// class tears down.
void QvPlanarReflectionRender::OnDestroy() {
  Release();
  CSingleton<QvPlanarReflectionRender>::OnDestroy();
}
