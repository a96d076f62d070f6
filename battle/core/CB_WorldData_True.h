#pragma once
// The one authoritative battle world: every unit by id in the order it was added, the names units
// are found under, the turn queue and the records of the sides. A killed unit stays in the world
// and only leaves the queue and its side's unit list.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/core/CB_TeamStatus.h"
#include "battle/core/CB_WorldData.h"
#include "battle/core/CGridVector.h"
#include "battle/core/CRotation.h"

class CB_UnitData;
class CSON;

class CB_WorldData_True : public CB_WorldData {
 public:
  // One side record for each of Player1, Player2, World and Enemy, each with a fresh team record.
  CB_WorldData_True();

  UnitList& GetAllUnits(UnitList& listToFill) const override;
  UnitPtr GetUnitObject(int32_t id) const override;
  UnitPtr GetUnitObject(const std::string& name) const;
  // The side's record; a side without one gets a new empty record, kept.
  std::shared_ptr<CB_TeamStatus> GetTeamStatus(EB_Team team) override;

  // Makes a unit from the record and parameters, gives it the next battle id, the side, a side
  // index (a negative or taken index becomes the side's largest, at least 15, plus 1), the name and
  // the position, and enters it into the world, its side's list and, when queueable, the queue.
  UnitPtr SpawnUnit(const std::shared_ptr<CB_UnitData>& unitData, const std::shared_ptr<CSON>& param, CGridVector pos,
                    CRotation rotation, EB_Team team, int32_t teamIndex, const std::string& name);
  // Tells every unit (the killed one included) that the unit died, then takes its id out of the
  // queue and its side's unit list.
  void KillUnit(const UnitPtr& unitToKill);

  const std::vector<int32_t>& m_unitQueueId() const { return _unitQueue; }
  // Clears the list and fills it with the living units (records that are units, not "Dead").
  UnitList& GetHealthyUnits(UnitList& listToFill) const;

  // The battle clock: TimeTick is its whole part, rounded down.
  int32_t TimeTick() const;
  float m_timeTick() const { return _timeTick; }
  void m_timeTick(float timeTick) { _timeTick = timeTick; }

 private:
  std::vector<UnitPtr> _unitOrder;
  std::unordered_map<int32_t, UnitPtr> _units;
  std::unordered_map<std::string, int32_t> _nameToUnits;
  std::vector<int32_t> _unitQueue;
  float _timeTick = 0.0f;
  std::map<EB_Team, std::shared_ptr<CB_TeamStatus>> m_teamStatus;
};
