/*
 * Keeps a list of resource ids per bar and fills one list entry for each id from the player state.
 * Awake seeds the ids and registers the bar in a shared list, and OnDestroy takes it out again.
 * UpdateResourcesCount walks that list, and each bar then sizes its entries, spreads them over its
 * width and lets SetEntry pick the display form by id. Changing the ids only edits the vectors, so
 * a refresh has to follow before the change shows. Until the inventory counts as loaded, a refresh
 * stops after switching the bar's background.
 */
#include "lobby/shell/CL_ResourcesBar.h"

#include <algorithm>

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"
#include "engine/ui/Image.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/shell/CL_ResourcesBar_PlayerData.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_ResourcesBar);

namespace {

// Held as a function-local static, so the list exists whenever it is first asked for, whatever the
// order of static initialisation. Its refs can turn empty, which is why readers test each one.
std::vector<engine::Ref<CL_ResourcesBar>>& Bars() {
  static std::vector<engine::Ref<CL_ResourcesBar>> bars;
  return bars;
}
// After a reset the list is empty; a bar is refreshed through UpdateResourcesCount only once its
// own Awake has added it.
const engine::ResetRegistry::Registration kReset_CL_ResourcesBar("CL_ResourcesBar.ResourcesBar", [] { Bars().clear(); });

// Null is an ordinary result here, for an empty id as well as for an asset that was not found;
// callers store it and may ask again later.
std::shared_ptr<const engine::Sprite> SpriteById(const std::string& id) {
  if (id.empty()) return nullptr;
  auto asset = CAssetLoader::GetAsset<engine::SpriteAsset>(id);
  return asset ? asset->sprite() : nullptr;
}

// The daily number of free tickets of a game-constant object ("DailyFreeTicket").
int32_t DailyFreeTickets(const char* constant, int32_t fallback) {
  // The fallback serves twice: when the settings or their constants are not there yet, and as the
  // default for a missing "DailyFreeTicket" value.
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return fallback;
  return setting->GameConstant->GetObject(constant)->GetInt("DailyFreeTicket", fallback);
}

std::string Ratio(int64_t a, int64_t b) { return std::to_string(a) + "/" + std::to_string(b); }

}  // namespace

void CL_ResourcesBar::Awake() {
  coinSprite = SpriteById(coinSpriteId);
  magicBarSprite = SpriteById(magicbarSpriteId);
  // Ids added before Awake are dropped here, so a caller that wants its own set must add it after
  // the bar has woken. No parameters are stored for the two default ids; the refresh reads a
  // missing parameter as null.
  resourcesIds.clear();
  resourcesParams.clear();
  resourcesIds.emplace_back(RESOURCES_MAGIC_BAR);
  resourcesIds.emplace_back(RESOURCES_COIN);
  Bars().emplace_back(this);
}

void CL_ResourcesBar::Start() {
  // The base list starts before the refresh, which asks it for entries. The refresh covers all
  // registered bars, not just this one.
  CUI_ItemListBasic<CL_ResourcesBar_Item>::Start();
  UpdateResourcesCount();
}

void CL_ResourcesBar::OnDestroy() {
  // Refs that have turned empty are swept out along with this bar.
  std::erase_if(Bars(), [this](const engine::Ref<CL_ResourcesBar>& b) { return !b || b.Get() == this; });
}

std::vector<CL_ResourcesBar*> CL_ResourcesBar::ResourcesBar() {
  // The result is a separate vector of raw pointers, so a bar that registers during a pass does
  // not disturb the loop over it. Use it at once rather than keeping it, as it owns nothing.
  std::vector<CL_ResourcesBar*> out;
  for (const auto& b : Bars())
    if (b) out.push_back(b.Get());
  return out;
}

void CL_ResourcesBar::UpdateResourcesCount() {
  for (CL_ResourcesBar* bar : ResourcesBar()) bar->UpdateResourcesBarCount();
}

void CL_ResourcesBar::ClearAllResources() {
  resourcesIds.clear();
  resourcesParams.clear();
}

