#pragma once
// The asset loader: turns an asset id into a loaded object.
//
// - ObjectLoader<T>: one asynchronous load. Each pass looks in the asset cache, then asks the
//   bundle front end (which resolves the id through the asset-id list and loads the package from
//   its bundle), then the built-in resources (where the id is the resource path); the first pass is
//   followed by up to RETRY_COUNT more. Objects other than sprites also get the sprite atlases their
//   id depends on. Unload gives back the bundle reference the load holds.
// - The asset cache: a process-wide map from id to package, filled ahead of time by LoadOnCache
//   and LoadAssetsOnCache and emptied by CleanCache.
// - GetAsset: synchronous lookups in the cache, the built-in resources and the bundles already in
//   memory, for callers that cannot wait (table readers, game settings, CSON asset values).
//
// Bundles and packages hold the engine's asset kinds (templates, sprites, atlases, texts, ...);
// the built-in resources hold typed views built from data assets (tables, settings, templates,
// fonts) and packages of any asset kind. A type that bundles cannot hold never waits for the
// bundle front end.
//
// This header reaches only the engine and core/base; it also defines the look-up of CSON's asset
// values (CSONAssetLookup). The bundle and atlas work lives in the source file.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/CAssetPackage.h"
#include "core/base/CLog.h"
#include "engine/app/Resources.h"
#include "engine/assets/Asset.h"
#include "engine/loop/IEnumerator.h"

class CAssetLoader {
 public:
  // Retries after the first pass.
  static constexpr int32_t RETRY_COUNT = 5;

  // Kinds that bundles and packages hold.
  template <class T>
  static constexpr bool IsBundleKind = std::derived_from<T, engine::Asset>;
  // Kinds the built-in resources build a typed view of.
  template <class T>
  static constexpr bool HasBuiltInView = requires(const engine::DataAsset& d) { T::FromDataAsset(d); };

  using Cache = std::unordered_map<std::string, std::shared_ptr<CAssetPackage>>;

  // False for an empty id, else whether the cache holds the id.
  static bool IsObjectOnCache(std::string_view id);
  // Puts the id's package into the cache (bundle first, then the built-in resources, with retries a
  // frame apart); logs two lines and stores nothing when both fail. An id the built-in resources
  // hold only as a data asset (read through its typed view) ends at once with nothing cached.
  static engine::IEnumerator LoadOnCache(std::string id);
  // Preloads every id not yet cached, starting a load only while at most loadOnSameTime are in
  // flight; ends when every load has ended.
  static engine::IEnumerator LoadAssetsOnCache(std::vector<std::string> ids, int32_t loadOnSameTime);
  // For content that may be absent (a presentation's sounds): puts the id's package into the cache
  // when a bundle lists it, in one pass and without waiting for bundles that are not ready. An id
  // the built-in resources hold needs no cache entry. It logs nothing of its own; *found tells
  // whether the id is held anywhere once it ends.
  static engine::IEnumerator LoadOnCacheIfPresent(std::string id, std::shared_ptr<bool> found);
  static void CleanCache();
  static const Cache& cache();

  // The asset of that id and type, or null (also for an empty id). Nothing found is cached.
  template <class T>
  static std::shared_ptr<T> GetAsset(std::string_view id) {
    if (id.empty()) return nullptr;
    for (int32_t pass = 0; pass <= RETRY_COUNT; ++pass) {
      if (auto cached = CastObject<T>(CachedObject(id))) return cached;
      if (auto builtIn = FromResources<T>(id)) return builtIn;
      if constexpr (IsBundleKind<T>)
        if (auto loaded = std::dynamic_pointer_cast<T>(FromLoadedBundle(id))) return loaded;
    }
    LogRetriesFailed(id);
    return nullptr;
  }
  // The asset of that id when it is of that kind: a cached package's object whatever its kind, else
  // a built-in package's object of the kind. No bundle is consulted.
  static std::shared_ptr<engine::Asset> GetAsset(std::string_view id, engine::AssetKind kind);
  // The asset of that id from the cache, the built-in packages or a bundle already in memory, of
  // whatever kind, or null; one look, nothing logged.
  static std::shared_ptr<engine::Asset> FindLoaded(std::string_view id);

  // The load of one bundle package through the front end (opaque here: the front end's loader).
  struct BundleRequest;

