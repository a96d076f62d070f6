/*
 * Evaluates a cubic Bezier curve by repeated linear interpolation and builds side vectors, normals
 * and rotations from its tangent. The functions share no state: a caller evaluates a point first,
 * then passes its direction on to the frame functions.
 */
#include "graphics/geo/QvSplineUtility.h"

namespace {

engine::Vector3 SplineLerp(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }

}  // namespace

QvSplineUtility::SplineOutput QvSplineUtility::EvaluateSingleSpline(engine::Vector3 startPoint,
                                                                    engine::Vector3 startPointFowardHandle,
                                                                    engine::Vector3 endPoint,
                                                                    engine::Vector3 endPointBackwardHandle, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  const engine::Vector3 a = SplineLerp(startPoint, startPointFowardHandle, t);
  const engine::Vector3 b = SplineLerp(startPointFowardHandle, endPointBackwardHandle, t);
  const engine::Vector3 c = SplineLerp(endPointBackwardHandle, endPoint, t);
  // For points (0,0), (0,1), (2,1), (2,0) at t 0.5, a, b, c are (0,0.5), (1,1), (2,0.5), so d is
  // (0.5,0.75), e is (1.5,0.75) and the position (1,0.75).
  const engine::Vector3 d = SplineLerp(a, b, t);
  const engine::Vector3 e = SplineLerp(b, c, t);
  SplineOutput out;
  out.position = SplineLerp(d, e, t);
  // The last two interpolation points lie on the tangent line. At t 0 this is handle minus start,
  // so a handle placed on its start point gives a zero direction there.
  const engine::Vector3 tangent = e - d;
  const float length = tangent.magnitude();
  out.direction = length > 0.00001f ? tangent / length : engine::Vector3::zero();
  return out;
}

engine::Vector3 QvSplineUtility::CalculateBinormal(engine::Vector3 direction, engine::Vector3 upVectorReference) {
  // The result is not normalised: it shrinks as direction nears the up reference and is zero when
  // they are parallel.
  return engine::Vector3::Cross(direction, upVectorReference);
}

engine::Vector3 QvSplineUtility::CalculateNormal(engine::Vector3 direction, engine::Vector3 upVectorReference) {
  // For a unit direction at right angles to up, this is minus up: x with y up gives (0,-1,0).
  return engine::Vector3::Cross(direction, engine::Vector3::Cross(direction, upVectorReference));
}

engine::Quaternion QvSplineUtility::CalculateOrientation(engine::Vector3 direction, engine::Vector3 upVectorReference) {
  return engine::Quaternion::LookRotation(direction, CalculateNormal(direction, upVectorReference));
}

engine::Quaternion QvSplineUtility::CalculateOrientationFast(engine::Vector3 direction, engine::Vector3 normal) {
  return engine::Quaternion::LookRotation(direction, normal);
}
