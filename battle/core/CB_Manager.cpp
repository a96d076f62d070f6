#include "battle/core/CB_Manager.h"

#include "battle/units/CB_UnitObject.h"

CB_Manager::CB_Manager() = default;

CB_WorldData* CB_Manager::WorldData() const {
  if (_worldMode == EWorldMode::MOCK && _mockWorld) return _mockWorld.get();
  return _trueWorldData.get();
}

void CB_Manager::KillUnit(int32_t unitId) {
  if (auto unit = _trueWorldData->GetUnitObject(unitId)) _trueWorldData->KillUnit(unit);
}
