/*
 * Eases the camera rig toward the current page's transform each frame, except while InControl
 * leaves the rig to a swipe. A press records the grab point and a baseline of time and position,
 * each drag moves the rig and stores a velocity sample, and the release turns the recent samples
 * into a new _CurrentPage, which Update then follows. The press must come first, since drag and
 * release build on the state it resets.
 */
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base/CUtility.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"

CLIENT_REGISTER_COMPONENT(CL_Tarnwick_CameraControl);

namespace {

// The part of the remaining way the camera covers per second while easing to its spot.
constexpr float kEaseRate = 3.0f;
// The window of drag samples that the release averages, and how far ahead it predicts.
constexpr float kFlingWindow = 0.3f;
// Only the home spots (Entrance, Studio, Boss) take part in a swipe.
constexpr int32_t kSwipeSpots = 3;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Distance(engine::Vector3 a, engine::Vector3 b) { return (a - b).magnitude(); }

}  // namespace

// The flag itself gates nothing here: OnPress, OnDrag and OnRelease look at enabled(), so events
// that reach them by another way than the surface still move the camera.
void CL_Tarnwick_CameraControl::EnableControl(bool enable) {
  controlEnabled_ = enable;
  if (auto* collider = Collider.Get()) collider->gameObject()->SetActive(enable);
}

bool CL_Tarnwick_CameraControl::ControlEnabled() const { return controlEnabled_; }

void CL_Tarnwick_CameraControl::SetCameraAnimation(const std::optional<std::string>& id) {
  InControl = false;
  if (!id || id->empty()) {
    animation_.clear();
    if (engine::Animator* animator = CameraAnimator.Get()) animator->enabled(false);
    return;
  }
  animation_ = *id;
  if (engine::Animator* animator = CameraAnimator.Get()) {
    animator->enabled(true);
    animator->Play(*id);
  }
}

engine::Camera* CL_Tarnwick_CameraControl::MainCam() {
  if (!_MainCam)
    if (CB_Camera* rig = Camera.Get()) _MainCam = rig->mainCamera;
  return _MainCam.Get();
}

engine::Transform* CL_Tarnwick_CameraControl::Rig() const {
  CB_Camera* rig = Camera.Get();
  return rig ? rig->transform() : nullptr;
}

void CL_Tarnwick_CameraControl::OnEnable() {
  CSingleton::OnEnable();
  if (!Camera)
    if (CB_Camera* battleCamera = CB_Camera::Instance()) Camera = engine::Ref<CB_Camera>(battleCamera);
}

// The handlers go onto the Collider held at this moment; one assigned later gets none.
void CL_Tarnwick_CameraControl::Start() {
  if (auto* collider = Collider.Get()) {
    // Held weakly: the surface may outlive the camera.
    engine::Ref<CL_Tarnwick_CameraControl> self(this);
    collider->onMouseDown = [self] {
      if (auto* camera = self.Get()) camera->OnPress();
    };
    collider->onMouseDrag = [self] {
      if (auto* camera = self.Get()) camera->OnDrag();
    };
    collider->onMouseUp = [self] {
      if (auto* camera = self.Get()) camera->OnRelease();
    };
  }
}

void CL_Tarnwick_CameraControl::Update() {
  if (InControl) return;
  engine::Transform* rig = Rig();
  if (!rig || _CurrentPage < 0 || static_cast<size_t>(_CurrentPage) >= Pages.size()) return;
  engine::Transform* target = Pages[static_cast<size_t>(_CurrentPage)].Get();
  if (!target) return;
  // A 0.1 s frame gives t = 0.3 and leaves 70% of the way; the clamp keeps frames longer than a
  // third of a second from overshooting the spot.
  const float t = Clamp01(engine::Time::deltaTime() * kEaseRate);
  const engine::Vector3 from = rig->position();
  const engine::Vector3 to = target->position();
  if (Distance(from, to) > 0.001f) rig->position(from + (to - from) * t);
  const engine::Quaternion a = rig->rotation();
  const engine::Quaternion b = target->rotation();
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w <= 0.999999f) rig->rotation(engine::Quaternion::Lerp(a, b, t));
}

