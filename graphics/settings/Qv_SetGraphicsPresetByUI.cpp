/*
 * Registers the component and routes all six preset handlers to one shared helper whose single
 * effect is a logged warning; no handler keeps state or passes on which preset was chosen.
 */
#include "graphics/settings/Qv_SetGraphicsPresetByUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"

CLIENT_REGISTER_COMPONENT(Qv_SetGraphicsPresetByUI);

namespace {
void WarnLegacy() { engine::Debug::LogWarning("legacy, do nothing now"); }
}  // namespace

void Qv_SetGraphicsPresetByUI::SetToFastest() { WarnLegacy(); }
void Qv_SetGraphicsPresetByUI::SetToFast() { WarnLegacy(); }
void Qv_SetGraphicsPresetByUI::SetToStandard() { WarnLegacy(); }
void Qv_SetGraphicsPresetByUI::SetToHigh() { WarnLegacy(); }
void Qv_SetGraphicsPresetByUI::SetToVeryHigh() { WarnLegacy(); }
void Qv_SetGraphicsPresetByUI::SetToHighest() { WarnLegacy(); }
