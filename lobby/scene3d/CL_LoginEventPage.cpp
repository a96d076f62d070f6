#include "lobby/scene3d/CL_LoginEventPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_LoginEventPage);

engine::IEnumerator CL_LoginEventPage::PreSetUp() { co_return; }
