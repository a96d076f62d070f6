/*
 * Draws the chapter map: it reveals chapters through mask textures, fades the map images and moves
 * a light over them. Start shows the chapter before the last open one and then reveals the last,
 * with the masks coming through WithMask from a cache or a load. latestSetChapter, the running
 * flag and revealSerial_ tie the reveal methods together, so a reveal that is cut short is first
 * brought to its end state. The map controller's focus events steer the light, and LateUpdate
 * passes light and mask values to the shaders every frame.
 */
#include "lobby/stages/MapRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureLookup.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/stages/CL_StageSelect_MapController.h"

CLIENT_REGISTER_COMPONENT(MapRenderer);

namespace {
constexpr const char* kMapRendererCategory = "MapRenderer";
const char* const kShowAreaTex = "_MapShowAreaTex";
const char* const kExtraShowAreaTex = "_ExtraMapShowAreaTex";
const char* const kExtraPercentage = "_ExtraMapShowDataPercentage";
const char* const kShouldMaxExtraMask = "_ShouldMaxExtraMask";
const char* const kHidingTex = "_MapHiddingTex";
const char* const kMaskRGB = "_MapShowDataMaskRGB";

// The list keeps its entries; a caller that refills it clears it afterwards.
void KillAll(std::vector<std::shared_ptr<engine::Tween>>& tweens) {
  for (auto& t : tweens)
    if (t) t->Kill();
}
}  // namespace

// This and the id methods below look their property up on the first call and keep the number.
int32_t MapRenderer::MapLightParamId() {
  static const int32_t id = engine::Shader::PropertyToID("_MapLightParam");
  return id;
}
int32_t MapRenderer::LightAnimId() {
  static const int32_t id = engine::Shader::PropertyToID("_LightAnim");
  return id;
}
int32_t MapRenderer::LightIntensityId() {
  static const int32_t id = engine::Shader::PropertyToID("_LightIntensity");
  return id;
}
int32_t MapRenderer::LightColorId() {
  static const int32_t id = engine::Shader::PropertyToID("_LightColor");
  return id;
}
int32_t MapRenderer::AlphaId() {
  static const int32_t id = engine::Shader::PropertyToID("_Alpha");
  return id;
}
int32_t MapRenderer::SrcBlendId() {
  static const int32_t id = engine::Shader::PropertyToID("_SrcBlend");
  return id;
}
int32_t MapRenderer::DstBlendId() {
  static const int32_t id = engine::Shader::PropertyToID("_DstBlend");
  return id;
}

// A copy (an instantiated template) takes what the template authored and none of the running state.
MapRenderer::MapRenderer(const MapRenderer& other)
    : CSingleton(other),
      lightPos(other.lightPos),
      godRayPS(other.godRayPS),
      lightMove(other.lightMove),
      lightIntensity(other.lightIntensity),
      mapRenderers(other.mapRenderers),
      lightColorAnim(other.lightColorAnim),
      mapController(other.mapController),
      threeChapterBatchShowPercentage(other.threeChapterBatchShowPercentage),
      pointLightIntensityMul(other.pointLightIntensityMul),
      pointLightRangeMul(other.pointLightRangeMul) {}

// The pointers are borrowed from the images and missing images are skipped, so a position here
// need not match the one in mapRenderers.
std::vector<engine::Material*> MapRenderer::Materials() const {
  std::vector<engine::Material*> out;
  for (const auto& ref : mapRenderers)
    if (engine::Image* image = ref.Get()) out.push_back(image->material().get());
  return out;
}

// Chapter masks and the reveal act on the first image's material alone. Null when there is no
// first image.
engine::Material* MapRenderer::MainMaterial() const {
  engine::Image* first = mapRenderers.empty() ? nullptr : mapRenderers.front().Get();
  return first ? first->material().get() : nullptr;
}

void MapRenderer::Awake() {
  CSingleton::Awake();
  // Each map image draws with a copy of its material, so what the map sets stays on this map.
  for (const auto& ref : mapRenderers)
    if (engine::Image* image = ref.Get()) image->material(std::make_shared<engine::Material>(*image->material()));
}

