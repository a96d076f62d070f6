/*
 * Builds a picture of the true world at one moment by cloning some units and sharing the rest,
 * then answers queries from that picture. The constructor fills the order list, the id map and the
 * name map with the same objects, so lookups by id, by name and by list agree. Filter answers are
 * worked out at the first ask and kept. The queue starts as the true world's own list and is
 * swapped for a new one when the view sets it. Side records come from outside the picture.
 */
#include "battle/core/CB_WorldData_ViewOnly.h"

#include <algorithm>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"

CB_WorldData_ViewOnly::CB_WorldData_ViewOnly(std::shared_ptr<CB_WorldData_True> trueWorld, ECloneMode mode)
    : CB_WorldData_ViewOnly(std::move(trueWorld), nullptr, mode) {}

CB_WorldData_ViewOnly::CB_WorldData_ViewOnly(std::shared_ptr<CB_WorldData_True> trueWorld, const IdList* unitIds,
                                             ECloneMode mode)
    : _trueWorld(std::move(trueWorld)) {
  const auto unitMode = UnitCloneMode(mode);
  _param = _trueWorld->param ? _trueWorld->param->Clone() : std::make_shared<CSON>();
  // The current unit is cloned before the loop so that the loop can enter this same clone; two
  // clones would let changes to m_currentUnit and to the unit found by id drift apart.
  auto current = _trueWorld->m_currentUnit();
  // Callers clone during a unit's turn; without a current unit the view has none either.
  _currentUnit = current ? current->Clone(unitMode) : nullptr;
  _unitQueue = _trueWorld->SharedUnitQueue();
  _timetick = _trueWorld->TimeTick();
  UnitList all;
  _trueWorld->GetAllUnits(all);
  for (const auto& unit : all) {
    if (!unit) continue;
    UnitPtr mine;
    // The current unit is a clone even when it is dead or missing from unitIds, since this test
    // comes first.
    if (current && unit->m_id == current->m_id) {
      mine = _currentUnit;
    } else if (unitIds) {
      const bool listed = std::find(unitIds->begin(), unitIds->end(), unit->m_id) != unitIds->end();
      mine = listed ? unit->Clone(unitMode) : unit;
    } else {
      mine = unit->GetStatusString("Health", "Dead") == "Healthy" ? unit->Clone(unitMode) : unit;
    }
    _unitOrder.push_back(mine);
    _units[mine->m_id] = mine;
    if (mine->m_name && !mine->m_name->empty()) _nameToUnits[*mine->m_name] = mine;
  }
  if (unitIds) _unitIds = *unitIds;
}

CB_WorldData::UnitList& CB_WorldData_ViewOnly::Cached(EFilter filter, UnitList& listToFill) const {
  // The copy made by Clone(mode) shares _caches, so an answer first asked of either is kept for
  // both.
  auto& cache = _caches->filters[static_cast<int>(filter)];
  if (!cache) {
    cache.emplace();
    for (const auto& unit : _unitOrder)
      if (Passes(filter, unit)) cache->push_back(unit);
  }
  listToFill.clear();
  listToFill.insert(listToFill.end(), cache->begin(), cache->end());
  return listToFill;
}

CB_WorldData::UnitList& CB_WorldData_ViewOnly::GetHealthyTargetableUnits(UnitList& l) const {
  return Cached(EFilter::Targetable, l);
}
CB_WorldData::UnitList& CB_WorldData_ViewOnly::GetHealthyUnitBlockUnits(UnitList& l) const {
  return Cached(EFilter::UnitBlock, l);
}
CB_WorldData::UnitList& CB_WorldData_ViewOnly::GetHealthyProjectileBlockUnits(UnitList& l) const {
  return Cached(EFilter::ProjectileBlock, l);
}
CB_WorldData::UnitList& CB_WorldData_ViewOnly::GetHealthySpawnBlockUnits(UnitList& l) const {
  return Cached(EFilter::SpawnBlock, l);
}
CB_WorldData::UnitList& CB_WorldData_ViewOnly::GetHealthyTickable(UnitList& l) const { return Cached(EFilter::Tickable, l); }
CB_WorldData::UnitList& CB_WorldData_ViewOnly::GetHealthyUnits(UnitList& l) const { return Cached(EFilter::Healthy, l); }

CB_WorldData::UnitList& CB_WorldData_ViewOnly::GetAllUnits(UnitList& listToFill) const {
  // No clear here: unlike the filters, units are added behind what the list holds.
  listToFill.insert(listToFill.end(), _unitOrder.begin(), _unitOrder.end());
  return listToFill;
}

CB_WorldData::UnitPtr CB_WorldData_ViewOnly::GetUnitObject(int32_t id) const {
  auto it = _units.find(id);
  return it == _units.end() ? nullptr : it->second;
}

CB_WorldData::UnitPtr CB_WorldData_ViewOnly::GetUnitObject(const std::string& name) const {
  auto it = _nameToUnits.find(name);
  return it == _nameToUnits.end() ? nullptr : it->second;
}

std::shared_ptr<CB_TeamStatus> CB_WorldData_ViewOnly::GetTeamStatus(EB_Team team) {
  // The battle's record of the side; while previews run, the preview's copy of it.
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager->TrueWorldData()) return manager->CardTeamStatus(team);
  return _trueWorld->GetTeamStatus(team);
}

CB_WorldData::UnitList& CB_WorldData_ViewOnly::GetUnitQueue(UnitList& listToFill) const {
  listToFill.clear();
  // An id with no unit gives a null entry, so places in the list match places in the queue.
  for (int32_t id : *_unitQueue) listToFill.push_back(GetUnitObject(id));
  return listToFill;
}

void CB_WorldData_ViewOnly::SetUnitQueue(const UnitList& units) {
  // A new list is built because the old one may still be the true world's; editing it in place
  // would reorder the real battle.
  auto ids = std::make_shared<IdList>();
  for (const auto& unit : units)
    if (unit) ids->push_back(unit->m_id);
  _unitQueue = std::move(ids);
}

std::shared_ptr<CB_WorldData> CB_WorldData_ViewOnly::Clone(ECloneMode) {
  return std::make_shared<CB_WorldData_ViewOnly>(*this);
}

std::shared_ptr<CB_WorldData> CB_WorldData_ViewOnly::Clone(const IdList* unitIds, ECloneMode mode) {
  // Starts again from the true world, so changes made to this view's clones are not carried over.
  return std::make_shared<CB_WorldData_ViewOnly>(_trueWorld, unitIds, mode);
}

void CB_WorldData_ViewOnly::ResumeBuffs() {
  for (const auto& unit : _unitOrder) {
    if (!unit) continue;
    if (_unitIds && std::find(_unitIds->begin(), _unitIds->end(), unit->m_id) == _unitIds->end()) continue;
    for (const auto& record : unit->m_buff)
      if (record)
        if (const auto& buff = record->m_buff()) buff->OnResumeState();
  }
}
