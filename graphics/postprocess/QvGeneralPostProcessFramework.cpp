/*
 * Draws a camera through an intermediate texture and composes the result onto the screen.
 * BeforeCull decides whether this frame is post-processed, makes the main texture, feeds the
 * dynamic resolution and renders the planar reflection; AfterRender adds bloom, makes the optional
 * copy of the picture, calls Compose and gives the textures back. Both run from pipeline callbacks
 * for this object's camera and share `mainRT` and `postProcessThisFrame_`, so they have to come in
 * that order within a frame. The file also builds the meshes used by the composition.
 */
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "graphics/blur/QvCameraPauseBlurRenderer.h"
#include "graphics/postprocess/QvBloomDepthMainRTCopy_CullingManager.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/QvGraphicsUtil.h"
#include "graphics/scene/QvFrameBufferWrapperRTManager.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"
#include "graphics/reflection/Qv_OpenGLESHelper.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

CLIENT_REGISTER_COMPONENT(QvGeneralPostProcessFramework);
CLIENT_REGISTER_COMPONENT(QvPostProcessScreenAlignedPlane);

// On screens narrower than 16:9 the height grows so that the width stays what a 16:9 screen would
// get; then the height is capped at 0.8 of the screen's. For 1600 by 1200 and `rtHeight` 1080 the
// height becomes 1440, the cap cuts it to 960, and the width follows as 1280. A screen without
// area gives {0, 0}.
std::pair<int32_t, int32_t> QvGeneralPostProcessFramework::MainRTSize(int32_t screenWidth, int32_t screenHeight, int32_t rtHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return {0, 0};
  const float a = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  constexpr float kWide = 16.0f / 9.0f;
  int32_t h = rtHeight;
  // Worked in double with a hair of slack, so an exact ratio (4:3 at 1080 gives 1440) is not cut
  // to the integer below by single-precision rounding.
  if (a < kWide)
    h = static_cast<int32_t>(16.0 / 9.0 * static_cast<double>(screenHeight) / static_cast<double>(screenWidth) *
                                 static_cast<double>(rtHeight) + 1e-6);
  h = std::min(h, static_cast<int32_t>(std::floor(0.8 * static_cast<double>(screenHeight))));
  const int32_t w = static_cast<int32_t>(a * static_cast<float>(h));
  return {w, h};
}

void QvGeneralPostProcessFramework::Awake() {
  engine::Ref<QvGeneralPostProcessFramework> self(this);
  // The callback is raised with the camera being drawn, so the handler lets only this object's own
  // camera through, and only while the component is active.
  preCullHandler_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* cam) {
    QvGeneralPostProcessFramework* f = self.Get();
    if (f && f->isActiveAndEnabled() && cam == f->Cam()) f->BeforeCull();
  });
  postRenderHandler_ = engine::RenderPipeline::onPostRender().Add([self](engine::Camera* cam) {
    QvGeneralPostProcessFramework* f = self.Get();
    if (f && f->isActiveAndEnabled() && cam == f->Cam()) f->AfterRender();
  });
}

void QvGeneralPostProcessFramework::OnDestroy() {
  engine::RenderPipeline::onPreCull().Remove(preCullHandler_);
  engine::RenderPipeline::onPostRender().Remove(postRenderHandler_);
  // The camera lets go of the main texture before that texture is released, so it is not left
  // drawing into one that has gone back to the pool.
  if (engine::Camera* cam = Cam(); cam && cam->targetTexture() == mainRT) cam->targetTexture(nullptr);
  ReleaseAllGetTempRT();
  mainRT = nullptr;
}

bool QvGeneralPostProcessFramework::isRelyMainRTRenderingNeeded() const {
  if (!allowRelyMainRTRendering) return false;
  const QvBloomDepthMainRTCopy_CullingManager* culling = QvBloomDepthMainRTCopy_CullingManager::Instance();
  return culling && culling->ReallyNeed_RelyMainRTRendering();
}

QvPostProcessMaterial* QvGeneralPostProcessFramework::PostProcessMaterialScript() const {
  // Looked up on first use and again for as long as the reference is empty, so a material added
  // later is still found.
  if (!_postProcessMaterialScript && gameObject())
    _postProcessMaterialScript = engine::Ref<QvPostProcessMaterial>(gameObject()->GetComponent<QvPostProcessMaterial>());
  return _postProcessMaterialScript.Get();
}

