/*
 * Finds assets by id in a process-wide cache, the built-in resources and the bundles. The
 * synchronous lookups answer from what is at hand, while the coroutines load packages over several
 * frames and store them under their id. A stored package stays loaded until the cache is cleared.
 * The bundle request functions serve the header's loader template, which creates a request, loads
 * it, reads its object and finally disposes of it.
 */
#include "assets/CAssetLoader.h"

#include <algorithm>

#include "assets/bundles/CAssetBundleManager.h"
#include "assets/loading/CObjLoaderProxy.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/anim/Animator.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

// Defined here so that the header can hold requests by pointer without including the bundle
// manager.
struct CAssetLoader::BundleRequest {
  std::shared_ptr<CAssetBundleManager::ObjectLoader<CAssetPackage>> loader;
};

// The map is built on first use, so static initializers elsewhere can call in before this file's
// own have run.
CAssetLoader::Cache& CAssetLoader::MutableCache() {
  static Cache entries;
  return entries;
}

const CAssetLoader::Cache& CAssetLoader::cache() { return MutableCache(); }

bool CAssetLoader::IsObjectOnCache(std::string_view id) {
  if (id.empty()) return false;
  return MutableCache().count(std::string(id)) != 0;
}

void CAssetLoader::CleanCache() { MutableCache().clear(); }

// The static null lets a miss return a reference too. A hit refers into the map itself, so copy
// the pointer before anything that may clear the cache, such as a yield.
const std::shared_ptr<CAssetPackage>& CAssetLoader::CachedPackage(std::string_view id) {
  static const std::shared_ptr<CAssetPackage> none;
  auto& entries = MutableCache();
  auto it = entries.find(std::string(id));
  return it == entries.end() ? none : it->second;
}

std::shared_ptr<engine::Asset> CAssetLoader::CachedObject(std::string_view id) {
  const auto& package = CachedPackage(id);
  return package ? package->m_object : nullptr;
}

// A package without an object counts as missing, so callers may use m_object unchecked.
std::shared_ptr<CAssetPackage> CAssetLoader::BuiltInPackage(std::string_view id) {
  auto package = engine::Resources::Load<CAssetPackage>(id);
  return package && package->m_object ? package : nullptr;
}

// The id list maps the id to a bundle name and to the asset's name inside that bundle. The result
// is not added to the cache.
std::shared_ptr<engine::Asset> CAssetLoader::FromLoadedBundle(std::string_view id) {
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  if (!abm || !abm->AssetBundleIdList) return nullptr;
  auto record = abm->AssetBundleIdList->GetAssetBundleName(id);
  if (!record) return nullptr;
  auto bundle = abm->GetCacheAb(record->AssetBundleName, false);
  return bundle ? bundle->LoadAsset(record->AssetName) : nullptr;
}

void CAssetLoader::LogRetriesFailed(std::string_view id) {
  engine::Debug::LogError("Failed to load Asset " + std::string(id) + " with retries");
}

std::shared_ptr<engine::Asset> CAssetLoader::GetAsset(std::string_view id, engine::AssetKind kind) {
  if (id.empty()) return nullptr;
  // With RETRY_COUNT at 5 this makes six passes, one after another without waiting for a frame.
  for (int32_t pass = 0; pass <= RETRY_COUNT; ++pass) {
    if (const auto& cached = CachedPackage(id)) return cached->m_object;
    if (auto package = BuiltInPackage(id); package && package->m_object->kind() == kind) return package->m_object;
  }
  LogRetriesFailed(id);
  return nullptr;
}

std::shared_ptr<engine::Asset> CAssetLoader::FindLoaded(std::string_view id) {
  if (id.empty()) return nullptr;
  // Testing the object rather than the package lets a cached package with no object fall through
  // to the other sources.
  if (auto cached = CachedObject(id)) return cached;
  if (auto package = BuiltInPackage(id)) return package->m_object;
  return FromLoadedBundle(id);
}

// ---- Bundle requests

std::shared_ptr<CAssetLoader::BundleRequest> CAssetLoader::NewBundleRequest() {
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  if (!abm) return nullptr;
  auto request = std::make_shared<BundleRequest>();
  request->loader = abm->GetObjectLoader<CAssetPackage>();
  return request;
}

// The request is taken by value so that the coroutine keeps the loader alive even if its owner
// drops the request during the load.
engine::IEnumerator CAssetLoader::LoadBundleRequest(std::shared_ptr<BundleRequest> request, std::string id) {
  co_yield CB_Coroutine::StartSeamlessCoroutine(request->loader->LoadAsync(std::move(id)));
}

std::shared_ptr<engine::Asset> CAssetLoader::BundleRequestObject(const BundleRequest& request) {
  const auto& package = request.loader->LoadedObject();
  return package ? package->m_object : nullptr;
}

void CAssetLoader::DisposeBundleRequest(BundleRequest& request) {
  if (request.loader) request.loader->Dispose();
}

engine::IEnumerator CAssetLoader::LoadAtlasDependencies(std::string id) {
  std::vector<std::string>* atlases = nullptr;
  if (!SpriteAtlasExManager::Instance()->TryGetSingleDeps(id, atlases) || !atlases || atlases->empty()) co_return;
  co_yield CObjLoaderProxy::LoadAtlasList(*atlases, false);
}

