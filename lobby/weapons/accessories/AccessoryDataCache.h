#pragma once
// The accessory records by id.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/cache/SimpleDataCacheBase.h"
#include "lobby/weapons/accessories/AccessoryData.h"

class AccessoryDataCache : public SimpleDataCacheBase {
 public:
  // The accessory's record, or null when unknown.
  std::shared_ptr<AccessoryData> GetData(std::string_view id) const {
    auto it = data_.find(std::string(id));
    return it == data_.end() ? nullptr : it->second;
  }
  int32_t LoadCount() const { return loads_; }
  // Takes a record the accessory feature read (replacing one of the same id).
  void Put(std::shared_ptr<AccessoryData> record) {
    if (record) data_[record->Id] = std::move(record);
  }

 protected:
  // The accessory records come with the accessory feature's content; none is held yet.
  engine::IEnumerator LoadData() override {
    ++loads_;
    co_return;
  }

 private:
  std::unordered_map<std::string, std::shared_ptr<AccessoryData>> data_;
  int32_t loads_ = 0;
};
