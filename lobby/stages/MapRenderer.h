#pragma once
// The world map behind the chapter buttons of the campaign page: the large map picture whose
// areas are revealed chapter by chapter through mask textures, a point light that drifts, pulses
// and follows the focused chapter, god-ray particles, and the fades of the whole map. Revealing
// the next chapter's area takes two seconds; setting a chapter or starting a reveal first
// completes the reveal that runs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "assets/CAssetLoader.h"
#include "core/base/CSingleton.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Gradient.h"
#include "engine/assets/Asset.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/RectTransform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

class CL_StageSelect_MapController;

class MapRenderer : public CSingleton<MapRenderer> {
 public:
  static constexpr const char* kMapSpriteId = "map4KRes";
  static constexpr const char* kHideColorTextureId = "mapHideColor4KRes";
  static constexpr const char* kShowAreaPrefix = "MapShowAreaChapter";
  // The chapters the start scan looks at, "_Chapter_1" to "_Chapter_19".
  static constexpr int32_t kMaxScannedChapter = 19;
  static constexpr float kRevealSeconds = 2.0f;
  static constexpr float kFadeSeconds = 0.4f;
  // The blend factors of alpha blending: source alpha, one minus source alpha.
  static constexpr float kSrcAlpha = 5.0f;
  static constexpr float kOneMinusSrcAlpha = 10.0f;

  MapRenderer() = default;
  MapRenderer(const MapRenderer& other);

  int32_t latestSetChapter = 0;
  bool isDoingOpenChapterAnimation = false;
  std::shared_ptr<engine::Tween> PlayIncreaseChapterByOneAnimationTween;
  std::map<int32_t, std::shared_ptr<const engine::Texture2D>> allMapShowTexturesDictionary;
  engine::Ref<engine::RectTransform> lightPos;
  engine::Ref<engine::ParticleSystem> godRayPS;
  engine::Ref<engine::Animator> lightMove;
  engine::AnimationCurve lightIntensity;
  std::vector<engine::Ref<engine::Image>> mapRenderers;
  engine::Gradient lightColorAnim;
  engine::Ref<CL_StageSelect_MapController> mapController;
  engine::Vector3 threeChapterBatchShowPercentage;
  float pointLightIntensityMul = 1.0f;
  float pointLightRangeMul = 1.0f;
  std::vector<std::shared_ptr<engine::Tween>> fadeInTweens;
  std::vector<std::shared_ptr<engine::Tween>> fadeoutTweens;
  std::shared_ptr<engine::Tween> lightPosDOAnchorPosTweenRef;
  bool shouldMoveLightToScreenCenter = true;
  CAssetLoader::ObjectLoader<engine::SpriteAsset> mainMapTexLoader;
  CAssetLoader::ObjectLoader<engine::TextureAsset> mainMapHidingColorTex;

  // The shader inputs, looked up once.
  static int32_t MapLightParamId();
  static int32_t LightAnimId();
  static int32_t LightIntensityId();
  static int32_t LightColorId();
  static int32_t AlphaId();
  static int32_t SrcBlendId();
  static int32_t DstBlendId();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(MapRenderer, lightPos),
                      CLIENT_FIELD(MapRenderer, godRayPS),
                      CLIENT_FIELD(MapRenderer, lightIntensity),
                      CLIENT_FIELD(MapRenderer, mapRenderers),
                      CLIENT_FIELD(MapRenderer, lightColorAnim),
                      CLIENT_FIELD(MapRenderer, mapController),
                      CLIENT_FIELD(MapRenderer, threeChapterBatchShowPercentage),
                      CLIENT_FIELD(MapRenderer, pointLightIntensityMul),
                      CLIENT_FIELD(MapRenderer, pointLightRangeMul)};
  }

  // Shows the reveal mask of that chapter at once (a mask still loading is put on when it comes).
  bool SetShowingChapterInstant(int32_t chapter);
  // Reveals the area of the chapter after the shown one, after the delay.
  bool PlayIncreaseChapterByOneAnimation(float delay);
  void fadeinMap();
  void fadeoutMap();
  // Follows the focused chapter button's anchored position; release gives the light back its idle
  // drift (the position is not used).
  void focusTo(engine::Vector2 pos);
  void release(engine::Vector2 pos);
  // The last chapter n of "_Chapter_1".."_Chapter_n" that all exist and are open (1 when the first
  // is missing or locked, 19 at most).
  static int32_t LastOpenChapterOnStart();
  // The first map image's material, or null.
  engine::Material* MainMaterial() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator LoadLargeTextures();
  void UnloadLargeTextures();
  // Brings the chapter's mask from the cache or through the per-scene cache; then hands it on.
  void WithMask(int32_t chapter, std::function<void(std::shared_ptr<const engine::Texture2D>)> use);
  void CompleteRunningReveal();
  void EndReveal();
  void SetBlendForFade();
  std::vector<engine::Material*> Materials() const;

  int focusHandler_ = 0;
  int releaseHandler_ = 0;
  engine::Ref<CL_StageSelect_MapController> subscribedTo_;
  // Grows with every reveal; a mask that comes for an older one is not put on as the reveal's.
  int32_t revealSerial_ = 0;
};
