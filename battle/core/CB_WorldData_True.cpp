#include "battle/core/CB_WorldData_True.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/core/CB_FilterEpoch.h"
#include "battle/core/CB_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData_ViewOnly.h"
#include "battle/units/CB_UnitObject.h"
#include "core/crypto/CGlobalID.h"
#include "core/cson/CSON.h"

CB_WorldData_True::CB_WorldData_True() : param(std::make_shared<CSON>()) {
  // A world made where one was before must not read that one's kept filters.
  CB_FilterEpoch::Move();
  for (EB_Team team : {EB_Team::Player1, EB_Team::Player2, EB_Team::World, EB_Team::Enemy}) {
    auto status = std::make_shared<CB_TeamStatus>();
    status->teamData = std::make_shared<CB_TeamData>();
    status->teamData->m_teamName = team;
    m_teamStatus.emplace_back(team, status);
  }
}

namespace {
// The last answer of each filter as the places of the units that passed in the world's list, with
// the count it was taken under and the list it was taken over: the turn loop and the enemy's
// search ask the same filters many times over between two changes of any unit. One world at a
// time, the one that asked last.
struct KeptFilter {
  const void* world = nullptr;
  const void* units = nullptr;
  size_t size = 0;
  uint64_t epoch = 0;
  std::vector<uint32_t> passed;
};
// One for each filter the world answers (targetable, unit, projectile and spawn blocks, tickable,
// healthy).
constexpr size_t kFilterCount = 6;
thread_local std::array<KeptFilter, kFilterCount> keptFilters;
}  // namespace

CB_WorldData::UnitList& CB_WorldData_True::Filter(EFilter filter, UnitList& listToFill) const {
  listToFill.clear();
  static_assert(static_cast<size_t>(EFilter::Healthy) + 1 == kFilterCount);
  KeptFilter& kept = keptFilters[static_cast<size_t>(filter)];
  // Read before the units are asked: a change their answers make meanwhile leaves this answer
  // unkept.
  const uint64_t epoch = CB_FilterEpoch::Now();
  if (kept.epoch == epoch && kept.world == this && kept.units == _unitOrder.data() && kept.size == _unitOrder.size()) {
    listToFill.reserve(kept.passed.size());
    for (uint32_t at : kept.passed) listToFill.push_back(_unitOrder[at]);
    return listToFill;
  }
  listToFill.reserve(_unitOrder.size());
  std::vector<uint32_t> passed;
  // A unit with buffs may report a target flag of the wrong type at every asking, so that answer
  // is taken afresh each time.
  bool keep = true;
  for (size_t at = 0; at < _unitOrder.size(); ++at) {
    const UnitPtr& unit = _unitOrder[at];
    if (filter == EFilter::Targetable && unit && !unit->m_buff.empty()) keep = false;
    if (!Passes(filter, unit)) continue;
    listToFill.push_back(unit);
    passed.push_back(static_cast<uint32_t>(at));
  }
  // The asking may have asked this filter again meanwhile; what is kept is this answer.
  kept.world = keep ? this : nullptr;
  kept.units = _unitOrder.data();
  kept.size = _unitOrder.size();
  kept.epoch = epoch;
  kept.passed = std::move(passed);
  return listToFill;
}

CB_WorldData::UnitList& CB_WorldData_True::GetHealthyTargetableUnits(UnitList& l) const { return Filter(EFilter::Targetable, l); }
CB_WorldData::UnitList& CB_WorldData_True::GetHealthyUnitBlockUnits(UnitList& l) const { return Filter(EFilter::UnitBlock, l); }
CB_WorldData::UnitList& CB_WorldData_True::GetHealthyProjectileBlockUnits(UnitList& l) const {
  return Filter(EFilter::ProjectileBlock, l);
}
CB_WorldData::UnitList& CB_WorldData_True::GetHealthySpawnBlockUnits(UnitList& l) const { return Filter(EFilter::SpawnBlock, l); }
CB_WorldData::UnitList& CB_WorldData_True::GetHealthyTickable(UnitList& l) const { return Filter(EFilter::Tickable, l); }
CB_WorldData::UnitList& CB_WorldData_True::GetHealthyUnits(UnitList& l) const { return Filter(EFilter::Healthy, l); }

CB_WorldData::UnitList& CB_WorldData_True::GetAllUnits(UnitList& listToFill) const {
  listToFill.insert(listToFill.end(), _unitOrder.begin(), _unitOrder.end());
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
  for (auto& [side, status] : m_teamStatus) {
    if (side != team) continue;
    if (!status) status = std::make_shared<CB_TeamStatus>();
    return status;
  }
  auto status = std::make_shared<CB_TeamStatus>();
  m_teamStatus.emplace_back(team, status);
  return status;
}

CB_WorldData::UnitList& CB_WorldData_True::GetUnitQueue(UnitList& listToFill) const {
  listToFill.clear();
  listToFill.reserve(_unitQueue->size());
  for (int32_t id : *_unitQueue) listToFill.push_back(GetUnitObject(id));
  return listToFill;
}

void CB_WorldData_True::SetUnitQueue(const UnitList& units) {
  // The turn loop sets the queue at every step of time: a list that no view shares is refilled
  // where it stands; one a view still holds stays as that view saw it, and a new one is made.
  if (_unitQueue && _unitQueue.use_count() == 1) {
    _unitQueue->clear();
    for (const auto& unit : units)
      if (unit) _unitQueue->push_back(unit->m_id);
    return;
  }
  IdList ids;
  ids.reserve(units.size());
  for (const auto& unit : units)
    if (unit) ids.push_back(unit->m_id);
  SetUnitQueue(std::move(ids));
}

