/*
 * Connects debug controls to the graphics managers, quality settings and post-process chain of the
 * running scene. The character, environment and quality panels copy the current values into their
 * controls at Start without raising change events, and the setters pass each change straight on.
 * Managers are looked up anew at each call; a setter that needs one and finds none logs a warning
 * and changes nothing. Beside the panels stand a switcher that turns pages of objects and a
 * frame-rate counter that is built on demand and refreshes its own label.
 */
#include "debug/tests/QvGraphicsDebugger.h"

#include <cmath>
#include <cstdio>

#include "battle/hud/CBUI_ScreenHelpers.h"
#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/ConsoleList.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/lights/QvVertexPointLightManager.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"
#include "graphics/scene/QvScreebSpaceSpriteMaskController.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/vfx/QvDepthBlockRenderCommandBufferCaller.h"

namespace {
// The debugger scene is meant to hold every manager it drives; one that is missing is said once
// per use instead of taking the scene down.
template <class T>
T* Manager(T* found, const char* name) {
  // The pointer comes back unchanged, null included, so a caller can look up, warn and test within
  // one if statement.
  if (!found) engine::Debug::LogWarning(std::string("Graphics debugger: no ") + name + " in the scene");
  return found;
}
// For setters, where a missing manager should be reported. The panels' Start methods call
// Current() directly, so filling the controls in a scene without the manager stays silent.
Qv_CharGraphicsManager* CharManager() { return Manager(Qv_CharGraphicsManager::Current(), "Qv_CharGraphicsManager"); }
Qv_EnviromentGraphicsManager* EnviManager() {
  return Manager(Qv_EnviromentGraphicsManager::Current(), "Qv_EnviromentGraphicsManager");
}
}  // namespace

// ---- page switcher ----

void QvGraphicsDebugger_SwithcPage::OnEnable() {
  // A handle of 0 means that no handler is registered. The check keeps a repeated enable from
  // adding a second handler, which would draw the button twice and turn two pages per click.
  if (!guiHandler_) guiHandler_ = engine::GUI::AddHandler([this] { OnGUI(); });
}

void QvGraphicsDebugger_SwithcPage::OnDisable() {
  // The handler captures this, so it must be removed while the component still exists. Setting the
  // handle to 0 lets the next OnEnable register again.
  if (guiHandler_) engine::GUI::RemoveHandler(guiHandler_);
  guiHandler_ = 0;
}

void QvGraphicsDebugger_SwithcPage::OnGUI() {
  // Measured from the right edge on every call, so the button follows a change of the screen's
  // width.
  const float x = static_cast<float>(engine::Screen::width()) - kButtonInsetRight;
  // Immediate mode: the same call draws the button and reports a click, so there is no button
  // object to keep or to release.
  if (engine::GUI::Button(engine::Rect(x, kButtonTop, kButtonWidth, kButtonHeight), kButtonLabel)) SwitchPage();
}

void QvGraphicsDebugger_SwithcPage::SwitchPage() {
  // All pages are switched off before the new one is switched on. In this order an object listed
  // on two pages ends up active when the new page contains it.
  for (auto& page : pages)
    for (auto& obj : page.pageContents)
      if (auto* go = obj.Get()) go->SetActive(false);
  if (pages.empty()) return;
  // With three pages the index runs 0, 1, 2 and back to 0. A stored index outside the list,
  // negative or too large, also ends at 0, which keeps the access below in range.
  currentPageIndex += 1;
  if (currentPageIndex >= static_cast<int32_t>(pages.size()) || currentPageIndex < 0) currentPageIndex = 0;
  for (auto& obj : pages[currentPageIndex].pageContents)
    if (auto* go = obj.Get()) go->SetActive(true);
}

// ---- overlay and camera switches ----

void Qv_Debug2DUIByUI::SetToggleOnOffUI(bool on) {
  CBUI_Camera* uiCamera = CBUI_Camera::Instance();
  // Either the UI camera's owner or its camera reference can be missing; both cases end in the
  // same warning.
  engine::Camera* camera = uiCamera ? uiCamera->mainCamera.Get() : nullptr;
  if (!camera) {
    engine::Debug::LogWarning("Graphics debugger: no UI camera in the scene");
    return;
  }
  // Switches the camera component alone; its game object stays as it is.
  camera->enabled(on);
}

