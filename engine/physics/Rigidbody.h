#pragma once
// A moving body. The physics step tests a pair of colliders only when at least one of the two
// objects carries a body, so still scenery is never tested against still scenery. A body takes
// forces and moves by its velocity each frame, slowed by its drag; there is no gravity and no
// response to contacts: the step only reports them.
#include <cstdint>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Component.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

// How a force changes a body's velocity: over the frame or at once, by the body's mass or not.
enum class ForceMode : int32_t { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody : public Cloneable<Rigidbody, MonoBehaviour> {
 public:
  float mass = 1.0f;
  // The share of the velocity lost per second.
  float drag = 0.0f;
  bool isKinematic = false;
  Vector3 velocity{0.0f, 0.0f, 0.0f};

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // A push away from `explosionPosition` that weakens linearly to nothing at `explosionRadius`
  // (a radius of 0 pushes at full strength at any distance). An upwards modifier moves the push's
  // origin down by that much, so the bodies are thrown upwards as well.
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Rigidbody, mass), CLIENT_FIELD(Rigidbody, drag),
                             CLIENT_FIELD(Rigidbody, isKinematic)};
  }

 protected:
  void Update() override;
};

}  // namespace engine

CLIENT_ENUM(engine::ForceMode, Force, Impulse, VelocityChange, Acceleration);
