#include "lobby/team/CL_TeamEditPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_TeamEditPage);

engine::IEnumerator CL_TeamEditPage::PreSetUp() { co_return; }
