#pragma once
// The floor reflection: before the main camera draws, a reflection buffer (a quarter of the main
// size by default, every other frame while the camera is still) is taken and published with its
// parameters as global shader values and keywords; after the camera it goes back to the pool.
// No software pass draws the mirrored scene into it: the shaders' inputs are the product.
#include <cstdint>
#include <utility>

#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/render/Camera.h"
#include "graphics/settings/QvGraphicsSettingPresets.h"

namespace engine {
class RenderTexture;
}

class QvGeneralPostProcessFramework;

class QvPlanarReflectionRender : public CSingleton<QvPlanarReflectionRender> {
 public:
  int32_t minHeightWhenMSAAOff = 0;
  int32_t minX = 0;
  int32_t minY = 0;
  float planarReflectionWorldY = -0.012f;
  bool allowRenderPlanarReflection = true;
  bool sceneNeedPlanarReflection = false;
  // A right shift of the buffer's size: 2 is a quarter.
  int32_t planarReflectionDownSample = 2;
  QvMSAAQuality planarRTMSAA = QvMSAAQuality::Off;
  bool planarReflectionAddStencilBuffer = false;
  bool planarReflectionUseReplacementShader = true;
  engine::Ref<engine::Camera> planarReflectionCamera;
  bool onlyRenderObjectWith_ContributeToPlanarReflectionBufferAlso = false;
  // Also render the planar-only camera into the buffer.
  bool planarReflectionAllowDirectAdditionalRender_PlanarOnly = true;
  engine::Color planarReflectionHeightFadeColor{0.0f, 0.0f, 0.0f, 1.0f};
  float planarReflectionheightFadeMaxHeight = 3.0f;
  engine::Color planarReflectionLightProbeDynamicTintColor{0.65f, 0.75f, 0.85f, 1.0f};
  float planarReflectionStaticEnviWorldYStretchPowerCoeff = 1.5f;
  engine::Color planarReflectionCameraClearColor{0.0f, 0.0f, 0.0f, 0.0f};
  // Set by the environment tint effects.
  engine::Color planarReflectionCameraClearColorExtraTintForEnviTint{1.0f, 1.0f, 1.0f, 1.0f};
  engine::RenderTexture* planarReflectionBufferRT = nullptr;
  bool isUsingTempRT = false;
  bool presetAllowSkipFrame = true;
  // The camera is still (the forced-frame-rate decision writes it every late frame).
  bool shouldSkipFrameNow = true;
  bool isFrameToSkip = false;
  bool allowRefractSurfaceColor = false;
  float cameraObliqueMatrixClipWorldY = 0.01f;

  bool shouldRenderPlanarReflection() const { return allowRenderPlanarReflection && sceneNeedPlanarReflection; }
  // The buffer's size for a main texture of that size (the screen's without post-processing).
  std::pair<int32_t, int32_t> BufferSize(int32_t width, int32_t height, bool postProcessing, bool isMetal) const;
  // The pre-cull step of the main camera.
  void RenderNow(int32_t width, int32_t height, bool discardDepth, bool postProcessing);
  // The post-render step: the buffer goes back unless the next frame reuses it.
  void ReleaseNow();
  // The quality level's reflection values; without one only the allow flag is cleared.
  void ApplyQualityPreset(const QvPlanarReflectionQualityPreset* preset);

  static constexpr auto Fields() {
    using P = QvPlanarReflectionRender;
    return record::FieldList{CLIENT_FIELD(P, planarReflectionWorldY),
                             CLIENT_FIELD(P, allowRenderPlanarReflection),
                             CLIENT_FIELD(P, sceneNeedPlanarReflection),
                             CLIENT_FIELD(P, planarReflectionDownSample),
                             CLIENT_FIELD(P, planarReflectionCamera),
                             CLIENT_FIELD(P, planarReflectionHeightFadeColor),
                             CLIENT_FIELD(P, planarReflectionheightFadeMaxHeight),
                             CLIENT_FIELD(P, planarReflectionLightProbeDynamicTintColor),
                             CLIENT_FIELD(P, planarReflectionStaticEnviWorldYStretchPowerCoeff),
                             CLIENT_FIELD(P, planarReflectionCameraClearColor)};
  }

 protected:
  void OnDestroy() override;

 private:
  void Release();
};
