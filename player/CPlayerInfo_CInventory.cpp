/*
 * Keeps held entries in parallel maps by item id and by inventory id, a pair for each period, with
 * one entry object shared by both. Entry queries take their maps from ItemIdMaps or InvIdMaps,
 * which withhold a period that has run out, and pass them to Lookup, which hides entries past
 * their end of validity. Magic bars bypass the maps and are counted from the save record. Daily
 * and weekly entries stay hidden until CacheInventoryTime has run, because the boundaries start at
 * the minimum time.
 */
#include "player/CPlayerInfo_CInventory.h"

#include "net/CGameServer.h"

using CInv = CPlayerInfo::CInventory;

// Type is not set here; Lookup fills it in from the map in which the entry is found.
std::shared_ptr<CInv::ItemConcrete> CInv::ItemConcrete::FromSavedItem(const SavedItem& saved) {
  auto item = std::make_shared<ItemConcrete>();
  item->invId = saved.InvId;
  item->ItemId = saved.ItemId;
  item->Quantity = saved.Quantity;
  item->TimeEndTimestamp = saved.TimeEnd;
  return item;
}

CInv::ItemMap& CInv::CachedInventory::Of(EItemType type) {
  switch (type) {
    case EItemType::unit: return unit;
    case EItemType::weapon: return weapon;
    case EItemType::flag: return flag;
    default: return item;
  }
}

// Reuses the switch above; the map goes back out as const, so the cast opens no way to write.
const CInv::ItemMap& CInv::CachedInventory::Of(EItemType type) const {
  return const_cast<CachedInventory*>(this)->Of(type);
}

// Gives the maps even when the period has run out, so that entries can be cached before the
// boundary is set.
CInv::CachedInventory& CInv::ItemIdMapsOf(EInventoryType period) {
  switch (period) {
    case EInventoryType::DAILY: return _DailyItemId;
    case EInventoryType::WEEKLY: return _WeeklyItemId;
    default: return _RegularItemId;
  }
}

CInv::CachedInventory& CInv::InvIdMapsOf(EInventoryType period) {
  switch (period) {
    case EInventoryType::DAILY: return _DailyInvId;
    case EInventoryType::WEEKLY: return _WeeklyInvId;
    default: return _RegularInvId;
  }
}

namespace {

// Whether the period has run out: daily and weekly entries count until the boundary taken with the
// last clearing section.
bool PeriodOver(CInv::EInventoryType period, const CInv& inv) {
  // The boundary itself already belongs to the next period, hence >= and not >.
  if (period == CInv::EInventoryType::WEEKLY) return CGameServer::ServerTime() >= inv.inventoryNextWeekTime;
  if (period == CInv::EInventoryType::DAILY) return CGameServer::ServerTime() >= inv.inventoryNextDayTime;
  return false;
}

const char* TypeName(CInv::EItemType type) {
  switch (type) {
    case CInv::EItemType::unit: return CInv::INVENTORY_TYPE_UNIT;
    case CInv::EItemType::weapon: return CInv::INVENTORY_TYPE_WEAPON;
    case CInv::EItemType::flag: return CInv::INVENTORY_TYPE_FLAG;
    default: return CInv::INVENTORY_TYPE_ITEM;
  }
}

}  // namespace

// Entries of a period that has run out remain stored until they are cleared or removed; they are
// only withheld here.
const CInv::CachedInventory* CInv::ItemIdMaps(EInventoryType period) const {
  if (PeriodOver(period, *this)) return nullptr;
  return &const_cast<CInventory*>(this)->ItemIdMapsOf(period);
}

const CInv::CachedInventory* CInv::InvIdMaps(EInventoryType period) const {
  if (PeriodOver(period, *this)) return nullptr;
  return &const_cast<CInventory*>(this)->InvIdMapsOf(period);
}

