#pragma once
// Real shadows of characters and weapons (victory scene, unit detail): a light camera draws the
// chosen layers' depth into a shadow map taken from the temporary pool each time it renders, and
// the shaders that sample it get the world-to-light-clip matrix, the shadow colour and constants
// and the map itself as global values, with one global keyword switching the feature.
#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"

namespace engine {
class RenderTexture;
}

class QvCharWeaponShadowMapRenderer : public engine::MonoBehaviour {
 public:
  // Row-major, rows 0 to 3.
  using Matrix = std::array<float, 16>;
  static constexpr int32_t kShadowMapSize = 2048;
  static constexpr const char* kShadowMapTextureName = "_GlobalShadowMapTex";

  bool isShadowMapSamplingDrawCallRenderingToRT = false;
  engine::Color shadowColor{0.9397638f, 0.8509804f, 0.9607843f, 1.0f};
  float shadowFadeUsagePercentage = 1.0f;
  // The shader drawn for every object in the shadow pass, chosen per object by "RenderType".
  std::string shadowReplacementShader;
  engine::Ref<engine::Camera> cam;
  engine::RenderTexture* RT = nullptr;
  std::string globalShadowMapShaderKeyword = "globalShadowMap_ON";

  void SetLayerMask(int32_t renderMask);
  void ReleaseAllRT();
  void DisableAndReleaseAll();
  // Whether the feature may run this frame.
  bool ShouldRun() const;
  // The steps just before the light camera renders.
  void RenderShadowMap();

  // The light camera's projection (depth -1 at near, 1 at far) and world-to-camera matrix (camera
  // space looks down negative z).
  static Matrix ProjectionOf(const engine::Camera& camera);
  static Matrix WorldToCameraOf(const engine::Camera& camera);
  // The projection as the device wants it: depth 0..1 (reversed 1..0) off OpenGL, flipped upside
  // down when drawing into a texture there.
  static Matrix GPUProjection(const Matrix& projection, bool renderIntoTexture, const std::string& deviceType);
  static bool UsesReversedZBuffer(const std::string& deviceType);
  // The matrix published to the shaders.
  static Matrix LightClipMatrix(const engine::Camera& camera, bool renderIntoTexture, const std::string& deviceType);

  static constexpr auto Fields() {
    using S = QvCharWeaponShadowMapRenderer;
    return record::FieldList{CLIENT_FIELD(S, isShadowMapSamplingDrawCallRenderingToRT), CLIENT_FIELD(S, shadowColor),
                             CLIENT_FIELD(S, shadowFadeUsagePercentage), CLIENT_FIELD(S, shadowReplacementShader),
                             CLIENT_FIELD(S, cam), CLIENT_FIELD(S, globalShadowMapShaderKeyword)};
  }

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();
  int preCullHandle_ = 0;
};
