#pragma once
// Components of the graphics programmers' test scenes: a key-driven stress test of the pause blur,
// a clean-lit 3D scene shown behind the pause blur, a chain of temporary render textures behind a
// camera, a texture-coordinate rotation matrix and a switch between two materials of one renderer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

#include "engine/base/Math.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/RenderTarget.h"

namespace engine {
class Camera;
class Material;
class Renderer;
class RenderTexture;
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

// Sets the scene's sky to the third built-in sky at start; six buttons switch between the built-in
// skies "Skybox1" to "Skybox6".
class examplescene : public engine::MonoBehaviour {
 public:
  // The buttons' labels, sky 1 first.
  static const char* const kLabels[6];
  static std::string SkyName(int32_t number) { return "Skybox" + std::to_string(number); }
  // Makes the numbered built-in sky the scene's; a missing one leaves the sky as it was.
  static void SetSkybox(int32_t number);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGUI();
  int32_t guiHandler_ = 0;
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

// On a camera: each frame the camera draws into a temporary texture of the screen's size, which is
// then copied through a chain of temporaries (two per round) and finally to the screen, every copy
// with the blit shader's first pass. The corrected copy makes the destination the camera's target
// first and may clear it to green, which shows a copy that failed to cover its target.
class BestTempRTPostProcessSolutionTest : public engine::MonoBehaviour {
 public:
  std::string blitShader;
  bool useCustomBlitMethod = true;
  bool insertClearInCustomBlitMethod = true;
  int32_t loopIteration = 8;
  engine::RenderTexture* mainRT = nullptr;
  engine::Ref<engine::Camera> cam;
  static constexpr auto Fields() {
    using C = BestTempRTPostProcessSolutionTest;
    return record::FieldList{CLIENT_FIELD(C, blitShader), CLIENT_FIELD(C, useCustomBlitMethod),
                             CLIENT_FIELD(C, insertClearInCustomBlitMethod), CLIENT_FIELD(C, loopIteration)};
  }
  void SetUseCorrectedMethod(bool value) { useCustomBlitMethod = value; }
  void SetInsertClearInCustomBlitMethod(bool value) { insertClearInCustomBlitMethod = value; }
  // Copies made after the camera's last draw (17 with the default 8 rounds).
  int32_t blitsLastFrame() const { return blitsLastFrame_; }
  // Made from the blit shader on first use; null before.
  const std::shared_ptr<engine::Material>& blitMaterial() const { return blitMaterial_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void BeforeCull(engine::Camera* camera);
  void AfterRender(engine::Camera* camera);
  // A copy to the target (null: the screen).
  void Blit(engine::RenderTexture* source, engine::RenderTexture* target);
  std::shared_ptr<engine::Material> blitMaterial_;
  int32_t blitsLastFrame_ = 0;
  int32_t preCullHandle_ = 0;
  int32_t postRenderHandle_ = 0;
};

// On a camera: the smallest render logic for tiled devices. Each frame the camera draws into a
// 1280 x 720 texture in 16-bit colour where the device has it (24-bit depth, 4 samples kept on the
// tile) with its old contents not loaded and only its colour stored; the texture's depth is then
// discarded and the picture copied to the screen, either by setting the screen's buffers with the
// same actions or by making no texture active, after an optional clear. Three buttons switch the
// logic and its two choices.
class RenderLogicMinimumLoadStoreActionTest : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kWidth = 1280;
  static constexpr int32_t kHeight = 720;
  bool enableRenderLogic = true;
  bool useSetRenderTargetMethod = false;
  bool shouldClearEngineScreenbackBufferBeforeDraw = true;
  engine::RenderTexture* myRenderTexture = nullptr;
  static constexpr auto Fields() {
    using C = RenderLogicMinimumLoadStoreActionTest;
    return record::FieldList{CLIENT_FIELD(C, enableRenderLogic), CLIENT_FIELD(C, useSetRenderTargetMethod),
                             CLIENT_FIELD(C, shouldClearEngineScreenbackBufferBeforeDraw)};
  }
  // 16-bit RGB565 where the device renders to it, else the default format.
  static engine::RenderTextureFormat getSafeRGB565();
  // The screen's buffers as remembered before the camera drew.
  const engine::RenderBuffer& rememberedColorBuffer() const { return screenColor_; }
  const engine::RenderBuffer& rememberedDepthBuffer() const { return screenDepth_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void BeforeRender(engine::Camera* camera);
  void AfterRender(engine::Camera* camera);
  void OnGUI();
  engine::RenderTargetSetup Setup(engine::RenderBuffer color, engine::RenderBuffer depth) const;
  engine::Ref<engine::Camera> cam_;
  engine::RenderBuffer screenColor_;
  engine::RenderBuffer screenDepth_{nullptr, true};
  int32_t guiHandler_ = 0;
  int32_t preCullHandle_ = 0;
  int32_t postRenderHandle_ = 0;
};

// On the main camera: the frame is drawn into one of two textures in turn, then a copy of the main
// camera that sees only the effect layers draws over it while the other texture, which holds the
// previous frame's picture, is published to every shader; the result goes to the screen. The
// software pipeline has no culling step of its own, so "before rendering" is its before-culling
// callback.
class PingPongObjectPostProcess : public engine::MonoBehaviour {
 public:
  static constexpr const char* kFxCameraName = "FX cam";
  int32_t fxLayer = 0;
  std::string currentMainRTShaderUniformName = "_MainScreenRT";
  engine::Ref<engine::Camera> fxCam;
  engine::Ref<engine::Camera> cam;
  engine::RenderTexture* rtA = nullptr;
  engine::RenderTexture* rtB = nullptr;
  bool flipBuffer = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PingPongObjectPostProcess, fxLayer),
                             CLIENT_FIELD(PingPongObjectPostProcess, currentMainRTShaderUniformName)};
  }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Camera* Cam();
  void BeforeRender(engine::Camera* camera);
  void AfterRender(engine::Camera* camera);
  int32_t preCullHandle_ = 0;
  int32_t postRenderHandle_ = 0;
};

// Each frame sets its renderer's "uvMatrix": texture coordinates rotated about the centre, then
// scaled, then offset.
class UVRotationLearn : public engine::MonoBehaviour {
 public:
  static constexpr const char* kMatrixName = "uvMatrix";
  engine::Vector2 rotationCenter{0.5f, 0.5f};
  float rotationInDegree = 0.0f;
  engine::Vector2 finalUVOffset{0.0f, 0.0f};
  engine::Vector2 finalUVScale{1.0f, 1.0f};
  static constexpr auto Fields() {
    using C = UVRotationLearn;
    return record::FieldList{CLIENT_FIELD(C, rotationCenter), CLIENT_FIELD(C, rotationInDegree),
                             CLIENT_FIELD(C, finalUVOffset), CLIENT_FIELD(C, finalUVScale)};
  }
  // T(offset) × S(scale) × T(centre) × R(degrees) × T(−centre), on (u, v, 1) with the translations
  // in the third column.
  static engine::Matrix4x4 UVMatrix(engine::Vector2 center, float degrees, engine::Vector2 offset, engine::Vector2 scale);

 protected:
  void Update() override;
};
