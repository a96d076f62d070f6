/*
 * Turns a slot number into a position and a facing. In Markers mode both come straight from the
 * bound marker; in the other modes the slot's offset is placed in a box and, if the circle does
 * not fit there, moved to the nearest collected point where it does. Once SetAreaData has run,
 * GetLocation uses the held box and no longer asks the field marker.
 */
#include "battle/field/CB_FormationSet.h"

#include <algorithm>

#include "core/base/CObjectPool.h"

void CB_FormationSet::SetAreaData(std::shared_ptr<CBS_FieldAreaData_OBB> area) {
  _areaData = std::move(area);
  FormationSetMode = EFormationSetMode::InternalData;
}

std::shared_ptr<CBS_FieldAreaData_OBB> CB_FormationSet::GetAreaData() const {
  // A held box wins whatever the mode is, while GetLocation goes by the mode alone.
  if (_areaData) return _areaData;
  if (FormationSetMode == EFormationSetMode::FieldData)
    if (CBS_FieldMarker* marker = _fieldMarker.Get())
      return std::dynamic_pointer_cast<CBS_FieldAreaData_OBB>(marker->GetAreaById(FieldDataId));
  return nullptr;
}

std::optional<std::pair<CGridVector, CRotation>> CB_FormationSet::GetLocation(int32_t index,
                                                                              std::optional<CGridVector> customLoc,
                                                                              std::optional<CGridUnit> radius) const {
  if (FormationSetMode == EFormationSetMode::Markers) {
    if (index < 0 || static_cast<size_t>(index) >= UnitMarkers.size()) return std::nullopt;
    const CBS_Marker* m = UnitMarkers[static_cast<size_t>(index)].Get();
    if (!m) return std::nullopt;
    return std::pair{m->GridPosition(), m->GridRotation()};
  }
  std::shared_ptr<CBS_FieldAreaData_OBB> area;
  if (FormationSetMode == EFormationSetMode::FieldData) {
    if (CBS_FieldMarker* marker = _fieldMarker.Get())
      area = std::dynamic_pointer_cast<CBS_FieldAreaData_OBB>(marker->GetAreaById(FieldDataId));
  } else if (FormationSetMode == EFormationSetMode::InternalData) {
    area = _areaData;
  }
  if (!area) return std::nullopt;

  CGridVector offset = index >= 0 && index < 4 ? DEFAULT_POS[static_cast<size_t>(index)] : DEFAULT_POS[0];
  // Added before the box's rotation, so it turns too: (2, 0) + (1, 1) = (3, 1), which a 90 degree
  // box at (3, 4) puts at (2, 7).
  if (customLoc) offset = offset + *customLoc;
  CGridVector candidate = area->GetAreaSpacePosition(offset);
  const CGridUnit r = radius.value_or(CGridUnit::zero());
  if (!area->Inscribe(candidate, r)) {
    // Half a box's diagonal is at most about 0.71 of its longer side, so this reach from the
    // centre covers the corners at any rotation.
    const float reach = std::max(area->Size.x, area->Size.y);
    auto points = CStaticListPool<CGridVector>::Get();
    CBS_FieldMarker::GetAllPointsWithNotPossible(area->GridPosition(), CGridUnit(reach), points);
    auto sq = [&](CGridVector p) {
      const float dx = p.x.unit - candidate.x.unit, dy = p.y.unit - candidate.y.unit;
      return dx * dx + dy * dy;
    };
    // Squared distances order the points as real ones would. Equally near points keep their
    // collected order, so the choice is repeatable.
    std::stable_sort(points->begin(), points->end(), [&](CGridVector a, CGridVector b) { return sq(a) < sq(b); });
    // If no point fits, the candidate stays where the offset put it. Leaving by break lets the
    // list go back to its pool.
    for (const CGridVector& p : *points)
      if (area->Inscribe(p, r)) {
        candidate = p;
        break;
      }
    CStaticListPool<CGridVector>::Release(points);
  }
  return std::pair{candidate, area->GridRotation()};
}