// Null when the material is of another kind; Compose then goes on to its simpler paths.
QvTKPostProcessMaterialControl* QvGeneralPostProcessFramework::MaterialControl() const {
  return dynamic_cast<QvTKPostProcessMaterialControl*>(PostProcessMaterialScript());
}

QvPostProcessScreenMesh* QvGeneralPostProcessFramework::PostProcessScreenMeshScript() {
  if (!_postProcessScreenMeshScript && gameObject()) {
    QvPostProcessScreenMesh* mesh = gameObject()->GetComponent<QvPostProcessScreenMesh>();
    // The displaced plane is the composition's mesh unless the object carries another.
    if (!mesh) mesh = gameObject()->AddComponent<QvPostProcessScreenAlignedPlane>();
    _postProcessScreenMeshScript = engine::Ref<QvPostProcessScreenMesh>(mesh);
  }
  return _postProcessScreenMeshScript.Get();
}

engine::Camera* QvGeneralPostProcessFramework::Cam() { return gameObject() ? gameObject()->GetComponent<engine::Camera>() : nullptr; }

bool QvGeneralPostProcessFramework::shouldTogglePostProcess() const {
  // Multisampling and the one-frame request come before `togglePostProcess`, so switching that off
  // does not stop them.
  if (const Qv_MSAA_Manager* msaa = Qv_MSAA_Manager::Current(); msaa && msaa->MSAAQualitySetting() != QvMSAAQuality::Off)
    return true;
  if (forceThisFramePostProcess) return true;
  if (!togglePostProcess) return false;
  // Without a material there is no composition to add the glow with either.
  QvPostProcessMaterial* material = PostProcessMaterialScript();
  if (const QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance();
      material && bloom && bloom->final_isBloomNeededToOutputWhenFinalBlit())
    return true;
  return material && material->isPostProcessNeeded();
}

// Every texture made here is noted in the list, which is what ReleaseAllGetTempRT gives back;
// callers need not release it themselves. Sides below 5 become 4, so a tiny or zero size still
// asks for a valid texture.
engine::RenderTexture* QvGeneralPostProcessFramework::GetTempRT(int32_t width, int32_t height, int32_t depth,
                                                               engine::RenderTextureFormat format,
                                                               engine::RenderTextureReadWrite readWrite, int32_t antiAliasing,
                                                               engine::RenderTextureMemoryless memoryless) {
  if (width < 5) width = 4;
  if (height < 5) height = 4;
  engine::RenderTexture* rt =
      engine::RenderTexture::GetTemporary(width, height, depth, format, readWrite, antiAliasing, memoryless);
  getTempRTListForReleaseAllAtOnce.push_back(rt);
  return rt;
}

engine::RenderTexture* QvGeneralPostProcessFramework::discardRTContent(engine::RenderTexture* rt) {
  if (rt) rt->DiscardContents(true, true);
  return rt;
}

// The choice goes from the debug float format, if supported, to ARGB32 when forced or on an
// emulator, then to RGB565, and last to the default format.
engine::RenderTextureFormat QvGeneralPostProcessFramework::tryRGB565() {
  using F = engine::RenderTextureFormat;
  if (debugForceMainRTHDR && engine::GraphicsDevice::SupportsRenderTextureFormat(F::RGB111110Float)) return F::RGB111110Float;
  if (useRGBA32RT || Qv_GraphicsSettingForPlayer::isEmulator()) return F::ARGB32;
  // The device is asked once; the optional then holds the answer, a negative one included.
  if (!_isRTSupportRGB565) _isRTSupportRGB565 = engine::GraphicsDevice::SupportsRenderTextureFormat(F::RGB565);
  return *_isRTSupportRGB565 ? F::RGB565 : F::Default;
}

int32_t QvGeneralPostProcessFramework::convertQualitySettingAAToRTAA() {
  const int32_t samples = engine::QualitySettings::antiAliasing();
  // The quality setting says 0 for no antialiasing, while a render texture counts samples and
  // needs at least 1.
  return samples == 0 ? 1 : samples;
}

void QvGeneralPostProcessFramework::ReleaseAllGetTempRT() {
  for (engine::RenderTexture* rt : getTempRTListForReleaseAllAtOnce) engine::RenderTexture::ReleaseTemporary(rt);
  getTempRTListForReleaseAllAtOnce.clear();
}

