#pragma once
// The area over the recruit carousel that turns a finger's or the mouse's drag into movement of
// the strip: it reports the press, each movement in the canvas's own units and the release.
#include <functional>

#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

class CL_LotteryListDragArea : public engine::Behaviour,
                               public engine::IPointerDownHandler,
                               public engine::IDragHandler,
                               public engine::IPointerUpHandler {
 public:
  std::function<void()> Down;
  std::function<void(engine::Vector2)> Dragged;
  std::function<void()> Released;
  bool enable = true;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 private:
  float ScaleFactor() const;
  bool down_ = false;
};