void MapRenderer::OnEnable() {
  CSingleton::OnEnable();
  if (CL_StageSelect_MapController* controller = mapController.Get()) {
    engine::Ref<MapRenderer> self(this);
    focusHandler_ = controller->OnFocusToPos.Add([self](engine::Vector2 p) {
      if (MapRenderer* r = self.Get()) r->focusTo(p);
    });
    releaseHandler_ = controller->OnReleaseFocus.Add([self](engine::Vector2 p) {
      if (MapRenderer* r = self.Get()) r->release(p);
    });
    // OnDisable unsubscribes from this controller, even if mapController points to another one by
    // then.
    subscribedTo_ = controller;
  }
  // The map stays invisible until it is faded in.
  for (engine::Material* m : Materials()) m->SetFloat(AlphaId(), 0.0f);
}

void MapRenderer::OnDisable() {
  if (CL_StageSelect_MapController* controller = subscribedTo_.Get()) {
    controller->OnFocusToPos.Remove(focusHandler_);
    controller->OnReleaseFocus.Remove(releaseHandler_);
  }
  // Makes a second call do nothing, which matters because OnDestroy calls OnDisable as well.
  subscribedTo_.Reset();
}

void MapRenderer::Start() {
  // Not waited for: the masks below are requested while the large textures are still loading.
  StartCoroutine(LoadLargeTextures());
  // Shows the chapters the player has open, revealing the last of them.
  const int32_t n = LastOpenChapterOnStart();
  // With chapters 1 to 3 open, mask 2 is set at once and chapter 3 is revealed after one second.
  SetShowingChapterInstant(n - 1);
  PlayIncreaseChapterByOneAnimation(1.0f);
}

int32_t MapRenderer::LastOpenChapterOnStart() {
  int32_t n = 1;
  // The scan ends at the first chapter that is missing or closed. With 1, 2 and 4 open the result
  // is 2; with none open it is still 1.
  for (int32_t i = 1; i <= kMaxScannedChapter; ++i) {
    auto chapter = CDatabase::Chapter().GetData("_Chapter_" + std::to_string(i));
    if (!chapter || !chapter->Available()) break;
    n = i;
  }
  return n;
}

engine::IEnumerator MapRenderer::LoadLargeTextures() {
  co_yield nullptr;
  UnloadLargeTextures();
  co_yield mainMapTexLoader.GetAsset(kMapSpriteId, true);
  if (engine::Image* first = mapRenderers.empty() ? nullptr : mapRenderers.front().Get())
    if (mainMapTexLoader.obj) first->sprite(mainMapTexLoader.obj->sprite());
  co_yield mainMapHidingColorTex.GetAsset(kHideColorTextureId, true);
  if (engine::Material* m = MainMaterial())
    if (mainMapHidingColorTex.obj) {
      // The map's drawing finds the textures its material names by their names.
      engine::TextureLookup::Register(mainMapHidingColorTex.obj->texture());
      m->SetTexture(kHidingTex, mainMapHidingColorTex.obj->texture()->name());
    }
}

void MapRenderer::UnloadLargeTextures() {
  mainMapTexLoader.Unload();
  mainMapHidingColorTex.Unload();
}

