#pragma once
// A snapshot of the true world for previews and for the before and after pictures of an action.
// Living units (or, with an id list, the listed units) are clones; every other unit is the true
// world's own object, so a change to a clone stays in the view while a change to a shared unit
// reaches the true world. Side records are never copied: the view answers the true world's.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/core/CB_WorldData.h"

class CB_WorldData_True;

class CB_WorldData_ViewOnly : public CB_WorldData {
 public:
  CB_WorldData_ViewOnly(std::shared_ptr<CB_WorldData_True> trueWorld, ECloneMode mode);
  CB_WorldData_ViewOnly(std::shared_ptr<CB_WorldData_True> trueWorld, const IdList* unitIds, ECloneMode mode);

  // Answered once per view from its own units and kept: later deaths do not change the answer.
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
  // The true world's record of the side.
  std::shared_ptr<CB_TeamStatus> GetTeamStatus(EB_Team team) override;
  const IdList& m_unitQueueId() const override { return *_unitQueue; }
  UnitList& GetUnitQueue(UnitList& listToFill) const override;
  void SetUnitQueue(const UnitList& units) override;
  UnitPtr m_currentUnit() const override { return _currentUnit; }
  int32_t TimeTick() const override { return _timetick; }
  const std::shared_ptr<CSON>& m_param() const override { return _param; }
  // A member-wise copy that shares the units, lists and caches of this view.
  std::shared_ptr<CB_WorldData> Clone(ECloneMode mode) override;
  // A new view of the same true world with the listed units cloned.
  std::shared_ptr<CB_WorldData> Clone(const IdList* unitIds, ECloneMode mode) override;

  // Lets the buffs of the cloned units read back their state.
  void ResumeBuffs();

  const std::optional<IdList>& UnitIds() const { return _unitIds; }

 private:
  struct Caches {
    std::optional<UnitList> filters[6];
  };
  UnitList& Cached(EFilter filter, UnitList& listToFill) const;

  std::shared_ptr<CB_WorldData_True> _trueWorld;
  std::optional<IdList> _unitIds;
  std::shared_ptr<Caches> _caches = std::make_shared<Caches>();
  UnitPtr _currentUnit;
  std::shared_ptr<CSON> _param;
  std::shared_ptr<IdList> _unitQueue;
  int32_t _timetick = 0;
  std::vector<UnitPtr> _unitOrder;
  std::unordered_map<int32_t, UnitPtr> _units;
  std::unordered_map<std::string, UnitPtr> _nameToUnits;
};
