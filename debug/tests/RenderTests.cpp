/*
 * Components for trying out rendering by hand: pause blur, skyboxes, material switching,
 * off-screen camera targets and rotated texture coordinates. Key presses and on-screen buttons
 * flip flags or call the blur manager. Three of the components hook the pipeline's pre-cull and
 * post-render events: the first hook points their camera at a temporary texture, the second copies
 * the picture out, and the texture pointer is the state they share. The hooks receive a camera and
 * let only their own pass. Hooks and button handlers are removed again on destroy or disable.
 */
#include "debug/tests/RenderTests.h"

#include <cmath>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialResource.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/GUI.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

namespace {
// True only in the frame the key goes down, so holding it doesn't repeat. A name without a control
// counts as not pressed.
bool BlurDebuggerKeyPressed(const char* key) {
  engine::InputControl* control = engine::InputSystem::keyboard().TryGetControl(key);
  return control && control->wasPressedThisFrame();
}
}  // namespace

// ---- pause-blur stress test ----

void QvCameraPauseBlurDebugger::Start_() {
  // A callback in start replaces the blur manager call altogether, for the keys and the timed
  // cases alike. FadeOut_ tests its own callback separately, so setting just one of them mixes
  // that callback with the real manager.
  if (start)
    start();
  else
    QvCameraPauseBlurManager::StartPauseCameraAndBlur(kStartFrames, kStartBudget);
}

void QvCameraPauseBlurDebugger::FadeOut_() {
  if (fadeOut)
    fadeOut();
  else
    QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(kFadeOutSeconds);
}

void QvCameraPauseBlurDebugger::Update() {
  // Several keys can act in one frame, in this order.
  if (BlurDebuggerKeyPressed("rightArrow")) Start_();
  if (BlurDebuggerKeyPressed("leftArrow")) FadeOut_();
  // Fade-out and start follow each other within one frame, with no wait between. The up key
  // finishes on a start, the down key below on a fade-out.
  if (BlurDebuggerKeyPressed("upArrow")) {
    FadeOut_();
    Start_();
  }
  if (BlurDebuggerKeyPressed("downArrow")) {
    Start_();
    FadeOut_();
  }
  // Nothing here stops a case that is already running, so pressing a second letter, or the same
  // one again, interleaves their starts and fade-outs.
  if (BlurDebuggerKeyPressed("a")) StartCoroutine(CaseA());
  if (BlurDebuggerKeyPressed("b")) StartCoroutine(CaseB());
  if (BlurDebuggerKeyPressed("c")) StartCoroutine(CaseC());
}

namespace {
std::shared_ptr<engine::WaitForSeconds> BlurDebuggerWait(float s) { return std::make_shared<engine::WaitForSeconds>(s); }
}  // namespace

// Each wait is a named local before it is yielded.
engine::IEnumerator QvCameraPauseBlurDebugger::CaseA() {
  // Timeline without the optional frames: start at 0 s, fade-out and start at about 0.3 s, another
  // start with no fade-out before it at about 1.2 s, fade-out and start at about 1.5 s. The case
  // ends on a start, so the fade-out has to be asked for afterwards.
  auto shortWait = BlurDebuggerWait(0.3f), longWait = BlurDebuggerWait(0.9f), shortWait2 = BlurDebuggerWait(0.3f);
  Start_();
  co_yield shortWait;
  FadeOut_();
  if (insertOneFrameWait) co_yield nullptr;
  Start_();
  co_yield longWait;
  Start_();
  co_yield shortWait2;
  FadeOut_();
  if (insertOneFrameWait) co_yield nullptr;
  Start_();
}

engine::IEnumerator QvCameraPauseBlurDebugger::CaseB() {
  auto first = BlurDebuggerWait(2.0f), second = BlurDebuggerWait(0.9f);
  Start_();
  co_yield first;
  // Fade-out and restart share a frame throughout this case; insertOneFrameWait is not consulted,
  // unlike in CaseA and CaseC.
  FadeOut_();
  Start_();
  co_yield second;
  FadeOut_();
  Start_();
}

