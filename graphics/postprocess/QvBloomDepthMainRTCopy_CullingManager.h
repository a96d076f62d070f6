#pragma once
// Which of the main camera's extra passes the visible renderers rely on: the bloom objects with
// the depth of what occludes them, the view-space depth in the bloom buffer's alpha, and the copy
// of the main picture. Renderers join the list while they are visible; the flags are derived again
// in the camera's pre-cull step, only after the list changed.
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

class QvRelyPreDataRenderer;

class QvBloomDepthMainRTCopy_CullingManager : public CSingleton<QvBloomDepthMainRTCopy_CullingManager> {
 public:
  bool debugLogCountState = false;

  bool ReallyNeed_reRenderAnyBloomOcculdersDepth() const { return reRenderOccluders_; }
  bool ReallyNeed_renderAnyActualBloomObject() const { return renderBloomObjects_; }
  bool isOnlyUnlimitedTimeBloomObjectRemainVisible() const { return onlyUnlimited_; }
  bool ReallyNeed_renderViewSpaceDepthInBloomRTAlpha() const { return depthInAlpha_; }
  bool ReallyNeed_RelyMainRTRendering() const { return mainRTCopy_; }

  void SubscribeToBloomList(QvRelyPreDataRenderer* renderer);
  void UnSubscribleToBloomList(QvRelyPreDataRenderer* renderer);
  // Derives the flags again when the list changed since the last call.
  void CallRecalculateBloomCullingState();
  void RecalculateBloomCullingState();
  size_t listedCount() const { return allRequireBloomRenderersFullList.size(); }

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvBloomDepthMainRTCopy_CullingManager, debugLogCountState)}; }

 private:
  std::vector<engine::Ref<QvRelyPreDataRenderer>> allRequireBloomRenderersFullList;
  bool needeToRecalculateCullingState = true;
  bool reRenderOccluders_ = false;
  bool renderBloomObjects_ = false;
  bool onlyUnlimited_ = false;
  bool depthInAlpha_ = false;
  bool mainRTCopy_ = false;
};

// On an effect or model: what its renderer relies on, from its material's shader and its layer,
// and its place in the culling manager's list while it is visible (for a particle effect, while
// it plays). The headless device culls nothing: a renderer that is on is visible.
class QvRelyPreDataRenderer : public engine::MonoBehaviour {
 public:
  enum class BloomOcculdeQuality : int32_t {
    NoOccludsion = 0,
    Char_Weapon_Only = 1,
    Char_Weapon_ImportantOccluder_Only = 2,
    FullOpaqueRenderTypeDepth = 3
  };
  enum class RelyDataType : int32_t { NeedBloom = 0, NeedDepthInBloomRTAlpha = 1, NeedMainScreenRenderTexture = 2, INVALID = 3 };

  bool isUnlimitedTimeBloom = false;
  BloomOcculdeQuality bloomOcculdeQuality = BloomOcculdeQuality::FullOpaqueRenderTypeDepth;
  RelyDataType CurrentRelyDataType = RelyDataType::INVALID;
  bool isVisibleNow = false;
  engine::Ref<engine::ParticleSystem> ps;
  engine::Ref<engine::Renderer> rendererCache;

  // Leaves the list, classifies again and joins it again when valid.
  void RuntimeFullUpdateAll();
  void FullUpdateRelyDataType();

  static bool isQvBloomShaderRenderer(const engine::Material* material);
  static bool isNeedDepthInBloomRTAlphaRenderer(const engine::Material* material);
  static bool isContributeToBloomBufferOnlyRenderer(const engine::Renderer* renderer);
  static bool isNeedMainScreenRenderTextureRenderer(const engine::Material* material, const engine::Renderer* renderer);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvRelyPreDataRenderer, isUnlimitedTimeBloom),
                             CLIENT_FIELD(QvRelyPreDataRenderer, bloomOcculdeQuality)};
  }

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool ValidToSubscribe() const;
  void Subscribe();
  void Unsubscribe();
  engine::Renderer* OwnRenderer();
};

CLIENT_ENUM(QvRelyPreDataRenderer::BloomOcculdeQuality, NoOccludsion, Char_Weapon_Only, Char_Weapon_ImportantOccluder_Only,
            FullOpaqueRenderTypeDepth);
CLIENT_ENUM(QvRelyPreDataRenderer::RelyDataType, NeedBloom, NeedDepthInBloomRTAlpha, NeedMainScreenRenderTexture, INVALID);
