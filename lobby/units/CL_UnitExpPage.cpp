/*
 * Tells which units the older level-up page may offer and finds its popup template by the id in
 * unitLevelUpPrefab.
 */
#include "lobby/units/CL_UnitExpPage.h"

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "data/CUnitLevel.h"
#include "engine/assets/ComponentRegistry.h"
#include "player/CPlayerInfo.h"

CLIENT_REGISTER_COMPONENT(CL_UnitExpPage);

// An unknown inventory id or missing player info gives false, as does a unit exactly at its cap.
bool CL_UnitExpPage::UnitBelowCap(const std::string& unitInvId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  auto unit = info ? info->UnitInventory()->GetUnitByInvId(unitInvId) : nullptr;
  return unit && unit->GetLevel().m_UnitLevel < unit->MaxLevel();
}

std::shared_ptr<engine::ObjectTemplate> CL_UnitExpPage::LevelUpPopupTemplate() const {
  return CAssetLoader::GetAsset<engine::ObjectTemplate>(unitLevelUpPrefab.id);
}
