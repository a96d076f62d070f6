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

// The atlas asset of each loaded atlas bundle, read once and kept while that bundle is the loaded one.
struct LoadedAtlas {
  std::weak_ptr<engine::AssetBundle> bundle;
  std::shared_ptr<engine::SpriteAtlas> atlas;
};

// A sprite packed in the atlas itself, once the sprite atlas manager has the atlas's bundle
// loaded; null before that or when the atlas lacks it.
CUI_SpriteAtlasCache::SpritePtr PackedInLoadedAtlas(const std::string& atlasName, const std::string& spriteName) {
  static std::unordered_map<std::string, LoadedAtlas> loaded;
  auto manager = SpriteAtlasExManager::Instance();
  auto bundle = manager->GetAb(atlasName);
  const auto& paths = manager->SpriteAtlasObjectMapOfAtlases();
  if (!bundle || !paths) return nullptr;
  auto path = paths->SpriteNameToSinglePath.find(atlasName);
  if (path == paths->SpriteNameToSinglePath.end()) return nullptr;
  LoadedAtlas& entry = loaded[atlasName];
  if (entry.bundle.lock() != bundle) entry = LoadedAtlas{bundle, bundle->LoadAsset<engine::SpriteAtlas>(path->second)};
  return entry.atlas ? entry.atlas->GetSprite(spriteName) : nullptr;
}

// The names each cache took from its atlas's bundle: the manager counted no reference for them, so
// a clean-up gives none back for them.
std::unordered_map<const CUI_SpriteAtlasCache*, std::unordered_set<std::string>>& FromBundle() {
  static std::unordered_map<const CUI_SpriteAtlasCache*, std::unordered_set<std::string>> names;
  return names;
}

}  // namespace

CUI_SpriteAtlasCache::~CUI_SpriteAtlasCache() {
  Registered().erase(this);
  FromBundle().erase(this);
}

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
    // A cache made over only an atlas's name holds none of the atlas's sprites: those packed in the
    // atlas come from its bundle, once the sprite atlas manager has it loaded.
    if (!sprite && Atlas->spriteCount() == 0 && !Atlas->name().empty()) {
      sprite = PackedInLoadedAtlas(Atlas->name(), spriteName);
      if (sprite) FromBundle()[this].insert(spriteName);
    }
  }
  if (!sprite && !BundlesReady()) sprite = FromPackagedBundle(Atlas->name(), spriteName);
  if (sprite) (*target)[spriteName] = SpriteRecord{spriteName, sprite, 1};
  else engine::SpriteReport::NotFound(spriteName);
  return sprite;
}

void CUI_SpriteAtlasCache::ForceClean() {
  const auto taken = FromBundle().find(this);
  size_t uncounted = 0;
  if (taken != FromBundle().end())
    for (const std::string& name : taken->second) uncounted += spCache.count(name);
  if (Atlas && !Atlas->name().empty())
    SpriteAtlasExManager::Instance()->CleanForAtlas(Atlas->name(),
                                                    static_cast<int32_t>(spCache.size() + singleCache.size() - uncounted));
  FromBundle().erase(this);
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
