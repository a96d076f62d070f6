#include "lobby/social/profile/CL_PlayerInfoPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_PlayerInfoPage);

engine::IEnumerator CL_PlayerInfoPage::PreSetUp() { co_return; }