std::shared_ptr<CInv::Item> CInv::Lookup(const CachedInventory* maps, std::string_view id, EItemType type) const {
  if (!maps) return nullptr;
  const ItemPtr* found = maps->Of(type).Find(id);
  if (!found || !*found) return nullptr;
  const ItemPtr& entry = *found;
  // The map holds shared pointers, so the name written here stays with the stored entry even
  // though the method is const.
  if (entry->Type.empty()) entry->Type = TypeName(type);
  // An entry without an end stays valid. Otherwise, with now at 1767000000000, an end of
  // 1766999999000 still counts and 1766999998999 does not. The expired entry is hidden, not
  // erased, so a later change of its end can bring it back.
  if (entry->TimeEndTimestamp) {
    const int64_t now = CGameServer::ServerNow().time_since_epoch().count();
    // ServerTime (what the pages compare with) runs one second behind the instant.
    if (*entry->TimeEndTimestamp < now - 1000) return nullptr;
  }
  return entry;
}

bool CInv::ItemExist(std::string_view itemId, EItemType type, EInventoryType period) const {
  if (itemId.empty()) return false;
  auto item = Lookup(ItemIdMaps(period), itemId, type);
  return item && item->Quantity > 0;
}

// Passes the stored number on as it is, negative ones included, whereas ItemExist asks for more
// than zero.
int32_t CInv::ItemCount(std::string_view itemId, EItemType type, EInventoryType period) const {
  if (itemId.empty()) return 0;
  auto item = Lookup(ItemIdMaps(period), itemId, type);
  return item ? item->Quantity : 0;
}

std::shared_ptr<CInv::Item> CInv::GetAItemByItemId(std::string_view itemId, EItemType type, EInventoryType period) const {
  // Checked before the maps, because the magic bar counts live in the save record and not in a
  // cached entry.
  if (itemId == MAGICBAR_ANY) return GetMagicBar();
  if (itemId == MAGICBAR_FREE) return GetMagicBarFree();
  if (itemId == MAGICBAR_PAID) return GetMagicBarPaid();
  return Lookup(ItemIdMaps(period), itemId, type);
}

std::shared_ptr<CInv::Item> CInv::GetItem(std::string_view invId, EItemType type, EInventoryType period) const {
  return Lookup(InvIdMaps(period), invId, type);
}

std::shared_ptr<CInv::Item> CInv::HeldOrEmpty(const char* id) const {
  if (auto held = Lookup(ItemIdMaps(EInventoryType::REGULAR), id, EItemType::item)) return held;
  // A new object on each call, so a caller that changes it does not alter what the inventory
  // holds.
  auto empty = std::make_shared<ItemConcrete>();
  empty->ItemId = id;
  empty->Quantity = 0;
  return empty;
}

std::shared_ptr<CInv::Item> CInv::GetCoin() const { return HeldOrEmpty(COIN); }
std::shared_ptr<CInv::Item> CInv::GetFriendPoint() const { return HeldOrEmpty(FRIEND_POINT); }

int32_t CInv::SavedFree() const {
  auto record = GetRawData();
  return record ? record->MagicBarFree : 0;
}
int32_t CInv::SavedPaid() const {
  auto record = GetRawData();
  return record ? record->MagicBarPaid : 0;
}

// The slot is created once and then overwritten, so a pointer handed out earlier shows the new
// quantity after the next request for the same bar.
std::shared_ptr<CInv::Item> CInv::MagicBarEntry(ItemPtr& slot, const char* id, int32_t quantity) const {
  if (!slot) {
    slot = std::make_shared<ItemConcrete>();
    slot->ItemId = id;
    slot->Type = INVENTORY_TYPE_ITEM;
  }
  slot->Quantity = quantity;
  return slot;
}

std::shared_ptr<CInv::Item> CInv::GetMagicBar() const {
  // A plain sum: 30 free and 5 paid give 35, and -1 in both gives -2.
  return MagicBarEntry(_MagicBarAny, MAGICBAR_ANY, SavedFree() + SavedPaid());
}
std::shared_ptr<CInv::Item> CInv::GetMagicBarFree() const { return MagicBarEntry(_MagicBarFree, MAGICBAR_FREE, SavedFree()); }
std::shared_ptr<CInv::Item> CInv::GetMagicBarPaid() const { return MagicBarEntry(_MagicBarPaid, MAGICBAR_PAID, SavedPaid()); }

