#pragma once
// The face a team card shows: its unit or its weapon deck.
#include <cstdint>

#include "engine/base/EnumNames.h"

class CTeamSelectPage_UnitItem {
 public:
  enum class Page : int32_t { UNIT = 0, WEAPON = 1 };
};

CLIENT_ENUM(CTeamSelectPage_UnitItem::Page, UNIT, WEAPON);
