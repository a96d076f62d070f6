/*
 * Registers the star page as a component and tells whether an owned unit is below five stars; a
 * missing player or unit gives false.
 */
#include "lobby/units/CL_UnitStarPage.h"

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "player/CPlayerInfo.h"

CLIENT_REGISTER_COMPONENT(CL_UnitStarPage);

bool CL_UnitStarPage::UnitBelowFiveStars(const std::string& unitInvId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  auto unit = info ? info->UnitInventory()->GetUnitByInvId(unitInvId) : nullptr;
  return unit && unit->Star() < 5;
}
