#include "debug/tests/RenderTests.h"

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
bool BlurDebuggerKeyPressed(const char* key) {
  engine::InputControl* control = engine::InputSystem::keyboard().TryGetControl(key);
  return control && control->wasPressedThisFrame();
}
}  // namespace

// ---- pause-blur stress test ----

void QvCameraPauseBlurDebugger::Start_() {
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
  if (BlurDebuggerKeyPressed("upArrow")) {
    FadeOut_();
    Start_();
  }
  if (BlurDebuggerKeyPressed("downArrow")) {
    Start_();
    FadeOut_();
  }
  if (BlurDebuggerKeyPressed("a")) StartCoroutine(CaseA());
  if (BlurDebuggerKeyPressed("b")) StartCoroutine(CaseB());
  if (BlurDebuggerKeyPressed("c")) StartCoroutine(CaseC());
}

namespace {
std::shared_ptr<engine::WaitForSeconds> BlurDebuggerWait(float s) { return std::make_shared<engine::WaitForSeconds>(s); }
}  // namespace

// Each wait is a named local before it is yielded.
engine::IEnumerator QvCameraPauseBlurDebugger::CaseA() {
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
  if (insertOneFrameWait) co_yield nullptr;
  Start_();
}

// ---- clean-lit scene behind the blur ----

void InBattleShow3DIslandDemoCode::OnEnable() {
  auto managers = engine::GameObject::FindObjectsOfType<QvPerSceneSettingManager>();
  QvPerSceneSettingManager* manager = managers.empty() ? nullptr : managers.front();
  perSceneSettingManager = engine::Ref<QvPerSceneSettingManager>(manager);
  if (!manager) {
    engine::Debug::LogWarning("InBattleShow3DIslandDemoCode: no QvPerSceneSettingManager in the scene");
    return;
  }
  rememberedSceneFadeout_ = manager->shouldEnableSceneFadeout;
  manager->shouldEnableSceneFadeout = false;
  manager->overrideSceneSetting = cleanLightingSettingSO;
  manager->ApplyPerSceneSettingToScene();
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

void InBattleShow3DIslandDemoCode::OnDisable() {
  QvPerSceneSettingManager* manager = perSceneSettingManager.Get();
  if (!manager) return;
  manager->overrideSceneSetting = nullptr;
  manager->shouldEnableSceneFadeout = rememberedSceneFadeout_;
  manager->ApplyPerSceneSettingToScene();
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(1.0f);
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
  useColorMaskMat = !useColorMaskMat;
  if (engine::Renderer* r = targetRenderer.Get()) r->sharedMaterial(useColorMaskMat ? colorMaskMat : normalMat);
}

CLIENT_REGISTER_COMPONENT(QvCameraPauseBlurDebugger);
CLIENT_REGISTER_COMPONENT(InBattleShow3DIslandDemoCode);
CLIENT_REGISTER_COMPONENT(ColorMaskPerformanceTest);