// Releases only what the list holds and takes it out first, so the release of all textures later
// cannot return the same one twice. Null or an unlisted texture is ignored.
void QvGeneralPostProcessFramework::ReleaseSingleGetTempRT(engine::RenderTexture* rt) {
  auto it = std::find(getTempRTListForReleaseAllAtOnce.begin(), getTempRTListForReleaseAllAtOnce.end(), rt);
  if (it == getTempRTListForReleaseAllAtOnce.end()) return;
  getTempRTListForReleaseAllAtOnce.erase(it);
  engine::RenderTexture::ReleaseTemporary(rt);
}

void QvGeneralPostProcessFramework::BeforeCull() {
  engine::Camera* cam = Cam();
  // The passes' flags follow the renderers that became visible or left since the last frame.
  if (auto* culling = QvBloomDepthMainRTCopy_CullingManager::Instance()) culling->CallRecalculateBloomCullingState();
  // Kept for the whole frame: AfterRender goes by this answer, even if a setting changes while the
  // camera draws.
  postProcessThisFrame_ = shouldTogglePostProcess();
  mainRT = nullptr;
  // Worked out even without post-processing, because the dynamic resolution and the reflection
  // take the size too.
  const auto [w, h] = MainRTSize(engine::Screen::width(), engine::Screen::height(), mainRTHeight);
  QvDynamicResolutionManager* dynamic = QvDynamicResolutionManager::Current();
  if (postProcessThisFrame_) {
    // The emulators whose stencil is safe get a depth with stencil bits; others a plain depth.
    mainRT = GetTempRT(w, h, Qv_OpenGLESHelper::isEmulatorStencilSafe() ? 24 : 16, engine::RenderTextureFormat::ARGB32);
    mainRT->name("mainRT");
    mainRT->wrapMode(engine::TextureWrapMode::Clamp);
    // Texel for pixel only when the texture is the screen's size and nothing scales it.
    const auto one = [](float v) { return std::abs(v - 1.0f) < 1e-5f; };
    // Point filtering keeps pixels exact only at a one-to-one size; with any scaling it would look
    // blocky, hence bilinear otherwise.
    const bool exact = w == engine::Screen::width() && h == engine::Screen::height() && one(mainRTScale) &&
                       (!dynamic || (one(dynamic->XScale()) && one(dynamic->YScale())));
    mainRT->filterMode(exact ? engine::FilterMode::Point : engine::FilterMode::Bilinear);
  }
  if (dynamic) {
    QvDynamicResolutionManager::FrameInputs in;
    in.deltaTime = engine::Time::deltaTime();
    in.isMetal = Qv_GraphicsSettingForPlayer::Device().graphicsDeviceType == "Metal";
    in.postProcessThisFrame = postProcessThisFrame_;
    in.force60Fps = Qv_GraphicsSettingForPlayer::Instance().ShouldForce60Fps();
    in.cameraPosition = cam->transform()->position();
    in.mainRTHeight = h;
    // A running radial blur and a needed bloom pass both cost fill rate: the scale drops for them.
    if (QvTKPostProcessMaterialControl* effects = MaterialControl())
      if (const auto& blur = effects->RadialBlurRunning()) in.radialBlurIntensity = QvTKPostProcessMaterialControl::Strength(*blur);
    if (const QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance()) in.bloomNeeded = bloom->final_isAnyBloomPartNeeded();
    dynamic->KickUpdateValue(in);
  }
  // The floor reflection is taken before the camera draws the floor that shows it.
  if (QvPlanarReflectionRender* planar = QvPlanarReflectionRender::Instance())
    planar->RenderNow(w, h, allRenderTexturesDiscardDepthWhenFinished, postProcessThisFrame_, true, camera2DUIClone.Get(),
                      ZPrePass_DepthOnly_ReplacementShader);
  // Without post-processing `mainRT` is null here, which makes the camera draw straight to the
  // screen.
  cam->targetTexture(mainRT);
  engine::RenderTexture::active(mainRT);
}

