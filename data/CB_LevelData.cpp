/*
 * Collects a level's item drops into the caller's set: GetItemDrops walks the waves, then the
 * single pre-spawned wave, and UnitDrops hands each unit's "Drops" array to CUnitReader. Entries
 * that are not objects are skipped.
 */
#include "data/CB_LevelData.h"

#include "core/cson/CSON.h"
#include "data/CUnitReader.h"

namespace {
void UnitDrops(const CSON& wave, std::unordered_set<std::string>& ids, bool showHidden) {
  auto units = wave.GetArray("Units");  // held: a missing array is a temporary
  for (const auto& u : units->Elements())
    if (u && u->ElementType() == CSON::Element::EElementType::OBJECT && u->RawObject())
      CUnitReader::GetDrops(*u->RawObject()->GetArray("Drops"), ids, showHidden);
}
}  // namespace

void CB_LevelData::GetItemDrops(std::unordered_set<std::string>& ids, bool showHidden) {
  auto wave = m_param()->GetObject("Wave");
  auto waves = wave->GetArray("Wave");
  for (const auto& w : waves->Elements())
    if (w && w->ElementType() == CSON::Element::EElementType::OBJECT && w->RawObject()) UnitDrops(*w->RawObject(), ids, showHidden);
  // The temporary object lives until this call returns.
  UnitDrops(*wave->GetObject("PreSpawnWave"), ids, showHidden);
}
