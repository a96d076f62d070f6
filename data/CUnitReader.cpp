/*
 * Fills HUD settings from the "UI" object of some parameters and collects item ids from nested
 * drop lists. The row and unit overloads fetch their parameters and pass them to the CSON one.
 * Both GetDrops forms hand their entries to Entry, which calls back into the array form for nested
 * lists, so one set gathers the ids of the whole tree.
 */
#include "data/CUnitReader.h"

#include "data/CB_UnitData.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_UnitData.h"

void CUnitReader::CUnitUISetting::Reset() {
  ShowHpNumber = ShowHpBar = ShowFront = ShowLevelWarning = FaceTarget = true;
  HudRadius = -1.0f;
  Transparent = false;
}

void CUnitReader::ReadUnitUISetting(CSON& param, CUnitUISetting& setting) { CSON::ToObject(*param.GetObject("UI"), setting); }
void CUnitReader::ReadUnitUISetting(CB_Database_UnitData& row, CUnitUISetting& setting) {
  ReadUnitUISetting(*row.m_param(), setting);
}
void CUnitReader::ReadUnitUISetting(CB_UnitData& unit, CUnitUISetting& setting) {
  // The empty object stays on the unit, so the dereference below has a target.
  if (!unit.m_param) unit.m_param = std::make_shared<CSON>();
  ReadUnitUISetting(*unit.m_param, setting);
}

namespace {
using EType = CSON::Element::EElementType;

void Entry(const CSON& entry, std::unordered_set<std::string>& ids, bool showHidden, bool fromArray) {
  if (!showHidden && entry.GetBoolean("Hidden", false)) return;
  // The first key found decides: an entry with "Item" never has its nested lists read.
  if (entry.ContainsKey("Item")) {
    auto item = entry.GetString("Item");
    // An "Item" without a readable string is skipped in an array, but adds an empty id when it
    // comes from a ParamList.
    if (item || !fromArray) ids.insert(item.value_or(std::string()));
  } else if (entry.ContainsKey("AllItem")) {
    CUnitReader::GetDrops(*entry.GetArray("AllItem"), ids, showHidden);
  } else if (entry.ContainsKey("OneItem")) {
    CUnitReader::GetDrops(*entry.GetArray("OneItem"), ids, showHidden);
  }
}
}  // namespace

void CUnitReader::GetDrops(const CSON& dropArray, std::unordered_set<std::string>& itemIds, bool showHidden) {
  for (const auto& e : dropArray.Elements())
    if (e && e->ElementType() == EType::OBJECT && e->RawObject()) Entry(*e->RawObject(), itemIds, showHidden, true);
}

void CUnitReader::GetDrops(const ParamList& entries, std::unordered_set<std::string>& itemIds,
                           bool showHidden) {
  for (const auto& e : entries)
    if (e) Entry(*e, itemIds, showHidden, false);
}
