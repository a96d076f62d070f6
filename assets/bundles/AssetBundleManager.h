#pragma once
// The single owner of loaded bundles. It knows the base addresses of the content network, reads
// the remote CRC map and the dependency manifest once at start, loads a bundle with all its
// dependencies on request, merges concurrent requests for one bundle, counts the references to
// every loaded bundle and unloads a bundle some frames after its last reference is released (at
// most one a frame). Single-bundle loads go to the downloader; callers that run as step tasks wait
// on the handles of AssetBundleAsync.h instead of passing a callback.
//
// A bundle moves: absent, waiting (being fetched, with the number of requests waiting), recorded
// (loaded, with its references), waiting to be unloaded (0 references), unloaded; a request while
// it waits to be unloaded takes it back without loading it again.
//
// A dependency that fails fails its main request: the references taken on its other dependencies
// are given back and the main bundle is not fetched.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "assets/bundles/AssetBundleDownloadCommand.h"
#include "assets/bundles/CAssetBundleIdList.h"
#include "assets/bundles/ICommandHandler.h"
#include "assets/transfer/AbCrcMap.h"
#include "assets/transfer/CManifest.h"
#include "engine/loop/IEnumerator.h"

class AssetBundleDownloader;
class AssetBundleAsync;
class AssetBundleNoCacheAsync;
class AssetAssetBundleAsync;
class LevelAssetBundleAsync;

namespace engine {
class AssetBundle;
}

class AssetBundleManager {
 public:
  using BundlePtr = std::shared_ptr<engine::AssetBundle>;
  using Completion = std::function<void(BundlePtr, BundleStatus)>;

  enum class DownloadSettings : int32_t { UseCacheIfAvailable = 0, DoNotUseCache = 1 };
  enum class PrimaryManifestType : int32_t { None = 0, Remote = 1, RemoteCached = 2, StreamingAssets = 3 };

  struct DownloadOptions {
    bool SkipDependencies = false;
    DownloadSettings downloadSettings = DownloadSettings::UseCacheIfAvailable;
    // Fetch into the disk cache only: no bundle comes back and no reference is counted.
    bool onlyCache = false;
  };

  struct AssetBundleContainer {
    BundlePtr AssetBundle;
    int32_t References = 1;
    // Loaded without its dependencies: releasing it releases none.
    bool skipDep = false;
  };

  struct DownloadInProgressContainer {
    int32_t References = 1;
    std::vector<Completion> OnComplete;
    // A fetch into the disk cache only: it brings no bundle back.
    bool onlyCache = false;
    // Requests for the bundle itself that came while a cache-only fetch ran: asked again (from
    // the disk cache then) once it ends.
    std::vector<std::pair<Completion, DownloadOptions>> Later;
  };

  // The name under which the engine-mode manifest is fetched, and its asset in the manifest bundle.
  static constexpr const char* kManifestKey = "__manifest__";
  static constexpr const char* kManifestAsset = "assetbundlemanifest";
  static constexpr const char* kManifestVersionKey = "__abm_manifest_version__";

  static AssetBundleManager& Instance();

  bool Initialized() const { return initialized_; }
  PrimaryManifestType PrimaryManifest() const { return primaryManifest_; }
  const std::vector<std::string>& baseUri() const { return baseUri_; }
  const std::string& platformName() const { return platformName_; }

  AssetBundleManager& SetBaseUri(const std::string& uri);
  AssetBundleManager& SetBaseUri(const std::vector<std::string>& uris);
  // Reads the CRC map (retried until it arrives) and the manifest: in sbp mode the client's own
  // dependency document (CRC checked by the client), otherwise the bundle named manifestName
  // (the platform folder by default) holding the manifest asset.
  engine::IEnumerator InitializeAsync(bool useSbp, std::string manifestName = "");

  // The completion may run before the call returns.
  void GetBundle(const std::string& bundleName, Completion onComplete, std::optional<DownloadOptions> options = std::nullopt);
  std::shared_ptr<AssetBundleAsync> GetBundleAsync(const std::string& bundleName,
                                                   std::optional<DownloadOptions> options = std::nullopt);
  std::shared_ptr<AssetBundleNoCacheAsync> GetBundleNoCacheAsync(const std::string& bundleName);
  std::shared_ptr<AssetAssetBundleAsync> LoadAssetAsync(const std::string& bundleName, const std::string& assetName);
  std::shared_ptr<AssetAssetBundleAsync> LoadAssetNoCacheAsync(const std::string& bundleName, const std::string& assetName);
  // levelType: the values of LevelAssetBundleAsync::ELoadLevelType.
  std::shared_ptr<LevelAssetBundleAsync> LoadLevelAssetBundleAsync(const std::string& bundleName,
                                                                   const std::string& levelName, int32_t levelType);

