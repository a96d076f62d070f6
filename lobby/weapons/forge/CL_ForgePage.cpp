#include "lobby/weapons/forge/CL_ForgePage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_ForgePage);

engine::IEnumerator CL_ForgePage::PreSetUp() { co_return; }