std::shared_ptr<CInv::Item> CInv::GetEmptyItemTemplate() { return std::make_shared<ItemConcrete>(); }

// Returns a copy, so changing the list leaves the record as it was.
std::vector<CInv::SavedItem> CInv::GetItemList(EItemType type, EInventoryType period) const {
  auto record = GetRawData();
  if (!record) return {};
  const auto& box = period == EInventoryType::DAILY    ? record->InventoryDaily
                    : period == EInventoryType::WEEKLY ? record->InventoryWeekly
                                                       : record->Inventory;
  switch (type) {
    case EItemType::unit: return box.unit;
    case EItemType::weapon: return box.weapon;
    case EItemType::flag: return box.flag;
    default: return box.item;
  }
}

// Where two inventory ids share an item id, the map by inventory id keeps both and the map by item
// id points to the one cached last.
void CInv::CacheItem(const SavedItem& saved, EItemType type, EInventoryType period) {
  auto item = ItemConcrete::FromSavedItem(saved);
  ItemIdMapsOf(period).Of(type).Set(item->ItemId, item);
  InvIdMapsOf(period).Of(type).Set(item->invId, item);
}

void CInv::RemoveCacheItem(const SavedItem& saved, EItemType type, EInventoryType period) {
  ItemMap& byInv = InvIdMapsOf(period).Of(type);
  ItemMap& byItem = ItemIdMapsOf(period).Of(type);
  byInv.Remove(saved.InvId);
  // Removed before the search below, so the item id disappears when no other entry carries it.
  byItem.Remove(saved.ItemId);
  // Runs to the end without stopping, so the last match wins: with A and B under one item id,
  // removing B leaves the item id pointing to A.
  for (const auto& [invId, entry] : byInv)
    if (entry && entry->ItemId == saved.ItemId) byItem.Set(saved.ItemId, entry);
}

namespace {

void SetLifeTime(CInv::CachedInventory& byInv, CInv::CachedInventory& byItem, std::string_view invId,
                 std::optional<int64_t> timeEnd) {
  // The caller has only an inventory id and no type, so the four maps are all searched; an unknown
  // id changes nothing.
  for (auto type : {CInv::EItemType::item, CInv::EItemType::flag, CInv::EItemType::unit, CInv::EItemType::weapon}) {
    CInv::ItemPtr* entry = byInv.Of(type).Find(invId);
    if (!entry || !*entry) continue;
    (*entry)->TimeEndTimestamp = timeEnd;
    if (CInv::ItemPtr* same = byItem.Of(type).Find((*entry)->ItemId); same && *same) (*same)->TimeEndTimestamp = timeEnd;
  }
}

}  // namespace

void CInv::UpdateItemLifeTime(std::string_view invId, int64_t timeEnd) {
  SetLifeTime(_RegularInvId, _RegularItemId, invId, timeEnd);
}

void CInv::RemoveItemLifeTime(std::string_view invId) {
  SetLifeTime(_RegularInvId, _RegularItemId, invId, std::nullopt);
}

// Drops the entries only; the period boundaries and the magic bar counts in the record stay.
void CInv::CleanCache() {
  _RegularItemId.Clear();
  _RegularInvId.Clear();
  ClearDailyCache();
  ClearWeeklyCache();
}

void CInv::ClearDailyCache() {
  _DailyItemId.Clear();
  _DailyInvId.Clear();
}

void CInv::ClearWeeklyCache() {
  _WeeklyItemId.Clear();
  _WeeklyInvId.Clear();
}

// The boundaries are stored as fixed moments. Asking for the next game day at each query would
// give a moment that keeps moving ahead, and no entry would ever run out.
void CInv::CacheInventoryTime() {
  inventoryCacheTime = CGameServer::ServerTime();
  inventoryNextDayTime = CGameServer::ServerNextGameDay();
  inventoryNextWeekTime = CGameServer::ServerNextGameWeek();
}
