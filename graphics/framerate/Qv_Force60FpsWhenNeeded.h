#pragma once
// Raises the frame rate to 60 frames per second while the player touches or drags on the screen
// (and for a short hold after each press and release), while the camera moves, and while any
// requester (overlays, presentations) holds a request; otherwise the frame-rate preset's rate
// applies. It writes the graphics setting's 60-fps flag, which chooses the rate.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

class Qv_Force60FpsWhenNeeded {
 public:
  // One late frame's view of the pointer and the battle camera.
  struct FrameInputs {
    float deltaTime = 0.0f;
    bool hasCamera = false;
    engine::Vector3 cameraPosition;
    bool pointerPressedOrReleased = false;
    bool pointerHeld = false;
    // The pointer as fractions of the screen width and height.
    engine::Vector2 pointerFraction;
  };

  static Qv_Force60FpsWhenNeeded& Instance();

  // True adds the id, false removes it; a second add or a removal of an unlisted id is logged.
  void SetOnOffForceAlways60FPS(bool on, std::string_view id);
  bool IsListed(std::string_view id) const;
  bool shouldForceAlways60FPS() const { return !ids_.empty(); }
  bool IsForcing() const { return !ids_.empty(); }
  const std::vector<std::string>& Ids() const { return ids_; }

  // The late-frame decision; also sets whether a still camera lets the floor reflection skip
  // frames (shouldSkipFrameNow).
  void LateUpdate(const FrameInputs& in);
  bool shouldSkipFrameNow() const { return shouldSkipFrameNow_; }

  float cameraWorldPosDeltaThresholdPerSecond = 0.1f;
  float normalizeMousePosDeltaThresholdPerSecond = 0.025f;
  float lastClickBufferDuration = 0.75f;
  float lastClickTimeBufferDurationRemain = 0.0f;

  static void ResetForTests();

 private:
  // Writes the graphics setting's flag from the last frame's reasons and the request list.
  void Apply();

  std::vector<std::string> ids_;
  engine::Vector3 cameralastPos_;
  bool hasCameraLastPos_ = false;
  engine::Vector2 normalizeMouselastPos_;
  // The reasons of the last late frame other than the request list.
  bool motionOrHold_ = false;
  bool shouldSkipFrameNow_ = true;
};
