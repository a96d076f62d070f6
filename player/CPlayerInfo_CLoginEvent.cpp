/*
 * Keeps the player's login events in a map keyed by event id and answers queries with copies
 * sorted by Ordering. CacheLoginEventInfo is the one way in, while FetchLoginEvent only runs the
 * server request, and does so when forced or while the map is empty. The daily bonus check leaves
 * the map alone: it looks in the daily inventory for a flag item whose id comes from the game
 * settings, with a built-in id as fallback.
 */
#include "player/CPlayerInfo_CLoginEvent.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CGameSetting.h"
#include "net/CGameServer_LoginEvent.h"

namespace {
void SortByOrdering(std::vector<CPlayerInfo::CLoginEvent::LoginEventInfo>& list) {
  // Stable, so events of equal Ordering stay as they were gathered: by id in GetAllEvents, in the
  // caller's order in GetEvents.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Ordering < b.Ordering; });
}
}  // namespace

void CPlayerInfo::CLoginEvent::CacheLoginEventInfo(LoginEventInfo info) {
  // The key is a copy, so the stored event keeps its own EventId once both are moved. A repeated
  // id overwrites the earlier event.
  std::string id = info.EventId;
  cache.insert_or_assign(std::move(id), std::move(info));
}

std::vector<CPlayerInfo::CLoginEvent::LoginEventInfo> CPlayerInfo::CLoginEvent::GetEvents(
    const std::vector<std::optional<std::string>>& eventIds) const {
  std::vector<LoginEventInfo> out;
  for (size_t i = 0; i < eventIds.size(); ++i) {
    if (!eventIds[i]) {
      CLog::Error("eventids[" + std::to_string(i) + "] is null!");
      continue;
    }
    if (auto it = cache.find(*eventIds[i]); it != cache.end()) out.push_back(it->second);
  }
  SortByOrdering(out);
  return out;
}

std::vector<CPlayerInfo::CLoginEvent::LoginEventInfo> CPlayerInfo::CLoginEvent::GetAllEvents() const {
  std::vector<LoginEventInfo> out;
  for (const auto& [id, e] : cache) out.push_back(e);
  SortByOrdering(out);
  return out;
}

engine::IEnumerator CPlayerInfo::CLoginEvent::FetchLoginEvent(bool forceFetch) {
  if (!forceFetch && !cache.empty()) co_return;
  CGameServer* gs = CGlobalManager::GameServer();
  if (!gs) co_return;
  auto fetch = gs->LoginEvent()->API_Fetch();
  co_yield gs->StartCoroutine(fetch->Request());
}

std::string CPlayerInfo::CLoginEvent::LoginBonusFlag() {
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant || !settings->GameConstant->ContainsKey("SpecialItem")) return "_Flag_LoginBonus";
  const CSON::CSONPtr special = settings->GameConstant->GetObject("SpecialItem");
  return special->GetString("LoginBonusFlag", "_Flag_LoginBonus");
}

bool CPlayerInfo::CLoginEvent::IsTodayLoginBonusGet() const {
  auto item = CPlayerInfo::CurrentInventory().GetAItemByItemId(LoginBonusFlag(), CInventory::EItemType::flag,
                                                                CInventory::EInventoryType::DAILY);
  return item && item->Quantity > 0;
}