engine::IEnumerator QvCameraPauseBlurDebugger::CaseC() {
  auto wait = BlurDebuggerWait(0.75f);
  Start_();
  co_yield wait;
  FadeOut_();
  // Decides whether the restart falls in the fade-out's own frame or in the next one.
  if (insertOneFrameWait) co_yield nullptr;
  Start_();
}

// ---- clean-lit scene behind the blur ----

void InBattleShow3DIslandDemoCode::OnEnable() {
  // The first manager found is kept in a Ref, so OnDisable undoes the change on the same object
  // without searching again.
  auto managers = engine::GameObject::FindObjectsOfType<QvPerSceneSettingManager>();
  QvPerSceneSettingManager* manager = managers.empty() ? nullptr : managers.front();
  perSceneSettingManager = engine::Ref<QvPerSceneSettingManager>(manager);
  if (!manager) {
    engine::Debug::LogWarning("InBattleShow3DIslandDemoCode: no QvPerSceneSettingManager in the scene");
    return;
  }
  // The old flag is saved before it is overwritten, since OnDisable puts it back. Both fields are
  // set ahead of the single apply call so that it sees them together.
  rememberedSceneFadeout_ = manager->shouldEnableSceneFadeout;
  manager->shouldEnableSceneFadeout = false;
  manager->overrideSceneSetting = cleanLightingSettingSO;
  manager->ApplyPerSceneSettingToScene();
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

void InBattleShow3DIslandDemoCode::OnDisable() {
  QvPerSceneSettingManager* manager = perSceneSettingManager.Get();
  // This also covers an OnEnable that found no manager: it returned before starting the blur, so
  // there is none of its own to fade out.
  if (!manager) return;
  manager->overrideSceneSetting = nullptr;
  manager->shouldEnableSceneFadeout = rememberedSceneFadeout_;
  manager->ApplyPerSceneSettingToScene();
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(1.0f);
}

// ---- sky switcher ----

const char* const examplescene::kLabels[6] = {"1: clear noon sky", "2: evening glow", "3: overcast grey",
                                              "4: starry night",  "5: pale dawn",     "6: storm clouds"};

void examplescene::SetSkybox(int32_t number) {
  // If no material is loaded, the current sky stays. Numbers start at 1, as in the labels.
  if (auto sky = engine::MaterialResource::Load(SkyName(number))) engine::RenderSettings::skybox(std::move(sky));
}

void examplescene::Start() { SetSkybox(3); }

void examplescene::OnEnable() {
  // A zero handle means no handler is registered, so a repeated enable adds no second one. The
  // lambda holds a bare this, which is why OnDisable must remove it and reset the handle. The
  // other components with buttons keep the same rule.
  if (!guiHandler_) guiHandler_ = engine::GUI::AddHandler([this] { OnGUI(); });
}

void examplescene::OnDisable() {
  if (guiHandler_) engine::GUI::RemoveHandler(guiHandler_);
  guiHandler_ = 0;
}

void examplescene::OnGUI() {
  // Rows are 30 high and 40 apart: i = 0 sits at y = 50 and sets sky 1, i = 5 sits at y = 250 and
  // sets sky 6. The bound has to match the length of kLabels.
  for (int32_t i = 0; i < 6; ++i)
    if (engine::GUI::Button(engine::Rect(50, 50.0f + 40.0f * static_cast<float>(i), 300, 30), kLabels[i])) SetSkybox(i + 1);
}

// ---- colour-mask material switch ----

void ColorMaskPerformanceTest::OnEnable() {
  if (!guiHandler_) guiHandler_ = engine::GUI::AddHandler([this] { OnGUI(); });
}

void ColorMaskPerformanceTest::OnDisable() {
  if (guiHandler_) engine::GUI::RemoveHandler(guiHandler_);
  guiHandler_ = 0;
}

void ColorMaskPerformanceTest::OnGUI() {
  if (!engine::GUI::Button(engine::Rect(100, 100, 200, 100), kButtonLabel)) return;
  engine::Debug::Log("switch");
  // The flag flips before the material is picked, so a press that finds it false assigns
  // colorMaskMat and the next one normalMat. With no renderer only the flag changes.
  useColorMaskMat = !useColorMaskMat;
  if (engine::Renderer* r = targetRenderer.Get()) r->sharedMaterial(useColorMaskMat ? colorMaskMat : normalMat);
}

// ---- chain of temporary render textures ----

void BestTempRTPostProcessSolutionTest::Start() {
  // A camera assigned beforehand wins over the one on this object. The hooks below capture a Ref
  // instead of this, so a call that comes after the component is gone finds null and does nothing.
  if (!cam.Get()) cam = engine::Ref<engine::Camera>(gameObject()->GetComponent<engine::Camera>());
  engine::Ref<BestTempRTPostProcessSolutionTest> self(this);
  preCullHandle_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* camera) {
    if (BestTempRTPostProcessSolutionTest* me = self.Get()) me->BeforeCull(camera);
  });
  postRenderHandle_ = engine::RenderPipeline::onPostRender().Add([self](engine::Camera* camera) {
    if (BestTempRTPostProcessSolutionTest* me = self.Get()) me->AfterRender(camera);
  });
}

