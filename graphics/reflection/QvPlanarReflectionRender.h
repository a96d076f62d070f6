#pragma once
// The floor reflection: before the main camera draws, a reflection buffer (a quarter of the main
// size by default, every other frame while the camera is still) is taken, the mirrored cameras
// draw the scene into it, and it is published with its parameters as global shader values and
// keywords; after the camera it goes back to the pool.
#include <cstdint>
#include <string>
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
class QvCameraSyncView;

class QvPlanarReflectionRender : public CSingleton<QvPlanarReflectionRender> {
 public:
  int32_t minHeightWhenMSAAOff = 0;
  int32_t minX = 0;
  int32_t minY = 0;
  // Mirrors the reflection cameras at the reflecting plane's height.
  engine::Ref<QvCameraSyncView> planarWorldYSetting;
  float planarReflectionWorldY = -0.012f;
  bool allowRenderPlanarReflection = true;
  bool sceneNeedPlanarReflection = false;
  // A right shift of the buffer's size: 2 is a quarter.
  int32_t planarReflectionDownSample = 2;
  QvMSAAQuality planarRTMSAA = QvMSAAQuality::Off;
  bool planarReflectionAddStencilBuffer = false;
  bool planarReflectionUseReplacementShader = true;
  // Also render the planar-only camera, and the re-render camera, into the buffer.
  bool planarReflectionAllowDirectAdditionalRender_PlanarOnly = true;
  bool planarReflectionAllowDirectAdditionalRender_PlanarReRender = true;
  // The shader the main reflection camera draws with, chosen per object by
  // "QvPlanarReflectionReplacement" (empty: none).
  std::string planarReflectionReplacementShader;
  engine::Ref<engine::Camera> planarReflectionCamera;
  engine::Ref<engine::Camera> planarReflectionCamera_directRenderToBuffer_PlanarOnly;
  engine::Ref<engine::Camera> planarReflectionCamera_directRenderToBuffer_PlanarReRender;
  // The main reflection camera's layers: all that reflect, or only what the scene chose.
  int32_t standardFullReflection = -1;
  int32_t limitedBySceneSelection = -1;
  bool onlyRenderObjectWith_ContributeToPlanarReflectionBufferAlso = false;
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
  // The clip plane of this frame's reflection, in the main reflection camera's space (x, y, z the
  // normal, w the offset): what lies below the plane is not reflected.
  engine::Vector4 reflectionClipPlane;

  bool shouldRenderPlanarReflection() const { return allowRenderPlanarReflection && sceneNeedPlanarReflection; }
  // The buffer's size for a main texture of that size (the screen's without post-processing).
  std::pair<int32_t, int32_t> BufferSize(int32_t width, int32_t height, bool postProcessing, bool isMetal) const;
  // The pre-cull step of the main camera. The 2D interface's depth pre-pass switch, its clone
  // camera and the depth-only replacement shader are taken but change nothing in the reflection.
  void RenderNow(int32_t width, int32_t height, bool discardDepth, bool postProcessing, bool shouldZPrePass2DUIArea = false,
                 engine::Camera* camera2DUIClone = nullptr, const std::string& ZPrePass_DepthOnly_ReplacementShader = {});
  // The post-render step: the buffer goes back unless the next frame reuses it.
  void ReleaseNow();
  // The quality level's reflection values; without one only the allow flag is cleared.
  void ApplyQualityPreset(const QvPlanarReflectionQualityPreset* preset);
  // A plane through the point with the normal, on the side the sign gives, in the camera's space
  // (which looks down its negative z); the point is first lowered by the reflecting height, so the
  // clip plane lies that far above the given point.
  engine::Vector4 CameraSpacePlane(const engine::Camera& cam, engine::Vector3 pos, engine::Vector3 normal, float sideSign) const;
  static constexpr const char* kBufferTextureName = "_GloabalPlanarReflectionBufferTexture";

  static constexpr auto Fields() {
    using P = QvPlanarReflectionRender;
    return record::FieldList{CLIENT_FIELD(P, planarReflectionWorldY),
                             CLIENT_FIELD(P, allowRenderPlanarReflection),
                             CLIENT_FIELD(P, sceneNeedPlanarReflection),
                             CLIENT_FIELD(P, planarReflectionDownSample),
                             CLIENT_FIELD(P, planarWorldYSetting),
                             CLIENT_FIELD(P, planarReflectionReplacementShader),
                             CLIENT_FIELD(P, planarReflectionCamera),
                             CLIENT_FIELD(P, planarReflectionCamera_directRenderToBuffer_PlanarOnly),
                             CLIENT_FIELD(P, planarReflectionCamera_directRenderToBuffer_PlanarReRender),
                             CLIENT_FIELD(P, standardFullReflection),
                             CLIENT_FIELD(P, limitedBySceneSelection),
                             CLIENT_FIELD(P, cameraObliqueMatrixClipWorldY),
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
