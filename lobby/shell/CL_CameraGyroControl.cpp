/*
 * Rebuilds a look direction from each accelerometer reading and eases the local rotation toward
 * it, so only the rotation itself carries over between frames.
 */
#include "lobby/shell/CL_CameraGyroControl.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/input/Accelerometer.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CL_CameraGyroControl);

namespace {
constexpr float kMaxTilt = 0.3f;
constexpr float kDepth = 15.0f;
constexpr float kFollowRate = 5.0f;
}  // namespace

void CL_CameraGyroControl::Start() { buffer = transform()->localEulerAngles(); }

void CL_CameraGyroControl::Update() {
  engine::Vector3 a = engine::Accelerometer::acceleration();
  buffer = engine::Vector3(a.x, -a.y, 0.0f);
  float length = buffer.magnitude();
  // Shortens long readings but keeps their direction: (0.6, 0) becomes (0.3, 0), about 1.1 degrees
  // against kDepth. A zero reading skips the division.
  if (length > kMaxTilt) buffer = buffer * (kMaxTilt / length);
  engine::Quaternion target =
      engine::Quaternion::LookRotation(engine::Vector3(buffer.x, buffer.y, kDepth), engine::Vector3(0.0f, 1.0f, 0.0f));
  transform()->localRotation(
      engine::Quaternion::Lerp(transform()->localRotation(), target, engine::Time::deltaTime() * kFollowRate));
}