void CL_ResourcesBar::AddResources(const std::string& resourcesId, std::shared_ptr<CSON> param) {
  // Duplicates are accepted and get an entry each; GetResources then finds just the first of them.
  resourcesIds.push_back(resourcesId);
  resourcesParams.push_back(std::move(param));
}

void CL_ResourcesBar::SetDefaultResources() {
  ClearAllResources();
  AddResources(RESOURCES_MAGIC_BAR, nullptr);
  AddResources(RESOURCES_COIN, nullptr);
}

CL_ResourcesBar_Item* CL_ResourcesBar::GetResources(const std::string& resourcesId) {
  // The lookup matches by position, so the entry list is first brought to the length of the id
  // list. The entry returned may not have been filled yet: this call sets no content.
  std::vector<CL_ResourcesBar_Item*> entries = SetItemListCount(static_cast<int32_t>(resourcesIds.size()));
  for (size_t i = 0; i < resourcesIds.size() && i < entries.size(); ++i)
    if (resourcesIds[i] == resourcesId) return entries[i];
  return nullptr;
}

void CL_ResourcesBar::UpdateResourcesBarCount() {
  // A bar with no entries is not drawn: its back would be an empty box on the page.
  if (auto* back = GetComponent<engine::Image>()) back->enabled(!resourcesIds.empty());
  const CL_ResourcesBar_PlayerData& data = CL_ResourcesBar_PlayerData::Current();
  // An unset function counts as not loaded. The background was already switched above, so an empty
  // bar hides its box even before the inventory arrives.
  if (!data.IsInventoryLoaded || !data.IsInventoryLoaded()) return;
  // Entries must exist before they are laid out and filled. Both loops pair entry i with id i, and
  // the bound on entries.size() covers a list that comes back shorter than asked.
  std::vector<CL_ResourcesBar_Item*> entries = SetItemListCount(static_cast<int32_t>(resourcesIds.size()));
  LayOutEntries(entries);
  for (size_t i = 0; i < resourcesIds.size() && i < entries.size(); ++i)
    SetEntry(entries[i], resourcesIds[i], i < resourcesParams.size() ? resourcesParams[i] : nullptr);
}

void CL_ResourcesBar::LayOutEntries(const std::vector<CL_ResourcesBar_Item*>& entries) {
  // With no entries the loop body, and so the division by n, is never reached.
  const float n = static_cast<float>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    // A null entry, or one whose transform is not a RectTransform, is skipped but still takes its
    // share of the width, leaving a gap.
    auto* rect = entries[i] ? dynamic_cast<engine::RectTransform*>(entries[i]->transform()) : nullptr;
    if (!rect) continue;
    // Only the horizontal anchors change. With 4 entries, entry 1 spans 1/4 to 2/4 of the width;
    // the vertical anchors keep the template's values.
    rect->anchorMin(engine::Vector2(static_cast<float>(i) / n, rect->anchorMin().y));
    rect->anchorMax(engine::Vector2(static_cast<float>(i + 1) / n, rect->anchorMax().y));
  }
}

