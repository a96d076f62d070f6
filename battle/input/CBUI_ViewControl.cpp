/*
 * Moves the battle camera by drag, by input actions and by following a target. The pointer
 * handlers only set flags; LateUpdate does the work in a fixed order: drag or actions, then the
 * soft pull into the bounds, then the follow. Dragging and panning drop the follow target first,
 * so the player's hand wins over it. The component is disabled from Awake until StartViewControl.
 */
#include "battle/input/CBUI_ViewControl.h"

#include <algorithm>

#include "battle/core/CB_Camera.h"
#include "battle/hud/CBUI_Manager.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "ui/popups/CUI_OverlayManager.h"

CLIENT_REGISTER_COMPONENT(CBUI_ViewControl);

namespace {

bool PrimaryHeld() {
  if (!engine::InputSystem::touchscreen().touches().empty()) return true;
  engine::InputControl* button = engine::InputSystem::mouse().TryGetControl("leftButton");
  return button && button->IsPressed();
}

// Touch comes before the mouse, as in PrimaryHeld, so the position belongs to the device that
// counts as held. With several touches the last in the list is used.
engine::Vector2 PointerScreen() {
  const auto& touches = engine::InputSystem::touchscreen().touches();
  if (!touches.empty()) return touches.back().position;
  return engine::InputSystem::mouse().position();
}

bool OverlayOpen() {
  CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
  return overlay && overlay->HasOverlayItem();
}


// The share of the remaining way covered in this frame: 0.02 s gives 0.2, and from 0.1 s on it is
// 1, so a slow frame lands on the goal instead of passing it.
float ScaledFactor() { return std::clamp(engine::Time::deltaTime() * 10.0f, 0.0f, 1.0f); }
}  // namespace

void CBUI_ViewControl::Awake() {
  CSingleton<CBUI_ViewControl>::Awake();
  enabled(false);
}

// The users of this rect treat x and y as its centre, not a corner, and y as world z: x 0 with
// width 20 spans -10 to 10.
engine::Rect CBUI_ViewControl::CameraBound() {
  if (CB_CameraPerSceneSetting* setting = CB_CameraPerSceneSetting::Instance()) return setting->CameraBound;
  return kDefaultBound;
}

void CBUI_ViewControl::StartViewControl() {
  if (engine::GameObject* go = gameObject()) go->SetActive(true);
  enabled(true);
  followTrs.Reset();
  // Any value but 0 makes the next Drag take a new floor anchor; Drag then sets it to 0.
  touchLength = -1.0f;
}

void CBUI_ViewControl::StopViewControl() { enabled(false); }

// A frame-by-frame fault is told once for each control, so a scene without its camera does not
// fill the log.
void CBUI_ViewControl::ReportMissing(bool& reported, const char* message) {
  if (reported) return;
  reported = true;
  engine::Debug::LogError(message);
}

// Drops the follow target even when there is no camera; otherwise the follow step in LateUpdate
// would pull against the player's input.
void CBUI_ViewControl::UserStopCameraMovment() {
  if (CB_Camera* camera = CB_Camera::Instance()) camera->_uStopCameraMovment();
  followTrs.Reset();
}

bool CBUI_ViewControl::IsCurrentMouseInsideScreenArea() {
  const engine::Vector2 p = engine::InputSystem::mouse().position();
  return p.x >= 0.0f && p.x <= static_cast<float>(engine::Screen::width()) && p.y >= 0.0f &&
         p.y <= static_cast<float>(engine::Screen::height());
}

// The offset is in screen pixels from the centre. Both points are projected to the floor, so the
// step follows the camera's view: if one pixel covers 0.01 units, an offset of 1 at height 1000
// and 0.02 s moves 0.2. Only x and z are clamped to the bound.
void CBUI_ViewControl::MoveCameraPosition(engine::Vector2 v) {
  UserStopCameraMovment();
  CB_Camera* camera = CB_Camera::Instance();
  if (!camera) return;
  engine::Vector3 p = camera->DampingCameraPosition();
  const engine::Rect bound = CameraBound();
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  const float dt = engine::Time::unscaledDeltaTime();
  const engine::Vector3 a = camera->ToFloorPosition({w / 2.0f + v.x, h / 2.0f + v.y});
  const engine::Vector3 b = camera->ToFloorPosition({w / 2.0f, h / 2.0f});
  p.x += dt * h * (a.x - b.x);
  p.x = std::max(std::min(p.x, bound.x + bound.width / 2.0f), bound.x - bound.width / 2.0f);
  p.z += dt * h * (a.z - b.z);
  p.z = std::max(std::min(p.z, bound.y + bound.height / 2.0f), bound.y - bound.height / 2.0f);
  p.y += dt * h * (a.y - b.y);
  camera->DampingCameraPosition(p);
}

void CBUI_ViewControl::OnPointerDown(engine::PointerEventData& eventData) {
  (void)eventData;
  // Blocks new presses only; OnPointerUp has no such check, so a press already begun can still
  // end.
  if (!collisionEnabled) return;
  mouseDown = true;
  pressBeganThisFrame = true;
}

