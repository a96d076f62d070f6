#pragma once
// Conversions between field grid vectors and the collision library's 2D vectors (X = x, Y = y),
// and from world positions, whose horizontal plane crosses the grid's axes (grid y along world x,
// grid x along world z).
#include <box2d/b2_math.h>

#include "battle/core/CB_Setting.h"
#include "battle/core/CGridVector.h"
#include "engine/base/Math.h"

struct VectorExtension {
  static CGridVector ToGridVector(const b2Vec2& v) { return CGridVector(v.x, v.y); }
  // The height is dropped.
  static CGridVector ToGridVector(const engine::Vector3& v) {
    const float unit = CB_Setting::GAME_TO_WORLD_UNIT();
    return CGridVector(v.z / unit, v.x / unit);
  }
  static b2Vec2 ToFVector2(const CGridVector& v) { return b2Vec2(v.x.unit, v.y.unit); }
};
