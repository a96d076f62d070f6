/*
 * Turns presses, touches and the wheel into changes of Wrap's position, scale and pivot. The mouse
 * callbacks drag and pinch the content, and the release hands the last movement to the Glide
 * coroutine. LateUpdate handles the wheel, puts the default pivot back and eases the content into
 * the soft bounds. A press holds all easing back through holdEnd, and a running glide holds back
 * the easing of the position.
 */
#include "ui/widgets/CUI_DraggableScalableArea.h"

#include <cmath>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "core/device/CInputManager.h"
#include "core/base/CLog.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"

CLIENT_REGISTER_COMPONENT(CUI_DraggableScalableArea);

namespace {

// Below the minimum gives the minimum, else above the maximum the maximum (also when the two
// cross, as the pull-back rules expect).
float Clamp(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

const std::vector<engine::Touch>& Touches() { return engine::InputSystem::touchscreen().touches(); }

}  // namespace

engine::Vector3 CUI_DraggableScalableArea::WorldPoint(engine::Vector2 screen) const {
  if (engine::Camera* cam = cameraForPositioning.Get()) return cam->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  return {screen.x, screen.y, 0.0f};
}

void CUI_DraggableScalableArea::Awake() {
  if (Wrap) wrapDefaultPivot = Wrap->pivot();
}

void CUI_DraggableScalableArea::Start() {
  if (CInputManager* input = CGlobalManager::InputManager()) input->RegisterActionMap("LobbyUI");
}

void CUI_DraggableScalableArea::OnEnable() {
  exited = true;
  holdEnd = true;
}

void CUI_DraggableScalableArea::OnDisable() {
  exited = true;
  holdEnd = true;
}

void CUI_DraggableScalableArea::ResetTracking() {
  const auto& touches = Touches();
  if (!touches.empty()) {
    mousePos = mouseLastPos = WorldPoint(touches.front().position);
    trackingFingerID = touches.front().fingerId;
  } else {
    mousePos = mouseLastPos = WorldPoint(engine::InputSystem::mouse().position());
  }
}

void CUI_DraggableScalableArea::Move(engine::Vector2 by) {
  if (engine::RectTransform* w = Wrap.Get()) w->anchoredPosition(w->anchoredPosition() + by);
}

void CUI_DraggableScalableArea::ScaleTo(float s) {
  if (engine::RectTransform* w = Wrap.Get()) w->localScale({s, s, 1.0f});
}

void CUI_DraggableScalableArea::OnMouseDown() {
  downTime = engine::Time::time();
  exited = false;
  holdEnd = false;
  // The press time and holdEnd are set before this check, so a press on a disabled area still
  // suspends the easing; only the tracking reset and OnDown are left out.
  if (!enable) return;
  ResetTracking();
  OnDown.Invoke(this);
}

void CUI_DraggableScalableArea::OnMouseDrag() {
  const auto& touches = Touches();
  if (touches.empty()) {
    const engine::Vector3 p = WorldPoint(engine::InputSystem::mouse().position());
    Move(engine::Vector2(p.x - mousePos.x, p.y - mousePos.y) * dragCoefficient);
    mouseLastPos = mousePos;
    mousePos = p;
  } else if (touches.front().fingerId != trackingFingerID) {
    ResetTracking();
  } else {
    const engine::Vector3 p = WorldPoint(touches.front().position);
    const engine::Vector2 d(p.x - mousePos.x, p.y - mousePos.y);
    if (d.magnitude() > dragCritical) Move(d * dragCoefficient);
    mouseLastPos = mousePos;
    mousePos = p;
  }
  if (touches.size() == 2) {
    const engine::Vector2 a = touches[0].position, b = touches[1].position;
    const float dist = (a - b).magnitude();
    // Zero means that no distance is known yet, so the first step with two fingers only measures.
    if (lastTouchDistance != 0.0f) {
      ZoomAbout((a + b) * 0.5f);
      // Finger distances of 200 and then 300 give 100 × 0.003 = 0.3, so scale 1 becomes 1.3, while
      // 2 is cut to 2.2. Smaller changes are dropped and do not add up, since the distance is
      // stored either way.
      if (std::fabs(dist - lastTouchDistance) > scaleCritical && Wrap) {
        ScaleTo(Clamp(Wrap->localScale().x + (dist - lastTouchDistance) * scaleCoefficient, minScaleInPractice,
                      maxScaleInPractice));
      }
    }
    lastTouchDistance = dist;
  }
  OnDrag.Invoke(this);
}

void CUI_DraggableScalableArea::OnMouseUp() {
  // This step has to come first: it leaves the final frame's movement as mousePos - mouseLastPos,
  // for the tap check and the glide.
  OnMouseDrag();
  if (enable) {
    const engine::Vector3 moved = mousePos - mouseLastPos;
    const bool still = engine::Vector3::Dot(moved, moved) < 1e-10f;
    // A nonzero finger distance marks a pinch, which is no tap, so it is cleared only after this
    // check.
    if (engine::Time::time() - downTime < HoldTime && still && lastTouchDistance == 0.0f) OnUp.Invoke(this);
    if (dragAfterEffect) StopCoroutine(dragAfterEffect);
    dragAfterEffect = StartCoroutine(Glide(moved));
  }
  lastTouchDistance = 0.0f;
  holdEnd = true;
}

engine::IEnumerator CUI_DraggableScalableArea::Glide(engine::Vector3 delta) {
  const engine::Vector2 d(delta.x, delta.y);
  float k = dragAfterEffectCoefficient;
  bool stopped = false;
  for (int32_t i = 0; i < step && !stopped; ++i) {
    if (IsBeyondAbsBoundary()) {
      stopped = true;
      break;
    }
    Move(d * k);
    co_yield engine::WaitForEndOfFrame();
  }
  for (int32_t i = 0; i < slowStep && !stopped; ++i) {
    if (IsBeyondAbsBoundary()) break;
    k *= deceleration;
    Move(d * k);
    co_yield engine::WaitForEndOfFrame();
  }
  dragAfterEffect = engine::Coroutine();
}

bool CUI_DraggableScalableArea::IsBeyondAbsBoundary() const {
  engine::RectTransform* w = Wrap.Get();
  if (!useAbsBoundary || !w) return false;
  // The distance of the screen's corner from the world origin serves as the view's half size. With
  // a half width of 640, scale 1 and limits of ±3400, x may run from -2760 to 2760, both included.
  const engine::Vector3 o = WorldPoint({0.0f, 0.0f});
  const float ox = std::fabs(o.x), oy = std::fabs(o.y);
  const engine::Vector2 p = w->anchoredPosition();
  const engine::Vector3 s = w->localScale();
  return p.x < ox + xAbsMin * s.x || p.x > xAbsMax * s.x - ox || p.y < oy + yAbsMin * s.y || p.y > yAbsMax * s.y - oy;
}

void CUI_DraggableScalableArea::MovePivot(engine::Vector2 newPivot) {
  engine::RectTransform* w = Wrap.Get();
  if (!w) return;
  const engine::Vector2 size = w->rect().size();
  const engine::Vector3 s = w->localScale();
  const engine::Vector2 old = w->pivot();
  // A new pivot alone would shift the content, so the anchored position moves along: width 1000 at
  // scale 2 and pivot x from 0.5 to 0.75 add 500.
  const engine::Vector2 shift(s.x * size.x * (old.x - newPivot.x), s.y * size.y * (old.y - newPivot.y));
  w->pivot(newPivot);
  w->anchoredPosition(w->anchoredPosition() - shift);
}

void CUI_DraggableScalableArea::ZoomAbout(engine::Vector2 screenPoint) {
  restorePivotAtThisFrame = false;
  engine::RectTransform* w = Wrap.Get();
  if (!w) return;
  const engine::Vector3 q = WorldPoint(screenPoint);
  const engine::Vector2 size = w->rect().size();
  const engine::Vector3 s = w->localScale();
  // An empty or flattened rectangle has no point to zoom about.
  if (size.x == 0.0f || size.y == 0.0f || s.x == 0.0f || s.y == 0.0f) return;
  const engine::Vector2 pivot = w->pivot(), anchored = w->anchoredPosition();
  // The fraction lying at anchored position 0, to which the target's own fraction is added. Width
  // 1000, scale 2, pivot 0.5, position 100 and target 250 give 0.45 + 0.125 = 0.575, and MovePivot
  // brings the position to 250.
  const engine::Vector2 z(pivot.x - anchored.x / s.x / size.x, pivot.y - anchored.y / s.y / size.y);
  MovePivot({q.x / s.x / size.x + z.x, q.y / s.y / size.y + z.y});
}

void CUI_DraggableScalableArea::LateUpdate() {
  engine::RectTransform* w = Wrap.Get();
  if (!w) return;
  CInputManager* input = CGlobalManager::InputManager();
  if ((_isMouseInside || _isPointerInside) && input && input->IsActionInProgress("MouseScroll")) {
    ZoomAbout(engine::InputSystem::mouse().position());
    const float v = input->ReadActionValue<float>("MouseScroll");
    // Only the wheel's direction counts: a frame of scrolling changes the scale by 10 × 0.003 =
    // 0.03.
    const float u = v < 0.0f ? -scrollingScaleFactor : (v > 0.0f ? scrollingScaleFactor : 0.0f);
    ScaleTo(Clamp(w->localScale().x + u * scaleCoefficient, minScaleInPractice, maxScaleInPractice));
  }
  if (Touches().size() <= 1) lastTouchDistance = 0.0f;
  // After a zoom the pivot stays for this frame and goes back in the next one without another
  // zoom.
  if (restorePivotAtThisFrame)
    MovePivot(wrapDefaultPivot);
  else
    restorePivotAtThisFrame = true;
  const float dt = engine::Time::deltaTime();
  if (holdEnd && !IsGliding()) {
    if (!cameraForPositioning) {
      CLog::Warn("cameraForPositioning is null!");
    } else {
      const engine::Vector3 o = WorldPoint({0.0f, 0.0f});
      const float ox = std::fabs(o.x), oy = std::fabs(o.y);
      const engine::Vector3 s = w->localScale();
      const engine::Vector2 p = w->anchoredPosition();
      // Capped at 1 so that a long frame lands on the bound and not past it; 0.05 s closes a
      // quarter of the gap.
      const float t = Clamp(dt * clampPosSpeed, 0.0f, 1.0f);
      const float x = p.x + t * (Clamp(p.x, ox + xMin * s.x, xMax * s.x - ox) - p.x);
      const float y = p.y + t * (Clamp(p.y, oy + yMin * s.y, yMax * s.y - oy) - p.y);
      w->anchoredPosition({x, y});
    }
  }
  // The scale does not wait for the glide and needs no camera. A zoom may reach 0.8 or 2.2; here
  // it returns to between 1 and 2.
  if (holdEnd) {
    const float t = Clamp(dt * clampScaleSpeed, 0.0f, 1.0f);
    const engine::Vector3 s = w->localScale();
    w->localScale({s.x + (Clamp(s.x, minScale, maxScale) - s.x) * t, s.y + (Clamp(s.y, minScale, maxScale) - s.y) * t,
                   1.0f});
  }
}
