#pragma once
// The player's account, inventories and progress as the client knows them. Each module is created
// empty on first use and filled from the game server's replies.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/object/MonoBehaviour.h"

class CUnitLevel;

class CPlayerInfo : public engine::MonoBehaviour {
 public:
  class CAccountInfo_Self {
   public:
    // The player's id on the game server; none until the account is known.
    std::optional<std::string> PlayerId;
    std::string PlayerName;
    int32_t PlayerLevel = 0;
    // Experience points.
    int32_t _exp = 0;
    int32_t Stamina = 0;
  };

  // An item as a reward or cost line: id, type (0 for an item) and quantity.
  struct CGeneralItem {
    std::string ItemId;
    int32_t Type = 0;
    int32_t Quantity = 0;
  };

  class CInventory {
   public:
    enum class EItemType : int32_t { item = 0, unit = 1, weapon = 2, flag = 3 };
    enum class EInventoryType : int32_t { REGULAR = 0, DAILY = 1, WEEKLY = 2 };

    struct Item {
      std::string ItemId;
      EItemType Type = EItemType::item;
      EInventoryType InvType = EInventoryType::REGULAR;
      int32_t Quantity = 0;
    };

    // The held items, as the server last reported them.
    std::vector<std::shared_ptr<Item>> Items;

    // Whether the player holds a positive quantity of the item.
    bool ItemExist(std::string_view itemId, EItemType type, EInventoryType period) const {
      auto item = GetAItemByItemId(itemId, type, period);
      return item && item->Quantity > 0;
    }
    std::shared_ptr<Item> GetAItemByItemId(std::string_view itemId, EItemType type, EInventoryType period) const {
      for (const auto& i : Items)
        if (i && i->ItemId == itemId && i->Type == type && i->InvType == period) return i;
      return nullptr;
    }
  };

  class CUnitInventory {
   public:
    enum class EExploreMode : int32_t { On = 0, Off = 1 };

    class Unit {
     public:
      std::string UnitId;
      std::string InvId;
      int32_t TotalExp = 0;
      // The unit level worked out from TotalExp by the account's level table.
      int32_t Level = 1;
      int32_t SkillLevel = 1;
      int32_t Passive1Level = 1;
      int32_t Passive2Level = 1;
      int32_t BreakLevel = 0;
      int32_t ExtraStarLevel = 0;
      int32_t FavorabilityLevel = 1;
      int32_t DefenseLevel = 1;
      std::vector<std::string> AccessoryIds;
      int32_t Stamina = 0;
      EExploreMode ExploreMode = EExploreMode::Off;
      int32_t Star = 0;
      // A unit the server still lists but the player can no longer use is not valid.
      bool Valid = true;

      CUnitLevel GetLevel() const;
    };

    std::vector<std::shared_ptr<Unit>> Units;

    std::shared_ptr<Unit> GetUnitByUnitId(std::string_view unitId, bool validOnly) const {
      for (const auto& u : Units)
        if (u && u->UnitId == unitId && (!validOnly || u->Valid)) return u;
      return nullptr;
    }
    std::shared_ptr<Unit> GetUnitByInvId(std::string_view invId) const {
      for (const auto& u : Units)
        if (u && u->InvId == invId) return u;
      return nullptr;
    }
  };

  // The signed-in player's own account record, created empty on first use.
  const std::shared_ptr<CAccountInfo_Self>& AccountInfo() {
    if (!accountInfo_) accountInfo_ = std::make_shared<CAccountInfo_Self>();
    return accountInfo_;
  }
  const std::shared_ptr<CInventory>& Inventory() {
    if (!inventory_) inventory_ = std::make_shared<CInventory>();
    return inventory_;
  }
  const std::shared_ptr<CUnitInventory>& UnitInventory() {
    if (!unitInventory_) unitInventory_ = std::make_shared<CUnitInventory>();
    return unitInventory_;
  }

  // The running client's inventories; without a player state nothing is owned.
  static const CInventory& CurrentInventory();
  static const CUnitInventory& CurrentUnitInventory();

 private:
  std::shared_ptr<CAccountInfo_Self> accountInfo_;
  std::shared_ptr<CInventory> inventory_;
  std::shared_ptr<CUnitInventory> unitInventory_;
};

CLIENT_ENUM(CPlayerInfo::CInventory::EItemType, item, unit, weapon, flag);
CLIENT_ENUM(CPlayerInfo::CInventory::EInventoryType, REGULAR, DAILY, WEEKLY);
