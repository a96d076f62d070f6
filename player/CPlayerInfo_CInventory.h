#pragma once
// Everything the player holds that is counted rather than raised: items, units and weapons held
// as items, and progress flags, each in one of three periods (regular; daily, valid until the next
// game day; weekly, until the next game week), and the magic bars as free and paid counts. The
// entries live in memory only and come from the "_inventory" sections of the server's replies; the
// save record keeps the magic bar counts. Its three item boxes are kept empty on purpose: the
// entries are the server's to send after every start, and a saved copy would show items the
// player may no longer hold.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/InsertionOrderedMap.h"
#include "core/crypto/CTime.h"
#include "engine/base/EnumNames.h"
#include "net/HeldItem.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_LocalSaveClass.h"
#include "player/CSaveManager.h"

class CPlayerInfo::CInventory : public CPlayerInfo::LocalSaveClass<CSaveManager::Inventory_SaveFile> {
 public:
  using SavedItem = CSaveManager::Inventory_SaveFile::Item;

  // The kinds and periods of held entries, as the game server names them.
  using EItemType = HeldItem::EItemType;
  using EInventoryType = HeldItem::EInventoryType;

  static constexpr const char* COIN = "_Item_GCoin_001";
  static constexpr const char* ZCOIN = "_Item_ZCoin";
  static constexpr const char* MAGICBAR_ANY = "_Item_Bar_MagicAny";
  static constexpr const char* MAGICBAR_FREE = "_Item_Bar_MagicFree";
  static constexpr const char* MAGICBAR_PAID = "_Item_Bar_MagicPaid";
  static constexpr const char* FRIEND_POINT = "_Item_FriendPoint";
  static constexpr const char* FORGE_POWDER_MAX = "_Item_ForgePowder_max";
  static constexpr const char* PAID_TOKEN = "_Item_PaidToken";
  static constexpr const char* INVENTORY_TYPE_UNIT = "unit";
  static constexpr const char* INVENTORY_TYPE_WEAPON = "weapon";
  static constexpr const char* INVENTORY_TYPE_ITEM = "item";
  static constexpr const char* INVENTORY_TYPE_FLAG = "flag";

  // One held entry as readers see it.
  using Item = HeldItem;
  class ItemConcrete : public Item {
   public:
    std::string invId;
    std::string InvId() const override { return invId; }
    static std::shared_ptr<ItemConcrete> FromSavedItem(const SavedItem& saved);
  };
  using ItemPtr = std::shared_ptr<ItemConcrete>;

  // Entries by id, one map per item type. The maps by inventory id keep the order entries were
  // cached in, so that a removal re-points an item id to the last remaining entry in that order.
  using ItemMap = InsertionOrderedMap<ItemPtr>;
  struct CachedInventory {
    ItemMap item, unit, weapon, flag;
    ItemMap& Of(EItemType type);
    const ItemMap& Of(EItemType type) const;
    void Clear() {
      item.Clear();
      unit.Clear();
      weapon.Clear();
      flag.Clear();
    }
  };

  using LocalSaveClass::LocalSaveClass;
  // A stand-alone inventory (no owner) that answers every query with nothing held.
  CInventory() : LocalSaveClass(nullptr) {}

  // ---- queries ----
  bool ItemExist(std::string_view itemId, EItemType type, EInventoryType period) const;
  int32_t ItemCount(std::string_view itemId, EItemType type, EInventoryType period) const;
  // The magic bar ids are answered by the magic bar entries whatever the type and period.
  std::shared_ptr<Item> GetAItemByItemId(std::string_view itemId, EItemType type, EInventoryType period) const;
  std::shared_ptr<Item> GetItem(std::string_view invId, EItemType type, EInventoryType period) const;
  // The held entry, or a fresh unstored one with quantity 0.
  std::shared_ptr<Item> GetCoin() const;
  std::shared_ptr<Item> GetFriendPoint() const;
  std::shared_ptr<Item> GetMagicBar() const;
  std::shared_ptr<Item> GetMagicBarFree() const;
  std::shared_ptr<Item> GetMagicBarPaid() const;
  static std::shared_ptr<Item> GetEmptyItemTemplate();
  // The saved list of that type and period (kept empty; see above).
  std::vector<SavedItem> GetItemList(EItemType type, EInventoryType period) const;

  // ---- changes (the "_inventory" section writer) ----
  void CacheItem(const SavedItem& saved, EItemType type, EInventoryType period);
  void RemoveCacheItem(const SavedItem& saved, EItemType type, EInventoryType period);
  void UpdateItemLifeTime(std::string_view invId, int64_t timeEnd);
  void RemoveItemLifeTime(std::string_view invId);
  void CleanCache();
  void ClearDailyCache();
  void ClearWeeklyCache();
  // Takes the server time and the next game day and week as the period boundaries.
  void CacheInventoryTime();

  CTime::LocalDateTime inventoryCacheTime = CTime::MinValue;
  CTime::LocalDateTime inventoryNextDayTime = CTime::MinValue;
  CTime::LocalDateTime inventoryNextWeekTime = CTime::MinValue;

 protected:
  void OnReset() override { CleanCache(); }

 private:
  // The by-item-id and by-inventory-id maps of a period; none for a period that has run out.
  const CachedInventory* ItemIdMaps(EInventoryType period) const;
  const CachedInventory* InvIdMaps(EInventoryType period) const;
  CachedInventory& ItemIdMapsOf(EInventoryType period);
  CachedInventory& InvIdMapsOf(EInventoryType period);
  std::shared_ptr<Item> Lookup(const CachedInventory* maps, std::string_view id, EItemType type) const;
  std::shared_ptr<Item> MagicBarEntry(ItemPtr& slot, const char* id, int32_t quantity) const;
  std::shared_ptr<Item> HeldOrEmpty(const char* id) const;
  int32_t SavedFree() const;
  int32_t SavedPaid() const;

  mutable ItemPtr _MagicBarAny, _MagicBarFree, _MagicBarPaid;
  CachedInventory _RegularItemId, _DailyItemId, _WeeklyItemId;
  CachedInventory _RegularInvId, _DailyInvId, _WeeklyInvId;
};