void BestTempRTPostProcessSolutionTest::OnDestroy() {
  engine::RenderPipeline::onPreCull().Remove(preCullHandle_);
  engine::RenderPipeline::onPostRender().Remove(postRenderHandle_);
  // The camera is detached before the release so that it can't go on drawing into a returned
  // texture. If it has been given another target meanwhile, that one is left alone.
  if (engine::Camera* c = cam.Get(); c && c->targetTexture() == mainRT) c->targetTexture(nullptr);
  engine::RenderTexture::ReleaseTemporary(mainRT);
  mainRT = nullptr;
}

void BestTempRTPostProcessSolutionTest::BeforeCull(engine::Camera* camera) {
  // The enabled state is checked here but not in AfterRender, so a frame that began with a texture
  // is still finished and its texture released.
  if (!camera || camera != cam.Get() || !isActiveAndEnabled()) return;
  // A texture left over from a frame the camera did not finish goes back before a new one is taken.
  engine::RenderTexture::ReleaseTemporary(mainRT);
  mainRT = engine::RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height(), 16,
                                               engine::RenderTextureFormat::Default,
                                               engine::RenderTextureReadWrite::Default, 4);
  mainRT->name("mainRT");
  camera->targetTexture(mainRT);
}

void BestTempRTPostProcessSolutionTest::AfterRender(engine::Camera* camera) {
  if (!camera || camera != cam.Get() || !mainRT) return;
  blitsLastFrame_ = 0;
  engine::RenderTexture* source = mainRT;
  // Ownership passes from the member to source, so neither OnDestroy nor the next BeforeCull can
  // release this texture a second time.
  mainRT = nullptr;
  // A round copies source to tempA to tempB and releases each input right after its copy, so at
  // most two textures of the chain are held at once and one, source, is left over. With
  // loopIteration 3 that makes 6 copies plus the final one to the screen, and blitsLastFrame_ ends
  // at 7. With 0, mainRT goes straight to the screen.
  for (int32_t i = 0; i < loopIteration; ++i) {
    engine::RenderTexture* tempA = engine::RenderTexture::GetTemporary(source->width(), source->height());
    tempA->name("tempA");
    Blit(source, tempA);
    engine::RenderTexture::ReleaseTemporary(source);
    engine::RenderTexture* tempB = engine::RenderTexture::GetTemporary(tempA->width(), tempA->height());
    tempB->name("tempB");
    Blit(tempA, tempB);
    engine::RenderTexture::ReleaseTemporary(tempA);
    source = tempB;
  }
  // The custom path in Blit leaves the camera pointing at the last texture it wrote, so the target
  // is cleared before that texture is released below.
  camera->targetTexture(nullptr);
  Blit(source, nullptr);
  engine::RenderTexture::ReleaseTemporary(source);
}

