#pragma once
// An axis-aligned box in the coordinates of the user-interface layer (a 1920 x 1080 layout with
// its origin at the screen centre): the area the tutorial hints surround.
#include "engine/base/Math.h"

struct QvTutorialBounds {
  engine::Vector3 center{};
  engine::Vector3 extents{};

  static QvTutorialBounds FromMinMax(engine::Vector3 min, engine::Vector3 max) {
    QvTutorialBounds b;
    b.center = (min + max) * 0.5f;
    b.extents = (max - min) * 0.5f;
    return b;
  }
  engine::Vector3 min() const { return center - extents; }
  engine::Vector3 max() const { return center + extents; }
  engine::Vector3 size() const { return extents * 2.0f; }
  // Grows the box to contain the point.
  void Encapsulate(engine::Vector3 point) {
    engine::Vector3 lo = min(), hi = max();
    lo = {point.x < lo.x ? point.x : lo.x, point.y < lo.y ? point.y : lo.y, point.z < lo.z ? point.z : lo.z};
    hi = {point.x > hi.x ? point.x : hi.x, point.y > hi.y ? point.y : hi.y, point.z > hi.z ? point.z : hi.z};
    *this = FromMinMax(lo, hi);
  }
  void Encapsulate(const QvTutorialBounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
  }
  // Grows the size by amount on every axis; the centre stays.
  void Expand(float amount) { extents = extents + engine::Vector3{amount, amount, amount} * 0.5f; }
  bool operator==(const QvTutorialBounds&) const = default;
};
