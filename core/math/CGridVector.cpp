/*
 * Implements the grid vector's geometry, its smoothed movement and its conversions to world and
 * Box2D vectors. The geometry works purely in grid units; only the world conversions read the
 * settings scale. The shorter SmoothDamp forms take the frame time and pass on to the full one,
 * which updates the caller's velocity.
 */
#include "core/math/CGridVector.h"

#include <box2d/b2_math.h>

#include <algorithm>
#include <cmath>

#include "core/math/CB_Setting.h"
#include "core/math/CRotation.h"
#include "core/text/NumberText.h"
#include "engine/loop/Time.h"

std::string CGridVector::ToString() const { return "(" + numbertext::Float(x.unit) + "," + numbertext::Float(y.unit) + ")"; }

float CGridVector::Angle(CGridVector from, CGridVector to) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN. The
  // result is unsigned, 0 to 180 degrees.
  const float dot = std::clamp(Dot(from.normalized(), to.normalized()), -1.0f, 1.0f);
  return std::acos(dot) * 57.29578f;
}

CGridVector CGridVector::ClampMagnitude(CGridVector vector, float maxLength) {
  // With an infinite maxLength the comparison is never true, so the vector returns unchanged.
  if (vector.sqrMagnitudeFloat() > maxLength * maxLength) return vector.normalized() * maxLength;
  return vector;
}

CGridVector CGridVector::Lerp(CGridVector from, CGridVector to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return from + (to - from) * t;
}

CGridVector CGridVector::Max(CGridVector lhs, CGridVector rhs) {
  return {std::max(lhs.x.unit, rhs.x.unit), std::max(lhs.y.unit, rhs.y.unit)};
}

CGridVector CGridVector::Min(CGridVector lhs, CGridVector rhs) {
  return {std::min(lhs.x.unit, rhs.x.unit), std::min(lhs.y.unit, rhs.y.unit)};
}

CGridVector CGridVector::MoveTowards(CGridVector current, CGridVector target, float maxDistanceDelta) {
  const float d = Distance(current, target).unit;
  // The zero check still matters for a negative step, which would otherwise divide by zero.
  if (maxDistanceDelta >= d || d == 0.0f) return target;
  return current + (target - current) / d * maxDistanceDelta;
}

CGridVector CGridVector::Reflect(CGridVector inDirection, CGridVector inNormal) {
  // Needs a unit normal: (1, -1) against (0, 1) has dot -1 and gives (1, 1).
  return inDirection + inNormal * (-2.0f * Dot(inDirection, inNormal));
}

CGridVector CGridVector::Rotate(CGridVector a, CRotation rot) {
  const float t = rot.radian();
  const float c = std::cos(t), s = std::sin(t);
  return {a.x.unit * c - a.y.unit * s, a.x.unit * s + a.y.unit * c};
}

CGridVector CGridVector::NearestGrid(CGridVector target) {
  // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
  return {std::nearbyint(target.x.unit), std::nearbyint(target.y.unit)};
}

CGridVector CGridVector::NearestGrid(CGridVector origin, CGridVector target) {
  // Rounds the target back towards the origin on each axis: from 0, 2.7 gives 2 and -2.7 gives -2;
  // from 5, 2.3 gives 3.
  auto toward = [](float o, float t) { return o > t ? std::ceil(t) : std::floor(t); };
  return {toward(origin.x.unit, target.x.unit), toward(origin.y.unit, target.y.unit)};
}

CGridVector CGridVector::SmoothDamp(CGridVector current, CGridVector target, CGridVector& currentVelocity, float smoothTime,
                                    float maxSpeed, float deltaTime) {
  // Keeps the division below away from zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float k = omega * deltaTime;
  // A cheap approximation of exp(-k); a zero time step gives 1, so nothing decays.
  const float decay = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  // Saved because target is overwritten below, and the overshoot check needs the real one.
  const CGridVector original = target;
  const CGridVector change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  target = current - change;
  const CGridVector temp = (currentVelocity + change * omega) * deltaTime;
  currentVelocity = (currentVelocity - temp * omega) * decay;
  CGridVector output = target + (change + temp) * decay;
  // Positive once the output has passed the target: moving from 0 to 10 with output 10.2 gives 10
  // * 0.2 = 2, so it stops at 10.
  if (Dot(original - current, output - original) > 0.0f) {
    output = original;
    currentVelocity = zero();
  }
  return output;
}

CGridVector CGridVector::SmoothDamp(CGridVector current, CGridVector target, CGridVector& currentVelocity, float smoothTime) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, std::numeric_limits<float>::infinity(),
                    engine::Time::deltaTime());
}

CGridVector CGridVector::SmoothDamp(CGridVector current, CGridVector target, CGridVector& currentVelocity, float smoothTime,
                                    float maxSpeed) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, engine::Time::deltaTime());
}

engine::Vector3 CGridVector::ToVector3() const {
  const float u = CB_Setting::GAME_TO_WORLD_UNIT();
  // The axes swap: at scale 0.5, grid (4, 2) becomes world (1, 0, 2). From() reverses this but
  // drops the height.
  return engine::Vector3(y.unit * u, 0.0f, x.unit * u);
}

engine::Vector2 CGridVector::ToVector2() const {
  const float u = CB_Setting::GAME_TO_WORLD_UNIT();
  return engine::Vector2(y.unit * u, x.unit * u);
}

CGridVector CGridVector::From(engine::Vector3 world) {
  const float u = CB_Setting::GAME_TO_WORLD_UNIT();
  return CGridVector(world.z / u, world.x / u);
}

b2Vec2 CGridVector::ToFVector2() const { return b2Vec2(x.unit, y.unit); }
CGridVector CGridVector::From(const b2Vec2& v) { return CGridVector(v.x, v.y); }
