#pragma once
// One weapon card a unit brings into battle: the weapon's action and its quality.
#include <string>

#include "data/CActionReader.h"

struct CB_TeamUnit_CardData {
  std::string ActionId;
  EWeaponQuality Quality = EWeaponQuality::POOR;
};
