/*
 * Walks the forge history of the chosen period, drops the summaries that fail a filter and counts
 * the rest either as distinct products or by quantity. SetUp supplies the filters and the goal,
 * which both caps the result and ends the walk early.
 */
#include "lobby/events/missions/CMission_ForgeCollect.h"

#include <algorithm>
#include <unordered_set>

#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CForge.h"

void CMission_ForgeCollect::SetUp(CSON& definition) {
  CMissionGeneral::SetUp(definition);
  ReadMissionData(definition, MissionData);
  _TotalProgress = MissionData.Count;
}

int32_t CMission_ForgeCollect::RawProgress() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info || !info->Forge()) return 0;
  const CData& d = MissionData;
  std::unordered_set<std::string> products;
  int64_t count = 0;
  for (const auto& summary : info->Forge()->GetAllHistory(d.InvType)) {
    if (!summary) continue;
    // A summary whose recipe is not found passes this filter; only a known recipe with too low a
    // furnace level is dropped.
    if (d.Filter_MinFurnaceLevel > 0)
      if (auto recipe = CDatabase::Recipe().GetData(summary->RecipeId); recipe && recipe->m_furnaceLevel < d.Filter_MinFurnaceLevel)
        continue;
    auto action = CDatabase::Action().GetData(summary->Product);
    if (!action || !action->m_desc) continue;
    const auto& classes = action->m_desc->m_unitClass;
    if (d.Filter_Class != "Any" && std::find(classes.begin(), classes.end(), d.Filter_Class) == classes.end()) continue;
    const auto minRarity = static_cast<int32_t>(d.Filter_MinRarity);
    // R2..R5 need a rarity of at least 2..5.
    if (minRarity >= 1 && minRarity <= 4 && action->m_desc->m_rarity < minRarity + 1) continue;
    if (d.Unique) {
      products.insert(summary->Product);
      // Assigned, not added: the set already covers the earlier summaries, so a product forged in
      // two of them counts once.
      count = static_cast<int64_t>(products.size());
    } else {
      const auto quality = static_cast<int32_t>(d.Filter_MinQuality);
      if (d.Filter_MinQuality == EMinQuality::ANY) {
        count += summary->Count;
      } else if (quality >= 1 && quality <= 4) {
        // A least quality of 3 adds the counts of qualities 3 and 4.
        for (int32_t q = quality; q <= 4; ++q) count += summary->GetWeaponQualityCount(static_cast<CPlayerInfo::CForge::EWeaponQuality>(q));
      }
    }
    if (count >= TotalProgress()) break;
  }
  return static_cast<int32_t>(std::min<int64_t>(count, TotalProgress()));
}
