#pragma once
// A placed defence unit's marker on the defence field: pressing, dragging and releasing it drives
// the placement control, which snaps the unit to the field's free points.
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

class CL_ArenaPvP_FieldFormation_UnitMarker : public engine::Behaviour,
                                              public engine::IPointerDownHandler,
                                              public engine::IDragHandler,
                                              public engine::IPointerUpHandler {
 public:
  std::string InvId;
  // Screen pixels a grid unit spans on the field's view.
  float CellPixels = 40.0f;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
};
