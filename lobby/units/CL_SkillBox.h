#pragma once
// The skill panel of a unit: active skill, passives, properties, break and defense skills. It keeps
// the unit it was filled with.
#include <memory>

#include "battle/core/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/object/MonoBehaviour.h"

class CL_SkillBox : public engine::MonoBehaviour {
 public:
  // Fills the panel from the unit record and its live state.
  void SetUnit(std::shared_ptr<CB_UnitData> unitData, std::shared_ptr<CB_UnitObject> unitObject) {
    unitData_ = std::move(unitData);
    unitObject_ = std::move(unitObject);
  }
  const std::shared_ptr<CB_UnitData>& UnitData() const { return unitData_; }
  const std::shared_ptr<CB_UnitObject>& UnitObject() const { return unitObject_; }

 private:
  std::shared_ptr<CB_UnitData> unitData_;
  std::shared_ptr<CB_UnitObject> unitObject_;
};
