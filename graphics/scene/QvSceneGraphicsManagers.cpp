/*
 * Tracks the live scene managers in one list per type and does the work of three of them:
 * character shader values, multisampling and the main camera's mask. Awake adds a manager to its
 * list, OnDestroy takes it out, and Current() reads the end of it. The multisampling setters store
 * first and then run updateMSAA, which reads the stored state back and hands it to the
 * post-process framework and the frame-buffer wrapper. The lists, the two camera switches and the
 * remembered colour switch live at file level, and ResetAll puts them back to their starting
 * values.
 */
#include "graphics/scene/QvSceneGraphicsManagers.h"

#include <vector>

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Shader.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/scene/QvFrameBufferWrapperRTManager.h"
#include "graphics/scene/IQvBattleView.h"

namespace {
// The live instances, the newest last: when a scene loaded on top goes, the manager of the scene
// below becomes current again.
template <class T>
std::vector<engine::Ref<T>>& CurrentOf() {
  // Each T gets its own static list, shared by the template methods below.
  static std::vector<engine::Ref<T>> live;
  return live;
}
bool g_render3DUI = true;
bool g_render3DChar = true;
// The framework's 32-bit colour switch as it was when frame-buffer multisampling was asked for.
bool g_originalForceRGBA32Setting = false;
// Each manager type has its own clear here and its own instantiation further down; a new type
// needs both, or its list would outlive a reset.
void ResetAll() {
  g_originalForceRGBA32Setting = false;
  CurrentOf<Qv_CharGraphicsManager>().clear();
  CurrentOf<Qv_EnviromentGraphicsManager>().clear();
  CurrentOf<Qv_MSAA_Manager>().clear();
  CurrentOf<QvDynamicResolutionManager>().clear();
  CurrentOf<Qv_SceneVisualRoot>().clear();
  CurrentOf<QvCameraCullingMaskManager>().clear();
  g_render3DUI = true;
  g_render3DChar = true;
}
const engine::ResetRegistry::Registration kReset_QvSceneGraphicsManagers{"QvSceneGraphicsManagers", &ResetAll};
}  // namespace

// Dead references are dropped from the end only. One further down may stay until it reaches the
// end or until the next Awake or OnDestroy of that type sweeps the list.
template <class T>
T* QvSceneSingle<T>::Current() {
  auto& live = CurrentOf<T>();
  while (!live.empty() && !live.back().Get()) live.pop_back();
  return live.empty() ? nullptr : live.back().Get();
}
// Removing itself before appending keeps each manager listed once and puts it last. With A below
// and B loaded on top the list is A, B and B is current; when B goes, A is again. A subclass that
// overrides Awake or OnDestroy must call these, or it is not tracked.
template <class T>
void QvSceneSingle<T>::Awake() {
  T* self = static_cast<T*>(this);
  auto& live = CurrentOf<T>();
  std::erase_if(live, [self](const engine::Ref<T>& r) { return !r.Get() || r.Get() == self; });
  live.emplace_back(self);
}
template <class T>
void QvSceneSingle<T>::OnDestroy() {
  T* self = static_cast<T*>(this);
  std::erase_if(CurrentOf<T>(), [self](const engine::Ref<T>& r) { return !r.Get() || r.Get() == self; });
}
// The template's bodies are in this source file, so other files can link only against the types
// instantiated here.
template class QvSceneSingle<Qv_CharGraphicsManager>;
template class QvSceneSingle<Qv_EnviromentGraphicsManager>;
template class QvSceneSingle<Qv_MSAA_Manager>;
template class QvSceneSingle<QvDynamicResolutionManager>;
template class QvSceneSingle<Qv_SceneVisualRoot>;
template class QvSceneSingle<QvCameraCullingMaskManager>;

// A null controller is refused. The scan for an existing entry matters because a second one would
// make AllCharRenderer return the same character twice.
bool Qv_CharGraphicsManager::JoinAbstractDynamicRenderer(Qv_AbstractDynamicRendererGraphicsController* controller) {
  if (!controller) return false;
  // Controllers that went without leaving (their scene unloaded) make room first.
  std::erase_if(AllAbstractDynamicRendererList, [](const auto& ref) { return !ref; });
  for (const auto& ref : AllAbstractDynamicRendererList)
    if (ref.Get() == controller) return true;
  AllAbstractDynamicRendererList.emplace_back(controller);
  return true;
}

