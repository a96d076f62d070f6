#pragma once
// Measures dragging on an object with a collider: each frame's pointer movement in world units,
// times a coefficient, reported to the owner. The engine calls the OnMouse… operations (for the
// mouse, and for the first touch).
#include <cstdint>
#include <functional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"
#include "engine/ui/MouseEvents.h"

class CUI_DragDetector : public engine::Cloneable<CUI_DragDetector, engine::MonoBehaviour>, public engine::IMouseHandler {
 public:
  // Assigned by the owner.
  std::function<void(engine::Vector2)> OnDrag;
  std::function<void()> OnDown;
  std::function<void()> OnRelease;

  engine::Ref<engine::Camera> cameraForPositioning;
  bool enable = true;
  bool exited = false;
  bool holdEnd = true;
  float downTime = 0.0f;
  engine::Vector3 mouseLastPos;
  engine::Vector3 mousePos;
  int32_t trackingFingerID = 0;
  float dragCoefficient = 1.0f;
  // World distance a touch must move in one frame to count.
  float dragCritical = 5.0f;
  float lastTouchDistance = 0.0f;
  float HoldTime = 0.2f;

  void OnMouseDown() override;
  // Every frame while held.
  void OnMouseDrag() override;
  void OnMouseUp() override;

  static constexpr auto Fields() {
    using C = CUI_DragDetector;
    return record::FieldList{CLIENT_FIELD(C, cameraForPositioning), CLIENT_FIELD(C, enable), CLIENT_FIELD(C, holdEnd), CLIENT_FIELD(C, dragCoefficient), CLIENT_FIELD(C, dragCritical), CLIENT_FIELD(C, HoldTime)};
  }

 private:
  engine::Vector3 WorldPoint(engine::Vector2 screen) const;
  void ResetTracking();
};