  // One load for one id; the caller owns it, runs GetAsset, reads obj and calls Unload when the
  // object is no longer used.
  template <class T>
  class ObjectLoader {
   public:
    std::shared_ptr<T> obj;
    // Held while the object comes from a bundle: it keeps the package and its bundle's reference.
    std::shared_ptr<BundleRequest> objLoader;
    // True when obj came from the built-in resources.
    bool UseInResources = false;

    // When it has ended, obj holds the object or null. With useBundle false only the built-in
    // resources are tried.
    engine::IEnumerator GetAsset(std::string id, bool useBundle) {
      int32_t retries = RETRY_COUNT;
      for (;;) {
        if (id.empty()) co_return;
        if (const auto& cached = CachedPackage(id)) {
          obj = CastObject<T>(cached->m_object);
          co_return;
        }
        if constexpr (IsBundleKind<T>) {
          if (useBundle) {
            // A pass that found nothing in its bundle gives the bundle back before the next asks.
            if (objLoader) DisposeBundleRequest(*objLoader);
            objLoader = NewBundleRequest();
            if (objLoader) {
              auto request = objLoader;
              co_yield LoadBundleRequest(request, id);
              if (objLoader != request) co_return;  // unloaded meanwhile
              obj = std::dynamic_pointer_cast<T>(BundleRequestObject(*request));
              co_yield LoadAtlasDep(id);
              if (obj) co_return;
            }
          }
        }
        // The built-in resources answer an asynchronous load in a later frame.
        co_yield nullptr;
        obj = FromResources<T>(id);
        co_yield LoadAtlasDep(id);
        if (obj) {
          UseInResources = true;
          co_return;
        }
        if (retries > 0) {
          --retries;
          continue;
        }
        CLog::Error("Failed to load Asset " + id + " with retries");
        CLog::Error("Failed to GetAsset for " + id +
                    (useBundle ? "! Asset not found in both bundle and resources." : "! Asset not found in resources."));
        co_return;
      }
    }

    // Loads the sprite atlases the id depends on, for a loaded object that is not a sprite itself.
    engine::IEnumerator LoadAtlasDep(std::string id) {
      if (!obj) co_return;
      if constexpr (IsBundleKind<T>)
        if (obj->kind() == engine::AssetKind::Sprite) co_return;
      co_yield LoadAtlasDependencies(std::move(id));
    }

    // Gives back the bundle reference, or lets the built-in resources free what nothing uses.
    void Unload() {
      if (objLoader) {
        DisposeBundleRequest(*objLoader);
        objLoader = nullptr;
      }
      obj = nullptr;
      if (UseInResources) engine::Resources::UnloadUnusedAssets();
      UseInResources = false;
    }
  };

 private:
  template <class T>
  static std::shared_ptr<T> CastObject(const std::shared_ptr<engine::Asset>& object) {
    if constexpr (IsBundleKind<T>)
      return std::dynamic_pointer_cast<T>(object);
    else
      return nullptr;
  }
  template <class T>
  static std::shared_ptr<T> FromResources(std::string_view id) {
    if constexpr (HasBuiltInView<T>) {
      if (auto view = engine::Resources::Load<T>(id)) return view;
    }
    if constexpr (IsBundleKind<T>) {
      if (auto package = BuiltInPackage(id)) return std::dynamic_pointer_cast<T>(package->m_object);
    }
    return nullptr;
  }

  static const std::shared_ptr<CAssetPackage>& CachedPackage(std::string_view id);
  static std::shared_ptr<engine::Asset> CachedObject(std::string_view id);
  static std::shared_ptr<CAssetPackage> BuiltInPackage(std::string_view id);
  static std::shared_ptr<engine::Asset> FromLoadedBundle(std::string_view id);
  static void LogRetriesFailed(std::string_view id);

  static std::shared_ptr<BundleRequest> NewBundleRequest();
  static engine::IEnumerator LoadBundleRequest(std::shared_ptr<BundleRequest> request, std::string id);
  static std::shared_ptr<engine::Asset> BundleRequestObject(const BundleRequest& request);
  static void DisposeBundleRequest(BundleRequest& request);
  static engine::IEnumerator LoadAtlasDependencies(std::string id);

  static Cache& MutableCache();
};

// CSON's asset values (core/cson/CSON.h) are found by the synchronous GetAsset.
template <class T>
struct CSONAssetLookup {
  static std::shared_ptr<T> GetAsset(std::string_view id) { return CAssetLoader::GetAsset<T>(id); }
};
