#pragma once
// Pauses the camera it sits on behind a blurred picture of its last frame: on a start it draws one
// more frame into a small cache texture (sized by a memory budget), then stops drawing the scene
// and blurs the cache once a frame over a number of frames, showing it tinted over the screen; on a
// restore the scene draws again under the cache fading out on the game clock. A start or restore
// that arrives mid-way is carried out once the running phase ends. Self-contained: it works from
// its camera's render callbacks and its public switch.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace engine {
class RenderTexture;
}

class QvCameraPauseCacheBlur : public engine::MonoBehaviour {
 public:
  enum class Depth : int32_t { Auto = -1, NoDepth = 0, DepthOnly = 16, DepthAndStencil = 24 };
  enum class State : int32_t { Disable = 0, FirstFrameCache = 1, BlurringBlit = 2, BlurFinBlit = 3, FadingOut = 4 };
  struct EarlyCamRestore {
    engine::Ref<engine::Camera> cam;
    float camDepth = 0.0f;
  };
  // Passes: 0 one blur iteration, 1 tinted draw, 2 tinted blended draw, 3 and 4 plain copies.
  static constexpr const char* kShaderName = "Hidden/QvCameraPauseCacheBlur";

  Depth cacheRenderingDepth = Depth::Auto;
  int32_t totalBlurFrameNum = 10;
  float memoryMBAllocateToCache = 0.5f;
  engine::Color finalPauseColorTint{0.88f, 0.88f, 0.88f, 1.0f};
  bool autoDisableEarlyCameraWhenPausing = true;
  bool shouldLogDebugMessage = false;
  bool correctToTargetAspect = false;
  float targetAspect = 1.7777778f;
  float fadeOutDuration = 1.0f;
  engine::Event<> OnBlurringFullyFinalized;
  engine::Event<> OnRestoreFullyFinished;
  int32_t cacheRTWidth = -1, cacheRTHeight = -1;
  std::vector<EarlyCamRestore> earlyCamList;

  static constexpr auto Fields() {
    using C = QvCameraPauseCacheBlur;
    return record::FieldList{CLIENT_FIELD(C, cacheRenderingDepth),     CLIENT_FIELD(C, totalBlurFrameNum),
                             CLIENT_FIELD(C, memoryMBAllocateToCache), CLIENT_FIELD(C, finalPauseColorTint),
                             CLIENT_FIELD(C, autoDisableEarlyCameraWhenPausing), CLIENT_FIELD(C, shouldLogDebugMessage),
                             CLIENT_FIELD(C, correctToTargetAspect),   CLIENT_FIELD(C, targetAspect),
                             CLIENT_FIELD(C, fadeOutDuration)};
  }

  // True starts the blur, false the restore.
  void SetBlurCacheEnable(bool shouldEnable);
  void CallStartBlurNow();
  void CallStartRestore();

  State state() const { return _state; }
  int32_t blurFrameCounter() const { return blurFrameCounter_; }
  // The newest blurred texture, and the main colour of the last drawing to the screen.
  engine::RenderTexture* newestTexture() const;
  engine::Color lastDrawColor() const { return lastDrawColor_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class Deferred : int32_t { None = 0, StartBlur = 1, StartRestore = 2 };
  engine::Material* BlurMat();
  engine::Camera* Cam() const;
  void RecalculateCacheSize();
  void ReleaseTextures();
  void Warn();
  void Log(const char* text) const;
  void BeforeRender();
  void AfterRender();
  void DrawToScreen(engine::RenderTexture* texture, int32_t pass, engine::Color color);

  State _state = State::Disable;
  std::shared_ptr<engine::Material> _blurMat;
  engine::RenderTexture* blurCacheRTA = nullptr;
  engine::RenderTexture* blurCacheRTB = nullptr;
  int32_t originalLayerMask = -1;
  engine::CameraClearFlags originalClearFlags = engine::CameraClearFlags::Skybox;
  int32_t blurFrameCounter_ = 0;
  float fadeOutStartTime = 0.0f;
  Deferred delayMethodToCall = Deferred::None;
  int32_t previousScreenWidth = -1, previousScreenHeight = -1;
  engine::Color lastDrawColor_ = engine::Color::white();
  int preCullHandler_ = 0, postRenderHandler_ = 0;
};

CLIENT_ENUM(QvCameraPauseCacheBlur::Depth, Auto, NoDepth, DepthOnly, DepthAndStencil);
