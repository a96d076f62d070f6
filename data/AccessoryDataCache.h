#pragma once
// The accessory records by id, read from the game constants' "Accessory" object, and the
// accessory categories in their order.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/cache/SimpleDataCacheBase.h"
#include "data/AccessoryData.h"

class CSON;

class AccessoryDataCache : public SimpleDataCacheBase {
 public:
  using Map = std::unordered_map<std::string, std::shared_ptr<AccessoryData>>;
  // The accessory's record, or null when unknown.
  std::shared_ptr<AccessoryData> GetData(std::string_view id) const {
    auto it = data_.find(std::string(id));
    return it == data_.end() ? nullptr : it->second;
  }
  const Map& AccessoryMap() const { return data_; }
  const std::vector<std::string>& AccessoryCategories() const { return categories_; }
  int32_t LoadCount() const { return loads_; }
  // Takes a record the accessory feature read (replacing one of the same id).
  void Put(std::shared_ptr<AccessoryData> record) {
    if (record) data_[record->Id] = std::move(record);
  }
  // Refills the catalogue from a game-constants object: its "Accessory" object's "Accessories"
  // (entries hidden in the bundle left out, a later id replacing an earlier one) and
  // "AccessoryCategories". Anything missing or of another kind counts as empty.
  void Read(const CSON& gameConstant);

 protected:
  engine::IEnumerator LoadData() override;

 private:
  Map data_;
  std::vector<std::string> categories_;
  int32_t loads_ = 0;
};
