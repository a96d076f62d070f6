#pragma once
// A small bloom on the camera it sits on: the camera draws into a texture, a bright pass is taken
// down to a fixed reference size (not the screen's), blurred at three levels, the levels combined
// with weights shaped by a softness, and the result composed onto the screen with the picture.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine

class MinimumFxPro : public engine::MonoBehaviour {
 public:
  enum class MSAA : int32_t { None = 1, x2 = 2, x4 = 4, x8 = 8 };
  enum class DebugOption : int32_t { None = 0, ViewFinalBloomTex = 1, ViewBloomTexA = 2, ViewBloomTexB = 3, ViewBloonTexC = 4 };

  float resolutionScale = 1.0f;
  float bloomSoftness = 1.0f;
  int32_t bloomResolutionOffset = 1;
  float intensity = 0.5f;
  MSAA msaa = MSAA::None;
  bool HDR = true;
  float bloomThreshold = 1.0f;
  bool smoothDownSample = false;
  bool useCustom4TapOffsets = true;
  bool useToneMapping = false;
  DebugOption debugOption = DebugOption::None;
  std::string FxProShader = "Hidden/MinimumFxPro";
  std::string BloomProShader = "Hidden/MinimumFxProBloom";
  std::string FxProTapShader = "Hidden/MinimumFxProTap";
  std::array<float, 3> separableBlurOffsets{2.0f, 2.7f, 3.3f};
  float custom4TapBlurOffsets = 1.5f;
  int32_t bloomStandardWidth = 640;
  int32_t bloomStandardHeight = 360;

  void setResolutionScale(float v) { resolutionScale = v; }
  void setHDR(bool v) { HDR = v; }
  void setSmoothDownSample(bool v) { smoothDownSample = v; }
  void setBloomResolutionOffset(float v) { bloomResolutionOffset = static_cast<int32_t>(v); }
  void SetDisable(bool v) { enabled(!v); }

  // The three combine weights of a softness: 1, s / 2 and s − 1 over their sum, s = e^softness.
  static std::array<float, 3> CombineWeights(float softness);
  // The sizes of the chain: the half-size start, then the three levels.
  static std::vector<std::pair<int32_t, int32_t>> ChainSizes(int32_t standardWidth, int32_t standardHeight, int32_t resolutionOffset);

  engine::RenderTexture* GetTempRT(int32_t width, int32_t height);
  void ReleaseAllRT();
  size_t tempRTCount() const { return tempRTList.size(); }
  // This frame's combined bloom (valid inside the camera's post-render step).
  engine::RenderTexture* finalBloomTexture() const { return finalBloomTex; }

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(MinimumFxPro, resolutionScale), CLIENT_FIELD(MinimumFxPro, bloomSoftness),
                                     CLIENT_FIELD(MinimumFxPro, bloomResolutionOffset), CLIENT_FIELD(MinimumFxPro, intensity),
                                     CLIENT_FIELD(MinimumFxPro, bloomThreshold), CLIENT_FIELD(MinimumFxPro, useToneMapping)};
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Camera* Cam();
  void BeforeRender();
  void AfterRender();
  void BuildBloom();
  engine::Material& Mat(std::shared_ptr<engine::Material>& m, const std::string& shader);

  std::shared_ptr<engine::Material> fxMat_, bloomMat_, tapMat_;
  engine::RenderTexture* mainTexture = nullptr;
  engine::RenderTexture* finalBloomTex = nullptr;
  std::array<engine::RenderTexture*, 3> bloomTexCollection{};
  std::vector<engine::RenderTexture*> tempRTList;
  int preCullHandler_ = 0;
  int postRenderHandler_ = 0;
};