// Goes to a static function of the culling mask manager, as does the switch for characters below,
// so neither looks for a scene object here.
void Qv_Debug2DUIByUI::SetToggleOnOff3DUI(bool on) { QvCameraCullingMaskManager::shouldMainCameraRender3DUI(on); }

void Qv_Debug2DUIByUI::SetToggleOnOff3DChar(bool on) { QvCameraCullingMaskManager::shouldMainCameraRender3DChar(on); }

// ---- frame-rate counter ----

void Qv_AddAdvanceFPSCounterByUI::AddAdvanceFPSCounterToScene() {
  // The object's name marks a counter that is already there, so a second press adds nothing.
  if (engine::GameObject::Find(kCounterName)) return;
  engine::GameObject* root = engine::GameObject::CreateUI(kCounterName);
  // Over everything, the console included, so it stays readable while the console is open.
  root->AddComponent<engine::Canvas>()->sortingOrder(CDebugConsoleKit::kSortingOrder + 1);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  // The same reference size as the console's, so the box's position below is given in the
  // console's units.
  scaler->referenceResolution({CDebugConsoleKit::kWidth, CDebugConsoleKit::kHeight});
  // Just under the console's panel, where it covers neither the console's tabs nor the menu bar.
  engine::GameObject* box = consoleui::Rect("Box", root->transform(), 12, 1012, 330, 48);
  auto* image = box->AddComponent<engine::Image>();
  image->color(engine::Color(0, 0, 0, 0.6f));
  // This canvas lies above everything else, so neither the box nor its label may take raycasts;
  // otherwise they would hold back taps meant for what is beneath.
  image->raycastTarget(false);
  engine::Text* label = consoleui::Label("Label", box->transform(), 10, 6, 310, 36, 26);
  label->color(engine::Color(0.5f, 1.0f, 0.5f, 1));
  // Stands until the first interval has passed, and is the same text that Figures gives when it
  // has nothing to divide.
  label->text("FPS: -");
  label->raycastTarget(false);
  auto* counter = root->AddComponent<QvAdvanceFPSCounter>();
  counter->label = engine::Ref<engine::Text>(label);
}

std::string QvAdvanceFPSCounter::Figures(int32_t frames, float seconds) {
  // Guards both divisions below: seconds divides the first and frames the second.
  if (frames <= 0 || seconds <= 0.0f) return "FPS: -";
  // 30 frames in 0.5 s give 30 / 0.5 = 60 frames per second and 0.5 × 1000 / 30 = 16.7 ms per
  // frame, shown as FPS: 60 (16.7 ms).
  const double fps = static_cast<double>(frames) / static_cast<double>(seconds);
  const double ms = static_cast<double>(seconds) * 1000.0 / static_cast<double>(frames);
  char buffer[64];
  // snprintf stops at the buffer's size and still ends the text with a zero, so an extreme figure
  // is cut short.
  std::snprintf(buffer, sizeof buffer, "FPS: %.0f (%.1f ms)", std::nearbyint(fps), ms);
  return buffer;
}

void QvAdvanceFPSCounter::Update() {
  // Real time, so a paused or slowed battle still shows how fast frames are drawn.
  ++frames_;
  seconds_ += engine::Time::unscaledDeltaTime();
  // The label shows an average over at least kRefreshSeconds, not the speed of the last frame;
  // until then only the two sums grow.
  if (seconds_ < kRefreshSeconds) return;
  if (auto* t = label.Get()) t->text(Figures(frames_, seconds_));
  // Both sums restart together, even without a label, so the next average covers its own frames
  // only.
  frames_ = 0;
  seconds_ = 0.0f;
}

// ---- character panel ----

void Qv_SetCharacterSettingByUI::Start() {
  // The depth-block choice is kept apart from the manager, so it reads back without one.
  if (auto* d = renderDepthBlock.Get())
    d->SetValueWithoutNotify(static_cast<int32_t>(QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice()));
  Qv_CharGraphicsManager* m = Qv_CharGraphicsManager::Current();
  if (!m) return;
  // The option index and the enum's value are the same number here, and SetShadowType casts it
  // back. The dropdown's options must therefore stand in the order of the enum.
  if (auto* d = shadowType.Get()) d->SetValueWithoutNotify(static_cast<int32_t>(m->CurrentShadowType));
  // Filled without notification, because a normal change would call the setter and write the value
  // back to the manager just read.
  if (auto* t = renderOutline.Get()) t->SetIsOnWithoutNotify(m->RenderOutline);
  if (auto* t = useSpringBones.Get()) t->SetIsOnWithoutNotify(m->EnableSpringBones());
}