void BestTempRTPostProcessSolutionTest::Blit(engine::RenderTexture* source, engine::RenderTexture* target) {
  // The material is built on the first copy and then kept, so a later change of blitShader has no
  // effect on it.
  if (!blitMaterial_) {
    blitMaterial_ = std::make_shared<engine::Material>("BlitMaterial (hidden)");
    blitMaterial_->shaderName(blitShader);
  }
  ++blitsLastFrame_;
  if (!useCustomBlitMethod) {
    engine::Graphics::Blit(source, target, blitMaterial_.get(), 0);
    return;
  }
  // The corrected copy: the destination is the camera's target and the active one while the quad
  // over the whole target is drawn.
  if (engine::Camera* c = cam.Get()) c->targetTexture(target);
  engine::RenderTexture::active(target);
  // A null target stands for the screen, whose buffer then takes both the fill and the draw.
  engine::PixelBuffer& out = target ? target->buffer() : engine::ScreenBuffer::Get();
  if (insertClearInCustomBlitMethod && engine::RenderPipeline::drawingPixels())
    out.Fill(engine::Color32::From(engine::Color(0.0f, 1.0f, 0.0f, 1.0f)));
  engine::Graphics::Blit(source ? &source->buffer() : nullptr, out, blitMaterial_.get(), 0);
  engine::RenderTexture::active(nullptr);
}

// ---- minimal load and store actions ----

engine::RenderTextureFormat RenderLogicMinimumLoadStoreActionTest::getSafeRGB565() {
  // RGB565 has no alpha channel and not every device can render to it, hence the fallback.
  return engine::GraphicsDevice::SupportsRenderTextureFormat(engine::RenderTextureFormat::RGB565)
             ? engine::RenderTextureFormat::RGB565
             : engine::RenderTextureFormat::Default;
}

void RenderLogicMinimumLoadStoreActionTest::OnEnable() {
  if (!guiHandler_) guiHandler_ = engine::GUI::AddHandler([this] { OnGUI(); });
}

void RenderLogicMinimumLoadStoreActionTest::OnDisable() {
  if (guiHandler_) engine::GUI::RemoveHandler(guiHandler_);
  guiHandler_ = 0;
}

void RenderLogicMinimumLoadStoreActionTest::Start() {
  cam_ = engine::Ref<engine::Camera>(gameObject()->GetComponent<engine::Camera>());
  engine::Ref<RenderLogicMinimumLoadStoreActionTest> self(this);
  preCullHandle_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* camera) {
    if (RenderLogicMinimumLoadStoreActionTest* me = self.Get()) me->BeforeRender(camera);
  });
  postRenderHandle_ = engine::RenderPipeline::onPostRender().Add([self](engine::Camera* camera) {
    if (RenderLogicMinimumLoadStoreActionTest* me = self.Get()) me->AfterRender(camera);
  });
}

void RenderLogicMinimumLoadStoreActionTest::OnDestroy() {
  engine::RenderPipeline::onPreCull().Remove(preCullHandle_);
  engine::RenderPipeline::onPostRender().Remove(postRenderHandle_);
  if (engine::Camera* c = cam_.Get(); c && c->targetTexture() == myRenderTexture) c->targetTexture(nullptr);
  engine::RenderTexture::ReleaseTemporary(myRenderTexture);
  myRenderTexture = nullptr;
}

engine::RenderTargetSetup RenderLogicMinimumLoadStoreActionTest::Setup(engine::RenderBuffer color,
                                                                       engine::RenderBuffer depth) const {
  engine::RenderTargetSetup setup;
  setup.color = color;
  setup.depth = depth;
  // DontCare on load leaves the old contents undefined, so whoever draws with this setup has to
  // cover or clear the target first. Colour is stored because the picture is needed after the
  // pass; depth is not.
  setup.colorLoad = engine::RenderBufferLoadAction::DontCare;
  setup.colorStore = engine::RenderBufferStoreAction::Store;
  setup.depthLoad = engine::RenderBufferLoadAction::DontCare;
  setup.depthStore = engine::RenderBufferStoreAction::DontCare;
  setup.mipLevel = 0;
  setup.face = engine::CubemapFace::Unknown;
  return setup;
}