// Dead entries go along with the controller, and leaving without having joined does no harm.
void Qv_CharGraphicsManager::LeaveAbstractDynamicRenderer(Qv_AbstractDynamicRendererGraphicsController* controller) {
  std::erase_if(AllAbstractDynamicRendererList, [controller](const auto& ref) { return !ref || ref.Get() == controller; });
}

// The cast drops weapons' controllers as well as references whose object is gone, for which it
// yields null. The result holds plain pointers, so use it at once rather than keep it across
// frames.
std::vector<Qv_CharGraphicsController*> Qv_CharGraphicsManager::AllCharRenderer() const {
  std::vector<Qv_CharGraphicsController*> out;
  for (const auto& ref : AllAbstractDynamicRendererList)
    if (auto* c = dynamic_cast<Qv_CharGraphicsController*>(ref.Get())) out.push_back(c);
  return out;
}

// The setters for the strip and its share store their value before calling this, as the evaluation
// works from what surfaceLut_ holds.
void Qv_CharGraphicsManager::UpdateEnviShaderBaseColorLut() {
  surfaceLut_.Evaluate({"globalCharSurface3DLutColorCorrect_ON", "_GlobalCharSurface3DLutTex_Scale",
                        "_GlobalCharSurface3DLutTex_Offset", true, "_GlobalCharSurface3DLutTex"});
}

void Qv_CharGraphicsManager::EnableSpringBones(bool value) {
  if (value == enableSpringBones_) return;
  // Listeners run before the new value is stored, so one that calls EnableSpringBones() still
  // reads the old value; the new one is its opposite.
  OnEnableSpringBoneChanges.Invoke();
  enableSpringBones_ = value;
}

void Qv_CharGraphicsManager::Start() {
  // The start-up ends at the first missing shader, as an error of the scene's set-up.
  if (CharacterStandard.empty()) {
    engine::Debug::Log("CharacterStandard shader is missing!");
    engine::Debug::LogError("CharacterStandard shader is missing!");
    return;
  }
  if (CharacterTransparent.empty()) {
    engine::Debug::Log("CharacterTransparent shader is missing");
    engine::Debug::LogError("CharacterTransparent shader is missing!");
  }
}

// Recomputes everything from the fields each frame, so a cinematic only has to set a field and
// later put it back. The two levels of detail are kept in members, while the texture bias and the
// outline offset go out as global shader floats.
void Qv_CharGraphicsManager::UpdateGlobalValues() {
  switch (CurrentShadowType) {
    case ShadowType::VertexPlanarStencil: characterStandardMaximumLOD = RenderOutline ? 500 : 400; break;
    case ShadowType::None:
    case ShadowType::CircularAlphaPlane: characterStandardMaximumLOD = RenderOutline ? 300 : 200; break;
    default:
      engine::Debug::LogError("Character shader LOD, unexpected code reached.");
      characterStandardMaximumLOD = -1;
      break;
  }
  // The two-pass transparent variant while something asks for it, the single pass otherwise.
  const auto battleCamera = IQvBattleView::CurrentCamera();
  // One reason is enough. shouldUse2PassZPrePassTransparent starts true, so the level is 200 by
  // default; 100 needs all three flags off and no battle camera with a zoom below zero.
  const bool twoPass = (battleCamera && battleCamera->zoomLevel < 0.0f) || shouldUse2PassZPrePassTransparent ||
                       forceUse2PassZPrePassTransparent || sceneNeed2PassZPrePassTransparent;
  characterTransparentMaximumLOD = twoPass ? 200 : 100;
  if (CharacterStandard.empty()) CLog::Error("CharacterStandard shader is null, Should not happen");
  if (CharacterTransparent.empty()) CLog::Error("CharacterTransparent shader is null, Should not happen");
  // The lower of the two biases wins and the debug offset is added on top: system -0.5 and scene
  // -1 with an offset of 0.25 give -0.75. As both start at 0, a positive value on one side alone
  // changes nothing.
  engine::Shader::SetGlobalFloat("_GlobalCharShaderTex2DBiasValue",
                                 _GlobalCharShaderTex2DBiasValueDebugOffset +
                                     std::min(SystemCharShaderTex2DBiasValue, SceneCharShaderTex2DBiasValue));
  const CGlobalManager* global = CGlobalManager::Instance();
  const bool inBattle = global && global->page == CGlobalManager::Page::Battle;
  // A battle adds 0.375 to the extra offset; without a global manager the page counts as not in
  // battle.
  engine::Shader::SetGlobalFloat("_GlobalOutlineMultiplierOffset", globalOutlineWidthOffsetExtraAdd + (inBattle ? 0.375f : 0.0f));
}

