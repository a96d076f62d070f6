/*
 * Turns pointer events into callbacks, reporting drags and releases only after a press accepted
 * while enable was true.
 */
#include "lobby/lottery/CL_LotteryListDragArea.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"

CLIENT_REGISTER_COMPONENT(CL_LotteryListDragArea);

float CL_LotteryListDragArea::ScaleFactor() const {
  engine::Canvas* canvas = gameObject() ? gameObject()->GetComponentInParent<engine::Canvas>() : nullptr;
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // A zero or negative scale falls back to 1 because OnDrag divides by it; at scale 2 a delta of
  // 10 is reported as 5.
  return scale > 0.0f ? scale : 1.0f;
}

void CL_LotteryListDragArea::OnPointerDown(engine::PointerEventData&) {
  if (!enable) return;
  down_ = true;
  if (Down) Down();
}

void CL_LotteryListDragArea::OnDrag(engine::PointerEventData& e) {
  if (!enable || !down_) return;
  if (Dragged) Dragged(e.delta / ScaleFactor());
}

void CL_LotteryListDragArea::OnPointerUp(engine::PointerEventData&) {
  if (!down_) return;
  down_ = false;
  if (enable && Released) Released();
}