void Qv_SetCharacterSettingByUI::SetRenderDepthBlock(int32_t option) {
  QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice(static_cast<QvDepthBlockRenderOption>(option));
}

void Qv_SetCharacterSettingByUI::SetShadowType(int32_t option) {
  if (auto* m = CharManager()) m->CurrentShadowType = static_cast<QvCharShadowType>(option);
}

void Qv_SetCharacterSettingByUI::SetRenderOutline(bool on) {
  if (auto* m = CharManager()) m->RenderOutline = on;
}

void Qv_SetCharacterSettingByUI::SetUseSpringBones(bool on) {
  if (auto* m = CharManager()) m->EnableSpringBones(on);
}

// ---- environment panel ----

void Qv_SetEnviromentSettingByUI::Start() {
  // Reads back the shader option and two switches. The shadow tiling and the sprite mask are not
  // filled in here, so their controls keep what they were built with.
  Qv_EnviromentGraphicsManager* m = Qv_EnviromentGraphicsManager::Current();
  if (!m) return;
  if (auto* d = shaderOption.Get()) d->SetValueWithoutNotify(static_cast<int32_t>(m->_ShaderOption));
  if (auto* t = renderOutline.Get()) t->SetIsOnWithoutNotify(m->RenderEnviromentOutline);
  if (auto* t = texturedShadow.Get()) t->SetIsOnWithoutNotify(m->useTexturedShadow);
}

void Qv_SetEnviromentSettingByUI::SetShaderOption(int32_t option) {
  if (auto* m = EnviManager()) m->_ShaderOption = static_cast<QvEnviShaderOption>(option);
}

void Qv_SetEnviromentSettingByUI::SetRenderOutline(bool on) {
  if (auto* m = EnviManager()) m->RenderEnviromentOutline = on;
}

void Qv_SetEnviromentSettingByUI::SetTexturedShadow(bool on) {
  if (auto* m = EnviManager()) m->useTexturedShadow = on;
}

// The argument is ignored: the toggle changes no setting and only logs the shared warning, as does
// the directional shadow below.
void Qv_SetEnviromentSettingByUI::SetFog(bool) { engine::Debug::LogWarning(kLegacyWarning); }

void Qv_SetEnviromentSettingByUI::SetDirectionalShadow(bool) { engine::Debug::LogWarning(kLegacyWarning); }

void Qv_SetEnviromentSettingByUI::SetScreenMaskTextureSpriteRenderer(bool on) {
  // The mask has a controller of its own, so this switch works in a scene without the environment
  // manager.
  auto* mask = Manager(QvScreebSpaceSpriteMaskController::Instance(), "QvScreebSpaceSpriteMaskController");
  if (mask) mask->SetScreenSpaceSpriteMaskOnOff(on);
}

void Qv_SetEnviromentSettingByUI::SetPencilShadowTextureTiling(float value) {
  if (auto* m = EnviManager()) m->globalTextureShadowTilingMultipier = value;
}

// ---- post-process panel ----

namespace {
Qv_PostProcessManager* DebuggerPostProcess() {
  return Manager(Qv_PostProcessManager::Instance(), "Qv_PostProcessManager");
}
QvPlanarReflectionRender* DebuggerPlanar() {
  return Manager(QvPlanarReflectionRender::Instance(), "QvPlanarReflectionRender");
}
// The framework is reached through the post-process manager. If that is missing, its own warning
// is logged and the framework is not asked for, so one press gives one warning, not two.
QvGeneralPostProcessFramework* DebuggerFramework() {
  Qv_PostProcessManager* m = DebuggerPostProcess();
  return m ? Manager(m->postprocesFrameworkScript(), "QvGeneralPostProcessFramework") : nullptr;
}
}  // namespace

