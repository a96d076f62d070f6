#include "lobby/pages/CL_ItemInventoryPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_ItemInventoryPage);

engine::IEnumerator CL_ItemInventoryPage::PreSetUp() { co_return; }
