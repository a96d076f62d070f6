#pragma once
// Fields of state behaviours that a controller sets: a behaviour type with a member declaration
// joins with CLIENT_REGISTER_STATE_BEHAVIOUR_WITH_FIELDS in place of CLIENT_REGISTER_STATE_BEHAVIOUR,
// and a controller's state then names it with its values:
//
//   behaviours:
//     - CB_AnimationHelper_StateEndHelper
//     - {type: CAnimatorState_Random, fields: {randomParameterName: Pose, rangeMin: 0, rangeMax: 2}}
//
// Every animator that runs the state makes its own behaviour and fills it from these values. The
// fields are read through the member declaration, as a template's component fields are, except
// that a behaviour holds no object references (it belongs to a controller, not to a tree).
#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataNode.h"

namespace engine {

class StateBehaviourFields {
 public:
  using Reader = bool (*)(StateMachineBehaviour& behaviour, const DataNode& fields, std::string& error);

  static void Register(std::string typeName, Reader reader);
  // Fills the behaviour of that type from a controller's values; false with the reason (the field
  // named) when a value does not read. A type registered without fields takes none: only an empty
  // map passes.
  static bool Read(const std::string& typeName, StateMachineBehaviour& behaviour, const DataNode& fields,
                   std::string& error);

  template <class T>
  static bool ReadAs(StateMachineBehaviour& behaviour, const DataNode& fields, std::string& error) {
    ComponentReadContext ctx;
    std::string inner;
    if (componentfields::ReadRecord(fields, static_cast<T&>(behaviour), ctx, inner)) return true;
    error = inner.size() > 1 && inner[0] == '.' ? inner.substr(1) : inner;
    return false;
  }
};

}  // namespace engine

#define CLIENT_REGISTER_STATE_BEHAVIOUR_WITH_FIELDS(Type)                                            \
  static const bool client_state_behaviour_with_fields_registered_##Type = [] {                      \
    ::engine::StateMachineBehaviour::Register(#Type, [] { return std::make_shared<Type>(); });      \
    ::engine::StateBehaviourFields::Register(#Type, &::engine::StateBehaviourFields::ReadAs<Type>); \
    return true;                                                                                     \
  }()
