#pragma once
// The pause blur's renderer, on a camera that draws after the 3D camera. Given the last live frame
// by the post-process framework, it copies it into a small cache texture whose size comes from a
// memory budget, blurs it once per frame over a number of frames while drawing it tinted over the
// screen, holds it, and on restore fades it out over the live scene on the game clock.
#include <cstdint>
#include <memory>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine
class QvGeneralPostProcessFramework;

class QvCameraPauseBlurRenderer : public engine::MonoBehaviour {
 public:
  enum class State : int32_t { Disable = 0, BlurringBlit = 1, BlurFinBlit = 2, FadingOut = 3 };
  enum class Command : int32_t { DoBlur = 1, DoRestore = 2 };

  // The shader of the blur's three passes: one blur iteration, a tinted draw, a tinted blended draw.
  static constexpr const char* kBlurShaderName = "Hidden/QvCameraPauseBlur";

  // Registers the blur shader's software passes (done on the first drawing; tools may ask first).
  static void RegisterBlurShader();

  // The single instance, or null.
  static QvCameraPauseBlurRenderer* instance();

  int32_t totalBlurFrameNum = 10;
  float memoryMBAllocateToCache = 0.5f;
  engine::Color finalPauseColorTint{0.88f, 0.88f, 0.88f, 1.0f};
  engine::Color extraColorTintNumber2{1.0f, 1.0f, 1.0f, 1.0f};
  float fadeOutDuration = 1.0f;
  engine::Event<> OnBlurringFullyFinalized;
  engine::Event<> OnRestoreFullyFinished;
  int32_t prepareToExecuteCommandInThisFrame = 0;
  bool useFastPathAllowOutsiderCallRenderer = false;

  State state() const { return _state; }
  int32_t blurFrameCounter() const { return blurFrameCounter_; }
  int32_t cacheRTWidth() const { return cacheRTWidth_; }
  int32_t cacheRTHeight() const { return cacheRTHeight_; }
  // The picture as far as the blur has come (its iterations due so far are made first).
  engine::RenderTexture* finalBlitTexture();
  // The material's main colour of the last drawing (what the tint came to).
  engine::Color lastDrawColor() const { return lastDrawColor_; }

  // The cache size the budget gives on a screen of that aspect: height = integer part of
  // sqrt(budget × 1,000,000 × 0.25 / aspect), width = integer part of aspect × height.
  static void CalculateCacheSize(float memoryMB, int32_t screenWidth, int32_t screenHeight, int32_t& width, int32_t& height);

  void CallStartBlurNow();
  void CallStartRestore();
  // The framework's hand-over of the frame to freeze.
  void CallStartBlurNowFromFrameworkInput(engine::RenderTexture* input);
  // One frame of the effect; at most once per frame, nothing in Disable.
  void DoRendering();
  // The framework's restore (the camera runs again): the fade begins.
  void BeginFadeOutFromFramework();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvCameraPauseBlurRenderer, totalBlurFrameNum),
                                     CLIENT_FIELD(QvCameraPauseBlurRenderer, memoryMBAllocateToCache),
                                     CLIENT_FIELD(QvCameraPauseBlurRenderer, finalPauseColorTint),
                                     CLIENT_FIELD(QvCameraPauseBlurRenderer, fadeOutDuration)};
  }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  engine::Camera* Cam();
  QvGeneralPostProcessFramework* Framework() const;
  engine::Material* BlurMat();
  void ReleaseCache();
  void RecalculateCacheSize();
  void WatchScreenSize();
  void DrawTinted(engine::RenderTexture* target, int32_t pass, bool clear, engine::Color color);
  // Makes the iterations that are due but not made yet, each from the last one's picture.
  void CatchUpBlur();

  std::shared_ptr<engine::Material> _blurMat;
  engine::RenderTexture* blurCacheRTA = nullptr;
  engine::RenderTexture* blurCacheRTB = nullptr;
  engine::RenderTexture* finalBlitTexture_ = nullptr;
  enum class Deferred : int32_t { None = 0, StartBlur = 1, StartRestore = 2 };
  // The one pending deferred call (a later deferral replaces an earlier one).
  Deferred delayMethodToCall = Deferred::None;
  State _state = State::Disable;
  int32_t blurFrameCounter_ = 0;
  // Iterations counted in blurFrameCounter_ but not made yet: one only reads the last one's
  // picture, so they wait until someone reads the blurred picture (a frame drawn with pixels, the
  // texture asked for), and a pause that nobody looks at costs none. finalBlitTexture_ holds the
  // picture of the iterations made.
  int32_t blurIterationsDue_ = 0;
  bool earlyExitFadingOutFlag = false;
  bool earlyCancelBlurWarning = false;
  float fadeOutStartTime = 0.0f;
  bool isBlurRendereredInThisFrame = false;
  int32_t previousScreenWidth = -1;
  int32_t previousScreenHeight = -1;
  int32_t cacheRTWidth_ = 0;
  int32_t cacheRTHeight_ = 0;
  engine::Color lastDrawColor_{1.0f, 1.0f, 1.0f, 1.0f};
  int postRenderHandler_ = 0;
};

// On another camera: while enabled, that camera drives the blur's drawing (before it culls) and
// the renderer's own camera stays off.
class QvCameraPauseBlurRenderTrigger : public engine::MonoBehaviour {
 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int preCullHandler_ = 0;
};