void RenderLogicMinimumLoadStoreActionTest::BeforeRender(engine::Camera* camera) {
  if (!camera || camera != cam_.Get() || !enableRenderLogic || !isActiveAndEnabled()) return;
  // The buffers the camera would have drawn into: a texture it was given (a console tab's picture),
  // else the active ones, the screen's.
  engine::RenderTexture* own = camera->targetTexture();
  screenColor_ = own ? engine::RenderBuffer::ColorOf(own) : engine::RenderTarget::activeColorBuffer();
  screenDepth_ = own ? engine::RenderBuffer::DepthOf(own) : engine::RenderTarget::activeDepthBuffer();
  // A texture left over from a frame the camera did not finish goes back before a new one is taken.
  engine::RenderTexture::ReleaseTemporary(myRenderTexture);
  // The four samples are memoryless: they exist only while the pass is drawn and can't be loaded
  // back later. What the copy in AfterRender reads is the resolved colour.
  myRenderTexture = engine::RenderTexture::GetTemporary(kWidth, kHeight, 24, getSafeRGB565(),
                                                        engine::RenderTextureReadWrite::Default, 4,
                                                        engine::RenderTextureMemoryless::MSAA);
  const auto color = engine::RenderBuffer::ColorOf(myRenderTexture);
  const auto depth = engine::RenderBuffer::DepthOf(myRenderTexture);
  engine::RenderTarget::SetCameraTargetBuffers(*camera, color, depth);
  engine::RenderTarget::Set(Setup(color, depth));
  // The texture starts with undefined colour, so the camera has to clear it before drawing.
  camera->clearFlags(engine::CameraClearFlags::SolidColor);
}

void RenderLogicMinimumLoadStoreActionTest::AfterRender(engine::Camera* camera) {
  // A texture taken before the draw is always given back, even when the logic was switched off
  // in between: the camera must not keep drawing into a released texture.
  if (!camera || camera != cam_.Get() || !myRenderTexture) return;
  // The arguments stand for colour, then depth. Colour is kept because the copy below reads it;
  // depth has no further use.
  myRenderTexture->DiscardContents(false, true);
  engine::RenderTarget::SetCameraTargetBuffers(*camera, screenColor_, screenDepth_);
  if (useSetRenderTargetMethod)
    engine::RenderTarget::Set(Setup(screenColor_, screenDepth_));
  else
    engine::RenderTexture::active(nullptr);
  if (shouldClearEngineScreenbackBufferBeforeDraw) engine::GL::Clear(true, true, engine::Color(0, 0, 0, 0));
  // The destination is whatever the branch above left active, so picking the target, the optional
  // clear and this copy must stay in that order. The release comes last because the copy still
  // reads the texture.
  engine::Graphics::Blit(myRenderTexture, engine::RenderTexture::active());
  engine::RenderTexture::ReleaseTemporary(myRenderTexture);
  myRenderTexture = nullptr;
}

void RenderLogicMinimumLoadStoreActionTest::OnGUI() {
  if (engine::GUI::Button(engine::Rect(100, 100, 600, 50),
                          enableRenderLogic ? "now running renderlogic" : "now running nothing"))
    enableRenderLogic = !enableRenderLogic;
  // While the logic is off the two sub-switches are hidden but keep their values.
  if (!enableRenderLogic) return;
  if (engine::GUI::Button(engine::Rect(200, 200, 550, 30),
                          useSetRenderTargetMethod ? "now running Graphics.setRT()" : "now running RT.active=null"))
    useSetRenderTargetMethod = !useSetRenderTargetMethod;
  if (engine::GUI::Button(engine::Rect(200, 300, 550, 30),
                          shouldClearEngineScreenbackBufferBeforeDraw ? "now calling GL.clear" : "now NOT calling GL.clear"))
    shouldClearEngineScreenbackBufferBeforeDraw = !shouldClearEngineScreenbackBufferBeforeDraw;
}

// ---- ping-pong textures behind the effect layers ----

