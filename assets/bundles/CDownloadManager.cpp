/*
 * Builds lists of bundles missing from the cache, fetches them in repeated passes and tracks
 * progress for the download display. The two public jobs gather names and go through StartJob,
 * which unloads bundles, filters the names and starts DownloadBundlesByName; that runs one
 * CacheBundle coroutine per name and repeats the failures until none are left. The counter
 * _cacheAllBundles links the job to WaitForCacheAll, which polls it until it reaches zero.
 * Progress entries share a dirty flag that Update turns into _isDownloading.
 */
#include "assets/bundles/CDownloadManager.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "assets/bundles/AssetBundleAsync.h"
#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/base/ResetRegistry.h"
#include "publish/kits/CPublishManager.h"

namespace {
// The overlay and text hooks are static and outlive any one manager, so a registry reset has to
// clear them.
const engine::ResetRegistry::Registration kReset_CDownloadManager("CDownloadManager", [] {
  CDownloadManager::SetOverlayShower(nullptr);
  CDownloadManager::SetTextLookup(nullptr);
});

// Uses the steady clock, so a change of the device's time does not distort the logged durations.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

void CDownloadManager::SetProgress(const std::string& name, uint64_t downloadedBytes, float progress, bool finished) {
  DownloadDictionary[name] = DownloadState{downloadedBytes, progress, finished};
  _dirty = true;
}

bool CDownloadManager::ShouldShowProgress() const {
  CPublishManager* publish = CGlobalManager::Publish();
  return _shouldShowProgress && publish && publish->IsLogined;
}

// Rescans only after a SetProgress, so several reports between two updates cost one scan. One
// unfinished entry is enough to count as downloading; an empty dictionary counts as idle.
void CDownloadManager::Update() {
  if (!_dirty) return;
  _dirty = false;
  _isDownloading = false;
  for (const auto& [name, state] : DownloadDictionary)
    if (!state.finished) {
      _isDownloading = true;
      break;
    }
}

void CDownloadManager::ShowDownloadOverlay(bool show) {
  if (overlayShower_) overlayShower_(_downloadOverlay, show);
}

// Returns the bundle names, not the asset ids, that still need fetching. For the ids "", "a"
// (cached) and "b" (not cached), only b's bundle is returned. Without a bundle manager nothing
// counts as cached, so every id with a record is listed.
std::vector<std::string> CDownloadManager::SetDownloadList(const std::vector<std::string>& assetIds) {
  std::vector<std::string> result;
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  for (const std::string& id : assetIds) {
    if (id.empty()) continue;
    auto record = CAssetBundleManager::GetAssetBundleDateFromAssetId(id);
    if (!record) {
      // An asset of the built-in resources is on the device already: nothing to fetch, nothing amiss.
      if (!engine::Resources::LoadData(id)) CLog::Warn("Cannot get bundle name for assetId " + id);
      continue;
    }
    if (abm && abm->IsBundleCached(record->AssetBundleName, false)) continue;
    result.push_back(record->AssetBundleName);
  }
  for (const std::string& name : result) SetProgress(name, 0, 0.0f, false);
  CLog::Debug(CompositeFormat::Format("Need to download {0}", static_cast<int32_t>(result.size())));
  return result;
}

std::vector<std::string> CDownloadManager::SetDownloadListByName(const std::vector<std::string>& bundleNames) {
  std::vector<std::string> result;
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  for (const std::string& name : bundleNames) {
    if (abm && abm->IsBundleCached(name, true)) continue;
    result.push_back(name);
    SetProgress(name, 0, 0.0f, false);
  }
  return result;
}

// Reports the outcome with the bundle name, so the caller can queue a failed bundle again without
// keeping its own record of it.
engine::IEnumerator CDownloadManager::CacheBundle(std::string bundleName, std::function<void(bool, std::string)> onComplete) {
  AssetBundleManager::DownloadOptions options;
  // Only the named bundle is requested, so a list must itself name each dependency it wants on
  // disk.
  options.SkipDependencies = true;
  options.downloadSettings = AssetBundleManager::DownloadSettings::UseCacheIfAvailable;
  options.onlyCache = true;
  auto handle = AssetBundleManager::Instance().GetBundleAsync(bundleName, options);
  co_yield engine::IEnumerator(handle);
  const bool failed = handle->Failed();
  if (failed) CLog::Error("Download " + bundleName + " failed!", "Download");
  if (onComplete) onComplete(!failed, bundleName);
}

engine::IEnumerator CDownloadManager::DownloadBundlesByName(std::vector<std::string> bundleNames) {
  struct Pass {
    int32_t inFlight = 0;
    std::vector<std::string> retry;
  };
  std::vector<std::string> list = std::move(bundleNames);
  _cacheAllBundles = static_cast<int32_t>(list.size());
  int32_t passes = 0;
  engine::Ref<CDownloadManager> self(this);
  // An empty list skips the loop. With 10 names of which 2 fail, the counter stays 10 for the
  // whole pass, then becomes 2, and the next pass fetches just those 2.
  while (_cacheAllBundles >= 1) {
    auto pass = std::make_shared<Pass>();
    const auto started = std::chrono::steady_clock::now();
    for (const std::string& name : list) {
      while (pass->inFlight >= kParallelFetches) co_yield nullptr;
      ++pass->inFlight;
      // The callback holds the pass by shared pointer, so the counts stay valid however late a
      // fetch ends. The slot is freed on failure too; otherwise the waits on inFlight would never
      // end.
      StartCoroutine(CacheBundle(name, [pass](bool ok, std::string bundle) {
        --pass->inFlight;
        if (!ok) pass->retry.push_back(std::move(bundle));
      }));
    }
    while (pass->inFlight > 0) co_yield nullptr;
    // The fetched bundles are written to the disk cache on its worker thread: the pass is over
    // once they are on disk, so a finished job never reports a bundle its cache does not hold.
    if (const auto& cacher = AssetBundleDownloader::Cacher) {
      // PollStores is called each round while stores are pending; the inner check avoids waiting
      // one more frame once the last is done.
      while (cacher->PendingStores() > 0) {
        cacher->PollStores();
        if (cacher->PendingStores() == 0) break;
        co_yield nullptr;
      }
    }
    CLog::Debug(CompositeFormat::Format("[DownloadBundlesByName] Finish : {0}, {1}", Seconds(started),
                                        static_cast<int32_t>(pass->retry.size())));
    // Must be read before the retry list is moved into list below.
    _cacheAllBundles = static_cast<int32_t>(pass->retry.size());
    ++passes;
    // The pass just ended is already counted: were the limit 3, the first question would follow
    // the third pass if it left failures.
    if (passes >= kAutomaticPasses && !pass->retry.empty()) {
      // The player confirms before every further pass; the job never gives up on its own.
      auto answered = std::make_shared<bool>(false);
      // Without a message box service the answer is taken as given and the next pass starts
      // straight away.
      IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
      if (boxes)
        boxes->Ask(textLookup_ ? textLookup_(kFailedTipsKey) : std::string(), EMessageBoxType::OK,
                   [answered](EMessageBoxResult) { *answered = true; });
      else
        *answered = true;
      while (!*answered) co_yield nullptr;
    }
    list = std::move(pass->retry);
  }
  if (AssetBundleDownloader::Cacher) AssetBundleDownloader::Cacher->Writer();
}

void CDownloadManager::StartJob(const std::vector<std::string>& bundleNames) {
  engine::Resources::UnloadUnusedAssets();
  // The first argument is false, so objects already loaded from the bundles are kept.
  AssetBundleManager::Instance().UnloadAllAssetBundle(false, true);
  std::vector<std::string> list = SetDownloadListByName(bundleNames);
  // The global manager, when present, runs the job coroutine; the single fetches are still started
  // on this component.
  if (CGlobalManager* gm = CGlobalManager::Instance())
    gm->StartCoroutine(DownloadBundlesByName(std::move(list)));
  else
    StartCoroutine(DownloadBundlesByName(std::move(list)));
  ShowDownloadOverlay(false);
}

void CDownloadManager::CacheAllBundle() {
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  StartJob(abm ? abm->GetAllBundles() : std::vector<std::string>{});
}

void CDownloadManager::CacheBaseBundle() {
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  std::vector<std::string> names;
  if (abm)
    for (const std::string& name : abm->GetAllBundlesExcludeScene()) names.push_back(name);
  // The names come from an unordered set; sorting gives a repeatable download order.
  std::sort(names.begin(), names.end());
  StartJob(names);
}

// Returns at once, without touching the overlay, when no job is counted. Otherwise the wait spans
// all retry passes and any question to the player, because the counter reaches zero only after a
// pass without failures.
engine::IEnumerator CDownloadManager::WaitForCacheAll() {
  if (_cacheAllBundles <= 0) co_return;
  engine::Resources::UnloadUnusedAssets();
  co_yield nullptr;
  const auto started = std::chrono::steady_clock::now();
  while (_cacheAllBundles > 0) co_yield nullptr;
  CLog::Debug(CompositeFormat::Format("[WaitForCacheAll] Wait CacheAllBundles Finish : {0}", Seconds(started)));
  ShowDownloadOverlay(true);
}

