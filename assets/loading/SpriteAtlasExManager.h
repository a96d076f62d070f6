#pragma once
// Keeps track of the loaded atlas bundles: loads an atlas bundle on request (one load per atlas
// at a time), counts references to it and gives the bundle back when its last reference goes,
// unless the atlas is static (the item atlas, the atlases of the single-sprite map and any atlas
// set up as static stay for the run). Answers lookups of sprites stored singly in atlas bundles,
// serves item icons from the shared item atlas and tells which atlases an asset needs.
//
// The bundle of an atlas whose asset path is P is "atlas/" + the lower-case file name of P
// without its extension. A failed atlas load records nothing, so the next request tries again.
#include <coroutine>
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
#include "engine/base/Event.h"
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

  // Raised with an atlas's name when its bundle has arrived and is recorded, so a picture asked for
  // before the atlas was there can be fetched again.
  engine::Event<const std::string&>& OnAtlasLoaded() { return onAtlasLoaded_; }
  // Whether sprites of that atlas may still come: the atlas maps are not read yet, or they name the
  // atlas and its bundle is not loaded.
  bool AtlasMayArrive(const std::string& atlasName) const;

  std::optional<int32_t> RefCount(const std::string& atlasName) const;
  bool IsStatic(const std::string& atlasName) const { return staticMap.count(atlasName) != 0; }

  // The bundle work of atlas loads, and an awaitable load of one atlas: awaiting the handle (or
  // handing it a continuation) starts the load on the async runner, 33 ms of work a frame; its
  // result is the atlas, none when the load failed or the handle was unloaded meanwhile.
  class LoadAtlasAwaiter {
   public:
    static std::string GetAbName(const std::string& atlasPath);
    static engine::IEnumerator LoadAssetBundle(std::string atlasPath,
                                               std::function<void(std::shared_ptr<engine::AssetBundle>)> callback);
    static engine::IEnumerator LoadAsset(std::string atlasPath, std::function<void(std::shared_ptr<engine::SpriteAtlas>)> callback);
    static void Unload(const std::string& atlasPath);

    LoadAtlasAwaiter(std::string AssetName, int32_t Priority);

    const std::string AssetName;
    // Kept for the callers; the load does not read it.
    const int32_t Priority;

    bool IsCompleted() const { return state_->completed; }
    const std::shared_ptr<engine::SpriteAtlas>& atlas() const { return state_->atlas; }
    bool IsUnload() const { return state_->unload; }
    bool IsLoading() const { return state_->loading; }
    // Raised once the load has ended, with whether it brought the atlas.
    engine::Event<bool>& OnFinish() { return state_->onFinish; }

    LoadAtlasAwaiter& GetAwaiter() { return *this; }
    std::shared_ptr<engine::SpriteAtlas> GetResult() const { return state_->atlas; }
    void OnCompleted(std::function<void()> continuation);
    // Drops the atlas; a load still running drops it again when it ends.
    void Unload();

    auto operator co_await() {
      struct Awaiting {
        LoadAtlasAwaiter* handle;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> h) const { handle->OnCompleted([h] { h.resume(); }); }
        std::shared_ptr<engine::SpriteAtlas> await_resume() const { return handle->GetResult(); }
      };
      return Awaiting{this};
    }

   private:
    // Shared with the running load, which may outlive the handle.
    struct State {
      std::string assetName;
      bool completed = false;
      bool unload = false;
      bool loading = false;
      std::shared_ptr<engine::SpriteAtlas> atlas;
      std::vector<std::function<void()>> continuations;
      engine::Event<bool> onFinish;
    };
    static engine::IEnumerator LoadStep(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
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
  engine::Event<const std::string&> onAtlasLoaded_;
};
