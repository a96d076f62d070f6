#include "lobby/store/CL_StorePage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StorePage);

engine::IEnumerator CL_StorePage::PreSetUp() { co_return; }
