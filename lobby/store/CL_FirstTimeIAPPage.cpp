#include "lobby/store/CL_FirstTimeIAPPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_FirstTimeIAPPage);

engine::IEnumerator CL_FirstTimeIAPPage::PreSetUp() { co_return; }
