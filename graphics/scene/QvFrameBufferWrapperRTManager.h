#pragma once
// Keeps multisampling on screen while post-processing runs: while wrapping is on, the cameras that
// would draw to the screen draw into a screen-sized "wrapper" texture taken late in each frame,
// and the manager's own camera copies it onto the screen after it renders, then gives it back.
// The post-process framework and the pause blur draw to `CorrectFrameBufferRT()` for the screen.
#include <cstdint>

#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"

class QvFrameBufferWrapperRTManager : public CSingleton<QvFrameBufferWrapperRTManager> {
 public:
  bool ShouldWrapFrameBuffer = false;
  // The copying camera (the one on the manager's object).
  engine::Ref<engine::Camera> lastCamera;
  int32_t WrapperRtMSAA = 4;

  void TurnOn(int32_t msaa);
  void TurnOff();
  void ReleaseAllRT();
  // This frame's wrapper texture; null (the screen) while wrapping is off.
  engine::RenderTexture* CorrectFrameBufferRT() const { return _wrapperRT; }
  // The sample count the current wrapper texture was taken with (0 without one): the software
  // device keeps it as state.
  int32_t wrapperSampleCount() const { return _wrapperRT ? wrapperSamples_ : 0; }
  // The frame-buffer target of the current manager: its wrapper, or the screen without a manager.
  static engine::RenderTexture* CurrentFrameBufferRT();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvFrameBufferWrapperRTManager, ShouldWrapFrameBuffer),
                             CLIENT_FIELD(QvFrameBufferWrapperRTManager, WrapperRtMSAA)};
  }

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void AfterCameraRendered(engine::Camera* camera);
  engine::RenderTexture* _wrapperRT = nullptr;
  int32_t wrapperSamples_ = 0;
  int postRenderHandle_ = 0;
};

// On a scene camera: while it renders, it draws into the frame-buffer wrapper (the screen when
// there is none), and it gets the target it started with back afterwards.
class QvCameraTargetTextureRedirectToWrapper : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Camera> cam;
  engine::RenderTexture* originalTargetTexture = nullptr;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int preCullHandle_ = 0;
  int postRenderHandle_ = 0;
};
