#pragma once
// The bundle-side loader: the loaded bundles and their unloading.
#include <string>
#include <unordered_set>
#include <vector>

class AssetBundleManager {
 public:
  static AssetBundleManager& Instance();

  // Unloads the named bundle; with unloadAllLoadedObjects every object loaded from it goes too.
  void UnloadBundle(const std::string& bundleName, bool unloadAllLoadedObjects);

  std::unordered_set<std::string> LoadedBundles;
  // Bundles unloaded so far, in order, with the flag they were unloaded with.
  std::vector<std::pair<std::string, bool>> UnloadLog;
};
