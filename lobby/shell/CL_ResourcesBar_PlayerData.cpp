/*
 * Supplies the values the resources bar shows as a set of replaceable functions. One shared
 * instance is built on first use from the player info and handed out by Current. The functions
 * look up the player when called, so the instance need not be rebuilt when the player's data
 * changes. Most sources answer 0, or no value, while there is no player.
 */
#include "lobby/shell/CL_ResourcesBar_PlayerData.h"

#include "core/app/CGlobalManager.h"
#include "engine/base/ResetRegistry.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CWeaponInventory.h"

namespace {

// An item the inventory lacks counts as 0. Type and period belong to the lookup, so a daily flag
// and a regular item are asked for separately.
int32_t Quantity(const std::string& id, CPlayerInfo::CInventory::EItemType type,
                 CPlayerInfo::CInventory::EInventoryType period) {
  auto item = CPlayerInfo::CurrentInventory().GetAItemByItemId(id, type, period);
  return item ? item->Quantity : 0;
}

CL_ResourcesBar_PlayerData& Slot() {
  static CL_ResourcesBar_PlayerData current = CL_ResourcesBar_PlayerData::FromPlayerInfo();
  return current;
}

// The reset assigns into the existing object, so references obtained from Current stay valid while
// functions replaced on it return to the defaults.
const engine::ResetRegistry::Registration kReset_CL_ResourcesBar_PlayerData("CL_ResourcesBar_PlayerData",
                                                 [] { Slot() = CL_ResourcesBar_PlayerData::FromPlayerInfo(); });

}  // namespace

// The reference is mutable: replacing a function here changes what all bars and entries read next.
CL_ResourcesBar_PlayerData& CL_ResourcesBar_PlayerData::Current() { return Slot(); }

CL_ResourcesBar_PlayerData CL_ResourcesBar_PlayerData::FromPlayerInfo() {
  using T = EItemType;
  using P = EInventoryType;
  CL_ResourcesBar_PlayerData d;
  // These default sources never hold the bar back; a replacement that returns false does.
  d.IsInventoryLoaded = [] { return true; };
  d.MagicBar = [] { return Quantity(MagicBarItemId, T::item, P::REGULAR); };
  d.Coin = [] { return Quantity(CoinItemId, T::item, P::REGULAR); };
  d.ItemQuantity = [](const std::string& id, T type, P period) { return Quantity(id, type, period); };
  d.FriendCount = [] {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    if (!info || !info->FriendList()) return 0;
    // The list can hold entries of other types, so its size would be too high: of five entries
    // with three marked FRIEND, 3 is returned.
    int32_t friends = 0;
    for (const auto& entry : info->FriendList()->GetFriendList())
      if (entry.FriendType == CPlayerInfo::CFriendList::EFriendType::FRIEND) ++friends;
    return friends;
  };
  d.MaxFriendCount = [] {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    return info && info->FriendList() ? info->FriendList()->MaxFriendCount() : 0;
  };
  d.Guild = [](int64_t guildId) {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    // The optional type is spelled out in each return because a lambda's deduced return type must
    // be the same throughout.
    if (!info || !info->GuildCache()) return std::optional<GuildMembers>();
    // Expired entries count: the bar shows the last members the client saw.
    auto guild = info->GuildCache()->DataCache().Get(guildId);
    if (!guild) return std::optional<GuildMembers>();
    return std::optional<GuildMembers>(GuildMembers{guild->MemberCount, guild->MemberLimit});
  };
  d.WeaponCount = [] {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    // The cast brings the container size to the type of the 0 used without a player.
    return info ? static_cast<int32_t>(info->WeaponInventory()->GetAllWeapons(false).size()) : 0;
  };
  d.WeaponSlot = [] {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    return info ? info->WeaponInventory()->GetWeaponSlot() : 0;
  };
  d.Stamina = [] {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    return info ? info->AccountInfo()->Stamina() : 0;
  };
  d.StaminaMax = [] {
    // A limit of 0 makes the gauge empty and hides the refill button.
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    return info ? info->AccountInfo()->StaminaMax() : 0;
  };
  d.StaminaRefill = [](std::function<void(bool)> done) {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    if (!info) {
      // The pressed refill button waits for this callback, so having no player must be reported as
      // a failure rather than ignored.
      if (done) done(false);
      return;
    }
    info->AccountInfo()->StaminaRefill("", std::move(done));
  };
  return d;
}
