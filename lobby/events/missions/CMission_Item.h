#pragma once
// Items held against wanted quantities: each entry counts up to its own quantity. The goal is
// Count when it is 0 or more, else the sum of the entries' quantities.
#include "lobby/events/CMissionGeneral.h"

class CMission_Item : public CMissionGeneral {
 public:
  static constexpr const char* TYPE = "Item";
  struct CMissionData {
    CPlayerInfo::CInventory::EInventoryType InvType = CPlayerInfo::CInventory::EInventoryType::REGULAR;
    std::vector<ItemData> Items;
    int32_t Count = -1;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CMissionData, InvType), CLIENT_FIELD(CMissionData, Items), CLIENT_FIELD(CMissionData, Count)};
    }
  };
  CMissionData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
