/*
 * Adds up the stage flag quantities over the chapters and stages that pass the filters, up to the
 * count that SetUp read.
 */
#include "lobby/events/missions/CMission_ClearStageCount.h"

#include <algorithm>

#include "data/CDatabase.h"
#include "player/CPlayerInfo.h"

void CMission_ClearStageCount::SetUp(CSON& definition) {
  CMissionGeneral::SetUp(definition);
  ReadMissionData(definition, MissionData);
  _TotalProgress = MissionData.Count;
}

int32_t CMission_ClearStageCount::RawProgress() {
  using Inventory = CPlayerInfo::CInventory;
  const auto& inventory = CPlayerInfo::CurrentInventory();
  // Summed in 64 bits and capped before the narrowing cast: with a goal of 10, two stages with
  // quantities 3 and 9 give 12, reported as 10.
  int64_t sum = 0;
  for (const auto& chapter : CDatabase::Chapter().GetAllData()) {
    if (!chapter) continue;
    if (!PassesStageType(MissionData.StageType, chapter->m_type)) continue;
    for (const auto& stage : chapter->m_stage) {
      if (!stage || stage->m_type == CB_ChapterStageData::TYPE_STORY) continue;
      if (!PassesLevel(MissionData.StageLv, stage->m_stageLevelName)) continue;
      sum += inventory.ItemCount(stage->m_id, Inventory::EItemType::flag, MissionData.InventoryType);
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(sum, TotalProgress()));
}
