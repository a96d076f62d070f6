/*
 * Presets that overwrite parts of a team unit in place. The level presets and the weapon fill
 * first fetch the unit's row and change nothing when it is null. AllPrefect needs no row and
 * touches only the cards already there, so it belongs after AutoFillWeapon, which sets them back
 * to NORMAL.
 */
#include "player/CB_TeamUnitData.h"

#include "core/base/CLog.h"
#include "data/CDatabase.h"

namespace {

// The unit's row, or null with one line naming the record's field.
std::shared_ptr<CB_Database_UnitData> Row(const CB_TeamUnitData& unit) {
  auto row = CDatabase::Unit().GetData(unit.m_unitId);
  if (!row) CLog::Error("CB_TeamUnitData.m_unitId \"" + unit.m_unitId + "\" names no unit; the preset is not applied");
  return row;
}

void Preset(CB_TeamUnitData& unit, int32_t level, int32_t skills, int32_t extraStarBase) {
  auto row = Row(unit);
  if (!row) return;
  CUnitLevel& l = unit.m_UnitLevel;
  l.UnitLevel(level);
  l.SkillLevel(skills);
  l.Passive1Level(skills);
  l.Passive2Level(skills);
  // Outside rarity 3 to 5 the extra stars stay as they were; with base 5, a rarity of 6 would
  // otherwise give -1.
  if (row->m_rarity >= 3 && row->m_rarity <= 5) l.ExtraStarLevel(extraStarBase - row->m_rarity);
  unit.m_stamina = 1;
}

}  // namespace

void CB_TeamUnitData::Level50() { Preset(*this, 50, 3, 5); }
void CB_TeamUnitData::Level70() { Preset(*this, 70, 4, 6); }
void CB_TeamUnitData::MaxLevel() { Preset(*this, 100, 5, 7); }

void CB_TeamUnitData::AutoFillWeapon() {
  auto row = Row(*this);
  if (!row) return;
  static const std::pair<const char*, const char*> kWeapons[] = {
      {"Sword", "_Card_sw001v3"}, {"Bow", "_Card_bw001v3"}, {"Book", "_Card_bk001v2"}, {"Wand", "_Card_wd002v2"}};
  for (const auto& [className, actionId] : kWeapons)
    if (row->ContainClass(className)) m_card.assign(kNewCardCount, CB_TeamUnit_CardData{actionId, EWeaponQuality::NORMAL});
}

void CB_TeamUnitData::AllPrefect() {
  for (auto& card : m_card) card.Quality = EWeaponQuality::PREFECT;
}
