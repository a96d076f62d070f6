#pragma once
// Keeps track of the loaded atlas bundles: loads an atlas bundle on request (one load per atlas
// at a time), counts references to it and gives the bundle back when its last reference goes,
// unless the atlas is static (the item atlas, the atlases of the single-sprite map and any atlas
// set up as static stay for the run). Answers lookups of sprites stored singly in atlas bundles,
// serves item icons from the shared item atlas and tells which atlases an asset needs.
//
// The bundle of an atlas whose asset path is P is "atlas/" + the lower-case file name of P
// without its extension. A failed atlas load records nothing, so the next request tries again.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/loading/SpriteAtlasObject.h"
#include "assets/loading/SpriteAtlasObjectMap.h"
#include "core/base/CSingletonBase.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/loop/IEnumerator.h"

class SpriteAtlasExManager : public CSingletonBase<SpriteAtlasExManager> {
 public:
  template <class T>
  struct Record {
    std::string assetName;
    T obj;
    int32_t refCount = 0;
    void Unload() { obj = T(); }
  };
  using SpritePtr = std::shared_ptr<const engine::Sprite>;

  static constexpr const char* configPath = "Assets/Res/SpriteAtlasMap.asset";
  static constexpr const char* configSinglePath = "Assets/Res/SpriteAtlasMapSingle.asset";
  static constexpr const char* configItemPath = "Assets/Res/ItemAtlasMap.asset";
  inline static const std::string ItemAtlasName = "__atlas_Item";

  const std::shared_ptr<SpriteAtlasObjectMap>& Single() const { return m_Single; }
  const std::shared_ptr<SpriteAtlasObject>& SpriteAtlasObjectMapOfAtlases() const { return m_SpriteAtlasObject; }
  const std::shared_ptr<SpriteAtlasObject>& ItemAtlas() const { return m_ItemAtlas; }
  void SetObj(std::shared_ptr<SpriteAtlasObjectMap> single) { m_Single = std::move(single); }
  void SetObj(std::shared_ptr<SpriteAtlasObject> atlases) { m_SpriteAtlasObject = std::move(atlases); }
  void SetItemObj(std::shared_ptr<SpriteAtlasObject> items) { m_ItemAtlas = std::move(items); }
  int32_t CacheSpCount() const { return static_cast<int32_t>(m_AbMap.size()); }

  engine::IEnumerator SetupForAtlas(std::string atlasName, bool isStatic);
  engine::IEnumerator LoadAtlas(std::string atlasName);
  engine::IEnumerator CacheAllSingleAtlas();
  bool IsCacheAtlas(const std::string& atlasName) const { return m_AbMap.count(atlasName) != 0; }
  std::shared_ptr<engine::AssetBundle> GetAb(const std::string& atlasName) const;
  // True when the sprite is stored singly in that atlas; the sprite is set only when the atlas is
  // loaded (and then one reference is added).
  bool GetSingleSprite(const std::string& atlasName, const std::string& spriteName, SpritePtr& sprite);
  void CleanForAtlas(const std::string& atlasName, int32_t references);
  bool TryGetSingleDeps(const std::string& assetId, std::vector<std::string>*& atlases);
  bool IsItemSprite(const std::string& spriteName) const;
  engine::IEnumerator LoadItemSprite(std::string spriteName, std::function<void(SpritePtr)> callback);
  void UnloadItemAtlas(const std::string& spriteName);
  void ClearAbs() { m_AbMap.clear(); }
  void ClearInstance();
  std::string SpInfo() const;

  std::optional<int32_t> RefCount(const std::string& atlasName) const;
  bool IsStatic(const std::string& atlasName) const { return staticMap.count(atlasName) != 0; }

  // The bundle work of atlas loads.
  class LoadAtlasAwaiter {
   public:
    static std::string GetAbName(const std::string& atlasPath);
    static engine::IEnumerator LoadAssetBundle(std::string atlasPath,
                                               std::function<void(std::shared_ptr<engine::AssetBundle>)> callback);
    static engine::IEnumerator LoadAsset(std::string atlasPath, std::function<void(std::shared_ptr<engine::SpriteAtlas>)> callback);
    static void Unload(const std::string& atlasPath);
  };

  std::shared_ptr<SpriteAtlasObjectMap> m_Single;
  std::shared_ptr<SpriteAtlasObject> m_SpriteAtlasObject;
  std::shared_ptr<SpriteAtlasObject> m_ItemAtlas;

 private:
  std::unordered_map<std::string, Record<std::shared_ptr<engine::AssetBundle>>> m_AbMap;
  std::unordered_set<std::string> staticMap{ItemAtlasName};
  std::unordered_set<std::string> loadingMap;
  std::shared_ptr<engine::SpriteAtlas> ItemSp;
  std::unordered_map<std::string, SpritePtr> itemSpCache;
};
