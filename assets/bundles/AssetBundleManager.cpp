/*
 * Keeps reference counts for loaded bundles and turns requests by name into downloader commands.
 * InitializeAsync must succeed first: it fetches the CRC map, then the manifest that dependency
 * lists come from. GetBundle answers from activeBundles, joins a load in downloadsInProgress or
 * starts one after its dependencies; OnDownloadComplete moves the entry over and runs the
 * callbacks. UnloadBundle counts down and queues names, and DeferredUnloadPass unloads them later.
 * The maps have no lock, and callbacks may call back in, so an entry leaves downloadsInProgress
 * before its callbacks run.
 */
#include "assets/bundles/AssetBundleManager.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <fstream>

#include "assets/bundles/AssetAssetBundleAsync.h"
#include "assets/bundles/AssetBundleAsync.h"
#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/bundles/BundleRetryBox.h"
#include "assets/bundles/LevelAssetBundleAsync.h"
#include "assets/bundles/Utility.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "assets/transfer/RetryableRequest.h"
#include "assets/transfer/Utility.h"
#include "core/app/LoopRunner.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/YieldInstruction.h"

namespace {

constexpr const char* kCategory = "ABM";
constexpr const char* kNotInitialized = "AssetBundleManager must be initialized before you can get a bundle.";

// A function-local static, so the slot is ready whenever Instance is first called, even while
// other globals are still being set up.
std::unique_ptr<AssetBundleManager>& Slot() {
  static std::unique_ptr<AssetBundleManager> instance;
  return instance;
}

// 100-nanosecond ticks since 1900-01-01 00:00 UTC.
int64_t TicksSince1900() {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
  const int64_t sinceUnix = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Moves the origin from 1970 to 1900: 70 years with 17 leap days are 25567 days, times 86400
  // gives 2208988800 seconds, each of 10000000 ticks. The Unix epoch itself comes out as
  // 22089888000000000, far inside the range of int64_t.
  return sinceUnix + int64_t{2208988800} * 10000000;
}

// A false return may leave out partly filled, so callers must look at the result before the bytes.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(in);
}

// The casts matter because tolower is undefined for negative char values. "StageScene/_Stage_x"
// passes for the prefix "stagescene/_stage"; a text shorter than the prefix does not.
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

std::string Join(const std::vector<std::string>& items, const char* sep) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += sep;
    out += items[i];
  }
  return out;
}

}  // namespace

AssetBundleManager& AssetBundleManager::Instance() {
  auto& slot = Slot();
  if (!slot) {
    // The slot is filled before the task is created, because the task runs only as long as Slot
    // holds its owner.
    slot.reset(new AssetBundleManager());
    // The deferred unload runs once a frame, on the late-update list, for the life of the
    // application.
    (void)LoopRunner::RunForView(DeferredUnload(slot.get()), 0, true);
  }
  return *slot;
}

AssetBundleManager::AssetBundleManager() : platformName_(AssetBundles::Utility::GetPlatformName()) {
  debugLoggingEnabled = false;
}

void AssetBundleManager::ResetForTests() {
  auto& slot = Slot();
  if (slot) {
    // Loads in flight carry completions that capture this manager, so they are stopped before it
    // is destroyed.
    if (slot->_assetBundleDownloader) slot->_assetBundleDownloader->Dispose();
    slot.reset();
  }
}

AssetBundleManager& AssetBundleManager::SetBaseUri(const std::string& uri) { return SetBaseUri(std::vector<std::string>{uri}); }

// Adds a slash where one is missing, then the platform folder: with the platform name "Android",
// "data" becomes "data/Android/" and an empty string "/Android/". The requests below use the first
// entry, and a downloader that already exists keeps the address it was built with.
AssetBundleManager& AssetBundleManager::SetBaseUri(const std::vector<std::string>& uris) {
  std::vector<std::string> next;
  for (std::string u : uris) {
    if (u.empty() || u.back() != '/') u += '/';
    next.push_back(u + platformName_ + "/");
  }
  if (!baseUri_.empty())
    CLog::Warn(CompositeFormat::Format("Overriding base uri from [{0}] to [{1}].", Join(baseUri_, ","), Join(next, ",")));
  else if (debugLoggingEnabled)
    CLog::Log(CompositeFormat::Format("Setting base uri to [{0}].", Join(next, ",")));
  baseUri_ = std::move(next);
  return *this;
}

