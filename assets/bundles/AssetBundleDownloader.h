#pragma once
// Turns one bundle command into one loaded bundle: the copy packaged with the app when it has the
// command's CRC, else a cache file whose CRC matches, else a download from the base address with
// "?crc=" (5 attempts a second apart, each a retryable request of 3 tries), checked and stored in
// the disk cache. At most MAX_SIMULTANEOUS_DOWNLOADS loads run at once; the rest wait in arrival
// order. Everything runs on the main thread as step tasks of AssetBundleDownloaderHost.
//
// Each command's completion is called exactly once: (bundle, Succeed), (none, Succeed) for a
// cache-only command, or (none, Failed).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "assets/bundles/AssetBundleDownloadCommand.h"
#include "assets/bundles/ICommandHandler.h"
#include "assets/transfer/AbCrcMap.h"
#include "assets/transfer/AssetBundleCacher.h"
#include "assets/transfer/RetryableRequest.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/IEnumerator.h"

class AssetBundleDownloader : public ICommandHandler<AssetBundleDownloadCommand>,
                              public std::enable_shared_from_this<AssetBundleDownloader> {
 public:
  // The bundles packaged with the app, with their CRC and size.
  inline static std::shared_ptr<AbCrcMap> LocalMap = std::make_shared<AbCrcMap>();
  // Bundles go through the disk cache.
  inline static bool _useNewCache = true;
  inline static std::shared_ptr<AssetBundleCacher> Cacher = std::make_shared<AssetBundleCacher>();

  static constexpr int32_t kAttempts = 5;

  explicit AssetBundleDownloader(std::string baseUri);
  ~AssetBundleDownloader() override;

  void Handle(AssetBundleDownloadCommand cmd) override;
  // Drops the queued loads and stops the requests and step tasks in flight (their completions are
  // not called).
  void Dispose();

  int32_t ActiveDownloads() const { return activeDownloads; }
  size_t QueuedDownloads() const { return downloadQueue.size(); }
  const std::string& baseUri() const { return baseUri_; }

  int32_t MAX_SIMULTANEOUS_DOWNLOADS = 4;
  // The downloader checks the CRC of downloaded bodies itself (otherwise the bundle load does).
  bool UseCalcCrc = false;
  std::function<uint32_t(std::span<const uint8_t>)> CalcCrc;

  static void ResetForTests();

 private:
  bool LoadInLocal(AssetBundleDownloadCommand& cmd);
  void Enqueue(engine::IEnumerator task);
  void StartTask(engine::IEnumerator task);
  static engine::IEnumerator Download(std::shared_ptr<AssetBundleDownloader> self, AssetBundleDownloadCommand cmd);
  void Finish(const AssetBundleDownloadCommand& cmd, const std::string& uri, std::shared_ptr<engine::AssetBundle> bundle,
              BundleStatus status, bool fromCache);
  static void SetProgress(const std::string& name, uint64_t bytes, float fraction, bool finished);

  std::string baseUri_;
  std::function<void(engine::IEnumerator)> coroutineHandler;
  int32_t activeDownloads = 0;
  std::deque<engine::IEnumerator> downloadQueue;
  std::vector<std::shared_ptr<RetryableRequest>> reqList;
  std::unordered_set<std::string> abChecker;
  bool disposed_ = false;
};

inline const engine::ResetRegistry::Registration kAssetBundleDownloaderReset{"AssetBundleDownloader",
                                                                             &AssetBundleDownloader::ResetForTests};