std::shared_ptr<CB_WorldData> CB_WorldData_True::Clone(ECloneMode mode) {
  return std::make_shared<CB_WorldData_ViewOnly>(
      shared_from_this(), mode);
}

std::shared_ptr<CB_WorldData> CB_WorldData_True::Clone(const IdList* unitIds, ECloneMode mode) {
  return std::make_shared<CB_WorldData_ViewOnly>(
      shared_from_this(), unitIds, mode);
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
  CB_FilterEpoch::Move();
  _units[unit->m_id] = unit;
  if (!name.empty()) _nameToUnits[name] = unit->m_id;
  status->m_units.push_back(unit->m_id);
  if (unitData && unitData->m_queueable) _unitQueue->push_back(unit->m_id);
  return unit;
}

void CB_WorldData_True::KillUnit(const UnitPtr& unitToKill) {
  if (!unitToKill) return;
  const std::vector<FieldBuffPtr> fieldBuffs = _fieldBuffs;
  for (const auto& record : fieldBuffs)
    if (auto buff = record ? record->m_buff() : nullptr) buff->BaseOnUnitDead(unitToKill);
  const std::vector<UnitPtr> snapshot = _unitOrder;
  for (const auto& unit : snapshot) unit->OnAfterAnyUnitDead(unitToKill);
  const int32_t id = unitToKill->m_id;
  std::erase(*_unitQueue, id);
  std::erase(GetTeamStatus(unitToKill->m_team)->m_units, id);
  if (CB_Manager* manager = CB_Manager::Instance()) manager->CheckEndGame(false);
}

CB_WorldData_True::FieldBuffPtr CB_WorldData_True::GetFieldBuff(const std::string& classname) const {
  for (const auto& record : _fieldBuffs)
    if (record && record->m_fieldBuffTypeName == classname) return record;
  return nullptr;
}

CB_WorldData_True::FieldBuffPtr CB_WorldData_True::AttachFieldBuff(const std::string& classname,
                                                                   const std::shared_ptr<CSON>& fieldParam) {
  auto record = std::make_shared<CB_FieldBuffData>();
  record->m_buffID = CGlobalID::Get();
  record->m_fieldBuffTypeName = classname;
  record->m_param = fieldParam ? fieldParam : std::make_shared<CSON>();
  _fieldBuffs.push_back(record);
  if (auto buff = record->m_buff()) buff->BaseOnAttach();
  return record;
}

CB_WorldData_True::State CB_WorldData_True::GetCurrentState() const {
  State state;
  state.TimeTick = _timeTick;
  state.UnitQueue = *_unitQueue;
  state.CurrentUnitId = m_currentUnitId;
  state.units.reserve(_unitOrder.size());
  for (const auto& unit : _unitOrder)
    if (unit) state.units.push_back(unit->GetCurrentState());
  for (const auto& [team, status] : m_teamStatus)
    if (status) state.m_teamStatus.push_back(status->GetCurrentState());
  for (const auto& record : _fieldBuffs)
    if (record) state.m_fieldBuffs.push_back(record->GetCurrentState());
  return state;
}

void CB_WorldData_True::ResumeState(const State& state) {
  _timeTick = state.TimeTick;
  SetUnitQueue(state.UnitQueue);
  m_currentUnitId = state.CurrentUnitId;
  for (const auto& saved : state.m_teamStatus) {
    auto status = std::make_shared<CB_TeamStatus>();
    status->ResumeState(saved);
    const EB_Team team = status->teamData ? status->teamData->m_teamName : EB_Team::NotSet;
    bool replaced = false;
    for (auto& [side, existing] : m_teamStatus) {
      if (side != team) continue;
      existing = status;
      replaced = true;
      break;
    }
    if (!replaced) m_teamStatus.emplace_back(team, status);
  }
  _fieldBuffs.resize(state.m_fieldBuffs.size());
  for (size_t i = 0; i < _fieldBuffs.size(); ++i) {
    if (!_fieldBuffs[i]) _fieldBuffs[i] = std::make_shared<CB_FieldBuffData>();
    _fieldBuffs[i]->ResumeState(state.m_fieldBuffs[i]);
  }
}

void CB_WorldData_True::PostResumeState(const State& state) {
  for (const auto& saved : state.units) {
    auto unit = std::make_shared<CB_UnitObject>();
    unit->m_id = saved.m_id;
    PostResumeUnit(unit);
    unit->ResumeState(saved);
    // The name comes back with the unit's state: only now can the unit be found by it.
    if (unit->m_name && !unit->m_name->empty()) _nameToUnits[*unit->m_name] = unit->m_id;
  }
}

void CB_WorldData_True::PostResumeUnit(const UnitPtr& unit) {
  if (!unit) return;
  if (!_units.count(unit->m_id)) _unitOrder.push_back(unit);
  else std::replace_if(_unitOrder.begin(), _unitOrder.end(), [&](const UnitPtr& u) { return u->m_id == unit->m_id; }, unit);
  CB_FilterEpoch::Move();
  _units[unit->m_id] = unit;
  if (unit->m_name && !unit->m_name->empty()) _nameToUnits[*unit->m_name] = unit->m_id;
}
