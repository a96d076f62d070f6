#include "lobby/weapons/CWeaponSelectPage.h"

#include <algorithm>
#include <unordered_set>

#include "core/app/CGlobalManager.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CWeaponInventory.h"

std::vector<std::string> CWeaponSelectPage::GetValidateWeaponInvIds(const std::string& unitId, int32_t teamIndex,
                                                                    int32_t placeIndex) {
  std::vector<std::string> deck;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return deck;
  auto row = CDatabase::Unit().IsLoaded() ? CDatabase::Unit().GetData(unitId) : nullptr;
  auto param = row ? row->m_param() : nullptr;
  if (!param) return deck;
  const auto& weapons = *info->WeaponInventory();
  std::unordered_set<std::string> used;
  if (auto team = info->TeamFormation()->GetTeam(teamIndex))
    for (size_t i = 0; i < team->Units.size(); ++i)
      if (team->Units[i] && static_cast<int32_t>(i) != placeIndex)
        used.insert(team->Units[i]->WeaponInvIds.begin(), team->Units[i]->WeaponInvIds.end());
  auto defaults = param->GetArray("DefWeapons");
  for (const auto& e : defaults->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::STRING) continue;
    const std::string actionId(e->RawString());
    auto owned = weapons.GetWeaponByActionId(actionId);
    std::erase_if(owned, [](const auto& w) { return !w; });
    if (owned.empty()) continue;
    auto action = CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(actionId) : nullptr;
    const bool unlimited = action && CActionReader::ReadWeaponData(*action).UnlimitedStock;
    const std::string ownDefault = owned.front()->InvId();
    std::string chosen = ownDefault;
    if (!unlimited && used.contains(ownDefault)) {
      std::stable_sort(owned.begin(), owned.end(), [](const auto& a, const auto& b) {
        return static_cast<int32_t>(a->WeaponQuality) > static_cast<int32_t>(b->WeaponQuality);
      });
      for (const auto& w : owned)
        if (!used.contains(w->InvId())) {
          chosen = w->InvId();
          break;
        }
    }
    used.insert(chosen);
    deck.push_back(chosen);
  }
  return deck;
}
