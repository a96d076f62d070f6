#pragma once
// The bundle platform folder of the running platform: the folder under which the content
// network keeps this platform's bundles.
#include <string>

#include "engine/app/Application.h"

namespace AssetBundles {

class Utility {
 public:
  static std::string GetPlatformName();
  // The folder of a platform; a platform without a folder of its own gives its own name (logged).
  static std::string GetPlatformForAssetBundles(engine::RuntimePlatform platform);
};

}  // namespace AssetBundles
