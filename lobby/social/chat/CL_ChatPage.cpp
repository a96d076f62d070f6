#include "lobby/social/chat/CL_ChatPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_ChatPage);

engine::IEnumerator CL_ChatPage::PreSetUp() { co_return; }
