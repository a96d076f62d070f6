#pragma once
// Moves and zooms a content rectangle: one finger or the mouse drags it, two fingers or the mouse
// wheel zoom it about the fingers' centre or the mouse, the content glides on for a moment after
// release, soft bounds pull position and scale back every frame and hard bounds stop the glide.
// Reports down, drag and tap (a short press without movement). The engine calls the OnMouse…
// operations for the collider (for the mouse and the first touch); another component that
// receives them may forward a press and a release.
#include <cstdint>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/ui/MouseEvents.h"
#include "engine/ui/EventInterfaces.h"

class CUI_DraggableScalableArea : public engine::MonoBehaviour,
                                  public engine::IMouseHandler,
                                  public engine::IPointerEnterHandler,
                                  public engine::IPointerExitHandler {
 public:
  using OnButtonEvent = engine::Event<CUI_DraggableScalableArea*>;
  using OnButtonHoldEvent = engine::Event<CUI_DraggableScalableArea*>;

  OnButtonEvent OnDown;
  // A tap ended.
  OnButtonEvent OnUp;
  OnButtonEvent OnDrag;
  OnButtonHoldEvent OnHold;  // nothing raises it
  engine::Ref<engine::RectTransform> Wrap;
  engine::Ref<engine::Camera> cameraForPositioning;
  bool restorePivotAtThisFrame = true;
  engine::Vector2 wrapDefaultPivot;
  bool useAbsBoundary = false;
  float xAbsMin = -3400.0f, xAbsMax = 3400.0f;
  float yAbsMin = -3300.0f, yAbsMax = 3300.0f;
  float clampPosSpeed = 5.0f;
  float clampScaleSpeed = 5.0f;
  float xMin = -1370.0f, xMax = 1370.0f;
  float yMin = -1370.0f, yMax = 1370.0f;
  bool enable = true;
  bool exited = false;
  bool holdEnd = true;
  float downTime = 0.0f;
  engine::Vector3 mouseLastPos;
  engine::Vector3 mousePos;
  int32_t trackingFingerID = 0;
  float dragCoefficient = 1.0f;
  float dragCritical = 5.0f;
  // Scale change per pixel of pinch or per wheel unit.
  float scaleCoefficient = 0.003f;
  // Pixel change of the finger distance needed to zoom.
  float scaleCritical = 10.0f;
  float minScale = 1.0f, maxScale = 2.0f;
  float minScaleInPractice = 0.8f, maxScaleInPractice = 2.2f;
  float scrollingScaleFactor = 10.0f;
  float lastTouchDistance = 0.0f;
  int32_t step = 10;
  int32_t slowStep = 15;
  float dragAfterEffectCoefficient = 1.0f;
  float deceleration = 0.9f;
  engine::Coroutine dragAfterEffect;
  // Longest press that can still be a tap.
  float HoldTime = 0.2f;
  bool _isMouseInside = false;
  bool _isPointerInside = false;

  void CleanUpEvt() { OnUp.Clear(); }
  void setEnable(bool value) { enable = value; }

  void OnMouseDown() override;
  // Every frame while held: the drag step.
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void OnMouseEnter() override { _isMouseInside = true; }
  void OnMouseExit() override { _isMouseInside = false; }
  void OnPointerEnter(engine::PointerEventData&) override { _isPointerInside = true; }
  void OnPointerExit(engine::PointerEventData&) override { _isPointerInside = false; }

  // What a template sets: the content, the camera and the bounds and feel of the drag and zoom.
  static constexpr auto Fields() {
    using A = CUI_DraggableScalableArea;
    return record::FieldList{CLIENT_FIELD(A, Wrap),           CLIENT_FIELD(A, cameraForPositioning),
                             CLIENT_FIELD(A, useAbsBoundary), CLIENT_FIELD(A, xAbsMin),
                             CLIENT_FIELD(A, xAbsMax),        CLIENT_FIELD(A, yAbsMin),
                             CLIENT_FIELD(A, yAbsMax),        CLIENT_FIELD(A, clampPosSpeed),
                             CLIENT_FIELD(A, clampScaleSpeed), CLIENT_FIELD(A, xMin),
                             CLIENT_FIELD(A, xMax),           CLIENT_FIELD(A, yMin),
                             CLIENT_FIELD(A, yMax),           CLIENT_FIELD(A, enable),
                             CLIENT_FIELD(A, dragCoefficient), CLIENT_FIELD(A, dragCritical),
                             CLIENT_FIELD(A, scaleCoefficient), CLIENT_FIELD(A, scaleCritical),
                             CLIENT_FIELD(A, minScale),       CLIENT_FIELD(A, maxScale),
                             CLIENT_FIELD(A, minScaleInPractice), CLIENT_FIELD(A, maxScaleInPractice),
                             CLIENT_FIELD(A, scrollingScaleFactor), CLIENT_FIELD(A, step),
                             CLIENT_FIELD(A, slowStep),       CLIENT_FIELD(A, dragAfterEffectCoefficient),
                             CLIENT_FIELD(A, deceleration),   CLIENT_FIELD(A, HoldTime)};
  }

  // The hard bounds, with useAbsBoundary only.
  bool IsBeyondAbsBoundary() const;
  bool IsGliding() const { return dragAfterEffect && !dragAfterEffect.IsDone(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  engine::Vector3 WorldPoint(engine::Vector2 screen) const;
  void ResetTracking();
  // Moves the pivot under the screen point, keeping the content in place.
  void ZoomAbout(engine::Vector2 screenPoint);
  void MovePivot(engine::Vector2 newPivot);
  void ScaleTo(float s);
  void Move(engine::Vector2 by);
  engine::IEnumerator Glide(engine::Vector3 delta);
};
