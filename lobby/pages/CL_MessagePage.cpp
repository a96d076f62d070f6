#include "lobby/pages/CL_MessagePage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_MessagePage);

engine::IEnumerator CL_MessagePage::PreSetUp() { co_return; }
