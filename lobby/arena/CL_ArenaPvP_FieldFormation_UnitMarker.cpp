/*
 * Passes pointer events on one marker to the formation page's current instance, and does nothing
 * while there is none. Only the press carries InvId; drag and release send positions alone, so
 * they rely on the press before them.
 */
#include "lobby/arena/CL_ArenaPvP_FieldFormation_UnitMarker.h"

#include "engine/loop/Time.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormation.h"

void CL_ArenaPvP_FieldFormation_UnitMarker::OnPointerDown(engine::PointerEventData& e) {
  if (CL_ArenaPvP_FieldFormation* page = CL_ArenaPvP_FieldFormation::Instance()) page->PressUnit(InvId, e.position);
}

void CL_ArenaPvP_FieldFormation_UnitMarker::OnDrag(engine::PointerEventData& e) {
  if (CL_ArenaPvP_FieldFormation* page = CL_ArenaPvP_FieldFormation::Instance())
    page->DragUnit(e.position, e.pressPosition, CellPixels);
}

void CL_ArenaPvP_FieldFormation_UnitMarker::OnPointerUp(engine::PointerEventData& e) {
  if (CL_ArenaPvP_FieldFormation* page = CL_ArenaPvP_FieldFormation::Instance()) page->ReleaseUnit(e.position);
}
