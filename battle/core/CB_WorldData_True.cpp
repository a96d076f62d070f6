#include "battle/core/CB_WorldData_True.h"

#include <algorithm>
#include <cmath>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "core/crypto/CGlobalID.h"
#include "core/cson/CSON.h"

CB_WorldData_True::CB_WorldData_True() {
  for (EB_Team team : {EB_Team::Player1, EB_Team::Player2, EB_Team::World, EB_Team::Enemy}) {
    auto status = std::make_shared<CB_TeamStatus>();
    status->teamData = std::make_shared<CB_TeamData>();
    status->teamData->m_teamName = team;
    m_teamStatus[team] = status;
  }
}

CB_WorldData::UnitList& CB_WorldData_True::GetAllUnits(UnitList& listToFill) const {
  listToFill.insert(listToFill.end(), _unitOrder.begin(), _unitOrder.end());
  return listToFill;
}

CB_WorldData::UnitList& CB_WorldData_True::GetHealthyUnits(UnitList& listToFill) const {
  listToFill.clear();
  for (const auto& unit : _unitOrder)
    if (unit && unit->unitData && unit->unitData->m_isUnit && unit->IsAlive()) listToFill.push_back(unit);
  return listToFill;
}

int32_t CB_WorldData_True::TimeTick() const { return static_cast<int32_t>(std::floor(_timeTick)); }

CB_WorldData::UnitPtr CB_WorldData_True::GetUnitObject(int32_t id) const {
  auto it = _units.find(id);
  return it == _units.end() ? nullptr : it->second;
}

CB_WorldData::UnitPtr CB_WorldData_True::GetUnitObject(const std::string& name) const {
  auto it = _nameToUnits.find(name);
  return it == _nameToUnits.end() ? nullptr : GetUnitObject(it->second);
}

std::shared_ptr<CB_TeamStatus> CB_WorldData_True::GetTeamStatus(EB_Team team) {
  auto& status = m_teamStatus[team];
  if (!status) status = std::make_shared<CB_TeamStatus>();
  return status;
}

CB_WorldData::UnitPtr CB_WorldData_True::SpawnUnit(const std::shared_ptr<CB_UnitData>& unitData,
                                                   const std::shared_ptr<CSON>& param, CGridVector pos,
                                                   CRotation rotation, EB_Team team, int32_t teamIndex,
                                                   const std::string& name) {
  auto status = GetTeamStatus(team);
  CB_WorldData* current = CB_Manager::Instance() ? CB_Manager::Instance()->WorldData() : this;
  if (!current) current = this;
  bool taken = teamIndex < 0;
  int32_t largest = 15;
  for (int32_t id : status->m_units) {
    if (auto unit = current->GetUnitObject(id)) {
      if (unit->m_teamIndex == teamIndex) taken = true;
      largest = std::max(largest, unit->m_teamIndex);
    }
  }
  if (taken) teamIndex = largest + 1;

  auto unit = std::make_shared<CB_UnitObject>(unitData, param);
  unit->m_id = CGlobalID::Get();
  unit->m_team = team;
  unit->m_teamIndex = teamIndex;
  if (!name.empty()) unit->m_name = name;
  unit->m_position = pos;
  if (unit->m_status->IndexOfKey("StartRotation") < 0) unit->m_rotation = rotation;

  _unitOrder.push_back(unit);
  _units[unit->m_id] = unit;
  if (!name.empty()) _nameToUnits[name] = unit->m_id;
  status->m_units.push_back(unit->m_id);
  if (unitData && unitData->m_queueable) _unitQueue.push_back(unit->m_id);
  return unit;
}

void CB_WorldData_True::KillUnit(const UnitPtr& unitToKill) {
  if (!unitToKill) return;
  const std::vector<UnitPtr> snapshot = _unitOrder;
  for (const auto& unit : snapshot) unit->OnAfterAnyUnitDead(unitToKill);
  const int32_t id = unitToKill->m_id;
  std::erase(_unitQueue, id);
  std::erase(GetTeamStatus(unitToKill->m_team)->m_units, id);
}