// Hands the chapter's mask to use. A cached mask is passed before this method returns, others when
// their load ends, and after a failed load use is not called at all. Callers must therefore work
// in either order and check again that the mask is still wanted.
void MapRenderer::WithMask(int32_t chapter, std::function<void(std::shared_ptr<const engine::Texture2D>)> use) {
  if (auto it = allMapShowTexturesDictionary.find(chapter); it != allMapShowTexturesDictionary.end()) {
    use(it->second);
    return;
  }
  engine::Ref<MapRenderer> self(this);
  auto arrived = [self, chapter, use = std::move(use)](std::shared_ptr<engine::TextureAsset> asset) {
    MapRenderer* r = self.Get();
    if (!r) return;
    if (!asset) {
      CLog::Error("No map mask for chapter " + std::to_string(chapter), kMapRendererCategory);
      return;
    }
    // A mask that came meanwhile for the same chapter stays the cached one.
    auto [it, inserted] = r->allMapShowTexturesDictionary.emplace(chapter, asset->texture());
    engine::TextureLookup::Register(it->second);
    use(it->second);
  };
  const std::string id = kShowAreaPrefix + std::to_string(chapter);
  if (CPerSceneCache::Current()) {
    CPerSceneCacheQueueHelper<engine::TextureAsset> request(id, std::move(arrived));
    request.Load();
    return;
  }
  // Without a per-scene cache (outside the lobby's scene) the mask is loaded here.
  StartCoroutine([](std::string id, decltype(arrived) done) -> engine::IEnumerator {
    // The id and the callback are parameters, not captures, so they live in the coroutine's own
    // frame after the lambda object is gone. done has to run before Unload, while the loader still
    // holds the asset.
    CAssetLoader::ObjectLoader<engine::TextureAsset> loader;
    co_yield loader.GetAsset(id, true);
    done(loader.obj);
    loader.Unload();
  }(id, std::move(arrived)));
}

bool MapRenderer::SetShowingChapterInstant(int32_t chapter) {
  // A reveal still running would otherwise end later and move the chapter on from the one set
  // here.
  CompleteRunningReveal();
  // Set before the mask arrives, so that a reveal started right after this call, as in Start,
  // counts from the new chapter.
  latestSetChapter = chapter;
  engine::Ref<MapRenderer> self(this);
  WithMask(chapter, [self, chapter](std::shared_ptr<const engine::Texture2D> mask) {
    MapRenderer* r = self.Get();
    if (!r || !mask) return;
    if (engine::Material* m = r->MainMaterial()) m->SetTexture(kShowAreaTex, mask->name());
    r->latestSetChapter = chapter;
  });
  return true;
}

bool MapRenderer::PlayIncreaseChapterByOneAnimation(float delay) {
  CompleteRunningReveal();
  isDoingOpenChapterAnimation = true;
  const int32_t next = latestSetChapter + 1;
  // Each reveal gets its own number. A mask or a tween completion that belongs to an earlier
  // reveal finds a different number and is ignored.
  const int32_t serial = ++revealSerial_;
  engine::Ref<MapRenderer> self(this);
  WithMask(next, [self, serial](std::shared_ptr<const engine::Texture2D> mask) {
    MapRenderer* r = self.Get();
    if (!r || !mask || r->revealSerial_ != serial) return;
    if (engine::Material* m = r->MainMaterial()) m->SetTexture(kExtraShowAreaTex, mask->name());
  });
  engine::Material* material = MainMaterial();
  if (material) {
    // The second mask starts at zero before the keyword turns it on, so the new chapter does not
    // flash up during the delay.
    material->SetFloat(kExtraPercentage, 0.0f);
    material->EnableKeyword(kShouldMaxExtraMask);
  }
  engine::Ref<engine::Image> first = mapRenderers.empty() ? engine::Ref<engine::Image>() : mapRenderers.front();
  // The images are reached through a Ref on each step, so the tween can outlast the image without
  // touching it.
  auto tween = engine::TweenManager::To<float>(
      [first]() -> float { return first ? first->material()->GetFloat(kExtraPercentage) : 0.0f; },
      [first](const float& v) {
        if (first) first->material()->SetFloat(kExtraPercentage, v);
      },
      1.0f, kRevealSeconds);
  tween->SetDelay(delay);
  tween->OnComplete([self, serial] {
    MapRenderer* r = self.Get();
    if (r && r->isDoingOpenChapterAnimation && r->revealSerial_ == serial) r->EndReveal();
  });
  PlayIncreaseChapterByOneAnimationTween = tween;
  return true;
}

// Brings a running reveal to its end state at once. If the step from 2 to 3 is interrupted by
// another reveal, the percentage jumps to 1, latestSetChapter becomes 3, and the new reveal goes
// on to 4.
void MapRenderer::CompleteRunningReveal() {
  if (!isDoingOpenChapterAnimation) return;
  if (auto t = std::exchange(PlayIncreaseChapterByOneAnimationTween, nullptr)) t->Kill();
  if (engine::Material* m = MainMaterial()) m->SetFloat(kExtraPercentage, 1.0f);
  EndReveal();
}

