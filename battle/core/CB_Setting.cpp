#include "battle/core/CB_Setting.h"

#include "core/cson/CSON.h"
#include "data/CGameSetting.h"

float CB_Setting::GAME_TO_WORLD_UNIT() {
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant) return kDefaultGameToWorldUnit;
  const float value = settings->GameConstant->GetFloat("GameToWorldUnit", kDefaultGameToWorldUnit);
  // A conversion divides by it: zero, negative or not a number would give no usable position.
  return value > 0.0f ? value : kDefaultGameToWorldUnit;
}