// The force flags change only what is read. The stored choice stays as it was, so it applies again
// once the last force flag is cleared.
Qv_MSAA_Manager::MSAAQuality Qv_MSAA_Manager::MSAAQualitySetting() const {
  if (ShouldForceAtLeast4XMSAA()) return _msaaQuality == MSAAQuality::X8 ? MSAAQuality::X8 : MSAAQuality::X4;
  return _msaaQuality;
}

// The comparison is with the stored choice, not the forced one, so a new choice is kept even while
// a force flag hides it.
void Qv_MSAA_Manager::MSAAQualitySetting(MSAAQuality value) {
  if (value == _msaaQuality) return;
  _msaaQuality = value;
  updateMSAA();
}

// The flag must be stored before updateMSAA runs, since that reads the members. Skipping unchanged
// values spares a needless pass over the render target settings.
bool Qv_MSAA_Manager::SetFlag(bool& flag, bool value) {
  if (flag == value) return false;
  flag = value;
  updateMSAA();
  return true;
}

void Qv_MSAA_Manager::ShouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess(bool value) {
  SetFlag(_shouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess, value);
}
void Qv_MSAA_Manager::ShouldSystemForceAtLeast4XMSAA(bool value) { SetFlag(_ShouldSystemForceAtLeast4XMSAA, value); }
void Qv_MSAA_Manager::ShouldSceneForceAtLeast4XMSAA(bool value) { SetFlag(_ShouldSceneForceAtLeast4XMSAA, value); }

// Without a framework nothing is applied, yet the flags and the choice are already stored, so the
// next call that finds one applies them all.
void Qv_MSAA_Manager::updateMSAA() {
  Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
  QvGeneralPostProcessFramework* framework = post ? post->postprocesFrameworkScript() : nullptr;
  if (!framework) return;
  ++updates;
  // Any choice but Off post-processes, so multisampling goes through the main render target; the
  // frame buffer gets the samples only when asked to, or when nothing is post-processed.
  const bool pp = framework->shouldTogglePostProcess();
  const MSAAQuality q = MSAAQualitySetting();
  const bool fb = _shouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess;
  using RTAA = QvGeneralPostProcessFramework::RTAA;
  RTAA rt = RTAA::x1;
  int32_t n = 0;
  switch (q) {
    case MSAAQuality::Off: break;
    case MSAAQuality::X2:
    case MSAAQuality::X4:
    case MSAAQuality::X8: {
      // The enumerator's value is itself the sample count. With X4 under post-processing the main
      // target takes the samples, and n is 0 unless the frame buffer is asked for too, in which
      // case both get them.
      const int32_t samples = static_cast<int32_t>(q);
      rt = pp ? static_cast<RTAA>(samples) : RTAA::x1;
      n = pp ? (fb ? samples : 0) : samples;
      break;
    }
    // Reached only while no force flag is set, because a forced reading is X4 or X8. The early
    // return leaves the frame-buffer wrapper as it was.
    default: {
      const std::string name = enumnames::Text(q);
      const std::string line = "Not valid MSAA, MSAA is " + name + "-" + name + "-> abort Set MSAA call";
      if (pp)
        engine::Debug::Log(line);
      else
        engine::Debug::LogError(line);
      engine::QualitySettings::antiAliasing(0);
      framework->RenderTextureAntiAliasing = RTAA::x1;
      return;
    }
  }
  framework->RenderTextureAntiAliasing = rt;
  // The screen keeps its samples under post-processing through the frame-buffer wrapper.
  if (QvFrameBufferWrapperRTManager* wrapper = QvFrameBufferWrapperRTManager::Instance()) {
    if (fb)
      wrapper->TurnOn(n);
    else
      wrapper->TurnOff();
  }
  // Multisampling is only ever done in render targets: the engine's own screen samples stay off.
  if (engine::QualitySettings::antiAliasing() != 0) engine::QualitySettings::antiAliasing(0);
}

