#pragma once
// What the resources bar reads of the player state, in one place: each reader is wired to the
// player modules the client has (inventory, friend list, guild cache, weapon inventory, stamina).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "player/CPlayerInfo.h"

class CL_ResourcesBar_PlayerData {
 public:
  using EItemType = CPlayerInfo::CInventory::EItemType;
  using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
  struct GuildMembers {
    int32_t count = 0;
    int32_t limit = 0;
  };

  // Whether the inventory module's save record is loaded.
  std::function<bool()> IsInventoryLoaded;
  // The total magic-bar item, free plus paid, and the coin item.
  std::function<int32_t()> MagicBar;
  std::function<int32_t()> Coin;
  // Quantity of an item of a kind in an inventory period; 0 when absent.
  std::function<int32_t(const std::string& itemId, EItemType type, EInventoryType period)> ItemQuantity;
  // Friend-list entries of friend type FRIEND, and the friend limit.
  std::function<int32_t()> FriendCount;
  std::function<int32_t()> MaxFriendCount;
  // The guild cache's entry for the id, expired entries accepted; none when it is not cached.
  std::function<std::optional<GuildMembers>(int64_t guildId)> Guild;
  // Owned weapons (all of them) and the weapon-inventory size.
  std::function<int32_t()> WeaponCount;
  std::function<int32_t()> WeaponSlot;
  // Stamina and its maximum, in hundredths of a point.
  std::function<int32_t()> Stamina;
  std::function<int32_t()> StaminaMax;
  // Asks the account to refill stamina (confirmation, potion, server request); done is called
  // once, with true on success.
  std::function<void(std::function<void(bool)> done)> StaminaRefill;

  // The readers in use.
  static CL_ResourcesBar_PlayerData& Current();
  // Readers wired to the client's player state.
  static CL_ResourcesBar_PlayerData FromPlayerInfo();

  static constexpr const char* MagicBarItemId = "_Item_Bar_MagicAny";
  static constexpr const char* CoinItemId = "_Item_GCoin_001";
};
