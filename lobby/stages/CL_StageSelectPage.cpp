#include "lobby/stages/CL_StageSelectPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelectPage);

engine::IEnumerator CL_StageSelectPage::PreSetUp() { co_return; }
