#pragma once
// Stands for one sprite atlas of the content: hands out its sprites by name (or, for sprites the
// content delivers singly, through the sprite atlas manager) and remembers each one. At every scene
// change all caches that handed out a sprite give their sprites and atlas references back at once,
// so atlas bundles can be unloaded.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/loading/SpriteAtlasExManager.h"
#include "core/base/CScriptableObject.h"
#include "engine/assets/Asset.h"
#include "engine/render/Sprite.h"

class CUI_SpriteAtlasCache : public CScriptableObject {
 public:
  using SpritePtr = std::shared_ptr<const engine::Sprite>;
  using SpriteRecord = SpriteAtlasExManager::Record<SpritePtr>;

  CUI_SpriteAtlasCache() = default;
  explicit CUI_SpriteAtlasCache(std::shared_ptr<engine::SpriteAtlas> atlas) : Atlas(std::move(atlas)) {}
  ~CUI_SpriteAtlasCache() override;
  CUI_SpriteAtlasCache(const CUI_SpriteAtlasCache&) = delete;
  CUI_SpriteAtlasCache& operator=(const CUI_SpriteAtlasCache&) = delete;

  // Every cache that has handed out a sprite since the last clean-up.
  static const std::unordered_set<CUI_SpriteAtlasCache*>& caches();

  // The atlas this cache stands for; its name is the atlas name of the sprite atlas manager.
  std::shared_ptr<engine::SpriteAtlas> Atlas;
  std::unordered_map<std::string, SpriteRecord> spCache;
  std::unordered_map<std::string, SpriteRecord> singleCache;

  // The sprite of that name, or null (an empty name or no atlas: null, and the cache is not
  // registered for the clean-up).
  SpritePtr GetSprite(const std::string& spriteName);
  // Cleans every cache that handed out a sprite since the last clean-up (at every scene change).
  static void Clean();
  // Gives this cache's atlas references back to the sprite atlas manager and drops its sprites.
  void ForceClean();
  // Kept for the data asset's interface: they do nothing.
  void CacheAllSprite() {}
  void Clean(const std::unordered_map<std::string, int32_t>&) {}

  int32_t spriteCount() const { return Atlas ? Atlas->spriteCount() : 0; }
  std::vector<SpritePtr> GetSprites() const;
  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }

  // How many times this cache gave its sprites back: a sprite handed out before the last release
  // may have lost its texture with the atlas.
  int32_t Releases() const { return releases_; }
  // How many clean-ups of all caches ran.
  static int32_t CleanCount();

 private:
  int32_t releases_ = 0;
};
