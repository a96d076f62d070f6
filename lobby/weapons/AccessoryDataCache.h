#pragma once
// The accessory records by id, as the accessory feature loads them.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lobby/weapons/AccessoryData.h"

class AccessoryDataCache {
 public:
  static AccessoryDataCache& Instance();

  // The record of that id, or null when unknown.
  std::shared_ptr<AccessoryData> GetData(std::string_view id) const {
    auto it = data_.find(std::string(id));
    return it == data_.end() ? nullptr : it->second;
  }
  // Takes the records the accessory feature read (replacing those of the same id).
  void Put(std::shared_ptr<AccessoryData> record) {
    if (record) data_[record->Id] = std::move(record);
  }
  void Clear() { data_.clear(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<AccessoryData>> data_;
};

class AccessoryHelper {
 public:
  // Writes the accessories into a unit's parameters: skins by id, 3D accessories into the array
  // "Accessories" behind the entries it already had.
  static void InjectAccessoryDataToUnitParam(CSON& unitParam, const std::vector<std::string>& accessoryIds);
};
