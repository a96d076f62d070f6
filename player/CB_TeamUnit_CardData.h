#pragma once
// One weapon card a unit brings into battle: the weapon's action and its quality.
#include <string>

#include "data/CActionReader.h"
#include "engine/base/RecordFields.h"

struct CB_TeamUnit_CardData {
  std::string ActionId;
  EWeaponQuality Quality = EWeaponQuality::NORMAL;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_TeamUnit_CardData, ActionId).Number(1),
                      CLIENT_FIELD(CB_TeamUnit_CardData, Quality).Number(2)};
  }
};