engine::IEnumerator AssetBundleManager::InitializeAsync(bool useSbp, std::string manifestName) {
  if (baseUri_.empty()) {
    CLog::Error("You need to set the base uri before you can initialize.");
    co_return;
  }
  // The platform name doubles as the manifest's name when the caller gives none.
  if (manifestName.empty()) manifestName = platformName_;
  _assetBundleDownloader = std::make_shared<AssetBundleDownloader>(baseUri_.front());
  handler = _assetBundleDownloader;
  // Waits for the nested task. The map has to be there first, as both ways of loading the manifest
  // look up its CRC in it.
  co_yield ReqCrcMap();

  // Shared, because the manifest's completion can write to it after this task has yielded.
  auto result = std::make_shared<BundleStatus>(BundleStatus::AlreadyLoaded);  // "not answered yet"
  if (useSbp) {
    _assetBundleDownloader->UseCalcCrc = true;
    _assetBundleDownloader->CalcCrc = [](std::span<const uint8_t> b) { return OldAssetBundles::Utility::CalcCrc32(b); };
    co_yield GetManifestSbp(manifestName, result);
  } else {
    // The answer may come inside this call or many frames later, hence the wait below; the other
    // branch has its answer by the time its yield returns.
    GetManifestInternal(manifestName, result);
  }
  while (*result == BundleStatus::AlreadyLoaded) co_yield nullptr;
  CLog::Log(CompositeFormat::Format("[InitializeAsync] OnComplete:{0},", std::string(enumnames::NameOf(*result).value_or(""))));
  // Any other status leaves initialized_ as it was, and GetBundle refuses requests until it is
  // true.
  if (*result == BundleStatus::Succeed) initialized_ = true;
}

// Does not end until a map has been read: three attempts, then the retry box, then three more,
// without limit. As a request makes 3 tries of its own, up to 9 tries go by before the box
// appears.
engine::IEnumerator AssetBundleManager::ReqCrcMap() {
  for (;;) {
    for (int32_t attempt = 0; attempt < 3; ++attempt) {
      // The changing t gives each attempt a new address, so an answer cached under an earlier
      // address is not reused.
      const std::string url =
          CompositeFormat::Format("{0}{1}?t={2}", baseUri_.front(), std::string("AbCrcMap"), TicksSince1900());
      auto req = RetryableRequest::Get(url, 3, 5.0f);
      co_yield req->Start();
      const std::string error = req->error().value_or("");
      std::vector<uint8_t> bytes = req->getBytes();
      if (req->error()) {
        CLog::Warn("[ReqCrcMap] error : " + error + ",");
        continue;
      }
      if (bytes.empty()) {
        CLog::Warn("[ReqCrcMap] data is Null : " + error + ",");
        continue;
      }
      // An exception from Read costs one attempt, just as a failed request does.
      try {
        CrcMap.Read(bytes);
      } catch (const std::exception& e) {
        CLog::Warn(std::string("[ReqCrcMap] error : ") + e.what() + ",");
        continue;
      }
      CLog::Warn(CompositeFormat::Format("[ReqCrcMap] over : {0}, {1}, url:{2}", error, CrcMap.Count(), url));
      co_return;
    }
    co_yield BundleRetryBox::ShowAndWait("网络连接出错，是否重试？(ReqCrc)");
  }
}

// Takes the cached copy if its bytes still have the listed CRC and downloads the manifest
// otherwise. Both ways meet in a single Read, and the result is written as the last step, which
// ends the caller's wait.
engine::IEnumerator AssetBundleManager::GetManifestSbp(std::string manifestName, std::shared_ptr<BundleStatus> result) {
  const uint32_t crc = CrcMap.Get(manifestName);
  const auto& cacher = AssetBundleDownloader::Cacher;
  std::vector<uint8_t> bytes;
  bool have = false;
  // The order counts: the name is checked before it becomes part of a path, and the CRC is
  // computed only over a file that was read completely.
  if (cacher->HasCache(manifestName, crc) && AssetBundleCacher::IsSafeName(manifestName) &&
      ReadWhole(cacher->GetSavePath(manifestName), bytes) && OldAssetBundles::Utility::CalcCrc32(bytes) == crc)
    have = true;
  if (!have) {
    const std::string url = baseUri_.front() + manifestName + "?crc=" + std::to_string(crc);
    // Outlives the loop, so the code after it can tell a final request that failed from a body
    // that arrived with the wrong CRC.
    std::shared_ptr<RetryableRequest> last;
    bool crcMatched = false;
    for (int32_t attempt = 0; attempt < 3; ++attempt) {
      last = RetryableRequest::Get(url, 3, 5.0f);
      co_yield last->Start();
      if (last->error()) {
        CLog::Warn("[TryCacheCManifest] Req Failed : " + *last->error());
        // Only a failed request pauses; after a wrong CRC the next attempt follows at once.
        co_yield engine::WaitForSeconds(0.5f);
        continue;
      }
      bytes = last->getBytes();
      const uint32_t got = OldAssetBundles::Utility::CalcCrc32(bytes);
      if (got != crc) {
        CLog::Warn(CompositeFormat::Format("[TryCacheCManifest] CalcCrc Failed : {0} / {1}", crc, got));
        continue;
      }
      crcMatched = true;
      break;
    }
    if (last && last->error()) {
      CLog::Error("[GetManifestSbp] Req Failed : " + *last->error());
      // bytes can still hold a rejected cache file or the body of an earlier attempt. Emptying it
      // is what makes have false below.
      bytes.clear();
    } else if (!crcMatched) {
      // A body that failed its check three times is neither stored nor read.
      CLog::Error("[GetManifestSbp] CRC check failed three times: " + manifestName);
      bytes.clear();
    } else {
      cacher->Save(manifestName, crc, std::span<const uint8_t>(bytes));
    }
    have = !bytes.empty();
  }
  if (have) {
    try {
      cManifest.Read(bytes);
    } catch (const std::exception& e) {
      CLog::Error(std::string("[GetManifestSbp] bad manifest: ") + e.what());
      // An unreadable manifest is reported as Failed instead of throwing out of the step task.
      have = false;
    }
  }
  *result = have ? BundleStatus::Succeed : BundleStatus::Failed;
}

