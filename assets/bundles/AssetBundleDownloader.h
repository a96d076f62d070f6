#pragma once
// The bundle downloader's shared state: the local CRC map and the disk cache.
#include <memory>

#include "assets/transfer/AbCrcMap.h"
#include "assets/transfer/AssetBundleCacher.h"
#include "engine/base/ResetRegistry.h"

class AssetBundleDownloader {
 public:
  // The CRC map of the bundles on this device.
  inline static std::shared_ptr<AbCrcMap> LocalMap = std::make_shared<AbCrcMap>();
  // Bundles go through the disk cache.
  inline static bool _useNewCache = true;
  inline static std::shared_ptr<AssetBundleCacher> Cacher = std::make_shared<AssetBundleCacher>();

  static void ResetForTests() {
    LocalMap = std::make_shared<AbCrcMap>();
    _useNewCache = true;
    Cacher = std::make_shared<AssetBundleCacher>();
  }
};

inline const engine::ResetRegistry::Registration kAssetBundleDownloaderReset{"AssetBundleDownloader",
                                                                             &AssetBundleDownloader::ResetForTests};