namespace {
// What a camera copies of another: everything but its object and whether it is enabled.
void PingPongCopyCameraSettings(engine::Camera& to, const engine::Camera& from) {
  // BeforeRender replaces the mask, clear flags and target right after this copy. A setting added
  // here that the effect camera needs to differ in must be set again there too.
  to.rect(from.rect());
  to.orthographic(from.orthographic());
  to.orthographicSize(from.orthographicSize());
  to.fieldOfView(from.fieldOfView());
  to.nearClipPlane(from.nearClipPlane());
  to.farClipPlane(from.farClipPlane());
  to.depth(from.depth());
  to.backgroundColor(from.backgroundColor());
  to.cullingMask(from.cullingMask());
  to.clearFlags(from.clearFlags());
  to.targetTexture(from.targetTexture());
}
}  // namespace

void PingPongObjectPostProcess::Awake() {
  engine::GameObject* child = engine::GameObject::Create(kFxCameraName);
  // The identity local pose puts the effect camera exactly on this object, so its picture lines up
  // with that of the camera found there.
  child->transform()->SetParent(transform(), false);
  child->transform()->localPosition({0, 0, 0});
  child->transform()->localRotation(engine::Quaternion::identity());
  child->transform()->localScale({1, 1, 1});
  auto* camera = child->AddComponent<engine::Camera>();
  camera->enabled(false);
  fxCam = engine::Ref<engine::Camera>(camera);
}

engine::Camera* PingPongObjectPostProcess::Cam() {
  if (!cam.Get()) cam = engine::Ref<engine::Camera>(gameObject()->GetComponent<engine::Camera>());
  return cam.Get();
}

void PingPongObjectPostProcess::Start() {
  engine::Ref<PingPongObjectPostProcess> self(this);
  preCullHandle_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* camera) {
    if (PingPongObjectPostProcess* me = self.Get()) me->BeforeRender(camera);
  });
  postRenderHandle_ = engine::RenderPipeline::onPostRender().Add([self](engine::Camera* camera) {
    if (PingPongObjectPostProcess* me = self.Get()) me->AfterRender(camera);
  });
}

void PingPongObjectPostProcess::OnDestroy() {
  engine::RenderPipeline::onPreCull().Remove(preCullHandle_);
  engine::RenderPipeline::onPostRender().Remove(postRenderHandle_);
  engine::Camera* main = cam.Get();
  // A texture may still be the camera's target or the shaders' global picture. Both links are cut
  // before the release, and only where they still point to this texture.
  for (engine::RenderTexture* rt : {rtA, rtB}) {
    if (!rt) continue;
    if (main && main->targetTexture() == rt) main->targetTexture(nullptr);
    if (engine::Shader::GetGlobalTexture(currentMainRTShaderUniformName) == rt)
      engine::Shader::SetGlobalTexture(currentMainRTShaderUniformName, nullptr);
    engine::RenderTexture::ReleaseTemporary(rt);
  }
  rtA = rtB = nullptr;
}

void PingPongObjectPostProcess::BeforeRender(engine::Camera* camera) {
  engine::Camera* main = Cam();
  engine::Camera* fx = fxCam.Get();
  if (!camera || camera != main || !fx || !isActiveAndEnabled()) return;
  PingPongCopyCameraSettings(*fx, *main);
  fx->cullingMask(fxLayer);
  // Clearing nothing lets the effect layers draw on top of what the main camera left in the shared
  // texture.
  fx->clearFlags(engine::CameraClearFlags::Nothing);
  // A reference to the member pointer, so the release and the new texture act on rtA or rtB
  // itself. The other texture must stay untouched, as it holds the picture AfterRender hands to
  // the shaders. With flipBuffer false, A is redrawn and B is kept; after the flip it is the other
  // way round.
  engine::RenderTexture*& picked = flipBuffer ? rtB : rtA;
  engine::RenderTexture::ReleaseTemporary(picked);
  picked = engine::RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height());
  main->targetTexture(picked);
  engine::RenderTexture::active(picked);
  engine::Debug::Log(flipBuffer ? "onPre - ren to B" : "onPre - ren to A");
  // Has to follow the settings copy, which gave the effect camera the main camera's earlier
  // target.
  fx->targetTexture(picked);
}