void Qv_SetPostProcessByUI::SetPostProcess(bool on) {
  if (auto* m = DebuggerPostProcess()) m->ToggleWholePostProcess(on);
}
void Qv_SetPostProcessByUI::SetColorCorrection(bool on) {
  if (auto* m = DebuggerPostProcess()) m->Toggle3DColorCorrection(on);
}
void Qv_SetPostProcessByUI::SetCopyMainRT(bool on) {
  if (auto* m = DebuggerPostProcess()) m->ToggleCopyMainRT(on);
}
void Qv_SetPostProcessByUI::SetGlow(bool on) {
  if (auto* m = DebuggerPostProcess()) m->EnableBloom(on);
}
void Qv_SetPostProcessByUI::renderFinalBlitApplyBloom(bool on) {
  if (auto* m = DebuggerPostProcess()) m->renderFinalBlitApplyBloom(on);
}
void Qv_SetPostProcessByUI::BloomAdditionalRender(bool on) {
  if (auto* b = Manager(QvBloomDepthRTRenderer::Instance(), "QvBloomDepthRTRenderer"))
    b->allowRenderContributeToBloomBufferObjects = on;
}
void Qv_SetPostProcessByUI::SetDynamicResolution(bool on) {
  // Written to a manager of its own, so this switch does not depend on the post-process manager.
  if (auto* d = Manager(QvDynamicResolutionManager::Current(), "QvDynamicResolutionManager"))
    d->shouldApplyAutoDynamicResolution = on;
}
void Qv_SetPostProcessByUI::SetVertexShockWave(bool on) {
  if (auto* m = DebuggerPostProcess()) m->SetVertexShockWave(on);
}
void Qv_SetPostProcessByUI::SetPlanarReflection(bool on) {
  if (auto* m = DebuggerPostProcess()) m->SetPlanarReflection(on);
}
// The slider gives a float and the manager takes an integer. 2147483520 is the largest float below
// 2^31. NaN fails the comparison too, and the negation then turns it away with the values that are
// too large.
void Qv_SetPostProcessByUI::SetPlanarReflectionBufferRTDownSample(float value) {
  // A value the integer cannot hold gives no size; it is left out rather than converted.
  if (!(std::fabs(value) < 2147483520.0f)) return;
  // trunc drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
  if (auto* m = DebuggerPostProcess()) m->SetPlanarReflectionBufferRTDownSample(static_cast<int32_t>(std::trunc(value)));
}
void Qv_SetPostProcessByUI::SetPlanarReflectionAllowAdditionalRender(bool on) {
  // This flag and the next lie on the reflection renderer itself, while the switch and the buffer
  // size above go through the post-process manager.
  if (auto* p = DebuggerPlanar()) p->planarReflectionAllowDirectAdditionalRender_PlanarOnly = on;
}
void Qv_SetPostProcessByUI::SetPlanarReflectionLimitedBySceneSelection(bool on) {
  if (auto* p = DebuggerPlanar()) p->onlyRenderObjectWith_ContributeToPlanarReflectionBufferAlso = on;
}
void Qv_SetPostProcessByUI::SetDistortionRenderAfterFinalBlitIgnoreDepth(bool on) {
  // This flag and the two after it belong to the framework, so they need both the post-process
  // manager and its framework script.
  if (auto* f = DebuggerFramework()) f->fastIgnoreDepthRenderLast = on;
}
void Qv_SetPostProcessByUI::SetRTDiscardDepthWhenFinished(bool on) {
  if (auto* f = DebuggerFramework()) f->allRenderTexturesDiscardDepthWhenFinished = on;
}
void Qv_SetPostProcessByUI::SetUseCustomBlitWithClear(bool on) {
  if (auto* f = DebuggerFramework()) f->useCustomBlitMethod = on;
}

// ---- engine quality panel ----

