#include "lobby/pages/CL_InstructionPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_InstructionPage);

engine::IEnumerator CL_InstructionPage::PreSetUp() { co_return; }
