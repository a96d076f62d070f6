#pragma once
// Which bundle holds an asset or a scene, by id, with the asset's size. The content tools store
// the list as the text of a record (AssetBundleMap, sorted by id) inside the id-list bundle.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/base/RecordFields.h"

class CAssetBundleIdList {
 public:
  enum class EAssetBundleDataType : int32_t { ASSET = 0, SCENE = 1 };

  struct AssetBundleData {
    std::string AssetBundleName;
    std::string AssetName;
    int64_t AssetSize = 0;
    std::string AssetId;
    EAssetBundleDataType AssetType = EAssetBundleDataType::ASSET;
    uint32_t CRC = 0;
    int32_t ReferenceCount = 0;
    bool IsTopLevel = false;
    std::string Tags;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(AssetBundleData, AssetId),        CLIENT_FIELD(AssetBundleData, AssetBundleName),
                        CLIENT_FIELD(AssetBundleData, AssetName),      CLIENT_FIELD(AssetBundleData, AssetType),
                        CLIENT_FIELD(AssetBundleData, AssetSize),      CLIENT_FIELD(AssetBundleData, CRC),
                        CLIENT_FIELD(AssetBundleData, ReferenceCount), CLIENT_FIELD(AssetBundleData, IsTopLevel),
                        CLIENT_FIELD(AssetBundleData, Tags)};
    }
  };

  // The stored form.
  struct Document {
    std::vector<AssetBundleData> AssetBundleMap;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Document, AssetBundleMap)}; }
  };

  // The id's record, or null for an empty id or an id the list does not hold.
  std::shared_ptr<const AssetBundleData> GetAssetBundleName(std::string_view id) const;
  void Set(const std::string& id, AssetBundleData data);
  void Clear() { list_.clear(); }
  size_t Count() const { return list_.size(); }
  // Every record, ordered by id (ordinal), as the stored form lists them.
  std::vector<std::shared_ptr<const AssetBundleData>> Records() const;

  // The stored text of the records, sorted by id in ordinal order.
  static std::string ToText(std::vector<AssetBundleData> records);
  // Replaces the list with the stored text's records; false with a reason when it is malformed.
  bool FromText(std::string_view text, std::string& error);

 private:
  std::unordered_map<std::string, std::shared_ptr<const AssetBundleData>> list_;
};
