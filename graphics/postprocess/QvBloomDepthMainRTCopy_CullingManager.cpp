/*
 * Each rely renderer classifies itself by its materials' shader names and its layer, watches in
 * Update whether it can be seen, and joins or leaves the manager's list when that changes. The
 * manager turns the list into the flags that say which passes are needed. A change only marks the
 * list, and the next CallRecalculateBloomCullingState derives the flags, so several changes in one
 * frame cost one pass over it. A renderer must be classified before that pass, because the manager
 * reads its stored type. Without a manager instance, joining and leaving the list are skipped.
 */
#include "graphics/postprocess/QvBloomDepthMainRTCopy_CullingManager.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/base/CGameLayers.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"

CLIENT_REGISTER_COMPONENT(QvBloomDepthMainRTCopy_CullingManager);
CLIENT_REGISTER_COMPONENT(QvRelyPreDataRenderer);

namespace {

bool RelyStartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  // The loop below reads text at every position of the prefix, so a shorter text has to be turned
  // away first.
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

bool RelyShaderStarts(const engine::Material* material, std::string_view prefix) {
  return material && RelyStartsWithIgnoringCase(material->shaderName(), prefix);
}

// A missing renderer or object counts as not being on the layer.
bool RelyOnLayer(const engine::Renderer* renderer, int32_t layer) {
  return renderer && renderer->gameObject() && renderer->gameObject()->layer() == layer;
}

const char* RelyTrue(bool v) { return v ? "True" : "False"; }

}  // namespace

// ---- the culling manager ----

void QvBloomDepthMainRTCopy_CullingManager::SubscribeToBloomList(QvRelyPreDataRenderer* renderer) {
  if (!renderer) return;
  // A renderer is listed at most once. Joining again changes nothing and does not mark the list,
  // so the flags are not derived again for it.
  for (const auto& r : allRequireBloomRenderersFullList)
    if (r.Get() == renderer) return;
  allRequireBloomRenderersFullList.emplace_back(renderer);
  needeToRecalculateCullingState = true;
  if (debugLogCountState) engine::Debug::Log("BloomList + 1 = " + std::to_string(allRequireBloomRenderersFullList.size()));
}

void QvBloomDepthMainRTCopy_CullingManager::UnSubscribleToBloomList(QvRelyPreDataRenderer* renderer) {
  auto it = std::find_if(allRequireBloomRenderersFullList.begin(), allRequireBloomRenderersFullList.end(),
                         [renderer](const engine::Ref<QvRelyPreDataRenderer>& r) { return r.Get() == renderer; });
  // Leaving without being listed is harmless and leaves the mark alone, so callers need not check
  // first.
  if (it == allRequireBloomRenderersFullList.end()) return;
  allRequireBloomRenderersFullList.erase(it);
  needeToRecalculateCullingState = true;
  if (debugLogCountState) engine::Debug::Log("BloomList - 1 = " + std::to_string(allRequireBloomRenderersFullList.size()));
}

void QvBloomDepthMainRTCopy_CullingManager::CallRecalculateBloomCullingState() {
  // Only joining and leaving set this mark. A type or quality changed on a listed renderer
  // therefore stays unseen until the list changes or RecalculateBloomCullingState is called
  // directly.
  if (!needeToRecalculateCullingState) return;
  needeToRecalculateCullingState = false;
  RecalculateBloomCullingState();
}

