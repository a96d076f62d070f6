#include "lobby/events/CL_EventPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_EventPage);

engine::IEnumerator CL_EventPage::PreSetUp() { co_return; }
