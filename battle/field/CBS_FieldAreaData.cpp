/*
 * Turns an area's stored numbers into a collision shape, built once and kept, and into whole grid
 * points around its centre.
 */
#include "battle/field/CBS_FieldAreaData.h"

#include <cmath>

namespace {

// Each component rounded to the nearest whole number, halves to even.
CGridVector NearestGrid(CGridVector v) { return CGridVector(std::nearbyint(v.x.unit), std::nearbyint(v.y.unit)); }

// Turned counter-clockwise in the grid plane.
CGridVector Rotate(CGridVector a, float degree) {
  // Degrees to radians; at 90 degrees the offset (1, 0) becomes (0, 1), up to float error.
  const float t = degree / 180.0f * 3.1415927f;
  const float c = std::cos(t), s = std::sin(t);
  return CGridVector(a.x.unit * c - a.y.unit * s, a.x.unit * s + a.y.unit * c);
}

}  // namespace

CGridVector CBS_FieldAreaData::GetAreaSpacePosition(CGridVector offset) const {
  return NearestGrid(GridPosition() + offset);
}

CCollision2D_OBB& CBS_FieldAreaData_OBB::Collision() {
  // Half the height goes in before half the width: a Size of (6, 4) passes 2, then 3.
  if (!coll) coll.emplace(CGridUnit(Size.y / 2.0f), CGridUnit(Size.x / 2.0f), GridPosition(), GridRotation());
  return *coll;
}

CGridVector CBS_FieldAreaData_OBB::GetAreaSpacePosition(CGridVector offset) const {
  return NearestGrid(Rotate(offset, Rotation) + GridPosition());
}

// Half the diagonal, which reaches the corners at any rotation: a 6 by 8 box gives 5.
float CBS_FieldAreaData_OBB::boundingRadius() const {
  const float hx = Size.x / 2.0f, hy = Size.y / 2.0f;
  return std::sqrt(hx * hx + hy * hy);
}

CCollision2D_Circle& CBS_FieldAreaData_Circle::Collision() {
  if (!coll) coll.emplace(GridPosition(), GridRadius());
  return *coll;
}
