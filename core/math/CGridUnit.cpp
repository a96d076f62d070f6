/*
 * Converts lengths through the scale in the current settings: at 0.5, a world length of 2 is 4
 * grid units, and back again.
 */
#include "core/math/CGridUnit.h"

#include "core/math/CB_Setting.h"
#include "core/text/NumberText.h"

CGridUnit CGridUnit::FromEngineUnit(float worldLength) { return CGridUnit(worldLength / CB_Setting::GAME_TO_WORLD_UNIT()); }
float CGridUnit::engineUnit() const { return unit * CB_Setting::GAME_TO_WORLD_UNIT(); }
void CGridUnit::engineUnit(float worldLength) { unit = worldLength / CB_Setting::GAME_TO_WORLD_UNIT(); }
std::string CGridUnit::ToString() const { return numbertext::Float(unit) + "(CGridUnit)"; }
