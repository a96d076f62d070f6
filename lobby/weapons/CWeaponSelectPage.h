#pragma once
// The shared weapon list of the lobby. Only the rule that the team pages share is here yet: the
// deck a unit may hold in a place of a team.
#include <cstdint>
#include <string>
#include <vector>

class CWeaponSelectPage {
 public:
  // The unit's own deck (the first owned weapon of each of its default weapons, in deck order),
  // each weapon kept when no other place of the team and no earlier slot uses it (or its stock is
  // unlimited), else a free copy of the same weapon (best quality first), else the unit's default
  // weapon for that slot. Slots whose weapon the player does not own are left out.
  static std::vector<std::string> GetValidateWeaponInvIds(const std::string& unitId, int32_t teamIndex, int32_t placeIndex);
};
