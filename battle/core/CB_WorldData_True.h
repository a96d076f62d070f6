#pragma once
// The one authoritative battle world: every unit by id in the order it was added, the names units
// are found under, the turn queue, the current unit, the field buffs, the records of the sides and
// the battle clock. A killed unit stays in the world and only leaves the queue and its side's list.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/core/CB_TeamStatus.h"
#include "battle/core/CB_WorldData.h"
#include "core/math/CGridVector.h"
#include "core/math/CRotation.h"
#include "battle/modes/CB_FieldBuff.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/base/RecordFields.h"

class CB_UnitData;
class CSON;

class CB_WorldData_True : public CB_WorldData, public std::enable_shared_from_this<CB_WorldData_True> {
 public:
  using FieldBuffPtr = std::shared_ptr<CB_FieldBuffData>;

  // The saved world: clock, queue, current unit, every unit (dead ones included) in the order they
  // were entered, the side records and the field buffs.
  struct State {
    float TimeTick = 0.0f;
    std::vector<int32_t> UnitQueue;
    int32_t CurrentUnitId = 0;
    std::vector<CB_UnitObject::State> units;
    std::vector<CB_TeamStatus::State> m_teamStatus;
    std::vector<CB_FieldBuffData::State> m_fieldBuffs;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(State, TimeTick).Number(1),      CLIENT_FIELD(State, UnitQueue).Number(2),
                        CLIENT_FIELD(State, CurrentUnitId).Number(3), CLIENT_FIELD(State, units).Number(4),
                        CLIENT_FIELD(State, m_teamStatus).Number(5),  CLIENT_FIELD(State, m_fieldBuffs).Number(6)};
    }
  };

  // One side record for each of Player1, Player2, World and Enemy, each with a fresh team record.
  CB_WorldData_True();

  UnitList& GetHealthyTargetableUnits(UnitList& listToFill) const override;
  UnitList& GetHealthyUnitBlockUnits(UnitList& listToFill) const override;
  UnitList& GetHealthyProjectileBlockUnits(UnitList& listToFill) const override;
  UnitList& GetHealthySpawnBlockUnits(UnitList& listToFill) const override;
  UnitList& GetHealthyTickable(UnitList& listToFill) const override;
  UnitList& GetHealthyUnits(UnitList& listToFill) const override;
  UnitList& GetAllUnits(UnitList& listToFill) const override;
  using CB_WorldData::GetHealthyProjectileBlockUnits;
  using CB_WorldData::GetHealthySpawnBlockUnits;
  using CB_WorldData::GetHealthyUnitBlockUnits;
  UnitPtr GetUnitObject(int32_t id) const override;
  UnitPtr GetUnitObject(const std::string& name) const override;
  // The side's record; a side without one gets a new empty record, kept.
  std::shared_ptr<CB_TeamStatus> GetTeamStatus(EB_Team team) override;
  const IdList& m_unitQueueId() const override { return *_unitQueue; }
  UnitList& GetUnitQueue(UnitList& listToFill) const override;
  void SetUnitQueue(const UnitList& units) override;
  void SetUnitQueue(IdList ids) { _unitQueue = std::make_shared<IdList>(std::move(ids)); }
  UnitPtr m_currentUnit() const override { return GetUnitObject(m_currentUnitId); }
  int32_t TimeTick() const override;
  const std::shared_ptr<CSON>& m_param() const override { return param; }
  std::shared_ptr<CB_WorldData> Clone(ECloneMode mode) override;
  std::shared_ptr<CB_WorldData> Clone(const IdList* unitIds, ECloneMode mode) override;

  // Makes a unit from the record and parameters, gives it the next battle id, the side, a side
  // index (a negative or taken index becomes the side's largest, at least 15, plus 1), the name and
  // the position, and enters it into the world, its side's list and, when queueable, the queue.
  UnitPtr SpawnUnit(const std::shared_ptr<CB_UnitData>& unitData, const std::shared_ptr<CSON>& param, CGridVector pos,
                    CRotation rotation, EB_Team team, int32_t teamIndex, const std::string& name);
  // Tells the field buffs and every unit (the killed one included) that the unit died, takes its
  // id out of the queue and its side's unit list, and lets the battle check whether it has ended.
  void KillUnit(const UnitPtr& unitToKill);

  FieldBuffPtr GetFieldBuff(const std::string& classname) const;
  // Appends a record with a fresh battle id and runs its field buff's attach hook.
  FieldBuffPtr AttachFieldBuff(const std::string& classname, const std::shared_ptr<CSON>& param);
  const std::vector<FieldBuffPtr>& m_fieldBuffs() const { return _fieldBuffs; }

  // The battle clock: TimeTick is its whole part, rounded down.
  float m_timeTick() const { return _timeTick; }
  void m_timeTick(float timeTick) { _timeTick = timeTick; }

  // The side records in the order their sides were first added.
  const std::vector<std::pair<EB_Team, std::shared_ptr<CB_TeamStatus>>>& TeamStatuses() const { return m_teamStatus; }
  // The queue list object itself, which a view shares until either side replaces it.
  const std::shared_ptr<IdList>& SharedUnitQueue() const { return _unitQueue; }

  // Each unit and field buff writes its own state first; the record holds copies only.
  State GetCurrentState() const;
  // Clock, queue, current unit, side records and field buffs; the units come with PostResumeState.
  void ResumeState(const State& state);
  // The saved units, in order: each an empty unit entered under its saved id, then resumed.
  void PostResumeState(const State& state);
  // Enters a resumed unit under its saved id.
  void PostResumeUnit(const UnitPtr& unit);

  int32_t m_currentUnitId = 0;
  std::shared_ptr<CSON> param;

 private:
  UnitList& Filter(EFilter filter, UnitList& listToFill) const;

  std::vector<UnitPtr> _unitOrder;
  std::unordered_map<int32_t, UnitPtr> _units;
  std::unordered_map<std::string, int32_t> _nameToUnits;
  std::shared_ptr<IdList> _unitQueue = std::make_shared<IdList>();
  std::vector<FieldBuffPtr> _fieldBuffs;
  float _timeTick = 0.0f;
  std::vector<std::pair<EB_Team, std::shared_ptr<CB_TeamStatus>>> m_teamStatus;
};