void CBUI_ViewControl::OnPointerUp(engine::PointerEventData& eventData) {
  (void)eventData;
  mouseDown = false;
}

void CBUI_ViewControl::LateUpdate() {
  CB_Camera* camera = CB_Camera::Instance();
  if (!camera) {
    ReportMissing(missingCameraReported, "ViewControl: CB_Camera not Exist!");
    return;
  }
  CBUI_Manager* ui = CBUI_Manager::Instance();
  if (!ui) {
    ReportMissing(missingManagerReported, "ViewControl: CBUI_Manager not Exist!");
    return;
  }
  // Read once, so that the branches below agree within the frame.
  const bool overlay = OverlayOpen();
  if (!overlay && mouseDown) Drag(camera);
  if (!overlay && !mouseDown) CameraActions(camera);
  // Left out while the player holds on without an overlay, since the pull would work against the
  // drag.
  if (overlay || !PrimaryHeld()) SoftBound(camera);
  if (engine::Transform* target = followTrs.Get()) {
    // A followed unit that walks past the camera's area is watched from its edge.
    engine::Transform* rig = camera->transform();
    const engine::Vector3 from = rig->position();
    const engine::Vector3 to = CB_CameraPerSceneSetting::KeepInsideSceneBound(target->position());
    rig->position(from + (to - from) * ScaledFactor());
  }
  pressBeganThisFrame = false;
}

void CBUI_ViewControl::Drag(CB_Camera* camera) {
  UserStopCameraMovment();
  if (PrimaryHeld()) {
    const engine::Vector2 q = PointerScreen();
    // The anchor is the floor point first grabbed. It stays fixed for the rest of the press,
    // because moving the rig brings that same point back under the pointer.
    if (pressBeganThisFrame || touchLength != 0.0f) floorPos = camera->ToFloorPosition(q);
    const CBUI_Manager* ui = CBUI_Manager::Instance();
    const engine::Rect area = ui ? ui->m_SceneControlArea : engine::Rect();
    // Without a UI camera the battle UI's world units are screen pixels.
    const bool inside = area.width <= 0.0f || area.height <= 0.0f || area.Contains(q);
    engine::Transform* rig = camera->transform();
    if (inside) {
      const engine::Vector3 under = camera->ToFloorPosition(q);
      // With the anchor at x 5 and the pointer now over 7, the rig moves by -2.
      rig->position(rig->position() - (under - floorPos));
    }
    // The hard clamp needs the scene's own setting; without one, only SoftBound pulls the rig
    // towards the default bound.
    if (CB_CameraPerSceneSetting::Instance()) {
      const engine::Rect bound = CameraBound();
      engine::Vector3 p = rig->position();
      p.x = std::max(std::min(p.x, bound.x + bound.width / 2.0f), bound.x - bound.width / 2.0f);
      p.z = std::max(std::min(p.z, bound.y + bound.height / 2.0f), bound.y - bound.height / 2.0f);
      rig->position(p);
    }
  }
  touchLength = 0.0f;
}

void CBUI_ViewControl::CameraActions(CB_Camera* camera) {
  CInputManager* input = CGlobalManager::InputManager();
  if (!input) return;
  const float dt = engine::Time::unscaledDeltaTime();
  // The zoom is ignored while the mouse is outside the screen; rotating and panning have no such
  // condition.
  if (input->IsActionInProgress("CameraZoom") && IsCurrentMouseInsideScreenArea())
    camera->m_cameraZoomLevel += 2.0f * input->ReadActionValue<float>("CameraZoom") * dt;
  if (input->IsActionInProgress("CameraRotate"))
    camera->m_cameraRotOffset += input->ReadActionValue<float>("CameraRotate") * dt;
  if (input->IsActionInProgress("CameraPan"))
    MoveCameraPosition(input->ReadActionValue<engine::Vector2>("CameraPan"));
}

// Eases the rig to edges one unit inside the hard ones. With centre 0 and width 20 the right edge
// is 9, so a rig at x 10 and a factor of 0.2 goes to 9.8.
void CBUI_ViewControl::SoftBound(CB_Camera* camera) {
  const engine::Rect bound = CameraBound();
  engine::Transform* rig = camera->transform();
  const engine::Vector3 from = rig->position();
  engine::Vector3 p = from;
  const float k = ScaledFactor();
  const float right = bound.x + bound.width / 2.0f - 1.0f, left = bound.x - bound.width / 2.0f + 1.0f;
  const float far = bound.y + bound.height / 2.0f - 1.0f, near = bound.y - bound.height / 2.0f + 1.0f;
  if (p.x > right) p.x += (right - p.x) * k;
  if (p.x < left) p.x += (left - p.x) * k;
  if (p.z > far) p.z += (far - p.z) * k;
  if (p.z < near) p.z += (near - p.z) * k;
  const engine::Vector3 d = p - from;
  // Compares the squared length, so steps shorter than 0.00001 units are not written and a rig at
  // rest is left alone.
  if (engine::Vector3::Dot(d, d) >= 1e-10f) rig->position(p);
}