// Pair each call with one TurnOffFrameBufferMSAA, as the requests are counted on the manager that
// is current at the time.
void Qv_MSAA_Manager::TurnOnFrameBufferMSAA() {
  Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
  QvGeneralPostProcessFramework* framework = post ? post->postprocesFrameworkScript() : nullptr;
  if (!framework) return;
  Qv_MSAA_Manager* self = Current();
  // The first request remembers the colour format the presets chose, so the last one can give
  // it back even when a preset changed it meanwhile.
  if (!self || self->frameBufferMSAARequests == 0) g_originalForceRGBA32Setting = framework->useRGBA32RT;
  if (!self) return;
  if (!self->allowFrameBufferMSAA) {
    engine::Debug::Log(
        "(3D MSAA in UI disabled!)Not allow  msaaManager.ShouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess = "
        "true...because it crash/error in metal / performance bad in ES2.0/3.0, or it makes battle loading 1 frame "
        "render wrong content in all platform(include editor)");
    return;
  }
  // Counted only past the permission check, so a refused page adds no request.
  ++self->frameBufferMSAARequests;
  // On the first request each changed flag applies the settings by itself, so updateMSAA can run
  // twice. With Off chosen and post-processing on, the wrapper is first turned on with 0 samples
  // and then, once the force flag is set, with those of X4.
  self->ShouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess(true);
  self->ShouldSystemForceAtLeast4XMSAA(true);
}

void Qv_MSAA_Manager::TurnOffFrameBufferMSAA() {
  // Only the last request held gives the flags back; a page that was refused (or never asked)
  // leaves flags that others set alone.
  if (Qv_MSAA_Manager* self = Current(); self && self->frameBufferMSAARequests > 0) {
    // With two pages open, the first to close takes the count from 2 to 1 and stops here, leaving
    // both flags and the colour switch for the other.
    if (--self->frameBufferMSAARequests > 0) return;
    self->ShouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess(false);
    self->ShouldSystemForceAtLeast4XMSAA(false);
  }
  Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
  if (QvGeneralPostProcessFramework* framework = post ? post->postprocesFrameworkScript() : nullptr)
    framework->useRGBA32RT = g_originalForceRGBA32Setting;
}

bool QvCameraCullingMaskManager::shouldMainCameraRender3DUI() { return g_render3DUI; }
void QvCameraCullingMaskManager::shouldMainCameraRender3DUI(bool on) { g_render3DUI = on; }
bool QvCameraCullingMaskManager::shouldMainCameraRender3DChar() { return g_render3DChar; }
void QvCameraCullingMaskManager::shouldMainCameraRender3DChar(bool on) { g_render3DChar = on; }

// With masks 1, 2 and 4 for the rest, the 3D UI and the characters, both switches on give 7, and
// turning the 3D UI off gives 5. A layer that is also in layerRemainOnly is drawn whatever the
// switches say.
int32_t QvCameraCullingMaskManager::ComposedMask() const {
  return layerRemainOnly | (g_render3DUI ? layer3DUIOnly : 0) | (g_render3DChar ? layer3DCharOnly : 0);
}

// The whole mask is overwritten each late frame, so a change made directly on the camera does not
// last; use the switches or the layer fields instead.
void QvCameraCullingMaskManager::LateUpdate() {
  if (engine::Camera* camera = mainCamera.Get()) camera->cullingMask(ComposedMask());
}

CLIENT_REGISTER_COMPONENT(Qv_CharGraphicsManager);
CLIENT_REGISTER_COMPONENT(Qv_EnviromentGraphicsManager);
CLIENT_REGISTER_COMPONENT(Qv_MSAA_Manager);
CLIENT_REGISTER_COMPONENT(QvDynamicResolutionManager);
CLIENT_REGISTER_COMPONENT(Qv_SceneVisualRoot);
CLIENT_REGISTER_COMPONENT(QvCameraCullingMaskManager);
