#pragma once
// Which bundle holds an asset or a scene, by id, with the asset's size.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CAssetBundleIdList {
 public:
  struct AssetBundleData {
    std::string AssetBundleName;
    std::string AssetName;
    int64_t AssetSize = 0;
  };

  // The id's record, or null for an empty id or an id the list does not hold.
  std::shared_ptr<const AssetBundleData> GetAssetBundleName(std::string_view id) const;
  void Set(const std::string& id, AssetBundleData data);
  void Clear() { list_.clear(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<const AssetBundleData>> list_;
};
