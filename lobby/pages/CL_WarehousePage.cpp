#include "lobby/pages/CL_WarehousePage.h"

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"

CLIENT_REGISTER_COMPONENT(CL_WarehousePage);

engine::IEnumerator CL_WarehousePage::PreSetUp() {
  // The hub's pages read the items, the weapons and the units from the saves on the device.
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) co_return;
  co_yield player->Inventory()->Load();
  co_yield player->WeaponInventory()->Load();
  co_yield player->UnitInventory()->Load();
}

std::array<CLobbyHubPage::Entry, 3> CL_WarehousePage::Entries() {
  // The field guide decides its own blur.
  return {Entry{"ItemInventory", ItemInventoryPage.Get(), ItemInventoryBtn.Get(), true},
          Entry{"WeaponInventory", WeaponInventoryPage.Get(), WeaponInventoryBtn.Get(), true},
          Entry{"FieldGuide", FieldGuidePage.Get(), FieldGuideBtn.Get(), false}};
}
