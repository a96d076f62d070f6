/*
 * Registers the page component and gives it a set-up coroutine that finishes without doing
 * anything.
 */
#include "services/settings/CL_SettingPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_SettingPage);

engine::IEnumerator CL_SettingPage::PreSetUp() { co_return; }
