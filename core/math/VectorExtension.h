#pragma once
// Conversions between field grid vectors and the collision library's 2D vectors (X = x, Y = y),
// and from world positions, whose horizontal plane crosses the grid's axes (grid y along world x,
// grid x along world z). The grid vector's own conversions do the work.
#include <box2d/b2_math.h>

#include "core/math/CGridVector.h"
#include "engine/base/Math.h"

struct VectorExtension {
  static CGridVector ToGridVector(const b2Vec2& v) { return CGridVector::From(v); }
  // The height is dropped.
  static CGridVector ToGridVector(const engine::Vector3& v) { return CGridVector::From(v); }
  static b2Vec2 ToFVector2(const CGridVector& v) { return v.ToFVector2(); }
};
