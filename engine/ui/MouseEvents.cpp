#include "engine/ui/MouseEvents.h"

#include <algorithm>
#include <vector>

#include "engine/base/ResetRegistry.h"
#include "engine/base/Ref.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/CameraSpaceCanvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

namespace {

struct MouseState {
  Ref<GameObject> pressed;
  Ref<GameObject> hovered;
  // The object under the pointer, found again only when the pointer moved or a button changed.
  Ref<GameObject> under;
  bool wasDown = false;
  bool hasLast = false;
  Vector2 last;
};

MouseState& PointerState() {
  static MouseState state;
  return state;
}

const ResetRegistry::Registration kReset_MouseEvents{"engine.MouseEvents", [] { PointerState() = MouseState{}; }};

// Calls the message on every live handler of the object; a handler may destroy the object.
void SendTo(GameObject* go, void (IMouseHandler::*message)()) {
  if (!go || !go->activeInHierarchy()) return;
  std::vector<Ref<Component>> handlers;
  for (auto& c : go->components())
    if (dynamic_cast<IMouseHandler*>(c.get())) handlers.emplace_back(c.get());
  for (auto& ref : handlers) {
    Component* c = ref.Get();
    if (!c) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
    (dynamic_cast<IMouseHandler*>(c)->*message)();
  }
}

bool Handles(const GameObject* go) {
  for (auto& c : go->components()) {
    if (!dynamic_cast<IMouseHandler*>(c.get())) continue;
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b || b->isActiveAndEnabled()) return true;
  }
  return false;
}

// The object of the nearest collider that the front-most camera showing the point sees under it:
// cameras by depth from the top, each through its own viewport, distance and culling mask.
GameObject* ColliderTargetAt(Vector2 screen) {
  std::vector<Camera*> cameras;
  for (Camera* camera : Camera::AllCameras())
    if (camera && camera->isActiveAndEnabled()) cameras.push_back(camera);
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth() > b->depth(); });
  for (Camera* camera : cameras) {
    const Rect viewport = ScreenViewportOf(*camera);
    if (screen.x < viewport.xMin() || screen.x > viewport.xMax() || screen.y < viewport.yMin() || screen.y > viewport.yMax())
      continue;
    const Ray ray = camera->ScreenPointToRay(screen);
    const Physics::RaycastHit hit = Physics::Raycast(ray.origin, ray.direction, camera->farClipPlane(), camera->cullingMask());
    if (hit.collider) return hit.collider->gameObject();
  }
  return nullptr;
}

}  // namespace

GameObject* MouseEvents::TargetAt(Vector2 screen) {
  thread_local std::vector<RaycastResult> results;
  EventSystem::Raycast(screen, results);
  GameObject* hit = nullptr;
  for (auto& r : results)
    if ((hit = r.gameObject.Get())) break;
  // Where no UI lies over the point, the scene's colliders are touched through the cameras.
  if (!hit) {
    GameObject* touched = ColliderTargetAt(screen);
    return touched && touched->activeInHierarchy() && Handles(touched) ? touched : nullptr;
  }
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return nullptr;
    if (Handles(go)) return go;
    if (ExecuteEvents::CanHandle<IPointerDownHandler>(go) || ExecuteEvents::CanHandle<IPointerClickHandler>(go))
      return nullptr;
  }
  return nullptr;
}

void MouseEvents::Send() {
  MouseState& s = PointerState();
  const auto& touches = InputSystem::touchscreen().touches();
  bool down = false;
  Vector2 at;
  if (!touches.empty()) {
    at = touches.front().position;
    down = touches.front().phase != TouchPhase::Ended && touches.front().phase != TouchPhase::Canceled;
  } else {
    Mouse& mouse = InputSystem::mouse();
    at = mouse.position();
    const InputControl* left = mouse.TryGetControl("leftButton");
    down = left && left->IsPressed();
  }
  // Nothing moved and no button changed: the areas under the pointer are as they were, and a
  // headless run pays no raycast for a pointer that never moves.
  const bool moved = !s.hasLast || at.x != s.last.x || at.y != s.last.y;
  s.hasLast = true;
  s.last = at;

  if (moved || down != s.wasDown) s.under = TargetAt(at);
  if (down && !s.wasDown) {
    s.pressed = s.under;
    SendTo(s.pressed.Get(), &IMouseHandler::OnMouseDown);
  } else if (down && s.wasDown) {
    SendTo(s.pressed.Get(), &IMouseHandler::OnMouseDrag);
  } else if (!down && s.wasDown) {
    GameObject* released = s.pressed.Get();
    s.pressed = nullptr;
    Ref<GameObject> releasedRef(released);
    SendTo(released, &IMouseHandler::OnMouseUp);
    if (releasedRef && releasedRef.Get() == s.under.Get()) SendTo(releasedRef.Get(), &IMouseHandler::OnMouseUpAsButton);
  }
  s.wasDown = down;
  // A touch is over an object only while it is held; the mouse hovers without a button.
  if (GameObject* over = s.under.Get(); over && (touches.empty() || down)) SendTo(over, &IMouseHandler::OnMouseOver);

  // Enter and exit follow the mouse alone, as a pointer that hovers.
  if (touches.empty() && moved) {
    GameObject* now = s.under.Get();
    if (now != s.hovered.Get()) {
      GameObject* before = s.hovered.Get();
      s.hovered = now;
      SendTo(before, &IMouseHandler::OnMouseExit);
      SendTo(now, &IMouseHandler::OnMouseEnter);
    }
  }
}

}  // namespace engine
