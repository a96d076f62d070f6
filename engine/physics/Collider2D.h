#pragma once
// A flat collider in its object's x-y plane: a box of `size` around `offset` (both in the object's
// own units), scaled and moved with the object; it answers whether a world point lies on it, as a
// pointer's press is tested against the colliders that take input.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Component.h"

namespace engine {

class Collider2D : public Behaviour {
 public:
  Vector2 offset;
  bool isTrigger = false;
  // Whether the point (world x and y) lies on the collider; a collider switched off covers nothing.
  virtual bool OverlapPoint(Vector2 world) const = 0;
};

class BoxCollider2D : public Cloneable<BoxCollider2D, Collider2D> {
 public:
  Vector2 size{1.0f, 1.0f};
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BoxCollider2D, offset), CLIENT_FIELD(BoxCollider2D, size),
                             CLIENT_FIELD(BoxCollider2D, isTrigger)};
  }
  bool OverlapPoint(Vector2 world) const override;
};

}  // namespace engine
