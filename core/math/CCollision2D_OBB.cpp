/*
 * Builds a Box2D polygon and four side segments once, in the constructor, and answers each test by
 * colliding them with a circle or segment made for that call. Both sides of a collision must be
 * scaled by kScale. The shapes hold the box's own centre and rotation, while location and rotation
 * arrive with each test through the shared host placement.
 */
#include "core/math/CCollision2D_OBB.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>

#include <cmath>

#include "core/math/EdgePolygonCollider.h"
#include "core/math/VectorExtension.h"

namespace {

constexpr float kScale = 100.0f;
constexpr float kPi = 3.1415927f;

// Single-precision results of double-precision functions, so every build rounds the same way.
float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

b2Vec2 Scaled(CGridVector v) { return VectorExtension::ToFVector2(v * kScale); }

}  // namespace

CCollision2D_OBB::CCollision2D_OBB(CGridUnit halfHeight, CGridUnit halfWidth, CGridVector center, CRotation rotation)
    : _halfHeight(halfHeight), _halfWidth(halfWidth), _center(center), _rotation(rotation) {
  const float hw = halfWidth.unit * kScale;
  const float hh = halfHeight.unit * kScale;
  const b2Vec2 c = Scaled(center);
  const float a = rotation.radian();
  polygonShape.emplace();
  polygonShape->SetAsBox(hw, hh, c, a);

  // The sides, each corner pushed out by 0.01 along its diagonal.
  const float m = std::sqrt(hh * hh + hw * hw) + 0.01f;
  // Angles from the centre to two neighbouring corners; adding half a turn gives the opposite two.
  // Half extents of 50 by 50 give 45 and -45 degrees.
  const float alpha = static_cast<float>(std::atan2(static_cast<double>(hh), static_cast<double>(hw)));
  const float beta = static_cast<float>(std::atan2(static_cast<double>(-hh), static_cast<double>(hw)));
  auto corner = [&](float angle) { return b2Vec2(c.x + m * Cos(angle), c.y + m * Sin(angle)); };
  const b2Vec2 p1 = corner(alpha + a);
  const b2Vec2 p2 = corner(beta + a);
  const b2Vec2 p3 = corner(alpha + a + kPi);
  const b2Vec2 p4 = corner(beta + a + kPi);
  // p1 is opposite p3 and p2 opposite p4, so these pairs are the four sides and no diagonal.
  const std::array<std::pair<b2Vec2, b2Vec2>, 4> sides = {{{p1, p2}, {p1, p4}, {p3, p4}, {p3, p2}}};
  for (size_t i = 0; i < sides.size(); ++i) {
    edge[i].emplace();
    edge[i]->SetTwoSided(sides[i].first, sides[i].second);
  }
}

bool CCollision2D_OBB::OverlapScaled(CGridVector location, CRotation rotation, const b2CircleShape& circle) const {
  PlaceHost(Scaled(location), rotation);
  b2Manifold manifold{};
  b2CollidePolygonAndCircle(&manifold, &*polygonShape, hostTransfrom, &circle, nullTransfrom);
  return manifold.pointCount > 0;
}

bool CCollision2D_OBB::Overlap(CGridVector location, CRotation rotation, CGridVector point, CGridUnit radius) {
  // The polygon and the sides are filled together, so this one check also covers the sides that
  // Inscribe dereferences.
  if (!polygonShape) return false;
  b2CircleShape circle;
  circle.m_radius = radius.unit * kScale;
  circle.m_p = Scaled(point);
  return OverlapScaled(location, rotation, circle);
}

bool CCollision2D_OBB::Inscribe(CGridVector location, CRotation rotation, CGridVector point, CGridUnit radius) {
  if (!polygonShape) return false;
  b2CircleShape circle;
  circle.m_radius = radius.unit * kScale;
  circle.m_p = Scaled(point);
  // This must come first: a circle far outside touches no side either and would pass the loop. The
  // call also writes the host placement that the loop reads.
  if (!OverlapScaled(location, rotation, circle)) return false;
  for (const auto& side : edge) {
    b2Manifold manifold{};
    b2CollideEdgeAndCircle(&manifold, &*side, hostTransfrom, &circle, nullTransfrom);
    // This also rejects a circle that contains the whole box, since the sides then lie within its
    // radius.
    if (manifold.pointCount > 0) return false;
  }
  return true;
}

bool CCollision2D_OBB::EdgeCross(CGridVector location, CRotation rotation, CGridVector point1, CGridVector point2) {
  if (!polygonShape) return false;
  b2EdgeShape segment;
  segment.SetTwoSided(Scaled(point1), Scaled(point2));
  PlaceHost(Scaled(location), rotation);
  b2Manifold manifold{};
  CollideEdgeAndPolygonClassic(&manifold, &segment, nullTransfrom, &*polygonShape, hostTransfrom);
  return manifold.pointCount > 0;
}
