#pragma once
#include <box2d/b2_circle_shape.h>

#include <optional>

#include "core/math/CCollision2D.h"
#include "core/math/VectorExtension.h"
#include "engine/base/Math.h"

class CCollision2D_Circle : public CCollision2D {
 public:
  CCollision2D_Circle() = default;
  explicit CCollision2D_Circle(CGridUnit radius) : _radius(radius.unit) {}
  CCollision2D_Circle(CGridVector center, CGridUnit radius) : _center(center), _radius(radius.unit) {}
  // Centred on the grid position of a world position.
  CCollision2D_Circle(const engine::Vector3& position, CGridUnit radius)
      : _center(VectorExtension::ToGridVector(position)), _radius(radius.unit) {}

  CGridVector m_center() const { return _center; }
  // Setting the centre or the radius remakes the shape of the edge test.
  void m_center(CGridVector c) {
    _center = c;
    _circleShape.reset();
  }
  CGridUnit m_radius() const { return CGridUnit(_radius); }
  void m_radius(CGridUnit r) {
    _radius = r.unit;
    _circleShape.reset();
  }

  // Plain distance tests in grid units; the rotation is not used. Touching circles do not overlap.
  bool Overlap(CGridVector location, CRotation rotation, CGridVector point, CGridUnit radius) override;
  // One circle lies strictly inside the other, whichever is larger.
  bool Inscribe(CGridVector location, CRotation rotation, CGridVector point, CGridUnit radius) const;
  // Within the segment's skin of 0.01 grid units counts as touching.
  bool EdgeCross(CGridVector location, CRotation rotation, CGridVector point1, CGridVector point2) override;

 private:
  CGridVector _center;
  float _radius = 0.0f;
  // Made on the first EdgeCross after the centre or the radius was set, then kept.
  std::optional<b2CircleShape> _circleShape;
};
