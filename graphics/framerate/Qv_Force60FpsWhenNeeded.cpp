/*
 * Two reasons can raise the 60-fps flag: requests listed by id, and the motion or pointer activity
 * of the last late frame. LateUpdate condenses the second into motionOrHold_,
 * SetOnOffForceAlways60FPS edits ids_, and both end in Apply, which joins them. Speeds and the
 * hold timer build on the previous LateUpdate call, so calls must follow the frames in order.
 */
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"

#include <algorithm>

#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

namespace {
Qv_Force60FpsWhenNeeded* g_instance = nullptr;
const engine::ResetRegistry::Registration kReset_Qv_Force60FpsWhenNeeded{"Qv_Force60FpsWhenNeeded", &Qv_Force60FpsWhenNeeded::ResetForTests};
}  // namespace

Qv_Force60FpsWhenNeeded& Qv_Force60FpsWhenNeeded::Instance() {
  if (g_instance == nullptr) g_instance = new Qv_Force60FpsWhenNeeded();
  return *g_instance;
}

void Qv_Force60FpsWhenNeeded::ResetForTests() {
  // References taken earlier from Instance dangle after this; the next Instance call builds a
  // fresh object.
  delete g_instance;
  g_instance = nullptr;
}

bool Qv_Force60FpsWhenNeeded::IsListed(std::string_view id) const {
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

void Qv_Force60FpsWhenNeeded::SetOnOffForceAlways60FPS(bool on, std::string_view id) {
  auto it = std::find(ids_.begin(), ids_.end(), id);
  if (on) {
    if (it != ids_.end()) {
      engine::Debug::LogError("You want to turn on force 60fps, but ID (" + std::string(id) + ") already exist in list");
      return;
    }
    ids_.emplace_back(id);
  } else {
    if (it == ids_.end()) {
      engine::Debug::LogError("You want to turn off force 60fps, but ID (" + std::string(id) +
                              ") does not exist in list");
      return;
    }
    ids_.erase(it);
  }
  Apply();
}

void Qv_Force60FpsWhenNeeded::LateUpdate(const FrameInputs& in) {
  const float dt = in.deltaTime;
  float cameraSpeed = 0.0f;
  if (in.hasCamera) {
    if (hasCameraLastPos_ && dt > 0.0f) cameraSpeed = (in.cameraPosition - cameralastPos_).magnitude() / dt;
    cameralastPos_ = in.cameraPosition;
    hasCameraLastPos_ = true;
  }
  // Adding dt offsets the subtraction below, so the press frame ends with the full hold. With a
  // hold of 0.75 and frames of 0.25 s, three more frames reach 0, which still counts, and the
  // fourth ends it.
  if (in.pointerPressedOrReleased) lastClickTimeBufferDurationRemain = lastClickBufferDuration + dt;
  lastClickTimeBufferDurationRemain -= dt;
  const bool hold = lastClickTimeBufferDurationRemain >= 0.0f;
  bool drag = false;
  if (in.pointerHeld && dt > 0.0f)
    drag = (in.pointerFraction - normalizeMouselastPos_).magnitude() / dt > normalizeMousePosDeltaThresholdPerSecond;
  // Stored even while not held, so a new drag is measured from the previous frame.
  normalizeMouselastPos_ = in.pointerFraction;
  const bool cameraMoves = cameraSpeed > cameraWorldPosDeltaThresholdPerSecond;
  motionOrHold_ = drag || cameraMoves || hold;
  Apply();
  shouldSkipFrameNow_ = !cameraMoves;
}

void Qv_Force60FpsWhenNeeded::Apply() {
  const bool force = motionOrHold_ || !ids_.empty();
  Qv_GraphicsSettingForPlayer& settings = Qv_GraphicsSettingForPlayer::Instance();
  // Compares with the settings' own flag, so a value written elsewhere is corrected here.
  if (force != settings.ShouldForce60Fps()) settings.ShouldForce60Fps(force);
}
