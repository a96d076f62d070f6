#pragma once
// The download manager: its progress map of bundle downloads and the caching of all bundles.
#include <cstdint>
#include <map>
#include <string>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CDownloadManager : public engine::MonoBehaviour {
 public:
  struct DownloadState {
    uint64_t downloadedBytes = 0;
    float progress = 0.0f;
    bool finished = false;
  };

  // Bundle name to its download state; written as downloads progress.
  std::map<std::string, DownloadState> DownloadDictionary;

  // Records the state of one download.
  void SetProgress(const std::string& name, uint64_t downloadedBytes, float progress, bool finished) {
    DownloadDictionary[name] = DownloadState{downloadedBytes, progress, finished};
  }

  bool IsDownloading() const { return downloading_; }
  void IsDownloading(bool value) { downloading_ = value; }
  bool IsCachingAll() const { return cachingAll_; }
  void IsCachingAll(bool value) { cachingAll_ = value; }

  // Ends when the caching of all bundles has ended (at once when none runs).
  engine::IEnumerator WaitForCacheAll();

 private:
  bool downloading_ = false;
  bool cachingAll_ = false;
};