void AssetBundleManager::GetManifestInternal(const std::string& manifestName, std::shared_ptr<BundleStatus> result) {
  auto answer = [result](BundlePtr, BundleStatus status) { *result = status; };
  // The manifest shares downloadsInProgress with the bundles under a key of its own, so a second
  // caller joins the running load instead of starting another.
  if (auto it = downloadsInProgress.find(kManifestKey); it != downloadsInProgress.end()) {
    ++it->second.References;
    it->second.OnComplete.push_back(answer);
    return;
  }
  // Entered before Handle is called: a packaged copy completes inside that call, and the
  // completion looks for this entry.
  downloadsInProgress[kManifestKey] = DownloadInProgressContainer{1, {answer}};
  primaryManifest_ = PrimaryManifestType::Remote;
  auto info = CrcMap.GetInfo(manifestName);
  CLog::Warn(CompositeFormat::Format("[GetManifestInternal] bundleName:{0}, crc:{1}, {2}", manifestName,
                                     info ? info->crc : 0u, info.has_value()));
  AssetBundleDownloadCommand cmd;
  cmd.BundleName = manifestName;
  cmd.CRC = info ? info->crc : 0;
  cmd.size = info ? info->size : 0;
  cmd.OnComplete = [this, crc = cmd.CRC](BundlePtr bundle, BundleStatus) {
    std::shared_ptr<CManifest> loaded;
    if (bundle) {
      if (auto asset = bundle->LoadAsset<engine::BinaryFile>(kManifestAsset)) {
        auto m = std::make_shared<CManifest>();
        try {
          const auto& b = asset->bytes();
          m->Read(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
          loaded = m;
        } catch (const std::exception& e) {
          CLog::Error(std::string("[GetManifestInternal] bad manifest: ") + e.what());
        }
      }
      // Reached whether or not a manifest could be read, so the bundle does not stay loaded after
      // a failure.
      bundle->Unload(false);
    }
    // Taken out before the callbacks run, so one of them can ask for the manifest again and start
    // a new load.
    auto node = downloadsInProgress.extract(kManifestKey);
    std::vector<Completion> callbacks;
    if (!node.empty()) callbacks = std::move(node.mapped().OnComplete);
    if (!loaded) {
      // Without a manifest the initialization fails rather than waiting for good.
      CLog::Error("[GetManifestInternal] Error");
      primaryManifest_ = PrimaryManifestType::None;
      for (auto& cb : callbacks) cb(nullptr, BundleStatus::Failed);
      return;
    }
    Manifest = loaded;
    // A CRC above 2147483647 wraps to a negative number: 4294967295 is stored as -1. A reader has
    // to cast the value back to uint32_t before comparing.
    engine::PlayerPrefs::SetInt(kManifestVersionKey, static_cast<int32_t>(crc));
    // The lambda holds its own reference to the manifest, so lookups through cManifest stay valid
    // even when Manifest is replaced.
    cManifest.abManifest = [loaded](const std::string& name) { return loaded->GetDeps(name, true)->Names(); };
    for (auto& cb : callbacks) cb(nullptr, BundleStatus::Succeed);
  };
  handler->Handle(std::move(cmd));
}

// The completion may run inside this call, for a refusal, a loaded bundle or a packaged copy, so
// callers need their own state ready beforehand. A full request that succeeds takes a reference,
// which the caller gives back through UnloadBundle; a cache-only request takes none.
void AssetBundleManager::GetBundle(const std::string& bundleName, Completion onComplete,
                                   std::optional<DownloadOptions> options) {
  if (!initialized_) {
    CLog::Error(kNotInitialized);
    if (onComplete) onComplete(nullptr, BundleStatus::Failed);
    return;
  }
  const DownloadOptions opts = options.value_or(DownloadOptions{});
  if (auto it = activeBundles.find(bundleName); it != activeBundles.end()) {
    // A loaded bundle is on the disk already: a cache-only request has nothing to fetch or count.
    if (opts.onlyCache) {
      if (onComplete) onComplete(nullptr, BundleStatus::Succeed);
      return;
    }
    // Counted before the callback, so a callback that unloads at once takes back this reference
    // and not somebody else's.
    ++it->second.References;
    if (onComplete) onComplete(it->second.AssetBundle, BundleStatus::Succeed);
    return;
  }
  if (auto it = downloadsInProgress.find(bundleName); it != downloadsInProgress.end()) {
    DownloadInProgressContainer& running = it->second;
    if (opts.onlyCache) {
      // Rides along without a reference: it wants the bundle on the disk, not in memory.
      if (onComplete)
        running.OnComplete.push_back([cb = std::move(onComplete)](BundlePtr, BundleStatus status) { cb(nullptr, status); });
      return;
    }
    if (running.onlyCache) {
      // The running fetch will bring no bundle, so a full request waits and is made again once the
      // fetch is over. Of two such waiters the first then starts the load and the second joins it.
      running.Later.emplace_back(std::move(onComplete), opts);
      return;
    }
    ++running.References;
    if (onComplete) running.OnComplete.push_back(std::move(onComplete));
    return;
  }
  DownloadInProgressContainer waiting;
  waiting.onlyCache = opts.onlyCache;
  if (onComplete) waiting.OnComplete.push_back(std::move(onComplete));
  // Entered before the command or a dependency is started, since either can complete inside its
  // call; OnDownloadComplete unloads a bundle for which it finds no entry.
  downloadsInProgress[bundleName] = std::move(waiting);

  AssetBundleDownloadCommand cmd;
  cmd.BundleName = bundleName;
  // An unlisted bundle keeps CRC 0 and size 0, so it is requested without the crc query and
  // without a limit on the body.
  if (auto info = CrcMap.GetInfo(bundleName)) {
    cmd.CRC = info->crc;
    cmd.size = info->size;
  }
  cmd.onlyCache = opts.onlyCache;
  const bool skipDep = opts.SkipDependencies;
  cmd.OnComplete = [this, bundleName, onlyCache = opts.onlyCache, skipDep](BundlePtr bundle, BundleStatus status) {
    if (onlyCache) {
      // With the entry out of the map, the GetBundle calls for Later start a full load instead of
      // finding this finished fetch.
      auto node = downloadsInProgress.extract(bundleName);
      if (node.empty()) return;
      for (auto& cb : node.mapped().OnComplete) cb(bundle, status);
      for (auto& [cb, later] : node.mapped().Later) GetBundle(bundleName, std::move(cb), later);
      return;
    }
    OnDownloadComplete(bundleName, std::move(bundle), status, skipDep);
  };

  std::vector<std::string> toFetch;
  // The dependencies this request holds a reference on; given back when one of them fails.
  auto held = std::make_shared<std::vector<std::string>>();
  if (!skipDep) {
    const auto deps = cManifest.GetDeps(bundleName, true);
    for (const std::string& dep : deps->Names()) {
      if (auto it = activeBundles.find(dep); it != activeBundles.end()) {
        // A cache-only fetch holds nothing: a loaded dependency is on the disk already.
        if (opts.onlyCache) continue;
        // Referenced right away, so a loaded dependency cannot be unloaded while the others are
        // still being fetched.
        ++it->second.References;
        held->push_back(dep);
      } else {
        toFetch.push_back(dep);
      }
    }
  }
  if (toFetch.empty()) {
    handler->Handle(std::move(cmd));
    return;
  }

  struct Pending {
    int32_t left = 0;
    bool failed = false;
    AssetBundleDownloadCommand cmd;
  };
  // Shared by the callbacks of all dependencies fetched here; the last one to answer sends the
  // main command if none has failed.
  auto pending = std::make_shared<Pending>();
  // Set to the full number before the loop, since a dependency can answer inside GetBundle. With
  // two of them it goes 2, 1, 0 and the second answer sends the main command; counting up in the
  // loop could reach 0 after the first.
  pending->left = static_cast<int32_t>(toFetch.size());
  pending->cmd = std::move(cmd);
  DownloadOptions depOptions;
  // Dependencies are requested without their own, so the list of the main bundle alone decides
  // what is fetched, and a cycle in the manifest cannot recurse.
  depOptions.SkipDependencies = true;
  depOptions.downloadSettings = DownloadSettings::UseCacheIfAvailable;
  depOptions.onlyCache = opts.onlyCache;
  const bool onlyCache = opts.onlyCache;
  for (const std::string& dep : toFetch) {
    GetBundle(
        dep,
        [this, pending, held, dep, bundleName, onlyCache](BundlePtr bundle, BundleStatus status) {
          --pending->left;
          // A cache-only dependency comes back without its bundle and takes no reference.
          const bool ok = onlyCache ? status != BundleStatus::Failed : bundle && status != BundleStatus::Failed;
          if (ok && pending->failed) {
            // The main request has failed already: this reference is not kept.
            if (!onlyCache) UnloadBundle(dep, false, false, false);
          } else if (ok) {
            // Kept for the main bundle; if another dependency fails later, it is given back
            // through held.
            if (!onlyCache) held->push_back(dep);
          } else if (!pending->failed) {
            // Set before the releases and the completion, so answers still to come find the
            // request failed. The callers hear of the failure now and not after the remaining
            // dependencies.
            pending->failed = true;
            CLog::Error(CompositeFormat::Format(
                "{0} onDependenciesComplete for {1}, but dependency == null! Force failing the main bundle!",
                std::string(enumnames::NameOf(status).value_or("")), bundleName));
            for (const std::string& h : *held) UnloadBundle(h, false, false, false);
            held->clear();
            auto complete = std::move(pending->cmd.OnComplete);
            if (complete) complete(nullptr, BundleStatus::Failed);
          }
          // The first failure passes through here as well; the failed flag then keeps the main
          // command from being sent.
          if (pending->left == 0 && !pending->failed) handler->Handle(std::move(pending->cmd));
        },
        depOptions);
  }
}

void AssetBundleManager::OnDownloadComplete(const std::string& bundleName, BundlePtr bundle, BundleStatus status,
                                            bool skipDep) {
  if (!bundle)
    CLog::Error(CompositeFormat::Format("OnDownloadComplete, but bundle == null for {0}, bundleStatus:{1}", bundleName,
                                        std::string(enumnames::NameOf(status).value_or(""))),
                kCategory);
  // The node keeps the container alive while the callbacks change the map, for example by
  // requesting the same bundle again.
  auto node = downloadsInProgress.extract(bundleName);
  if (node.empty()) {
    // Nobody waits for it any more (the requests were dropped): it is not kept loaded either.
    if (bundle) bundle->Unload(true);
    return;
  }
  DownloadInProgressContainer& waiting = node.mapped();
  if (bundle) {
    if (auto it = activeBundles.find(bundleName); it != activeBundles.end()) {
      it->second.References += waiting.References;
    } else {
      // Entered before the callbacks run, so one that unloads the bundle straight away finds its
      // count. skipDep is recorded so that UnloadBundle does not release dependencies that this
      // load never took.
      activeBundles[bundleName] = AssetBundleContainer{bundle, waiting.References, skipDep};
    }
  }
  for (auto& cb : waiting.OnComplete) cb(bundle, status);
}

std::shared_ptr<AssetBundleAsync> AssetBundleManager::GetBundleAsync(const std::string& bundleName,
                                                                     std::optional<DownloadOptions> options) {
  if (!initialized_) {
    CLog::Error(kNotInitialized);
    // A step task that yields this handle goes on at once and reads it as failed, instead of
    // waiting for a request that was not made.
    auto refused = std::make_shared<AssetBundleAsync>();
    refused->MarkRefused();
    return refused;
  }
  return AssetBundleAsync::Create(
      bundleName, [this](const std::string& n, Completion c, std::optional<DownloadOptions> o) { GetBundle(n, std::move(c), o); },
      options);
}

std::shared_ptr<AssetBundleNoCacheAsync> AssetBundleManager::GetBundleNoCacheAsync(const std::string& bundleName) {
  if (!initialized_) {
    CLog::Error(kNotInitialized);
    return std::make_shared<AssetBundleNoCacheAsync>();
  }
  return AssetBundleNoCacheAsync::Create(
      bundleName, [this](const std::string& n, Completion c, std::optional<DownloadOptions> o) { GetBundle(n, std::move(c), o); });
}

std::shared_ptr<AssetAssetBundleAsync> AssetBundleManager::LoadAssetAsync(const std::string& bundleName,
                                                                          const std::string& assetName) {
  // The asset handle is built on a bundle handle, so a refused request reaches it as one that is
  // already done and failed.
  return std::make_shared<AssetAssetBundleAsync>(GetBundleAsync(bundleName), assetName);
}

std::shared_ptr<AssetAssetBundleAsync> AssetBundleManager::LoadAssetNoCacheAsync(const std::string& bundleName,
                                                                                 const std::string& assetName) {
  return std::make_shared<AssetAssetBundleAsync>(GetBundleNoCacheAsync(bundleName), assetName);
}

std::shared_ptr<LevelAssetBundleAsync> AssetBundleManager::LoadLevelAssetBundleAsync(const std::string& bundleName,
                                                                                     const std::string& levelName,
                                                                                     int32_t levelType) {
  if (!initialized_) {
    CLog::Error("AssetBundleManager must be initialized before you can load a level.");
    return std::make_shared<LevelAssetBundleAsync>();
  }
  try {
    return std::make_shared<LevelAssetBundleAsync>(GetBundleAsync(bundleName), levelName,
                                                   static_cast<LevelAssetBundleAsync::ELoadLevelType>(levelType));
  } catch (...) {
    // Adds the names of scene and bundle to the log, then lets the exception go on to the caller.
    CLog::Error("Error while loading the scene " + levelName + " from " + bundleName);
    throw;
  }
}

// The pointer only supplies the name: the count that goes down is that of the active entry with
// this name, and its dependencies are released with it at zero.
void AssetBundleManager::UnloadBundle(const BundlePtr& bundle, bool unloadAllLoadedObjects) {
  if (bundle) UnloadBundle(bundle->name(), unloadAllLoadedObjects, false, true);
}

void AssetBundleManager::UnloadBundle(const std::string& bundleName, bool unloadAllLoadedObjects) {
  if (!bundleName.empty()) UnloadBundle(bundleName, unloadAllLoadedObjects, false, true);
}

// Gives back one reference and leaves the counts of the dependencies as they are, so they stay
// loaded until released separately.
void AssetBundleManager::UnloadBundleButNotDependencies(const BundlePtr& bundle) {
  if (bundle) UnloadBundle(bundle->name(), false, false, false);
}

bool AssetBundleManager::IsWaitingForUnload(const std::string& bundleName) const {
  return std::any_of(m_WaitUnloadAb.begin(), m_WaitUnloadAb.end(), [&](const auto& e) { return e.first == bundleName; });
}

std::optional<int32_t> AssetBundleManager::References(const std::string& bundleName) const {
  auto it = activeBundles.find(bundleName);
  // No value means not loaded, while 0 is a bundle that is still loaded but has no holder left.
  if (it == activeBundles.end()) return std::nullopt;
  return it->second.References;
}

// Nothing is unloaded here. With a count of 2, the first release leaves 1 and returns; the second
// leaves 0, queues the name and moves on to the dependencies.
void AssetBundleManager::UnloadBundle(const std::string& bundleName, bool unloadAllLoadedObjects, bool force,
                                      bool releaseDependencies) {
  auto it = activeBundles.find(bundleName);
  if (it == activeBundles.end()) return;
  AssetBundleContainer& container = it->second;
  // Already at zero and queued: going on would make the count negative and release the
  // dependencies a second time.
  if (container.References <= 0 && IsWaitingForUnload(bundleName)) return;
  if (!force) {
    --container.References;
    if (container.References > 0) return;
  }
  // A name is queued once; when it is there already, the latest call decides whether its loaded
  // objects go too.
  auto waiting = std::find_if(m_WaitUnloadAb.begin(), m_WaitUnloadAb.end(), [&](const auto& e) { return e.first == bundleName; });
  if (waiting != m_WaitUnloadAb.end())
    waiting->second = unloadAllLoadedObjects;
  else
    m_WaitUnloadAb.emplace_back(bundleName, unloadAllLoadedObjects);
  // Dependencies were referenced once for the load and not once per request, so they are released
  // here, after the count has run out, and not with each release.
  if (releaseDependencies && !container.skipDep) {
    auto deps = cManifest.GetDeps(bundleName, true);
    for (const std::string& dep : deps->Names()) UnloadBundle(dep, unloadAllLoadedObjects, force, true);
  }
}

// Refuses while a load of the same name is running, while somebody holds a reference, or when
// there is no bundle to unload. On false the caller leaves the name queued.
bool AssetBundleManager::TryUnload(const std::string& bundleName, bool unloadAllObjects) {
  if (downloadsInProgress.count(bundleName)) return false;
  auto it = activeBundles.find(bundleName);
  if (it == activeBundles.end() || it->second.References >= 1 || !it->second.AssetBundle) return false;
  it->second.AssetBundle->Unload(unloadAllObjects);
  activeBundles.erase(it);
  return true;
}

// Unloads at most one bundle per call, which spreads the cost over frames. An entry that TryUnload
// refuses stays queued for the next pass.
void AssetBundleManager::DeferredUnloadPass() {
  m_RmWaitMap.clear();
  for (size_t i = 0; i < m_WaitUnloadAb.size(); ++i) {
    const auto [name, flag] = m_WaitUnloadAb[i];
    auto active = activeBundles.find(name);
    if (active != activeBundles.end() && active->second.References > 0) {
      // Requested again since it was queued, so it stays loaded and only its place in the queue
      // goes.
      m_RmWaitMap.insert(name);
      continue;
    }
    if (TryUnload(name, flag)) {
      m_WaitUnloadAb.erase(m_WaitUnloadAb.begin() + static_cast<std::ptrdiff_t>(i));
      // Erasing has moved the later entries down by one, so going on with the next index would
      // skip one.
      break;
    }
  }
  // Left until after the loop, because erasing inside it would shift the indexes. Entries behind a
  // bundle unloaded in this pass have not been looked at and wait for the next one.
  std::erase_if(m_WaitUnloadAb, [&](const auto& e) { return m_RmWaitMap.count(e.first) != 0; });
}

engine::IEnumerator AssetBundleManager::DeferredUnload(AssetBundleManager* owner) {
  // Ends when its instance is gone (tests replace the instance).
  while (Slot().get() == owner) {
    {
      try {
        owner->DeferredUnloadPass();
      } catch (const std::exception& e) {
        // An exception ends this frame's pass only; the task goes on and tries again in the next
        // frame.
        CLog::Exception(e, kCategory);
      }
    }
    co_yield nullptr;
  }
}

bool AssetBundleManager::IsVersionCached(const std::string& bundleName, bool checkFile) {
  return IsVersionCached(bundleName, CrcMap.Get(bundleName), checkFile);
}

bool AssetBundleManager::IsVersionCached(const std::string& bundleName, uint32_t crc, bool checkFile) {
  const auto& local = AssetBundleDownloader::LocalMap;
  if (local) {
    // A packaged copy with this CRC needs no download, so the disk cache is not asked.
    if (auto info = local->GetInfo(bundleName); info && info->crc == crc) return true;
  }
  const auto& cacher = AssetBundleDownloader::Cacher;
  if (!cacher->HasCache(bundleName, crc)) return false;
  if (checkFile && !cacher->IsFileExist(bundleName)) {
    // The cacher still lists a bundle whose file is gone. The entry is removed and the bundle
    // counts as not cached, so it enters the download sizes again.
    cacher->Remove(bundleName, false);
    return false;
  }
  return true;
}

// Takes no reference, so the caller has none to give back through UnloadBundle. A bundle read from
// a file here is not entered in activeBundles either, so neither the counts nor the deferred
// unload cover it.
AssetBundleManager::BundlePtr AssetBundleManager::GetCacheAb(const std::string& bundleName, bool tryLoadCacheFile) {
  if (bundleName.empty()) return nullptr;
  if (auto it = activeBundles.find(bundleName); it != activeBundles.end()) return it->second.AssetBundle;
  const uint32_t crc = CrcMap.Get(bundleName);
  // The last argument leaves the file itself unchecked; should it be missing, that shows only in
  // the load below.
  if (!tryLoadCacheFile || !IsVersionCached(bundleName, crc, false)) return nullptr;
  std::string error;
  const auto& local = AssetBundleDownloader::LocalMap;
  // Same order as in the downloader: the packaged copy first, then the cache file.
  if (auto info = local ? local->GetInfo(bundleName) : std::nullopt; info && info->crc == crc)
    return engine::AssetBundle::LoadFromFile(bundleName, engine::Application::streamingAssetsPath() + "/" + bundleName, 0,
                                             error);
  if (!AssetBundleCacher::IsSafeName(bundleName)) return nullptr;
  return engine::AssetBundle::LoadFromFile(bundleName, AssetBundleDownloader::Cacher->GetSavePath(bundleName), 0, error);
}

std::vector<std::string> AssetBundleManager::GetAllBundles() const {
  std::vector<std::string> names;
  names.reserve(CrcMap.Map.size());
  for (const auto& [name, info] : CrcMap.Map) names.push_back(name);
  // Sorted, so the result does not depend on the order in which the map is walked.
  std::sort(names.begin(), names.end());
  return names;
}

int64_t AssetBundleManager::GetAllBundleDownloadSize() {
  // 64 bits wide, as the sum over many bundles can pass 2147483647. The walk can also change the
  // cacher, because IsVersionCached is called with the file check and removes entries without a
  // file.
  int64_t total = 0;
  for (const auto& [name, info] : CrcMap.Map)
    if (!IsVersionCached(name, info.crc, true)) total += info.size;
  return total;
}

int64_t AssetBundleManager::GetBundleDownloadSize(const std::string& bundleName) {
  int64_t total = 0;
  auto add = [&](const std::string& name) {
    // Unlisted names add nothing, as their size is not known.
    if (auto info = CrcMap.GetInfo(name); info && !IsVersionCached(name, info->crc, true)) total += info->size;
  };
  add(bundleName);
  const auto deps = cManifest.GetDeps(bundleName, true);
  for (const std::string& dep : deps->Names()) add(dep);
  return total;
}

// Picks the stage scene bundles, gathers their dependencies, then takes back those that a bundle
// outside the stage scenes lists too. Say scene S needs A and B, M needs B, and A and B need
// nothing: S and A are left out, while M and B are returned unless cached.
std::unordered_set<std::string> AssetBundleManager::GetAllBundlesExcludeScene() {
  std::unordered_set<std::string> stageScenes;
  // Without the data map no stage scene is recognised, and all bundles not yet cached are
  // returned.
  if (assetBundleDataMap) {
    for (const auto& [bundle, data] : *assetBundleDataMap) {
      if (data.AssetType != CAssetBundleIdList::EAssetBundleDataType::SCENE) continue;
      if (!StartsWithIgnoreCase(data.AssetBundleName, "stagescene/_stage")) continue;
      // The first chapter's first stages belong to the base set.
      const std::string& id = data.AssetId;
      constexpr std::string_view kFirst = "_stage_c1_";
      // Exactly one character from 0 to 5 may follow the prefix: "_stage_c1_3" is passed over
      // here, while "_stage_c1_6" and "_stage_c1_12" count as stage scenes.
      if (id.size() == kFirst.size() + 1 && id.compare(0, kFirst.size(), kFirst) == 0 && id.back() >= '0' && id.back() <= '5')
        continue;
      stageScenes.insert(data.AssetBundleName);
    }
  }
  std::unordered_set<std::string> sceneDeps;
  for (const std::string& s : stageScenes) {
    const auto deps = cManifest.GetDeps(s, true);
    for (const std::string& dep : deps->Names()) sceneDeps.insert(dep);
  }
  for (const auto& [name, info] : CrcMap.Map) {
    if (stageScenes.count(name)) continue;
    const auto deps = cManifest.GetDeps(name, true);
    // One outside user is enough to put a dependency back into the download set.
    for (const std::string& dep : deps->Names()) sceneDeps.erase(dep);
  }
  std::unordered_set<std::string> result;
  for (const auto& [name, info] : CrcMap.Map)
    if (!stageScenes.count(name) && !sceneDeps.count(name) && !IsVersionCached(name, info.crc, true)) result.insert(name);
  return result;
}

int64_t AssetBundleManager::GetAllBundleDownloadSizeExcludeScene() {
  int64_t total = 0;
  for (const std::string& name : GetAllBundlesExcludeScene()) total += CrcMap.GetSize(name);
  return total;
}

// Works at once and ignores the counts. Holders of a reference have no entry left to release: a
// later UnloadBundle for the name finds nothing and returns.
bool AssetBundleManager::UnloadAllAssetBundle(bool unloadAllObjects, bool force) {
  for (auto& [name, container] : activeBundles)
    if (container.AssetBundle) container.AssetBundle->Unload(unloadAllObjects);
  SpriteAtlasExManager::Instance()->ClearAbs();
  activeBundles.clear();
  // Goes to the engine as well, since bundles loaded through GetCacheAb are not in activeBundles.
  if (force) engine::AssetBundle::UnloadAllAssetBundles(unloadAllObjects);
  return true;
}

bool AssetBundleManager::UnloadAllAssetBundleAndCleanCache(bool unloadAllObjects, bool force) {
  AssetBundleDownloader::Cacher->Clean();
  return UnloadAllAssetBundle(unloadAllObjects, force);
}

void AssetBundleManager::Dispose() {
  UnloadAllAssetBundle(false, false);
  // Waiting callbacks are dropped without being called. The completion of a bundle load that finds
  // its entry gone does not keep the bundle.
  downloadsInProgress.clear();
  if (_assetBundleDownloader) _assetBundleDownloader->Dispose();
}

AssetBundleManager& AssetBundleManager::SetAssetBundleDataMap(
    std::shared_ptr<std::unordered_map<std::string, CAssetBundleIdList::AssetBundleData>> map) {
  assetBundleDataMap = std::move(map);
  return *this;
}

AssetBundleManager& AssetBundleManager::DisableDebugLogging(bool flag) {
  // The flag is turned round: true switches the extra logging off.
  debugLoggingEnabled = !flag;
  return *this;
}

namespace {
const engine::ResetRegistry::Registration kReset_AssetBundleManager{"AssetBundleManager", &AssetBundleManager::ResetForTests};
}  // namespace
