#pragma once
// The player's raised units, as far as the pages built so far read them: the module that merges
// the "_unit" section and keeps the unit save file completes it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/CPlayerInfo.h"

class CPlayerInfo::CUnitInventory {
 public:
  enum class EExploreMode : int32_t { On = 0, Off = 1 };

  class Unit {
   public:
    std::string UnitId;
    std::string InvId;
    int32_t TotalExp = 0;
    // The unit level worked out from TotalExp by the account's level table.
    int32_t Level = 1;
    int32_t SkillLevel = 1;
    int32_t Passive1Level = 1;
    int32_t Passive2Level = 1;
    int32_t BreakLevel = 0;
    int32_t ExtraStarLevel = 0;
    int32_t FavorabilityLevel = 1;
    int32_t DefenseLevel = 1;
    std::vector<std::string> AccessoryIds;
    int32_t Stamina = 0;
    EExploreMode ExploreMode = EExploreMode::Off;
    int32_t Star = 0;
    // A unit the server still lists but the player can no longer use is not valid.
    bool Valid = true;

    CUnitLevel GetLevel() const;
  };

  std::vector<std::shared_ptr<Unit>> Units;

  std::shared_ptr<Unit> GetUnitByUnitId(std::string_view unitId, bool validOnly) const {
    for (const auto& u : Units)
      if (u && u->UnitId == unitId && (!validOnly || u->Valid)) return u;
    return nullptr;
  }
  std::shared_ptr<Unit> GetUnitByInvId(std::string_view invId) const {
    for (const auto& u : Units)
      if (u && u->InvId == invId) return u;
    return nullptr;
  }
};
