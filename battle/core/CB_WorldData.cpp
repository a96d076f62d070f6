#include "battle/core/CB_WorldData.h"

#include <array>
#include <typeinfo>

#include "battle/core/CB_FilterEpoch.h"
#include "battle/core/CB_WorldData_True.h"
#include "core/base/CObjectPool.h"
#include "battle/core/CB_TeamStatus.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/base/Debug.h"

CB_WorldData::UnitPtr CB_WorldData::GetTeamUnit(EB_Team team, int32_t teamIndex) {
  auto status = GetTeamStatus(team);
  if (!status) return nullptr;
  for (int32_t id : status->m_units) {
    auto unit = GetUnitObject(id);
    if (unit && unit->m_teamIndex == teamIndex) return unit;
  }
  return nullptr;
}

EUnitCloneMode CB_WorldData::UnitCloneMode(ECloneMode mode) {
  switch (mode) {
    case ECloneMode::MOCK:
      return EUnitCloneMode::MOCK;
    case ECloneMode::ANIMATION:
      return EUnitCloneMode::ANIMATION;
    default:
      return EUnitCloneMode::NORMAL;
  }
}

bool CB_WorldData::Passes(EFilter filter, const UnitPtr& unit) {
  if (!unit) return false;
  const bool isUnit = unit->unitData && unit->unitData->m_isUnit;
  switch (filter) {
    case EFilter::Targetable: {
      if (!isUnit) return false;
      // Without buffs the answer is the record's own boolean (the cache is cleared whenever a
      // buff comes or goes), so it is read where it is kept; only a buff can make it another
      // type, which the copy below is there to report.
      if (unit->m_buff.empty()) return unit->GetStatusBool("Targetable") && unit->IsAlive();
      auto targetable = unit->GetStatus("Targetable");
      if (targetable && targetable->ElementType() != CSON::Element::EElementType::BOOLEAN)
        engine::Debug::Log("Targetable is not a boolean on unit " + std::to_string(unit->m_id));
      if (!(targetable && targetable->Boolean())) return false;
      return unit->IsAlive();
    }
    case EFilter::UnitBlock:
      if (!isUnit) return false;
      if (!unit->GetStatusBool("Block") && !unit->GetStatusBool("Hole")) return false;
      return unit->IsAlive();
    case EFilter::ProjectileBlock:
      return isUnit && unit->GetStatusBool("Block") && unit->IsAlive();
    case EFilter::SpawnBlock:
      return unit->GetStatusBool("SpawnBlock") && isUnit && unit->IsAlive();
    case EFilter::Tickable:
      return unit->unitData && unit->unitData->m_tickable && unit->IsAlive();
    case EFilter::Healthy:
      return isUnit && unit->IsAlive();
  }
  return false;
}

ICB_CollisionWorld::Unit CB_WorldData::CollisionUnit(const CB_UnitObject& unit) {
  Unit out;
  out.id = unit.m_id;
  out.m_position = unit.m_position;
  out.m_rotation = unit.m_rotation;
  out.m_radius = unit.m_radius;
  out.team = unit.m_team;
  if (unit.unitData) {
    out.m_targetable = unit.unitData->m_targetable;
    out.m_block = unit.unitData->m_block;
  }
  return out;
}

const ICB_CollisionWorld::Unit* CB_WorldData::FindUnit(int32_t id) const {
  auto unit = GetUnitObject(id);
  if (!unit) return nullptr;
  foundUnit_ = CollisionUnit(*unit);
  return &foundUnit_;
}

namespace {
// The units of the last answer of each blocking filter of a true world, with the count it was
// taken under: the collision queries of the enemy's search ask them at every spot it tries. Which
// units pass changes only with the count (a kept status answer dropped or replaced, a record
// replaced, a unit entered, a world made); where they stand is read afresh at every asking. A true
// world holds its units for as long as it lives, and a unit that goes drops its kept answers,
// which moves the count.
struct KeptBlockers {
  const CB_WorldData* world = nullptr;
  uint64_t epoch = 0;
  std::vector<const CB_UnitObject*> units;
};
enum EBlocker : size_t { kUnitBlock, kSpawnBlock, kProjectileBlock, kBlockerCount };
thread_local std::array<KeptBlockers, kBlockerCount> keptBlockers;

void ToCollisionUnits(const CB_WorldData& world, EBlocker which, std::vector<ICB_CollisionWorld::Unit>& out,
                      CB_WorldData::UnitList& (CB_WorldData::*filter)(CB_WorldData::UnitList&) const,
                      ICB_CollisionWorld::Unit (*convert)(const CB_UnitObject&)) {
  out.clear();
  // Only a true world's units and filters follow the count; a snapshot's answer is taken afresh.
  const bool keepable = typeid(world) == typeid(CB_WorldData_True);
  KeptBlockers& kept = keptBlockers[which];
  const uint64_t epoch = CB_FilterEpoch::Now();
  if (keepable && kept.world == &world && kept.epoch == epoch) {
    out.reserve(kept.units.size());
    for (const CB_UnitObject* unit : kept.units) out.push_back(convert(*unit));
    return;
  }
  auto units = CStaticListPool<CB_WorldData::UnitPtr>::Get();
  (world.*filter)(*units);
  out.reserve(units->size());
  for (const auto& unit : *units)
    if (unit) out.push_back(convert(*unit));
  // An asking that changed any answer meanwhile leaves nothing to keep.
  if (keepable && CB_FilterEpoch::Now() == epoch) {
    kept.world = &world;
    kept.epoch = epoch;
    kept.units.clear();
    for (const auto& unit : *units)
      if (unit) kept.units.push_back(unit.get());
  }
  CStaticListPool<CB_WorldData::UnitPtr>::Release(units);
}
}  // namespace

void CB_WorldData::GetHealthyUnitBlockUnits(std::vector<Unit>& out) const {
  ToCollisionUnits(*this, kUnitBlock, out, &CB_WorldData::GetHealthyUnitBlockUnits, &CollisionUnit);
}

void CB_WorldData::GetHealthySpawnBlockUnits(std::vector<Unit>& out) const {
  ToCollisionUnits(*this, kSpawnBlock, out, &CB_WorldData::GetHealthySpawnBlockUnits, &CollisionUnit);
}

void CB_WorldData::GetHealthyProjectileBlockUnits(std::vector<Unit>& out) const {
  ToCollisionUnits(*this, kProjectileBlock, out, &CB_WorldData::GetHealthyProjectileBlockUnits, &CollisionUnit);
}
