/*
 * Works out a unit's bonus for an event item from its levels. Load comes first: it fills the list
 * of level shares and the table of weights by item and unit; without that table the answer is the
 * fallback 50. GetUnitEventItemBonus finds the weight and scales it by the sum of shares from
 * GetUnitEventItemBonusPercent.
 */
#include "data/CItemBonusManager.h"

#include <cmath>

#include "core/cson/CSON.h"

void CItemBonusManager::Load(CSON& settings) {
  unitLevelBonus.clear();
  _UnitItemBonus = settings.ContainsKey("UnitItemBonus") ? settings.GetObject("UnitItemBonus") : std::make_shared<CSON>();
  auto list = settings.GetArray("EventItemUnitBonus");
  for (const auto& e : list->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    const CSON& entry = *e->RawObject();
    UnitLevelBonus b;
    b.Type = entry.GetEnum("Type", EUnitBonusType::None);
    b.Percent = entry.GetFloat("Percent", 1.0f);
    unitLevelBonus.push_back(b);
  }
}

float CItemBonusManager::GetUnitEventItemBonusPercent(const CB_Database_UnitData::IUnitLevel& level) const {
  float sum = 0.0f;
  for (const auto& b : unitLevelBonus) {
    float share = 0.0f;
    switch (b.Type) {
      case EUnitBonusType::None: share = 0.0f; break;
      case EUnitBonusType::Base: share = b.Percent; break;
      // Level 1 adds nothing and level 100 the full Percent: with Percent 20, level 50 gives 20 ×
      // 49 / 99, about 9.9.
      case EUnitBonusType::UnitLevel: share = b.Percent * static_cast<float>(level.UnitLevel() - 1) / 99.0f; break;
      // Full at level 5, and not capped beyond it: with Percent 20, level 3 gives 20 × 2 × 0.25 =
      // 10.
      case EUnitBonusType::SkillLevel: share = b.Percent * static_cast<float>(level.SkillLevel() - 1) * 0.25f; break;
      case EUnitBonusType::Passive1Level: share = b.Percent * static_cast<float>(level.Passive1Level() - 1) * 0.25f; break;
      case EUnitBonusType::Passive2Level: share = b.Percent * static_cast<float>(level.Passive2Level() - 1) * 0.25f; break;
      case EUnitBonusType::DefenseLevel: share = b.Percent * static_cast<float>(level.DefenseLevel() - 1) * 0.25f; break;
      // Break levels count from 0, so nothing is subtracted; 10 gives the full Percent.
      case EUnitBonusType::BreakLevel: share = b.Percent * static_cast<float>(level.BreakLevel()) / 10.0f; break;
    }
    sum += share;
  }
  return sum;
}

int32_t CItemBonusManager::GetUnitEventItemBonus(const std::string& eventItemId, const std::string& unitId,
                                                 const CB_Database_UnitData::IUnitLevel& level) const {
  if (!_UnitItemBonus || !_UnitItemBonus->ContainsKey(eventItemId)) return 50;
  auto perUnit = _UnitItemBonus->GetObject(eventItemId);
  if (!perUnit->ContainsKey(unitId)) return 50;
  float weight = perUnit->GetFloat(unitId, 1.0f);
  // Weight 150 and a sum of 45 give 67.5, rounded up to 68.
  return static_cast<int32_t>(std::ceil(weight * GetUnitEventItemBonusPercent(level) / 100.0f));
}
