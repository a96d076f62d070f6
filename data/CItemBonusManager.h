#pragma once
// The event-item bonus of units, read from the game settings "UnitItemBonus" and
// "EventItemUnitBonus".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "data/CB_Database_UnitData.h"

class CSON;

class CItemBonusManager {
 public:
  enum class EUnitBonusType : int32_t {
    None = 0, Base = 1, UnitLevel = 2, SkillLevel = 3, Passive1Level = 4, Passive2Level = 5, DefenseLevel = 6, BreakLevel = 7,
  };
  struct UnitLevelBonus {
    EUnitBonusType Type = EUnitBonusType::None;
    float Percent = 1.0f;
  };

  std::vector<UnitLevelBonus> unitLevelBonus;
  std::shared_ptr<CSON> _UnitItemBonus;

  // Replaces the entries with those of the settings object.
  void Load(CSON& settings);
  // The sum of every entry's share for the unit's levels.
  float GetUnitEventItemBonusPercent(const CB_Database_UnitData::IUnitLevel& level) const;
  // 50 without an entry for the item and unit; else the ceiling of weight × percent / 100.
  int32_t GetUnitEventItemBonus(const std::string& eventItemId, const std::string& unitId,
                                const CB_Database_UnitData::IUnitLevel& level) const;
};

CLIENT_ENUM(CItemBonusManager::EUnitBonusType, None, Base, UnitLevel, SkillLevel, Passive1Level,
            Passive2Level, DefenseLevel, BreakLevel);