void PingPongObjectPostProcess::AfterRender(engine::Camera* camera) {
  engine::Camera* main = Cam();
  engine::Camera* fx = fxCam.Get();
  if (!camera || camera != main || !fx) return;
  engine::RenderTexture* picked = flipBuffer ? rtB : rtA;
  // The target is cleared at the end of this method, so it matches picked only when BeforeRender
  // has set it again. If the component was disabled for that step, the method leaves without
  // flipping the buffers.
  if (!picked || main->targetTexture() != picked) return;
  // The texture not drawn this frame holds the last frame's picture (nothing yet in the first).
  engine::RenderTexture* previous = flipBuffer ? rtA : rtB;
  engine::Shader::SetGlobalTexture(currentMainRTShaderUniformName, previous);
  engine::RenderTexture::active(picked);
  // The effect camera stays off so that the frame's renderer never draws it on its own; it draws
  // here, once, on request.
  fx->enabled(true);
  // Should this nested draw raise the pipeline hooks too, they stop at the camera != main test, so
  // it can't recurse.
  engine::RenderPipeline::RenderCamera(*fx);
  fx->enabled(false);
  engine::RenderTexture::active(nullptr);
  // Only the camera lets go of picked here. The texture itself is not released, because after the
  // flip it serves as the previous picture.
  main->targetTexture(nullptr);
  engine::Graphics::Blit(picked, nullptr);
  engine::Debug::Log(flipBuffer ? "onPost - use A ren to B" : "onPost - use B ren to A");
  flipBuffer = !flipBuffer;
}

// ---- texture-coordinate rotation ----

engine::Matrix4x4 UVRotationLearn::UVMatrix(engine::Vector2 center, float degrees, engine::Vector2 offset,
                                            engine::Vector2 scale) {
  // The shift sits in column 2, so it acts on a coordinate extended to (u, v, 1).
  auto translate = [](float x, float y) {
    engine::Matrix4x4 t = engine::Matrix4x4::identity();
    t(0, 2) = x;
    t(1, 2) = y;
    return t;
  };
  engine::Matrix4x4 s = engine::Matrix4x4::identity();
  s(0, 0) = scale.x;
  s(1, 1) = scale.y;
  const float a = degrees * 3.14159265358979323846f / 180.0f;
  engine::Matrix4x4 r = engine::Matrix4x4::identity();
  r(0, 0) = std::cos(a);
  r(0, 1) = -std::sin(a);
  r(1, 0) = std::sin(a);
  r(1, 1) = std::cos(a);
  // Read from right to left: move the centre to the origin, rotate, move back, scale, then offset.
  // With centre (0.5, 0.5), 90 degrees, scale 2 and offset (0.1, 0), the point (1, 0.5) becomes
  // (0.5, 0), (0, 0.5), (0.5, 1), (1, 2) and finally (1.1, 2). Scaling comes after the rotation
  // and works from the origin, not from the centre.
  return translate(offset.x, offset.y) * s * translate(center.x, center.y) * r * translate(-center.x, -center.y);
}

void UVRotationLearn::Update() {
  engine::Renderer* r = gameObject()->GetComponent<engine::Renderer>();
  // The conditional yields a temporary shared_ptr, and binding it to a const reference keeps it
  // alive to the end of the method. The matrix is rebuilt on each update, so changed fields take
  // effect at the next one.
  const std::shared_ptr<engine::Material>& m = r ? r->material() : nullptr;
  if (m) m->SetMatrix(kMatrixName, UVMatrix(rotationCenter, rotationInDegree, finalUVOffset, finalUVScale));
}

CLIENT_REGISTER_COMPONENT(BestTempRTPostProcessSolutionTest);
CLIENT_REGISTER_COMPONENT(RenderLogicMinimumLoadStoreActionTest);
CLIENT_REGISTER_COMPONENT(UVRotationLearn);
CLIENT_REGISTER_COMPONENT(PingPongObjectPostProcess);
CLIENT_REGISTER_COMPONENT(examplescene);
CLIENT_REGISTER_COMPONENT(QvCameraPauseBlurDebugger);
CLIENT_REGISTER_COMPONENT(InBattleShow3DIslandDemoCode);
CLIENT_REGISTER_COMPONENT(ColorMaskPerformanceTest);
