#pragma once
// A unit's live state built from its unit record: what the skill panels read of a unit (its record
// with the stats and skills at its levels).
#include <memory>

#include "battle/core/CB_UnitData.h"

class CB_UnitObject {
 public:
  explicit CB_UnitObject(std::shared_ptr<CB_UnitData> unitData) : m_unitData(std::move(unitData)) {}
  const std::shared_ptr<CB_UnitData>& UnitData() const { return m_unitData; }

 private:
  std::shared_ptr<CB_UnitData> m_unitData;
};