// Chooses one of three ways to bring the main texture to `target`: the running effects' material,
// a plain crop under dynamic resolution, or a simple blit. A `compositionMaterial` that is set
// skips the first two and is used as it is.
void QvGeneralPostProcessFramework::Compose(engine::RenderTexture* target) {
  engine::RenderTexture::active(target);
  // Under dynamic resolution the cameras drew into the bottom-left part of the main texture only:
  // that part is what is stretched over the screen.
  const QvDynamicResolutionManager* dynamic = QvDynamicResolutionManager::Current();
  // The running effects' pass (lookups, tint, radial blur) crops the same part itself.
  if (QvTKPostProcessMaterialControl* control = MaterialControl(); !compositionMaterial && control && control->isCompositionNeeded()) {
    QvTKPostProcessMaterialControl::RegisterCompositionShader();
    engine::Material& composition = control->CompositionMaterial();
    // Cropping needs scissor scripts, since it is through them that the cameras draw into a part
    // of the texture; a scale of 0 is left out, as it would stretch a single texel over the
    // screen.
    const bool cropped = dynamic && !dynamic->scissorScripts.empty() && dynamic->XScale() > 0.0f && dynamic->YScale() > 0.0f;
    composition.SetVector("_UVScale", {cropped ? dynamic->XScale() : 1.0f, cropped ? dynamic->YScale() : 1.0f, 0.0f, 0.0f});
    // The plane the waves displace, when they show and the settings allow it; else the plain quad.
    engine::Vector4 planeSize{};
    QvPostProcessScreenMesh* screen = PostProcessScreenMeshScript();
    auto* plane = dynamic_cast<QvPostProcessScreenAlignedPlane*>(screen);
    if (plane && allowFinalBlitUseMxNPlane && control->isScreenMxNPlaneNeeded()) {
      // Called for its effect: it builds the grid, or rebuilds it when outdated, before its size
      // goes to the shader. On the other paths `planeSize` stays zero.
      plane->Mesh();
      planeSize = {static_cast<float>(plane->width), static_cast<float>(plane->height), 0.0f, 0.0f};
    } else if (screen) {
      // The full-screen pass covers the minimum quad's corners.
      screen->MinimumMesh();
    }
    composition.SetVector("_MxNPlaneSize", planeSize);
    engine::Graphics::Blit(mainRT, target, &composition, 0, shouldClearNativeFrameBufferBeforeDraw);
    return;
  }
  // Taken when at least one axis is scaled down. At 0.8 by 0.8 the screen's right edge, u = 1,
  // reads the texture at 0.8, the end of the drawn part.
  if (!compositionMaterial && dynamic && !dynamic->scissorScripts.empty() && (dynamic->XScale() < 1.0f || dynamic->YScale() < 1.0f) && dynamic->XScale() > 0.0f &&
      dynamic->YScale() > 0.0f) {
    engine::Material& crop = DynamicResolutionComposeMaterial();
    crop.SetVector("_UVScale", {dynamic->XScale(), dynamic->YScale(), 0.0f, 0.0f});
    engine::Graphics::Blit(mainRT, target, &crop, 0, shouldClearNativeFrameBufferBeforeDraw);
    return;
  }
  engine::Graphics::Blit(mainRT, target, compositionMaterial ? compositionMaterial.get() : QvGraphicsUtil::internalBlitCopyMat().get(),
                         0, shouldClearNativeFrameBufferBeforeDraw);
}

// Shader and material are function statics, made at the first call and shared by all instances, so
// `_UVScale` has to be set before each blit.
engine::Material& QvGeneralPostProcessFramework::DynamicResolutionComposeMaterial() {
  static const bool registered = [] {
    engine::Graphics::RegisterShader(kDynamicResolutionComposeShader, [](const engine::BlitPass& p) {
      // A pass without a source or material has nothing to sample, so the target is left as it is.
      if (!p.source || !p.material) return;
      const engine::Vector4 s = p.material->GetVector(engine::Material::PropertyToID("_UVScale"));
      const engine::PixelBuffer& src = *p.source;
      engine::Graphics::ForEachTargetPixel(
          p, [&src, s](engine::Color, float u, float v) { return engine::Graphics::Sample(src, u * s.x, v * s.y); });
    });
    return true;
  }();
  (void)registered;
  static engine::Material material = [] {
    engine::Material m;
    m.shaderName(kDynamicResolutionComposeShader);
    return m;
  }();
  return material;
}

