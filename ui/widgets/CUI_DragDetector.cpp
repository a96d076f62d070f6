/*
 * Reports how far the pointer moved since the last step. A press sets the starting point, each
 * drag step measures from mousePos and moves it on, and the release takes one more step before
 * OnRelease. The first touch goes before the mouse, and a different finger only restarts the
 * tracking.
 */
#include "ui/widgets/CUI_DragDetector.h"

#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"

CLIENT_REGISTER_COMPONENT(CUI_DragDetector);

engine::Vector3 CUI_DragDetector::WorldPoint(engine::Vector2 screen) const {
  // Without a camera the screen is the world.
  if (engine::Camera* cam = cameraForPositioning.Get()) return cam->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  return {screen.x, screen.y, 0.0f};
}

void CUI_DragDetector::ResetTracking() {
  const auto& touches = engine::InputSystem::touchscreen().touches();
  if (!touches.empty()) {
    mousePos = mouseLastPos = WorldPoint(touches.front().position);
    trackingFingerID = touches.front().fingerId;
  } else {
    mousePos = mouseLastPos = WorldPoint(engine::InputSystem::mouse().position());
  }
}

void CUI_DragDetector::OnMouseDown() {
  downTime = engine::Time::time();
  exited = false;
  holdEnd = false;
  // The enable flag holds back only this reset; OnDown and the drag steps run regardless.
  if (enable) ResetTracking();
  if (OnDown) OnDown();
}

void CUI_DragDetector::OnMouseDrag() {
  const auto& touches = engine::InputSystem::touchscreen().touches();
  if (!touches.empty()) {
    const engine::Touch& first = touches.front();
    if (first.fingerId != trackingFingerID) {
      ResetTracking();
      return;
    }
    const engine::Vector3 p = WorldPoint(first.position);
    const engine::Vector2 d(p.x - mousePos.x, p.y - mousePos.y);
    if (d.magnitude() > dragCritical && OnDrag) OnDrag(d * dragCoefficient);
    // The point moves on even when nothing was reported, so slow steps do not add up: with a
    // threshold of 5, steps of 4 and 6 report only the 6.
    mouseLastPos = mousePos;
    mousePos = p;
    return;
  }
  const engine::Vector3 p = WorldPoint(engine::InputSystem::mouse().position());
  if (OnDrag) OnDrag(engine::Vector2(p.x - mousePos.x, p.y - mousePos.y) * dragCoefficient);
  mouseLastPos = mousePos;
  mousePos = p;
}

void CUI_DragDetector::OnMouseUp() {
  OnMouseDrag();
  lastTouchDistance = 0.0f;
  holdEnd = true;
  if (OnRelease) OnRelease();
}