void MapRenderer::EndReveal() {
  // Must be cleared before SetShowingChapterInstant, which calls CompleteRunningReveal; with the
  // flag still set the two would call each other without end.
  isDoingOpenChapterAnimation = false;
  PlayIncreaseChapterByOneAnimationTween = nullptr;
  // The main mask is requested before the second one is switched off, so with a cached mask the
  // new chapter stays visible through the change.
  SetShowingChapterInstant(latestSetChapter + 1);
  if (engine::Material* m = MainMaterial()) m->DisableKeyword(kShouldMaxExtraMask);
}

void MapRenderer::LateUpdate() {
  engine::RectTransform* light = lightPos.Get();
  engine::Vector3 at;
  float range = 0.0f;
  if (light) {
    if (shouldMoveLightToScreenCenter) {
      engine::Vector3 p = light->position();
      // The step covers a share of the remaining distance. A frame of 0.02 seconds gives 0.06 and
      // moves x from 100 to 94; a frame of 0.5 seconds would give 1.5, and the clamp makes the
      // light land on 0 instead of overshooting.
      const float f = std::clamp(engine::Time::deltaTime() * 3.0f, 0.0f, 1.0f);
      p.x += (0.0f - p.x) * f;
      p.y += (0.0f - p.y) * f;
      light->position(p);
    }
    at = light->position();
    range = light->localScale().x * pointLightRangeMul;
  }
  // The fourth component carries the light's range, which is 0 when there is no light.
  engine::Shader::SetGlobalVector(MapLightParamId(), engine::Vector4(at.x, at.y, at.z, range));
  // The sine makes the light pulse between 1.0 and 1.2 times the multiplier, once in about 6.3
  // seconds.
  engine::Shader::SetGlobalFloat(LightAnimId(), pointLightIntensityMul * (1.1f + 0.1f * std::sin(engine::Time::time())));
  // Position in a loop of 15 seconds, from 0 up to but not including 1. At 37.5 seconds the
  // remainder is 7.5 and t is 0.5.
  const float t = std::fmod(engine::Time::time(), 15.0f) / 15.0f;
  const float intensity = lightIntensity.Evaluate(t);
  const engine::Color colour = lightColorAnim.Evaluate(t);
  const engine::Vector3& mask = threeChapterBatchShowPercentage;
  for (engine::Material* m : Materials()) {
    m->SetFloat(LightIntensityId(), intensity);
    m->SetColor(LightColorId(), colour);
    m->SetVector(kMaskRGB, engine::Vector4(mask.x, mask.y, mask.z, 0.0f));
  }
}

// Both fades call this first, so the blend factors are in place before the alpha starts to move.
void MapRenderer::SetBlendForFade() {
  for (engine::Material* m : Materials()) {
    m->SetFloat(SrcBlendId(), kSrcAlpha);
    m->SetFloat(DstBlendId(), kOneMinusSrcAlpha);
  }
}

void MapRenderer::fadeinMap() {
  SetBlendForFade();
  // Tweens of both directions are killed because they write the same alpha. The new fade begins at
  // the value they left: a fade out stopped at 0.4 turns into a fade from 0.4 to 1, still over the
  // full kFadeSeconds.
  KillAll(fadeInTweens);
  KillAll(fadeoutTweens);
  fadeInTweens.clear();
  for (const auto& ref : mapRenderers) {
    engine::Ref<engine::Image> image = ref;
    if (!image) continue;
    fadeInTweens.push_back(engine::TweenManager::To<float>(
        [image]() -> float { return image ? image->material()->GetFloat(AlphaId()) : 0.0f; },
        [image](const float& v) {
          if (image) image->material()->SetFloat(AlphaId(), v);
        },
        1.0f, kFadeSeconds));
  }
  if (engine::ParticleSystem* ps = godRayPS.Get()) ps->gameObject()->SetActive(true);
}

