#include "lobby/team/CL_TeamPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_TeamPage);

engine::IEnumerator CL_TeamPage::PreSetUp() { co_return; }