void QvBloomDepthMainRTCopy_CullingManager::RecalculateBloomCullingState() {
  using Rely = QvRelyPreDataRenderer;
  // The counts of bloom renderers start at 1, so the bloom flags hold whenever the gate is open.
  int32_t quality[4] = {1, 1, 1, 1};
  int32_t unlimited = 1, limited = 1, depthInAlpha = 0, mainRT = 0;
  for (const auto& ref : allRequireBloomRenderersFullList) {
    const Rely* r = ref.Get();
    if (!r) continue;  // a renderer destroyed while listed
    switch (r->CurrentRelyDataType) {
      case Rely::RelyDataType::NeedBloom: {
        // The value indexes quality, so a number outside the enum is pulled to the nearest end: 5
        // counts as 3.
        const int32_t q = std::clamp(static_cast<int32_t>(r->bloomOcculdeQuality), 0, 3);
        ++quality[q];
        ++(r->isUnlimitedTimeBloom ? unlimited : limited);
        break;
      }
      case Rely::RelyDataType::NeedDepthInBloomRTAlpha: ++depthInAlpha; break;
      case Rely::RelyDataType::NeedMainScreenRenderTexture: ++mainRT; break;
      case Rely::RelyDataType::INVALID: break;
    }
  }
  onlyUnlimited_ = unlimited > 0 && limited == 0;
  // Without a bloom renderer the gate is open.
  const QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance();
  const bool gate = !bloom || bloom->allowBloomRenderEvenOnlyUnlimitedTimeBloomObjectExist || !onlyUnlimited_;
  renderBloomObjects_ = gate && (quality[0] > 0 || quality[1] > 0 || quality[2] > 0 || quality[3] > 0);
  reRenderOccluders_ = gate && (depthInAlpha > 0 || quality[1] > 0 || quality[2] > 0 || quality[3] > 0);
  // These two counts start at 0 and do not depend on the gate, so each flag needs at least one
  // live listed renderer of its type.
  depthInAlpha_ = depthInAlpha > 0;
  mainRTCopy_ = mainRT > 0;
  if (debugLogCountState) {
    engine::Debug::Log(std::string("_reallyNeed_reRenderAllBloomOcculdersDepth = ") + RelyTrue(reRenderOccluders_));
    engine::Debug::Log(std::string("_reallyNeed_renderAllActualBloomObject = ") + RelyTrue(renderBloomObjects_));
    engine::Debug::Log(std::string("_reallyNeed_renderViewSpaceDepthInBloomRTAlpha = ") + RelyTrue(depthInAlpha_));
    engine::Debug::Log(std::string("_reallyNeed_RelyMainRTRendering = ") + RelyTrue(mainRTCopy_));
  }
}

// ---- the rely renderer ----

bool QvRelyPreDataRenderer::isQvBloomShaderRenderer(const engine::Material* material) {
  return RelyShaderStarts(material, "Velmora/QvBloom/");
}

bool QvRelyPreDataRenderer::isNeedDepthInBloomRTAlphaRenderer(const engine::Material* material) {
  return RelyShaderStarts(material, "Velmora/RequireBloomDepthInAlpha/");
}

bool QvRelyPreDataRenderer::isContributeToBloomBufferOnlyRenderer(const engine::Renderer* renderer) {
  return RelyOnLayer(renderer, CGameLayers::ContributeToBloomBufferOnly);
}

// Both the shader and the layer must match here, whereas the other three tests look at just one of
// them.
bool QvRelyPreDataRenderer::isNeedMainScreenRenderTextureRenderer(const engine::Material* material, const engine::Renderer* renderer) {
  return RelyShaderStarts(material, "Velmora/NeedScreenRTEffect/") && RelyOnLayer(renderer, CGameLayers::NeedScreenRenderTexture);
}

engine::Renderer* QvRelyPreDataRenderer::OwnRenderer() {
  // Looks the renderer up again whenever the cached reference is empty, so one added after Awake
  // is still found.
  if (!rendererCache.Get() && gameObject()) rendererCache = engine::Ref<engine::Renderer>(gameObject()->GetComponent<engine::Renderer>());
  return rendererCache.Get();
}

