#pragma once
// Components of the graphics programmers' test scenes: a key-driven stress test of the pause blur,
// a clean-lit 3D scene shown behind the pause blur, and a switch between two materials of one
// renderer.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine
class QvPerSceneSettingManager;
class QvPerSceneSettingScriptableObject;

// Arrows start and fade the blur (up: fade then start, down: start then fade, in one frame); A, B
// and C run sequences that have reproduced faults of the blur's hand-over.
class QvCameraPauseBlurDebugger : public engine::MonoBehaviour {
 public:
  // A start is 60 frames with half a megabyte and no tint; a fade-out takes 1 second.
  static constexpr int32_t kStartFrames = 60;
  static constexpr float kStartBudget = 0.5f;
  static constexpr float kFadeOutSeconds = 1.0f;
  bool insertOneFrameWait = false;
  // What a start and a fade-out do: the pause blur's own calls unless a test listens instead.
  std::function<void()> start;
  std::function<void()> fadeOut;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvCameraPauseBlurDebugger, insertOneFrameWait)};
  }

  engine::IEnumerator CaseA();
  engine::IEnumerator CaseB();
  engine::IEnumerator CaseC();

 protected:
  void Update() override;

 private:
  void Start_();
  void FadeOut_();
};

// While enabled, the scene shows with a clean lighting setting behind a grey pause blur, its
// fade-out held off; disabling puts the scene's own setting and fade-out back.
class InBattleShow3DIslandDemoCode : public engine::MonoBehaviour {
 public:
  std::shared_ptr<QvPerSceneSettingScriptableObject> cleanLightingSettingSO;
  engine::Ref<QvPerSceneSettingManager> perSceneSettingManager;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(InBattleShow3DIslandDemoCode, cleanLightingSettingSO)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool rememberedSceneFadeout_ = true;
};

// A button that swaps the renderer between the colour-mask material and the normal one.
class ColorMaskPerformanceTest : public engine::MonoBehaviour {
 public:
  static constexpr const char* kButtonLabel = "Switch colormask mat";
  std::shared_ptr<engine::Material> colorMaskMat;
  std::shared_ptr<engine::Material> normalMat;
  engine::Ref<engine::Renderer> targetRenderer;
  bool useColorMaskMat = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(ColorMaskPerformanceTest, targetRenderer),
                             CLIENT_FIELD(ColorMaskPerformanceTest, useColorMaskMat)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGUI();
  int32_t guiHandler_ = 0;
};
