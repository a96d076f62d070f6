#include "lobby/events/missions/CL_MissionPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_MissionPage);

engine::IEnumerator CL_MissionPage::PreSetUp() { co_return; }