void QvRelyPreDataRenderer::FullUpdateRelyDataType() {
  engine::Renderer* renderer = OwnRenderer();
  // Without a renderer, or with nothing but null materials, the type from the last classification
  // stays.
  if (!renderer) return;
  // Every slot in order: the last non-null material decides.
  for (const std::shared_ptr<engine::Material>& slot : renderer->sharedMaterials()) {
    const engine::Material* material = slot.get();
    if (!material) continue;
    // The type starts afresh for each slot: off the two special layers, a bloom material followed
    // by a plain one ends as INVALID.
    CurrentRelyDataType = RelyDataType::INVALID;
    if (isQvBloomShaderRenderer(material)) CurrentRelyDataType = RelyDataType::NeedBloom;
    if (isNeedDepthInBloomRTAlphaRenderer(material)) CurrentRelyDataType = RelyDataType::NeedDepthInBloomRTAlpha;
    // The order of these tests sets the priority, as a later match overwrites an earlier one. A
    // depth-in-alpha shader on the bloom-only layer thus ends as NeedBloom.
    if (isContributeToBloomBufferOnlyRenderer(renderer)) CurrentRelyDataType = RelyDataType::NeedBloom;
    if (isNeedMainScreenRenderTextureRenderer(material, renderer)) CurrentRelyDataType = RelyDataType::NeedMainScreenRenderTexture;
  }
}

// The layer is read again at the time of joining, because the object may have moved since it was
// classified. The other types pass unchecked, INVALID included: such a renderer is listed but adds
// to no count.
bool QvRelyPreDataRenderer::ValidToSubscribe() const {
  if (CurrentRelyDataType != RelyDataType::NeedMainScreenRenderTexture) return true;
  const engine::Renderer* r = rendererCache.Get();
  return RelyOnLayer(r, CGameLayers::NeedScreenRenderTexture);
}

void QvRelyPreDataRenderer::Subscribe() {
  // Returning before isVisibleNow is set makes Update try again each frame, so the renderer joins
  // once its layer fits.
  if (!ValidToSubscribe()) return;
  if (auto* manager = QvBloomDepthMainRTCopy_CullingManager::Instance()) manager->SubscribeToBloomList(this);
  isVisibleNow = true;
}

void QvRelyPreDataRenderer::Unsubscribe() {
  if (auto* manager = QvBloomDepthMainRTCopy_CullingManager::Instance()) manager->UnSubscribleToBloomList(this);
}

void QvRelyPreDataRenderer::RuntimeFullUpdateAll() {
  // Leaving first is what marks the list as changed. If the renderer were still listed, Subscribe
  // would find it there and return early, and the flags would keep counting its old type.
  Unsubscribe();
  FullUpdateRelyDataType();
  if (isVisibleNow) Subscribe();
}

void QvRelyPreDataRenderer::Awake() { FullUpdateRelyDataType(); }

void QvRelyPreDataRenderer::Start() {
  // The particle system is looked up only here, so one added to the object later is not noticed,
  // and visibility then follows the renderer alone.
  if (!ps.Get() && gameObject()) ps = engine::Ref<engine::ParticleSystem>(gameObject()->GetComponent<engine::ParticleSystem>());
  OwnRenderer();
}

void QvRelyPreDataRenderer::OnDisable() { Unsubscribe(); }

void QvRelyPreDataRenderer::Update() {
  engine::Renderer* renderer = OwnRenderer();
  // Nothing is culled: a renderer that is on is seen, one that is off is not.
  const bool visible = renderer && renderer->isActiveAndEnabled();
  if (!visible) {
    // The list is touched only when visibility changes; a renderer that stays off costs nothing
    // further.
    if (isVisibleNow) {
      Unsubscribe();
      isVisibleNow = false;
    }
    return;
  }
  const engine::ParticleSystem* system = ps.Get();
  if (!system) {
    // Without a particle system, being switched on is enough to join.
    if (!isVisibleNow) Subscribe();
    return;
  }
  // A particle effect counts while it has particles: while it plays.
  const bool live = system->isPlaying();
  // A system that stops leaves the list although its renderer is still on, and joins again when it
  // next plays. Its type is kept meanwhile, so it is not classified again.
  if (isVisibleNow && !live) {
    Unsubscribe();
    isVisibleNow = false;
  } else if (!isVisibleNow && live) {
    Subscribe();
  }
}