std::optional<engine::Vector3> CL_Tarnwick_CameraControl::GroundPoint(engine::Vector3 screen) {
  engine::Camera* cam = MainCam();
  if (!cam) return std::nullopt;
  const engine::Ray ray = cam->ScreenPointToRay(engine::Vector2(screen.x, screen.y));
  if (std::fabs(ray.direction.z) < std::numeric_limits<float>::epsilon()) return std::nullopt;
  // Solves origin.z + d * direction.z = 0 for d: an origin at z -10 with direction z 1 gives d =
  // 10.
  return ray.GetPoint(-ray.origin.z / ray.direction.z);
}

void CL_Tarnwick_CameraControl::OnPress() {
  if (!enabled()) return;
  InControl = true;
  screenPos = CUtility::GetLatestTouchPosition();
  if (auto ground = GroundPoint(screenPos)) mousePos = *ground;
  // Samples left from an earlier swipe would otherwise count in this one's fling if they were
  // still within the window.
  vectMap.clear();
  posTimeLast = engine::Time::timeSinceLevelLoad();
  if (engine::Transform* rig = Rig()) camPosLast = rig->position();
}

void CL_Tarnwick_CameraControl::OnDrag() {
  if (!enabled()) return;
  InControl = true;
  engine::Transform* rig = Rig();
  if (!rig) return;
  const engine::Vector3 pointer = CUtility::GetLatestTouchPosition();
  const engine::Vector3 s = screenPos + (pointer - screenPos) * cameraMovementMultipler;
  if (auto ground = GroundPoint(s)) {
    engine::Vector3 position = rig->position();
    // The ray starts from where the camera is now, so with a camera that moves with the rig the
    // difference is just the part still to make up, not the whole drag.
    position.x -= ground->x - mousePos.x;
    rig->position(position);
  }
  // Bounded before the sample is taken, so a rig already held at a bound adds no velocity. The rig
  // takes the bound's y and z as well.
  if (CameraBound.size() >= 2) {
    if (engine::Transform* most = CameraBound[0].Get(); most && rig->position().x > most->localPosition().x)
      rig->position(most->localPosition());
    if (engine::Transform* least = CameraBound[1].Get(); least && rig->position().x < least->localPosition().x)
      rig->position(least->localPosition());
  }
  const float now = engine::Time::timeSinceLevelLoad();
  const float elapsed = now - posTimeLast;
  // Two drags in the same scene time give no velocity; the next sample covers both moves.
  if (elapsed <= 0.0f) return;
  vectMap[now] = (rig->position() - camPosLast) / elapsed;
  posTimeLast = now;
  camPosLast = rig->position();
}

void CL_Tarnwick_CameraControl::OnRelease() {
  if (!enabled() || !InControl) return;
  // Cleared before the early returns below, so that Update eases the camera again whichever way
  // the release ends.
  InControl = false;
  engine::Transform* rig = Rig();
  if (!rig) return;
  const float now = engine::Time::timeSinceLevelLoad();
  engine::Vector3 sum;
  int32_t n = 0;
  for (const auto& [time, velocity] : vectMap)
    if (now - time < kFlingWindow) {
      sum = sum + velocity;
      ++n;
    }
  // A finger that rested before the release flings nowhere: the camera eases back to its spot.
  if (n == 0) return;
  // From x 0, samples of 19 and 21 units per second average 20 and predict x 6, nearer a spot at
  // 10 than one at 0.
  const engine::Vector3 predicted = rig->position() + sum / static_cast<float>(n) * kFlingWindow;
  float best = std::numeric_limits<float>::max();
  for (int32_t spot = 0; spot < kSwipeSpots && static_cast<size_t>(spot) < Pages.size(); ++spot) {
    engine::Transform* page = Pages[static_cast<size_t>(spot)].Get();
    if (!page) continue;
    const float d = Distance(page->position(), predicted);
    // _CurrentPage moves during the loop, so the one-step limit counts from the latest spot: from
    // spot 0, with spots at 0, 10 and 20 and a prediction of 19, spot 1 is taken first and then
    // spot 2. Were spot 1 no nearer than spot 0, spot 2 would stay out of reach.
    if (d < best && std::abs(spot - _CurrentPage) <= 1) {
      // Raised for each spot the fling moves on to; the spot it starts from is no change.
      const bool changed = spot != _CurrentPage;
      _CurrentPage = spot;
      if (changed) OnUserControlPageChanged.Invoke(spot);
      best = d;
    }
  }
}