void QvGeneralPostProcessFramework::AfterRender() {
  engine::Camera* cam = Cam();
  if (QvPlanarReflectionRender* planar = QvPlanarReflectionRender::Instance()) planar->ReleaseNow();
  if (postProcessThisFrame_ && mainRT) {
    // Only the depth is dropped; the colour is still read by the bloom, the copy and the
    // composition.
    if (allRenderTexturesDiscardDepthWhenFinished) mainRT->DiscardContents(false, true);
    // Pausing takes the half-size path as well, because the pause blur needs a composed texture to
    // work from and not just the screen.
    const bool half = drawPostProcessInHalfResBufferFirst || shouldPauseSelfCameraAfterOnPostRender;
    // The screen is the frame-buffer wrapper while one keeps it multisampled.
    engine::RenderTexture* frameBuffer = QvFrameBufferWrapperRTManager::CurrentFrameBufferRT();
    engine::RenderTexture* target = half ? GetTempRT(mainRT->width() / 2, mainRT->height() / 2) : frameBuffer;
    // The glow of this frame's picture, added by the composition.
    QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance();
    QvPostProcessMaterial* material = PostProcessMaterialScript();
    engine::Material* composition = material ? material->Mat() : nullptr;
    // Without a material no bloom is rendered, as nothing could add it. The keyword is set only
    // when there is a glow to show, and is taken off again after Compose so that it does not stay
    // for the next frame.
    if (bloom && composition) {
      bloom->RenderBloomRT(mainRT, cam);
      if (bloom->glowTexture() && bloom->final_isBloomNeededToOutputWhenFinalBlit()) {
        composition->EnableKeyword("_ScreenBlendBloom");
        composition->SetTexture("_BlurryGlowTex", QvBloomDepthRTRenderer::kGlowTextureKey);
      }
    }
    // The copy of the picture so far, for the objects that draw what lies behind them.
    const bool copyPass = isRelyMainRTRenderingNeeded();
    if (copyPass) {
      mainRTCopy = GetTempRT(static_cast<int32_t>(static_cast<float>(mainRT->width()) * mainRTCopyScale),
                             static_cast<int32_t>(static_cast<float>(mainRT->height()) * mainRTCopyScale), 0,
                             tryRGB565());
      // The reading camera samples this copy while it draws into the main texture or the screen,
      // so the copy has to be finished first.
      QvGraphicsUtil::Blit(mainRT, mainRTCopy, false);
      engine::Shader::SetGlobalTexture(mainRTCopyGlobalTexName, mainRTCopy);
      engine::Shader::EnableKeyword(kMainRTCopyExistKeyword);
      // Drawn into the main texture here, the reading camera's objects go through the composition
      // with the rest. The call also clears `mainRTCopy`, which keeps the second call below from
      // running; with `fastIgnoreDepthRenderLast` only that second one runs, over the composed
      // picture.
      if (!fastIgnoreDepthRenderLast) RenderRelyCameraAndReleaseCopy(mainRT);
    } else {
      engine::Shader::DisableKeyword(kMainRTCopyExistKeyword);
    }
    Compose(target);
    if (copyPass && mainRTCopy) RenderRelyCameraAndReleaseCopy(frameBuffer);
    if (composition) composition->DisableKeyword("_ScreenBlendBloom");
    // Comes after Compose, which may still sample the glow.
    if (bloom) bloom->ReleaseAllBloomRelatedRT();
    cam->targetTexture(nullptr);
    if (shouldPauseSelfCameraAfterOnPostRender) {
      // The hand-over: the frozen frame shows on the screen and goes to the pause blur.
      engine::RenderTexture::active(frameBuffer);
      QvGraphicsUtil::Blit(target, frameBuffer, false);
      // The blur receives `target` while it is still held; the release of all temporary textures
      // below gives it back to the pool.
      if (QvCameraPauseBlurRenderer* r = QvCameraPauseBlurRenderer::instance()) r->CallStartBlurNowFromFrameworkInput(target);
      // A switched-off camera is no longer drawn by the pipeline, so the frozen picture stays
      // until EndPauseAndUnBlurImmdiately_fromCameraPauseBlurRendererOnly switches it on.
      cam->enabled(false);
      is3DRenderingPausing = true;
    } else if (half) {
      // A half-size composition is shown stretched over the screen.
      engine::RenderTexture::active(frameBuffer);
      QvGraphicsUtil::Blit(target, frameBuffer, false);
    }
    // Takes back the main texture and the half-size target too, so the pointers are cleared below
    // and must not be used after this.
    ReleaseAllGetTempRT();
  } else {
    engine::Shader::DisableKeyword(kMainRTCopyExistKeyword);
    cam->targetTexture(nullptr);
  }
  mainRT = nullptr;
  mainRTCopy = nullptr;
  engine::RenderTexture::active(nullptr);
  // The request holds for one frame and is cleared on both paths, even when no main texture was
  // made.
  forceThisFramePostProcess = false;
}

