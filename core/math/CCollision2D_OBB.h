#pragma once
// An oriented box. Its tests run in hundredths of a grid unit while the collision skins stay 0.01,
// so the skins are 0.0001 grid units here.
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <array>
#include <optional>

#include "core/math/CCollision2D.h"

class CCollision2D_OBB : public CCollision2D {
 public:
  // An empty box: no polygon and no edges; every test answers false.
  CCollision2D_OBB() = default;
  CCollision2D_OBB(CGridUnit halfHeight, CGridUnit halfWidth, CGridVector center, CRotation rotation);

  bool Overlap(CGridVector location, CRotation rotation, CGridVector point, CGridUnit radius) override;
  // The circle overlaps the box and touches none of its sides (pushed out by the skin).
  bool Inscribe(CGridVector location, CRotation rotation, CGridVector point, CGridUnit radius);
  bool EdgeCross(CGridVector location, CRotation rotation, CGridVector point1, CGridVector point2) override;

  CGridUnit halfHeight() const { return _halfHeight; }
  CGridUnit halfWidth() const { return _halfWidth; }
  CGridVector center() const { return _center; }
  CRotation rotation() const { return _rotation; }

 private:
  bool OverlapScaled(CGridVector location, CRotation rotation, const b2CircleShape& circle) const;

  std::optional<b2PolygonShape> polygonShape;
  std::array<std::optional<b2EdgeShape>, 4> edge;
  CGridUnit _halfHeight, _halfWidth;
  CGridVector _center;
  CRotation _rotation;
};