void MapRenderer::fadeoutMap() {
  SetBlendForFade();
  KillAll(fadeInTweens);
  KillAll(fadeoutTweens);
  fadeoutTweens.clear();
  for (const auto& ref : mapRenderers) {
    engine::Ref<engine::Image> image = ref;
    if (!image) continue;
    fadeoutTweens.push_back(engine::TweenManager::To<float>(
        [image]() -> float { return image ? image->material()->GetFloat(AlphaId()) : 0.0f; },
        [image](const float& v) {
          if (image) image->material()->SetFloat(AlphaId(), v);
        },
        0.0f, kFadeSeconds));
  }
  // The rays go off as the fade begins, not when it ends.
  if (engine::ParticleSystem* ps = godRayPS.Get()) ps->gameObject()->SetActive(false);
}

void MapRenderer::focusTo(engine::Vector2 pos) {
  // The animator is off while the light is focused, so that it does not work against the tween
  // that takes the light to pos.
  if (engine::Animator* a = lightMove.Get()) a->enabled(false);
  if (lightPosDOAnchorPosTweenRef) lightPosDOAnchorPosTweenRef->Kill();
  lightPosDOAnchorPosTweenRef = nullptr;
  if (engine::RectTransform* light = lightPos.Get()) lightPosDOAnchorPosTweenRef = engine::DOAnchorPos(light, pos, 1.0f);
  engine::Ref<MapRenderer> self(this);
  // Range settles at 0.75 and intensity at 1.35 within half a second, while the light itself
  // travels for one second.
  engine::TweenManager::To<float>([self] { return self ? self->pointLightRangeMul : 0.0f; },
                                  [self](const float& v) {
                                    if (self) self->pointLightRangeMul = v;
                                  },
                                  0.75f, 0.5f);
  engine::TweenManager::To<float>([self] { return self ? self->pointLightIntensityMul : 0.0f; },
                                  [self](const float& v) {
                                    if (self) self->pointLightIntensityMul = v;
                                  },
                                  1.35f, 0.5f);
  if (engine::ParticleSystem* ps = godRayPS.Get()) {
    // Width and rate are both half of what release sets, so the narrower rays keep the same
    // density.
    ps->shape.scale.x = 480.0f;
    ps->rateOverTime(1.0f);
  }
  // Stops LateUpdate from pulling the light to the centre while the tween moves it.
  shouldMoveLightToScreenCenter = false;
}

// Undoes focusTo. The position is not used, since the light has no target of its own here:
// LateUpdate draws it back to the centre once the flag below is set.
void MapRenderer::release(engine::Vector2) {
  if (engine::Animator* a = lightMove.Get()) a->enabled(true);
  if (lightPosDOAnchorPosTweenRef) lightPosDOAnchorPosTweenRef->Kill();
  lightPosDOAnchorPosTweenRef = nullptr;
  engine::Ref<MapRenderer> self(this);
  engine::TweenManager::To<float>([self] { return self ? self->pointLightRangeMul : 0.0f; },
                                  [self](const float& v) {
                                    if (self) self->pointLightRangeMul = v;
                                  },
                                  1.5f, 0.5f);
  engine::TweenManager::To<float>([self] { return self ? self->pointLightIntensityMul : 0.0f; },
                                  [self](const float& v) {
                                    if (self) self->pointLightIntensityMul = v;
                                  },
                                  1.0f, 0.5f);
  if (engine::ParticleSystem* ps = godRayPS.Get()) {
    ps->shape.scale.x = 960.0f;
    ps->rateOverTime(2.0f);
  }
  shouldMoveLightToScreenCenter = true;
}

void MapRenderer::OnDestroy() {
  // Drops the controller's handlers first; the tweens are then killed so that none keeps running
  // for a destroyed map.
  OnDisable();
  if (PlayIncreaseChapterByOneAnimationTween) PlayIncreaseChapterByOneAnimationTween->Kill();
  KillAll(fadeInTweens);
  KillAll(fadeoutTweens);
  if (lightPosDOAnchorPosTweenRef) lightPosDOAnchorPosTweenRef->Kill();
  CSingleton::OnDestroy();
  UnloadLargeTextures();
}
