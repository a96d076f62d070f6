#pragma once
// One single-bundle load handed to the downloader, and the way its result comes back.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "assets/bundles/BundleStatus.h"

namespace engine {
class AssetBundle;
}

struct AssetBundleDownloadCommand {
  std::string BundleName;
  // Content hash; always zero (the CRC identifies the version).
  std::array<uint8_t, 16> Hash{};
  // 0 when the CRC map does not list the bundle.
  uint32_t CRC = 0;
  // Fetch into the disk cache only: the completion gets no bundle.
  bool onlyCache = false;
  // Byte count from the CRC map; 0 when unlisted.
  int32_t size = 0;
  std::function<void(std::shared_ptr<engine::AssetBundle>, BundleStatus)> OnComplete;
};
