#include "lobby/weapons/CL_WeaponInventoryPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_WeaponInventoryPage);

engine::IEnumerator CL_WeaponInventoryPage::PreSetUp() { co_return; }
