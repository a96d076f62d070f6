#pragma once
// Cubic Bezier curves between two control points with a handle each, and the frames that follow
// them: used by the ribbon meshes of sword slashes and by curved flight paths.
#include "engine/base/Math.h"

class QvSplineUtility {
 public:
  struct SplineOutput {
    engine::Vector3 position;
    // Unit length, or zero where the curve has no tangent.
    engine::Vector3 direction;
  };

  // The point and tangent at t (clamped to 0..1) of the curve from startPoint to endPoint.
  static SplineOutput EvaluateSingleSpline(engine::Vector3 startPoint, engine::Vector3 startPointFowardHandle,
                                           engine::Vector3 endPoint, engine::Vector3 endPointBackwardHandle, float t);
  // direction x up.
  static engine::Vector3 CalculateBinormal(engine::Vector3 direction, engine::Vector3 upVectorReference);
  // direction x (direction x up).
  static engine::Vector3 CalculateNormal(engine::Vector3 direction, engine::Vector3 upVectorReference);
  // Looks along direction with the normal above as its up.
  static engine::Quaternion CalculateOrientation(engine::Vector3 direction, engine::Vector3 upVectorReference);
  static engine::Quaternion CalculateOrientationFast(engine::Vector3 direction, engine::Vector3 normal);
};
