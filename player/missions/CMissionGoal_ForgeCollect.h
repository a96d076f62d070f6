#pragma once
// The goal of a "ForgeCollect" mission: weapons forged in a period (all time, the day or the
// week), filtered by furnace level, unit class and least rarity, counted by least quality or as
// distinct products.
#include <cstdint>
#include <string>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "player/CPlayerInfo_CInventory.h"

class CMissionGoal_ForgeCollect {
 public:
  static constexpr const char* TYPE = "ForgeCollect";
  enum class EMinRarity : int32_t { ANY = 0, R2 = 1, R3 = 2, R4 = 3, R5 = 4 };
  enum class EMinQuality : int32_t { ANY = 0, NORMAL = 1, GOOD = 2, GREAT = 3, PREFECT = 4 };
  struct CData {
    CPlayerInfo::CInventory::EInventoryType InvType = CPlayerInfo::CInventory::EInventoryType::REGULAR;
    int32_t Count = 1;
    bool Unique = false;
    std::string Filter_Class = "Any";
    EMinRarity Filter_MinRarity = EMinRarity::ANY;
    EMinQuality Filter_MinQuality = EMinQuality::ANY;
    int32_t Filter_MinFurnaceLevel = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CData, InvType),          CLIENT_FIELD(CData, Count),
                        CLIENT_FIELD(CData, Unique),           CLIENT_FIELD(CData, Filter_Class),
                        CLIENT_FIELD(CData, Filter_MinRarity), CLIENT_FIELD(CData, Filter_MinQuality),
                        CLIENT_FIELD(CData, Filter_MinFurnaceLevel)};
    }
  };
};
CLIENT_ENUM(CMissionGoal_ForgeCollect::EMinRarity, ANY, R2, R3, R4, R5);
CLIENT_ENUM(CMissionGoal_ForgeCollect::EMinQuality, ANY, NORMAL, GOOD, GREAT, PREFECT);
