/*
 * Registers a reset entry that clears the installed panel maker, after which Make answers null.
 */
#include "battle/hud/IBUI_SettingPanel.h"

#include "engine/base/ResetRegistry.h"

namespace {
const engine::ResetRegistry::Registration kReset_IBUI_SettingPanel{"IBUI_SettingPanel",
                                                                   [] { IBUI_SettingPanel::SetMaker(nullptr); }};
}  // namespace
