/*
 * Turns the clock into a phase from 0 up to 1 and evaluates the position and scale curves there.
 * Both are written from the rest pose that Start records, so they don't drift over many loops,
 * while the spin adds to the current rotation frame by frame. OnEnable can move the loop's start
 * but never the rest pose.
 */
#include "graphics/vfx/QvLocalTransformAnimationLoop.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvLocalTransformAnimationLoop);

float QvLocalTransformAnimationLoop::TimeSum() const {
  return useUnscaledTime ? engine::Time::unscaledTime() : engine::Time::time();
}

float QvLocalTransformAnimationLoop::DeltaTime() const {
  return useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
}

float QvLocalTransformAnimationLoop::LoopStart() const {
  // A loop of no length has nowhere to be: it stays at its start.
  return durationPerLoop > 0.0f ? std::fmod(TimeSum(), durationPerLoop) : 0.0f;
}

void QvLocalTransformAnimationLoop::Start() {
  originalLocalPos = transform()->localPosition();
  originalLocalScale = transform()->localScale();
  startTimeInLoop = LoopStart();
  started_ = true;
  // Applies phase 0 at once instead of leaving the rest pose showing until the next update.
  Update();
}

void QvLocalTransformAnimationLoop::OnEnable() {
  // Before the first Start this has no lasting effect, as Start sets the value again.
  if (resetStartTimeOnEnable) startTimeInLoop = LoopStart();
}

void QvLocalTransformAnimationLoop::Update() {
  // Until Start has recorded the rest pose, the fields hold zero position and unit scale, and
  // writing from those would move the piece.
  if (!started_) return;
  engine::Transform* t = transform();
  float p = 0.0f;
  if (durationPerLoop > 0.0f) {
    // With a loop of 2 started at clock 5, the start is 1; at clock 6.5 this gives fmod(5.5, 2) =
    // 1.5, a phase of 0.75.
    p = std::fmod(TimeSum() - startTimeInLoop, durationPerLoop);
    // fmod keeps the sign of its first operand, so a clock below the stored start gives a negative
    // rest: -0.5 in a loop of 2 becomes 1.5.
    if (p < 0.0f) p += durationPerLoop;
    p /= durationPerLoop;
  }
  if (enablePosAnim)
    t->localPosition(engine::Vector3(originalLocalPos.x + localPosXOffset.Evaluate(p), originalLocalPos.y + localPosYOffset.Evaluate(p),
                                     originalLocalPos.z + localPosZOffset.Evaluate(p)));
  if (enableScaleAnim)
    t->localScale(engine::Vector3(originalLocalScale.x * localScaleXMul.Evaluate(p), originalLocalScale.y * localScaleYMul.Evaluate(p),
                                  originalLocalScale.z * localScaleZMul.Evaluate(p)));
  if (enableRotateAnim) {
    const float dt = DeltaTime();
    const engine::Quaternion turn =
        engine::Quaternion::Euler(rotateSpeed.x * dt, rotateSpeed.y * dt, rotateSpeed.z * dt);
    // The order of the product picks the axes: the turn on the right spins about the piece's own
    // axes, on the left about the world's.
    if (rotateRelativeTo == Space::Self) t->localRotation(t->localRotation() * turn);
    else t->rotation(turn * t->rotation());
  }
}
