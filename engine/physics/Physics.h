#pragma once
// The physics step: once a frame (the loop's FixedUpdate phase) every pair of colliders of which
// at least one object carries a Rigidbody is tested for overlap. A pair that touches now and did
// not at the previous step has entered: when either collider is a trigger both objects receive
// "OnTriggerEnter", otherwise both receive "OnCollisionEnter" (see ComponentMessages), each with
// the other object's collider as the parameter. A pair that stays in touch reports nothing more.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class Collider;

class Physics {
 public:
  static void Simulate();
  // Called by colliders as they are enabled and disabled.
  static void Add(Collider* collider);
  static void Remove(Collider* collider);
  static void Reset();

  // Every enabled collider on an active object that reaches within `radius` of `position`.
  static std::vector<Collider*> OverlapSphere(Vector3 position, float radius);
  // The nearest enabled collider on an active object of a layer in layerMask that the ray meets
  // within maxDistance, and how far along the ray; none when it meets nothing.
  struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0.0f;
  };
  static RaycastHit Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask = -1);
};

}  // namespace engine