void CL_ResourcesBar::SetEntry(CL_ResourcesBar_Item* entry, const std::string& id, const std::shared_ptr<CSON>& param) {
  using T = CL_ResourcesBar_PlayerData::EItemType;
  using P = CL_ResourcesBar_PlayerData::EInventoryType;
  const CL_ResourcesBar_PlayerData& data = CL_ResourcesBar_PlayerData::Current();
  // An unset function reads as 0, so the entry shows a number instead of failing on the call.
  auto quantity = [&](const std::string& item, T type, P period) {
    return data.ItemQuantity ? data.ItemQuantity(item, type, period) : 0;
  };
  // Tickets left are the daily number minus the uses counted by a daily flag item. With 10 a day
  // and 3 used the text is "7/10"; with 12 used the difference of -2 is raised to 0, giving
  // "0/10".
  auto freeTickets = [&](const char* constant, int32_t fallback, const char* flag, const char* icon, bool deactive) {
    const int32_t daily = DailyFreeTickets(constant, fallback);
    const int32_t used = quantity(flag, T::flag, P::DAILY);
    entry->SetItemIcon(icon, Ratio(std::max(0, daily - used), daily), deactive);
    entry->ShowShopBtn(false);
  };

  // The bar is made before the bundles are up: a sprite its id did not find then is looked for
  // again once the entries show.
  if (!coinSprite) coinSprite = SpriteById(coinSpriteId);
  if (!magicBarSprite) magicBarSprite = SpriteById(magicbarSpriteId);
  if (id == RESOURCES_MAGIC_BAR) {
    // The icon goes in before the shop button because entering the item form hides that button.
    entry->SetIcon(magicBarSprite, static_cast<int64_t>(data.MagicBar ? data.MagicBar() : 0));
    entry->ShowShopBtn(true);
  } else if (id == RESOURCES_FREE_WANTED_BOSS_TICKET) {
    freeTickets("WantedBoss", 2, "_Flag_DailyWantedBoss_Count", "_Item_WantedBossTicketFree", false);
  } else if (id == RESOURCES_FREE_PVP_TICKET) {
    freeTickets("PVP", 10, "_Flag_DailyPVP_Count", "_Item_PVPTicketFree", true);
  } else if (id == RESOURCES_PAID_PVP_TICKET) {
    // The count comes from the season's own item when a latest season is known, for example
    // "_Item_PVPTicketPaid_" followed by its id, and from the plain item otherwise. The icon uses
    // the plain id in both cases.
    std::string item = "_Item_PVPTicketPaid";
    if (CPVPSeasonManager* pvp = CGlobalManager::PVPManager())
      if (const auto& season = pvp->LatestSeasonId()) item = "_Item_PVPTicketPaid_" + *season;
    entry->SetItemIcon("_Item_PVPTicketPaid", static_cast<int64_t>(quantity(item, T::item, P::REGULAR)), true);
    entry->ShowShopBtn(false);
  } else if (id == RESOURCES_COIN) {
    entry->SetIcon(coinSprite, static_cast<int64_t>(data.Coin ? data.Coin() : 0));
    entry->ShowShopBtn(false);
  } else if (id == RESOURCES_FRIEND_COUNT) {
    entry->SetText(CLocalizationManager::GetString({"Lobby", "Friend", "Counter"}),
                   std::to_string(data.FriendCount ? data.FriendCount() : 0) + "/" +
                       std::to_string(data.MaxFriendCount ? data.MaxFriendCount() : 0));
  } else if (id == RESOURCES_GUILD_MEMBER_COUNT) {
    // -1 stands for "no guild given" when the entry has no parameter or the parameter lacks
    // "GuildId". A lookup without a result is shown as "0/0".
    int64_t guildId = -1;
    if (param && param->ContainsKey("GuildId")) guildId = param->Item("GuildId")->Long();
    std::optional<CL_ResourcesBar_PlayerData::GuildMembers> guild;
    if (data.Guild) guild = data.Guild(guildId);
    entry->SetText(CLocalizationManager::GetString("Lobby.Guild.MemberCounter"),
                   guild ? Ratio(guild->count, guild->limit) : Ratio(0, 0));
  } else if (id == RESOURCES_WEAPON_COUNT) {
    entry->SetWeapon(CLocalizationManager::GetString({"Lobby", "WeaponInventory", "Counter"}),
                     std::to_string(data.WeaponCount ? data.WeaponCount() : 0) + "/" +
                         std::to_string(data.WeaponSlot ? data.WeaponSlot() : 0));
  } else if (id == RESOURCES_STAMINA) {
    entry->SetStamina();
  } else {
    // Any item of the item table; an id the table lacks leaves the entry's content as it was.
    if (auto row = CDatabase::Item().GetData(id))
      entry->SetItemIcon(row->m_iconId(), static_cast<int64_t>(quantity(id, T::item, P::REGULAR)), false);
    // This runs for an unknown id too, and ShowShopBtn selects the item form, so a caption or
    // stamina gauge shown before is replaced even then.
    entry->ShowShopBtn(false);
  }
}
