#include "lobby/store/CL_ShopPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_ShopPage);

engine::IEnumerator CL_ShopPage::PreSetUp() { co_return; }
