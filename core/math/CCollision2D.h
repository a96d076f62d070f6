#pragma once
// Area shapes of the battle field that answer whether a circle overlaps them and whether a
// straight path touches them. The tests share class-wide placements, so they run one at a time on
// the main thread.
#include <box2d/b2_math.h>

#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "core/math/CRotation.h"

class CCollision2D {
 public:
  virtual ~CCollision2D() = default;

  // The circle of radius around point overlaps the shape placed at location, turned by rotation.
  virtual bool Overlap(CGridVector location, CRotation rotation, CGridVector point, CGridUnit radius) = 0;
  // The segment from point1 to point2 touches the shape.
  virtual bool EdgeCross(CGridVector location, CRotation rotation, CGridVector point1, CGridVector point2) = 0;

 protected:
  // The placement of the shape under test, and the identity placement, rewritten by every test.
  static inline b2Transform hostTransfrom{};
  static inline b2Transform nullTransfrom{};

  static void PlaceHost(b2Vec2 position, CRotation rotation) {
    hostTransfrom.Set(position, rotation.radian());
    nullTransfrom.SetIdentity();
  }
};
