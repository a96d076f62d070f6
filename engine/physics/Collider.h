#pragma once
// Shapes that take part in the physics step's overlap test: a sphere and a box, each around a
// centre in its object's own space and scaled with the object. A trigger only reports that
// something entered it; any other collider reports collisions. A box stays aligned to the world's
// axes whatever its object's rotation: the scenes that use colliders (effect test scenes) keep
// their boxes upright, and the step only needs to know when two shapes start to touch.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Component.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class Collider : public MonoBehaviour {
 public:
  bool isTrigger = false;
  Vector3 center;

  // The shape in world space: a sphere, or a box by its half extents.
  struct WorldShape {
    bool sphere = true;
    Vector3 center;
    float radius = 0.0f;
    Vector3 halfExtents;
  };
  virtual WorldShape worldShape() const = 0;
  // Whether the two shapes touch or overlap.
  static bool Overlap(const WorldShape& a, const WorldShape& b);
  // How far along the ray (a unit direction) it first meets the shape; 0 from inside the shape;
  // a negative value when it misses or the shape lies behind the ray's origin.
  static float RayDistance(const WorldShape& shape, Vector3 origin, Vector3 direction);

 protected:
  // An enabled collider on an active object is in the physics step.
  void OnEnable() override;
  void OnDisable() override;
};

class SphereCollider : public Cloneable<SphereCollider, Collider> {
 public:
  float radius = 0.5f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(SphereCollider, isTrigger), CLIENT_FIELD(SphereCollider, center),
                             CLIENT_FIELD(SphereCollider, radius)};
  }
  // The radius grows with the largest of the object's scales, as a sphere must stay round.
  WorldShape worldShape() const override;
};

class BoxCollider : public Cloneable<BoxCollider, Collider> {
 public:
  Vector3 size{1.0f, 1.0f, 1.0f};
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BoxCollider, isTrigger), CLIENT_FIELD(BoxCollider, center),
                             CLIENT_FIELD(BoxCollider, size)};
  }
  WorldShape worldShape() const override;
};

}  // namespace engine
