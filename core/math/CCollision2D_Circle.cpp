/*
 * Tests a circle by plain arithmetic for Overlap and Inscribe, and through Box2D for EdgeCross.
 * The arithmetic adds location to the centre without turning it, while EdgeCross turns the centre
 * offset by the rotation.
 */
#include "core/math/CCollision2D_Circle.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_edge_shape.h>

#include "core/math/VectorExtension.h"

namespace {

float SquaredDistance(CGridVector center, CGridVector location, CGridVector point) {
  CGridVector c = center + location;
  CGridVector d = c - point;
  return d.x.unit * d.x.unit + d.y.unit * d.y.unit;
}

}  // namespace

bool CCollision2D_Circle::Overlap(CGridVector location, CRotation, CGridVector point, CGridUnit radius) {
  float q = SquaredDistance(_center, location, point);
  float r = radius.unit + _radius;
  return q < r * r;
}

bool CCollision2D_Circle::Inscribe(CGridVector location, CRotation, CGridVector point, CGridUnit radius) const {
  float q = SquaredDistance(_center, location, point);
  // A negative difference is fine because it is squared: radii 0.5 and 3 give -2.5, so the limit
  // is 6.25.
  float r = _radius - radius.unit;
  return q < r * r;
}

bool CCollision2D_Circle::EdgeCross(CGridVector location, CRotation rotation, CGridVector point1, CGridVector point2) {
  b2EdgeShape edge;
  edge.SetTwoSided(VectorExtension::ToFVector2(point1), VectorExtension::ToFVector2(point2));
  PlaceHost(VectorExtension::ToFVector2(location), rotation);
  if (!_circleShape) {
    _circleShape.emplace();
    _circleShape->m_radius = _radius;
    _circleShape->m_p = VectorExtension::ToFVector2(_center);
  }
  b2Manifold manifold{};
  // The segment is already in field coordinates and takes the identity placement; only the circle
  // is moved by location and rotation.
  b2CollideEdgeAndCircle(&manifold, &edge, nullTransfrom, &*_circleShape, hostTransfrom);
  return manifold.pointCount > 0;
}
