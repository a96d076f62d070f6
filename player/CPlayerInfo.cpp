#include "player/CPlayerInfo.h"

#include "battle/core/CUnitLevel.h"
#include "core/app/CGlobalManager.h"

CUnitLevel CPlayerInfo::CUnitInventory::Unit::GetLevel() const {
  return CUnitLevel(Level, SkillLevel, Passive1Level, Passive2Level, BreakLevel, ExtraStarLevel, FavorabilityLevel, DefenseLevel);
}

const CPlayerInfo::CInventory& CPlayerInfo::CurrentInventory() {
  static const CInventory none;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? *info->Inventory() : none;
}

const CPlayerInfo::CUnitInventory& CPlayerInfo::CurrentUnitInventory() {
  static const CUnitInventory none;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? *info->UnitInventory() : none;
}
