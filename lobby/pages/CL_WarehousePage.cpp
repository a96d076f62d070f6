#include "lobby/pages/CL_WarehousePage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_WarehousePage);

engine::IEnumerator CL_WarehousePage::PreSetUp() { co_return; }

std::array<CLobbyHubPage::Entry, 3> CL_WarehousePage::Entries() {
  // The field guide decides its own blur.
  return {Entry{"ItemInventory", ItemInventoryPage.Get(), ItemInventoryBtn.Get(), true},
          Entry{"WeaponInventory", WeaponInventoryPage.Get(), WeaponInventoryBtn.Get(), true},
          Entry{"FieldGuide", FieldGuidePage.Get(), FieldGuideBtn.Get(), false}};
}
