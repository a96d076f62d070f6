/*
 * Answers for a turn's clock and world, either live or frozen. The live turn looks both up through
 * the battle manager at every call, while a snapshot fixes them when it is built. Cloning either
 * kind yields a snapshot.
 */
#include "battle/core/CB_TurnData.h"

#include "battle/core/CB_Manager.h"

CB_WorldData::UnitPtr CB_TurnData::m_currentUnit() const {
  CB_WorldData* world = m_worldData();
  return world ? world->m_currentUnit() : nullptr;
}

// Reads 0 while there is no manager or no world.
int32_t CB_TurnData_True::m_TimeTick() const {
  CB_WorldData* world = m_worldData();
  return world ? world->TimeTick() : 0;
}

CB_WorldData* CB_TurnData_True::m_worldData() const {
  CB_Manager* manager = CB_Manager::Instance();
  return manager ? manager->WorldData() : nullptr;
}

std::shared_ptr<CB_TurnData> CB_TurnData_True::Clone(ECloneMode mode) const {
  return std::make_shared<CB_TurnData_ViewOnly>(*this, nullptr, mode);
}

std::shared_ptr<CB_TurnData> CB_TurnData_True::Clone(const IdList* unitIds, ECloneMode mode) const {
  return std::make_shared<CB_TurnData_ViewOnly>(*this, unitIds, mode);
}

// Reads the source through its virtual getters, so a live turn and another snapshot are copied
// alike. A null id list clones the whole world.
CB_TurnData_ViewOnly::CB_TurnData_ViewOnly(const CB_TurnData& source, const IdList* unitIds, ECloneMode mode)
    : _timeTick(source.m_TimeTick()), _turnNumber(source.m_turnNumber()) {
  // Without a source world the snapshot still keeps its tick and number, and its current unit is
  // null.
  if (CB_WorldData* world = source.m_worldData())
    _worldData = unitIds ? world->Clone(unitIds, mode) : world->Clone(mode);
}

std::shared_ptr<CB_TurnData> CB_TurnData_ViewOnly::Clone(ECloneMode mode) const {
  return std::make_shared<CB_TurnData_ViewOnly>(*this, nullptr, mode);
}

std::shared_ptr<CB_TurnData> CB_TurnData_ViewOnly::Clone(const IdList* unitIds, ECloneMode mode) const {
  return std::make_shared<CB_TurnData_ViewOnly>(*this, unitIds, mode);
}