// ---- The asset cache

namespace {

// The id's package from its bundle into *package, or null when nothing usable came. The package
// keeps its bundle loaded while it is held (a cache entry holds it); when nothing came, the
// reference the loaded bundle took goes back at once.
engine::IEnumerator PackageFromBundle(CAssetBundleManager* abm, std::string id,
                                      std::shared_ptr<std::shared_ptr<CAssetPackage>> package) {
  // A coroutine returns no value, so the result goes out through the shared pointer, which the
  // caller reads after the yield.
  auto loader = abm->GetObjectLoader<CAssetPackage>();
  co_yield CB_Coroutine::StartSeamlessCoroutine(loader->LoadAsync(id));
  const auto& loaded = loader->LoadedObject();
  if (loaded && loaded->m_object) {
    *package = loaded;
    co_return;
  }
  loader->Dispose();
}

}  // namespace

engine::IEnumerator CAssetLoader::LoadOnCache(std::string id) {
  int32_t retries = RETRY_COUNT;
  for (;;) {
    // Checked again on each pass, since another load may have stored the same id while this one
    // was suspended.
    if (id.empty() || IsObjectOnCache(id)) co_return;
    if (CAssetBundleManager* abm = CGlobalManager::AssetBundleManager()) {
      auto package = std::make_shared<std::shared_ptr<CAssetPackage>>();
      co_yield PackageFromBundle(abm, id, package);
      if (*package) {
        MutableCache()[id] = *package;
        co_return;
      }
    }
    co_yield nullptr;  // the asynchronous load of the built-in resources
    if (auto package = BuiltInPackage(id)) {
      MutableCache()[id] = package;
      co_return;
    }
    // A kind only the built-in resources hold (a picture, a sound board, a template read as a view
    // of its data asset) is on the device already and read from there: nothing is left to cache.
    if (engine::Resources::LoadData(id)) co_return;
    // The count drops from 5 to 0 over the first five passes, so the sixth is the one that logs
    // and gives up.
    if (retries == 0) {
      LogRetriesFailed(id);
      engine::Debug::LogError("Asset [" + id + "] cache Failed!");
      co_return;
    }
    --retries;
    co_yield nullptr;
  }
}

engine::IEnumerator CAssetLoader::LoadOnCacheIfPresent(std::string id, std::shared_ptr<bool> found) {
  *found = false;
  if (id.empty()) co_return;
  // A match in a bundle already in memory also sets *found, without adding a cache entry.
  if (FindLoaded(id) || engine::Resources::LoadData(id)) {
    *found = true;
    co_return;
  }
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  // Testing for an initialized manager and a listed id first keeps an absent asset from starting a
  // bundle load.
  if (abm && abm->IsInitialized() && abm->AssetBundleIdList && abm->AssetBundleIdList->GetAssetBundleName(id)) {
    auto package = std::make_shared<std::shared_ptr<CAssetPackage>>();
    co_yield PackageFromBundle(abm, id, package);
    if (*package) {
      MutableCache()[id] = *package;
      *found = true;
    }
  }
}

engine::IEnumerator CAssetLoader::LoadAssetsOnCache(std::vector<std::string> ids, int32_t loadOnSameTime) {
  struct Lists {
    std::vector<std::string> pending;
    std::vector<std::string> inFlight;
  };
  // Shared with the end callbacks, which may run after this coroutine's own frame is gone.
  auto lists = std::make_shared<Lists>();
  for (const std::string& id : ids)
    if (!IsObjectOnCache(id)) lists->pending.push_back(id);
  // Iterates over a copy, because ending loads erase from pending while this loop is suspended. An
  // id given twice is listed twice, and each callback removes one entry.
  const std::vector<std::string> toStart = lists->pending;
  for (const std::string& id : toStart) {
    // Entered before the load starts, so that a load ending at once still finds its entry to
    // remove.
    lists->inFlight.push_back(id);
    CB_Coroutine::OnEndCoroutine runner([lists, id] {
      for (auto* list : {&lists->pending, &lists->inFlight})
        if (auto it = std::find(list->begin(), list->end(), id); it != list->end()) list->erase(it);
    });
    // The wait below comes after the start, so a limit of 2 lets a third load begin and then
    // pauses until one ends. A limit of 0 loads one at a time; the limit must not be negative, as
    // the in-flight count never falls below 0.
    runner.Run(LoadOnCache(id));
    while (static_cast<int32_t>(lists->inFlight.size()) > loadOnSameTime) co_yield nullptr;
  }
  while (!lists->pending.empty()) co_yield nullptr;
}

namespace {
// Lets the reset registry empty the cache, which would otherwise keep its packages for the life of
// the process.
const engine::ResetRegistry::Registration kReset_CAssetLoader{"CAssetLoader", [] { CAssetLoader::CleanCache(); }};

// The animator controllers that templates name are content like any other asset.
const bool kControllers = [] {
  // Installed during static initialization; the constant exists so that its initializer runs. The
  // lookup is synchronous, so a controller must be cached, built in or in a loaded bundle to be
  // found.
  engine::Animator::ControllerLoader() = [](const std::string& id) -> std::shared_ptr<const engine::RuntimeAnimatorController> {
    return CAssetLoader::GetAsset<engine::AnimatorController>(id);
  };
  return true;
}();
}  // namespace
