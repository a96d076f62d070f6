#include "lobby/arena/CL_ArenaPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPage);

engine::IEnumerator CL_ArenaPage::PreSetUp() { co_return; }