void Qv_SetEngineQualitySettingByUI::Start() {
  using engine::QualitySettings;
  if (auto* d = textureQuality.Get()) {
    // The lowest quality has its own pair of constants, one for the engine's limit and one for the
    // dropdown. SetTextureQuality applies the same pair in reverse; other values pass unchanged in
    // both directions, so the two must be edited together.
    const int32_t limit = QualitySettings::masterTextureLimit();
    d->SetValueWithoutNotify(limit == kLowestTextureLimit ? kLowestTextureOption : limit);
  }
  if (auto* d = anisotropicFiltering.Get())
    d->SetValueWithoutNotify(static_cast<int32_t>(QualitySettings::anisotropicFiltering()));
  if (auto* d = antiAliasing.Get()) {
    // Without a manager the dropdown keeps its value and nothing is logged, as this is only a
    // read.
    if (Qv_MSAA_Manager* m = Qv_MSAA_Manager::Current()) {
      // These indices must match the order of kByOption in SetAntiAliasing. X4 is option 2 in both
      // places; if they differed, the dropdown would show one level and set another.
      switch (m->MSAAQualitySetting()) {
        case QvMSAAQuality::Off: d->SetValueWithoutNotify(0); break;
        case QvMSAAQuality::X2: d->SetValueWithoutNotify(1); break;
        case QvMSAAQuality::X4: d->SetValueWithoutNotify(2); break;
        case QvMSAAQuality::X8: d->SetValueWithoutNotify(3); break;
      }
    }
  }
  if (auto* d = blendWeights.Get()) {
    // Any other setting (no limit on the bones) leaves the dropdown where the scene put it.
    switch (QualitySettings::skinWeights()) {
      // The reverse of the shift in SetBlendWeights: one bone is option 0, two bones option 1,
      // four bones option 2.
      case QualitySettings::SkinWeights::OneBone: d->SetValueWithoutNotify(0); break;
      case QualitySettings::SkinWeights::TwoBones: d->SetValueWithoutNotify(1); break;
      case QualitySettings::SkinWeights::FourBones: d->SetValueWithoutNotify(2); break;
      default: break;
    }
  }
  if (auto* s = lodBias.Get()) s->SetValueWithoutNotify(QualitySettings::lodBias());
}

void Qv_SetEngineQualitySettingByUI::SetTextureQuality(int32_t option) {
  engine::QualitySettings::masterTextureLimit(option == kLowestTextureOption ? kLowestTextureLimit : option);
}

void Qv_SetEngineQualitySettingByUI::SetAnisotropicTexture(int32_t option) {
  // The index is used directly as the enum's value, just as Start shows it, so the options must
  // follow the enum's order.
  engine::QualitySettings::anisotropicFiltering(static_cast<engine::QualitySettings::AnisotropicFiltering>(option));
}

void Qv_SetEngineQualitySettingByUI::SetAntiAliasing(int32_t option) {
  static constexpr QvMSAAQuality kByOption[] = {QvMSAAQuality::Off, QvMSAAQuality::X2, QvMSAAQuality::X4,
                                                QvMSAAQuality::X8};
  // Keeps the index within the table's four entries. It comes before the lookup, so an index
  // outside them is dropped without a warning about the manager.
  if (option < 0 || option > 3) return;
  auto* m = Manager(Qv_MSAA_Manager::Current(), "Qv_MSAA_Manager");
  if (m) m->MSAAQualitySetting(kByOption[option]);
}

void Qv_SetEngineQualitySettingByUI::SetBlendWeights(int32_t option) {
  // A shift past the integer's width is undefined; such an index gives no valid setting anyway.
  if (option < 0 || option > 30) return;
  // Options 0, 1 and 2 become 1, 2 and 4, the settings for one, two and four bones that Start maps
  // back to the same options.
  engine::QualitySettings::skinWeights(static_cast<engine::QualitySettings::SkinWeights>(1 << option));
}

void Qv_SetEngineQualitySettingByUI::SetLodBias(float value) { engine::QualitySettings::lodBias(value); }

CLIENT_REGISTER_COMPONENT(QvGraphicsDebugger_SwithcPage);
CLIENT_REGISTER_COMPONENT(Qv_Debug2DUIByUI);
CLIENT_REGISTER_COMPONENT(Qv_SetCharacterSettingByUI);
CLIENT_REGISTER_COMPONENT(Qv_SetEnviromentSettingByUI);
CLIENT_REGISTER_COMPONENT(Qv_SetEngineQualitySettingByUI);
CLIENT_REGISTER_COMPONENT(Qv_SetPostProcessByUI);
CLIENT_REGISTER_COMPONENT(Qv_AddAdvanceFPSCounterByUI);
CLIENT_REGISTER_COMPONENT(Qv_PostProcessOnOffVisualDebug);
CLIENT_REGISTER_COMPONENT(QvAdvanceFPSCounter);
