#pragma once
// What battle code asks of a battle world: its units by id, all its units in the order they were
// added, and the records of its sides. The true world and its snapshots answer alike.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/EB_Team.h"

class CB_UnitObject;
class CB_TeamStatus;

class CB_WorldData {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using UnitList = std::vector<UnitPtr>;

  virtual ~CB_WorldData() = default;

  // Appends every unit (dead ones included) to the list without clearing it first.
  virtual UnitList& GetAllUnits(UnitList& listToFill) const = 0;
  virtual UnitPtr GetUnitObject(int32_t id) const = 0;
  virtual std::shared_ptr<CB_TeamStatus> GetTeamStatus(EB_Team team) = 0;
};
