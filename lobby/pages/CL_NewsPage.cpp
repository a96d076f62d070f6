#include "lobby/pages/CL_NewsPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_NewsPage);

engine::IEnumerator CL_NewsPage::PreSetUp() { co_return; }
