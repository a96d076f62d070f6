/*
 * Gathers one kind of level from the units that pass the class and rarity filters, and leaves the
 * scoring to CountLevels. SetUp must run first, as it reads the filters and fixes the total that
 * RawProgress passes on.
 */
#include "lobby/events/missions/CMission_CharLevel.h"

#include <algorithm>

#include "data/CUnitLevel.h"
#include "data/CB_Database_UnitData.h"
#include "player/CPlayerInfo.h"

void CMission_CharLevel::SetUp(CSON& definition) {
  CMissionGeneral::SetUp(definition);
  ReadMissionData(definition, MissionData);
  _TotalProgress = IndividualTotal(MissionData.Level, MissionData.IndividualCount);
}

int32_t CMission_CharLevel::RawProgress() {
  std::vector<int32_t> levels;
  for (const auto& unit : CPlayerInfo::CurrentUnitInventory().GetAllUnit(true)) {
    if (!unit) continue;
    auto data = unit->UnitData();
    if (!data) continue;
    if (MissionData.Filter_Class != "Any" && !data->ContainClass(MissionData.Filter_Class)) continue;
    // Rarity has to match exactly; it is not a minimum.
    if (MissionData.Filter_Rarity != ANY_RARITY && MissionData.Filter_Rarity != data->m_rarity) continue;
    const CUnitLevel level = unit->GetLevel();
    switch (MissionData.LevelType) {
      case ELevelType::UNIT: levels.push_back(level.m_UnitLevel); break;
      case ELevelType::SKILL: levels.push_back(level.m_SkillLevel); break;
      case ELevelType::PASSIVE: levels.push_back(level.m_Passive1Level); break;
      case ELevelType::BREAK: levels.push_back(level.LevelBreak); break;
      // A unit with an unhandled level type stays in the list at level 0.
      default: levels.push_back(0);
    }
  }
  return CountLevels(MissionData, levels, TotalProgress());
}
