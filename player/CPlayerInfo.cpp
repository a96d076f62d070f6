#include "player/CPlayerInfo.h"

#include "battle/core/CUnitLevel.h"

CUnitLevel CPlayerInfo::CUnitInventory::Unit::GetLevel() const {
  return CUnitLevel(Level, SkillLevel, Passive1Level, Passive2Level, BreakLevel, ExtraStarLevel, FavorabilityLevel, DefenseLevel);
}
