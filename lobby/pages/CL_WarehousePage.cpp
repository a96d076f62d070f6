#include "lobby/pages/CL_WarehousePage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_WarehousePage);

engine::IEnumerator CL_WarehousePage::PreSetUp() { co_return; }
