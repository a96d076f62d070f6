#include "battle/core/CB_Manager.h"

#include "battle/buffs/CB_Buff_EventSubscriber.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/base/Debug.h"

CB_Manager::CB_Manager() = default;

CB_WorldData* CB_Manager::WorldData() const {
  if (_worldMode == EWorldMode::MOCK && _mockWorld) return _mockWorld.get();
  return _trueWorldData.get();
}

void CB_Manager::KillUnit(int32_t unitId) {
  if (auto unit = _trueWorldData->GetUnitObject(unitId)) _trueWorldData->KillUnit(unit);
}

std::shared_ptr<CB_Buff_EventSubscriber> CB_Manager::SystemUnitEventSubscriber() {
  if (_SystemUnitEventSubscriber) return _SystemUnitEventSubscriber;
  auto systemUnit = _trueWorldData->GetUnitObject(SystemUnitId);
  if (!systemUnit) return nullptr;
  for (const auto& record : systemUnit->m_buff) {
    if (!record || record->m_buffClassName != "EventSubscriber") continue;
    _SystemUnitEventSubscriber = std::dynamic_pointer_cast<CB_Buff_EventSubscriber>(record->m_buff());
    break;
  }
  if (!_SystemUnitEventSubscriber) {
    // The stage targets hear the battle only through it: a system unit whose record lacks one
    // gets one, so that the targets still count.
    engine::Debug::LogWarning("The system unit carries no event subscriber; one is attached");
    if (auto record = systemUnit->AttachBuff(systemUnit, "EventSubscriber", nullptr))
      _SystemUnitEventSubscriber = std::dynamic_pointer_cast<CB_Buff_EventSubscriber>(record->m_buff());
  }
  return _SystemUnitEventSubscriber;
}

void CB_Manager::GetCustomParam(const std::string&, CSON::Element&) {
  // The field buffs answer here; the true world holds none yet, so the element keeps its value.
}

bool CB_Manager::IsGameClear() const {
  if (!StageTarget) return true;
  for (const auto& target : StageTarget->ClearTargets)
    if (target && !target->Finished()) return false;
  return true;
}
