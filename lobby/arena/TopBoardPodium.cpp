/*
 * Finds and toggles the podium that belongs to a top board page, and works out which unit stands
 * on it for a guild. The page owns the kept reference and passes it in on each call, so nothing is
 * stored here. The guild part reads the player's caches and the unit tables, and gives no result
 * as soon as one link is missing.
 */
#include "lobby/arena/TopBoardPodium.h"

#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/object/GameObject.h"
#include "lobby/pages/TemplateViews.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"

CL_Podium3DRenderer* TopBoardPodium::Of(engine::Transform* page, engine::Ref<CL_Podium3DRenderer>& kept) {
  // While nothing is kept, each call looks again, so a page without a podium simply gets null.
  if (!kept && page && page->Find("Podium"))
    kept = engine::Ref<CL_Podium3DRenderer>(TemplateViews::On<CL_Podium3DRenderer>(page, "Podium"));
  return kept.Get();
}

void TopBoardPodium::Show(engine::Transform* page, engine::Ref<CL_Podium3DRenderer>& kept, bool show) {
  if (!page) return;
  page->gameObject()->SetActive(show);
  if (CL_Podium3DRenderer* podium = Of(page, kept)) podium->gameObject()->SetActive(show);
}

std::optional<TopBoardPodium::MasterSupport> TopBoardPodium::GuildMasterSupport(int64_t guildId) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // Each step below depends on the one before, so a null passes through to the single check at the
  // end.
  auto guild = player && player->GuildCache() ? player->GuildCache()->Get(guildId, true) : nullptr;
  const GuildMember* master = guild ? guild->GuildMaster() : nullptr;
  auto users = player ? player->UserList() : nullptr;
  const std::string masterId = master ? std::to_string(master->Id) : std::string();
  auto user = master && users ? users->GetUserInCache(masterId, false) : nullptr;
  auto support = user ? user->GetSupportUnit(static_cast<int32_t>(CPlayerInfo::CFriendList::FriendSupportClass::Any)) : nullptr;
  // A unit the tables do not know is refused as well.
  if (!support || !support->Unit || !CDatabase::Unit().GetData(support->Unit->UnitId)) return std::nullopt;
  const auto level = support->Unit->GetLevel();
  return MasterSupport{masterId, {support->Unit->UnitId, level.UnitLevel(), level.BreakLevel(), support->Unit->AccessoryIds}};
}