// Draws the reading camera, if there is one, into `target` and then gives up the copy, camera or
// not. The camera's former target is put back, so the redirection lasts for this one drawing.
void QvGeneralPostProcessFramework::RenderRelyCameraAndReleaseCopy(engine::RenderTexture* target) {
  if (engine::Camera* reader = relyMainRTCopyCamera.Get()) {
    engine::RenderTexture* before = reader->targetTexture();
    reader->targetTexture(target);
    engine::RenderPipeline::RenderSwitchedOffCamera(*reader);
    reader->targetTexture(before);
  }
  // The global slot is emptied before the release, so no later shader reads a texture that the
  // pool may have handed to someone else.
  engine::Shader::SetGlobalTexture(mainRTCopyGlobalTexName, nullptr);
  ReleaseSingleGetTempRT(mainRTCopy);
  mainRTCopy = nullptr;
}

void QvGeneralPostProcessFramework::EndPauseAndUnBlurImmdiately_fromCameraPauseBlurRendererOnly() {
  is3DRenderingPausing = false;
  // Cleared before the camera is switched on, or its next drawing would end in the same pause
  // again.
  shouldPauseSelfCameraAfterOnPostRender = false;
  if (engine::Camera* cam = Cam()) cam->enabled(true);
  if (QvCameraPauseBlurRenderer* r = QvCameraPauseBlurRenderer::instance()) r->BeginFadeOutFromFramework();
}

// `width` and `height` count vertices, not cells: 2 by 2 is the smallest plane, with one cell, and
// anything less leaves the mesh empty. Positions run from -1 to 1 on both axes, so a width of 3
// puts its columns at -1, 0 and 1.
void QvPostProcessScreenAlignedPlane::BuildPlane(engine::Mesh& mesh, int32_t width, int32_t height) {
  mesh.Clear();
  if (width < 2 || height < 2) return;
  std::vector<engine::Vector3> vertices;
  vertices.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t row = 0; row < height; ++row)
    for (int32_t col = 0; col < width; ++col)
      vertices.push_back({(static_cast<float>(col) / static_cast<float>(width - 1) - 0.5f) * 2.0f,
                          (static_cast<float>(row) / static_cast<float>(height - 1) - 0.5f) * 2.0f, 0.0f});
  std::vector<int32_t> triangles(static_cast<size_t>(width - 1) * static_cast<size_t>(height - 1) * 6);
  for (int32_t row = 0; row < height - 1; ++row) {
    for (int32_t col = 0; col < width - 1; ++col) {
      const int32_t v = col + row * width;
      // Each cell takes 6 indices and each row has width - 1 cells, hence 6 * width - 6 per row.
      // With a width of 3, the first cell of row 1 starts at index 12.
      const size_t at = static_cast<size_t>(6 * col + (6 * width - 6) * row);
      // Two triangles share the diagonal from the lower left to the upper right, wound the same
      // way as in MinimumMesh. With a width of 3 the first cell is 0, 3, 4 and 0, 4, 1.
      const int32_t cell[6] = {v, v + width, v + width + 1, v, v + width + 1, v + 1};
      std::copy(cell, cell + 6, triangles.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  mesh.SetVertices(vertices);
  mesh.SetTriangles(triangles);
}

void QvPostProcessScreenAlignedPlane::updateMesh(engine::Mesh& mesh) {
  BuildPlane(mesh, width, height);
  // Remembers the size the mesh was built with, as the public size can be changed afterwards.
  previousWidth = width;
  previousHeight = height;
}

// Built at the first call and refilled in place when outdated, so the reference stays valid until
// OnDisable frees the mesh.
const engine::Mesh& QvPostProcessScreenMesh::Mesh() {
  if (!_mesh) {
    _mesh = std::make_unique<engine::Mesh>();
    updateMesh(*_mesh);
  } else if (isMeshOutdated()) {
    updateMesh(*_mesh);
  }
  return *_mesh;
}

// A quad over the full -1..1 range that depends on no size, so once built it is never refreshed.
const engine::Mesh& QvPostProcessScreenMesh::MinimumMesh() {
  if (!_minimumMesh) {
    _minimumMesh = std::make_unique<engine::Mesh>();
    _minimumMesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    _minimumMesh->SetTriangles({0, 1, 2, 0, 2, 3});
  }
  return *_minimumMesh;
}

// Frees both meshes; the next call to either getter builds its mesh again.
void QvPostProcessScreenMesh::OnDisable() {
  _mesh.reset();
  _minimumMesh.reset();
}
