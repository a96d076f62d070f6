#include "lobby/social/friends/CL_FriendPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_FriendPage);

engine::IEnumerator CL_FriendPage::PreSetUp() { co_return; }