  // Releases one reference of the bundle (by the bundle object's name) and of its dependencies.
  void UnloadBundle(const BundlePtr& bundle, bool unloadAllLoadedObjects);
  void UnloadBundle(const std::string& bundleName, bool unloadAllLoadedObjects);
  void UnloadBundle(const std::string& bundleName, bool unloadAllLoadedObjects, bool force, bool releaseDependencies);
  void UnloadBundleButNotDependencies(const BundlePtr& bundle);

  // The recorded bundle (no reference added); with tryLoadCacheFile a packaged or cached copy is
  // loaded for the caller, who then owns it (it is not recorded).
  BundlePtr GetCacheAb(const std::string& bundleName, bool tryLoadCacheFile);
  bool IsVersionCached(const std::string& bundleName, bool checkFile);
  bool IsVersionCached(const std::string& bundleName, uint32_t crc, bool checkFile);
  std::vector<std::string> GetAllBundles() const;
  int64_t GetAllBundleDownloadSize();
  int64_t GetBundleDownloadSize(const std::string& bundleName);
  std::unordered_set<std::string> GetAllBundlesExcludeScene();
  int64_t GetAllBundleDownloadSizeExcludeScene();

  bool UnloadAllAssetBundle(bool unloadAllObjects, bool force);
  bool UnloadAllAssetBundleAndCleanCache(bool unloadAllObjects, bool force);
  void Dispose();

  int32_t CacheABNum() const { return static_cast<int32_t>(activeBundles.size()); }
  AssetBundleManager& SetAssetBundleDataMap(
      std::shared_ptr<std::unordered_map<std::string, CAssetBundleIdList::AssetBundleData>> map);
  AssetBundleManager& DisableDebugLogging(bool flag);

  const std::shared_ptr<AssetBundleDownloader>& assetBundleDownloader() const { return _assetBundleDownloader; }
  // The references of a recorded bundle; none when it is not loaded.
  std::optional<int32_t> References(const std::string& bundleName) const;
  bool IsDownloading(const std::string& bundleName) const { return downloadsInProgress.count(bundleName) != 0; }
  bool IsWaitingForUnload(const std::string& bundleName) const;

  AbCrcMap CrcMap;
  CManifest cManifest;
  inline static bool debugLoggingEnabled = false;

  // Brings every static back to its first state (tests).
  static void ResetForTests();

 private:
  AssetBundleManager();
  engine::IEnumerator ReqCrcMap();
  engine::IEnumerator GetManifestSbp(std::string manifestName, std::shared_ptr<BundleStatus> result);
  void GetManifestInternal(const std::string& manifestName, std::shared_ptr<BundleStatus> result);
  void OnDownloadComplete(const std::string& bundleName, BundlePtr bundle, BundleStatus status, bool skipDep);
  bool TryUnload(const std::string& bundleName, bool unloadAllObjects);
  static engine::IEnumerator DeferredUnload(AssetBundleManager* owner);
  void DeferredUnloadPass();

  bool initialized_ = false;
  std::shared_ptr<CManifest> Manifest;
  PrimaryManifestType primaryManifest_ = PrimaryManifestType::None;
  std::vector<std::string> baseUri_;
  std::string platformName_;
  std::shared_ptr<std::unordered_map<std::string, CAssetBundleIdList::AssetBundleData>> assetBundleDataMap;
  std::shared_ptr<ICommandHandler<AssetBundleDownloadCommand>> handler;
  std::unordered_map<std::string, AssetBundleContainer> activeBundles;
  std::unordered_map<std::string, DownloadInProgressContainer> downloadsInProgress;
  std::shared_ptr<AssetBundleDownloader> _assetBundleDownloader;
  // Names whose references ran out, in the order they did, with the unload-all-objects flag.
  std::vector<std::pair<std::string, bool>> m_WaitUnloadAb;
  std::unordered_set<std::string> m_RmWaitMap;
};
