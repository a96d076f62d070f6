#pragma once
// Where every bundle download reports its progress (one entry per bundle, read by the download
// overlay, the loading screen and the download bar), which bundles are still missing, and the
// download-everything job: every bundle not yet in the disk cache is fetched, 30 at a time, in
// three automatic passes, then in further passes each after the player confirms a failure box.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CDownloadOverlay;

class CDownloadManager : public engine::MonoBehaviour {
 public:
  struct DownloadState {
    uint64_t downloadedBytes = 0;
    float progress = 0.0f;
    bool finished = false;
  };

  static constexpr int32_t kParallelFetches = 30;
  static constexpr int32_t kAutomaticPasses = 3;
  static constexpr const char* kFailedTipsKey = "Lobby.Setting.DownloadFailedTips";

  // Bundle name to its download state; written as downloads progress.
  std::map<std::string, DownloadState> DownloadDictionary;
  engine::Ref<CDownloadOverlay> _downloadOverlay;

  // Sets or adds the bundle's entry.
  void SetProgress(const std::string& name, uint64_t downloadedBytes, float progress, bool finished);

  // Some entry is not finished (worked out once a frame from the entries that changed).
  bool IsDownloading() const { return _isDownloading; }
  void IsDownloading(bool value) { _isDownloading = value; }
  // Whether the overlay may show progress: set, and a player is logged in.
  bool ShouldShowProgress() const;
  void ShouldShowProgress(bool value) { _shouldShowProgress = value; }
  // Bundles of the running download-everything job still to do.
  int32_t CacheAllBundles() const { return _cacheAllBundles; }

  void ShowDownloadOverlay(bool show);
  // The bundles still missing for these asset ids (once per id), announced with empty entries.
  std::vector<std::string> SetDownloadList(const std::vector<std::string>& assetIds);
  // The same for bundle names (a bundle counts as cached only when its cache file exists).
  std::vector<std::string> SetDownloadListByName(const std::vector<std::string>& bundleNames);
  // Fetches one bundle into the disk cache, without loading it or its dependencies.
  engine::IEnumerator CacheBundle(std::string bundleName, std::function<void(bool, std::string)> onComplete);
  engine::IEnumerator DownloadBundlesByName(std::vector<std::string> bundleNames);
  // The download-everything job over every bundle of the CRC map, and over the base set.
  void CacheAllBundle();
  void CacheBaseBundle();
  // Ends once the download-everything job has ended (at once when none runs).
  engine::IEnumerator WaitForCacheAll();
  void Init() {}

  // The overlay and the texts are the interface's and the tables', above the bundles: the
  // composition root installs what shows or hides the overlay's object and what finds a text by
  // its dotted id. Without them nothing is shown or hidden (as for a manager without an overlay)
  // and texts are empty (as without a localisation table).
  using OverlayShower = std::function<void(const engine::Ref<CDownloadOverlay>& overlay, bool show)>;
  using TextLookup = std::function<std::string(std::string_view dottedId)>;
  static void SetOverlayShower(OverlayShower shower) { overlayShower_ = std::move(shower); }
  static void SetTextLookup(TextLookup lookup) { textLookup_ = std::move(lookup); }

  void Update() override;

 private:
  void StartJob(const std::vector<std::string>& bundleNames);

  bool _shouldShowProgress = true;
  bool _isDownloading = false;
  bool _dirty = false;
  int32_t _cacheAllBundles = 0;

  inline static OverlayShower overlayShower_;
  inline static TextLookup textLookup_;
};
