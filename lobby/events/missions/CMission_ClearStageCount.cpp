#include "lobby/events/missions/CMission_ClearStageCount.h"

#include <algorithm>

#include "data/CDatabase.h"
#include "player/CPlayerInfo.h"

void CMission_ClearStageCount::SetUp(CSON& definition) {
  CMissionGeneral::SetUp(definition);
  ReadMissionData(definition, MissionData);
  _TotalProgress = MissionData.Count;
}

bool CMission_ClearStageCount::PassesLevel(EStageLv filter, EStageLevelName levelName) {
  const auto value = static_cast<int32_t>(levelName);
  switch (filter) {
    case EStageLv::NORMAL: return levelName == EStageLevelName::NORMAL;
    case EStageLv::HARD: return levelName == EStageLevelName::HARD;
    case EStageLv::LUNATIC: return levelName == EStageLevelName::LUNATIC;
    case EStageLv::HARD_PLUS: return value >= static_cast<int32_t>(EStageLevelName::HARD);
    case EStageLv::LUNATIC_PLUS: return value >= static_cast<int32_t>(EStageLevelName::LUNATIC);
    default: return true;
  }
}

int32_t CMission_ClearStageCount::RawProgress() {
  using Inventory = CPlayerInfo::CInventory;
  const auto& inventory = CPlayerInfo::CurrentInventory();
  int64_t sum = 0;
  for (const auto& chapter : CDatabase::Chapter().GetAllData()) {
    if (!chapter) continue;
    if (MissionData.StageType == EStageType::REGULAR && chapter->m_type != CB_ChapterData::TYPE_REGULAR) continue;
    if (MissionData.StageType == EStageType::EVENT && chapter->m_type != CB_ChapterData::TYPE_EVENT) continue;
    for (const auto& stage : chapter->m_stage) {
      if (!stage || stage->m_type == CB_ChapterStageData::TYPE_STORY) continue;
      if (!PassesLevel(MissionData.StageLv, stage->m_stageLevelName)) continue;
      sum += inventory.ItemCount(stage->m_id, Inventory::EItemType::flag, MissionData.InventoryType);
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(sum, TotalProgress()));
}
