#include "assets/loading/CUI_SpriteAtlasCache.h"

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/ResetRegistry.h"
#include "engine/render/SpriteReport.h"

namespace {

std::unordered_set<CUI_SpriteAtlasCache*>& Registered() {
  static std::unordered_set<CUI_SpriteAtlasCache*> caches;
  return caches;
}
int32_t g_cleanCount = 0;

const engine::ResetRegistry::Registration kReset_CUI_SpriteAtlasCache{"CUI_SpriteAtlasCache", [] {
                                                   Registered().clear();
                                                   g_cleanCount = 0;
                                                 }};

bool BundlesReady() {
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  return abm && abm->IsInitialized();
}

// Before the content is ready: the sprite from the atlas bundle that ships with the application.
// The bundle is closed again, but what was loaded from it stays usable.
CUI_SpriteAtlasCache::SpritePtr FromPackagedBundle(const std::string& atlasName, const std::string& spriteName) {
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  if (!abm) return nullptr;
  auto bundle = abm->LoadLocalAb(SpriteAtlasExManager::LoadAtlasAwaiter::GetAbName(atlasName));
  if (!bundle) return nullptr;
  CUI_SpriteAtlasCache::SpritePtr sprite;
  if (auto single = CAssetBundleManager::LoadAssetFromLocalAb<engine::SpriteAsset>(bundle, spriteName)) {
    sprite = single->sprite();
  } else {
    for (const auto& asset : bundle->LoadAllAssets())
      if (auto atlas = std::dynamic_pointer_cast<engine::SpriteAtlas>(asset))
        if ((sprite = atlas->GetSprite(spriteName))) break;
  }
  bundle->Unload(false);
  return sprite;
}

}  // namespace

CUI_SpriteAtlasCache::~CUI_SpriteAtlasCache() { Registered().erase(this); }

const std::unordered_set<CUI_SpriteAtlasCache*>& CUI_SpriteAtlasCache::caches() { return Registered(); }

CUI_SpriteAtlasCache::SpritePtr CUI_SpriteAtlasCache::GetSprite(const std::string& spriteName) {
  if (spriteName.empty() || !Atlas) return nullptr;
  Registered().insert(this);
  for (auto* map : {&spCache, &singleCache}) {
    auto it = map->find(spriteName);
    if (it == map->end()) continue;
    if (it->second.obj) return it->second.obj;
    map->erase(it);
  }
  SpritePtr sprite;
  auto* target = &spCache;
  SpritePtr single;
  if (SpriteAtlasExManager::Instance()->GetSingleSprite(Atlas->name(), spriteName, single) && single) {
    sprite = single;
    target = &singleCache;
  } else {
    sprite = Atlas->GetSprite(spriteName);
  }
  if (!sprite && !BundlesReady()) sprite = FromPackagedBundle(Atlas->name(), spriteName);
  if (sprite) (*target)[spriteName] = SpriteRecord{spriteName, sprite, 1};
  else engine::SpriteReport::NotFound(spriteName);
  return sprite;
}

void CUI_SpriteAtlasCache::ForceClean() {
  if (Atlas && !Atlas->name().empty())
    SpriteAtlasExManager::Instance()->CleanForAtlas(Atlas->name(),
                                                    static_cast<int32_t>(spCache.size() + singleCache.size()));
  for (auto* map : {&spCache, &singleCache}) {
    for (auto& entry : *map) entry.second.Unload();
    map->clear();
  }
  ++releases_;
}

void CUI_SpriteAtlasCache::Clean() {
  ++g_cleanCount;
  // ForceClean never registers a cache, so the set does not change while it is walked.
  for (CUI_SpriteAtlasCache* cache : Registered()) cache->ForceClean();
  Registered().clear();
}

int32_t CUI_SpriteAtlasCache::CleanCount() { return g_cleanCount; }

std::vector<CUI_SpriteAtlasCache::SpritePtr> CUI_SpriteAtlasCache::GetSprites() const {
  std::vector<SpritePtr> out;
  if (!Atlas) return out;
  for (const std::string& name : Atlas->spriteNames()) out.push_back(Atlas->GetSprite(name));
  return out;
}
