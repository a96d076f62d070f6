#pragma once
// Conversions between field grid vectors and the collision library's 2D vectors (X = x, Y = y).
#include <box2d/b2_math.h>

#include "battle/core/CGridVector.h"

struct VectorExtension {
  static CGridVector ToGridVector(const b2Vec2& v) { return CGridVector(v.x, v.y); }
  static b2Vec2 ToFVector2(const CGridVector& v) { return b2Vec2(v.x.unit, v.y.unit); }
};
