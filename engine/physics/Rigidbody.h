#pragma once
// Marks an object as a moving body. The physics step tests a pair of colliders only when at least
// one of the two objects carries a body, so still scenery is never tested against still scenery.
// Bodies here are moved by their own code (no forces, no gravity); the step only reports contacts.
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class Rigidbody : public MonoBehaviour {
 public:
  static constexpr auto Fields() { return record::FieldList{}; }
};

}  // namespace engine
