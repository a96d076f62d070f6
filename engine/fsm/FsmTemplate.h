#pragma once
// A decision graph as content: its variables, its states with the state actions each runs on
// entry, and the transitions that events take. A graph is an object template whose root carries
// one FsmTemplate component, so it is read by the template reader and packed like any template:
//
//   name: _ai_example
//   components:
//     - type: FsmTemplate
//       fields:
//         startState: Idle
//         variables:
//           - {name: UnitView, kind: Object}
//           - {name: Range, kind: Float, value: "3"}
//         globalTransitions: [{event: ON_ACTION, to: Choose}]
//         states:
//           - name: Idle
//           - name: Choose
//             actions:
//               - type: GetTarget
//                 fields:
//                   - {name: ReturnTarget, var: Target}     # bound to a graph variable
//                   - {name: GridRange, value: "2.5"}       # a literal of the field's kind
//                   - {name: OnSucceed, event: FOUND}       # an event the action may send
//             transitions: [{event: FOUND, to: Attack}, {event: FINISHED, to: Idle}]
//
// "FINISHED" is sent by the graph itself once every action of a state has finished.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Component.h"

namespace engine {

class ObjectTemplate;

enum class FsmVariableKind : int32_t { Object = 0, String = 1, Int = 2, Float = 3, Bool = 4, Enum = 5 };

struct FsmVariableData {
  std::string name;
  FsmVariableKind kind = FsmVariableKind::String;
  // The starting value as text (an enumeration by its number); empty for the kind's
  // zero. Object variables always start empty.
  std::string value;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(FsmVariableData, name), CLIENT_FIELD(FsmVariableData, kind),
                      CLIENT_FIELD(FsmVariableData, value)};
  }
};

// One field of a state action: bound to a graph variable (var), given a literal (value) or, for
// an event field, naming the event (event). A field left out is unset.
struct FsmFieldData {
  std::string name;
  std::string var;
  std::string value;
  std::string event;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(FsmFieldData, name), CLIENT_FIELD(FsmFieldData, var),
                      CLIENT_FIELD(FsmFieldData, value), CLIENT_FIELD(FsmFieldData, event)};
  }
};

struct FsmActionData {
  std::string type;
  std::vector<FsmFieldData> fields;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(FsmActionData, type), CLIENT_FIELD(FsmActionData, fields)};
  }
};

struct FsmTransitionData {
  std::string event;
  std::string to;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(FsmTransitionData, event), CLIENT_FIELD(FsmTransitionData, to)};
  }
};

struct FsmStateData {
  std::string name;
  std::vector<FsmActionData> actions;
  std::vector<FsmTransitionData> transitions;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(FsmStateData, name), CLIENT_FIELD(FsmStateData, actions),
                      CLIENT_FIELD(FsmStateData, transitions)};
  }
};

class FsmTemplate : public Component {
 public:
  static constexpr size_t kMaxStates = 1024;
  static constexpr size_t kMaxVariables = 1024;

  std::string startState;
  std::vector<FsmVariableData> variables;
  std::vector<FsmStateData> states;
  // Transitions taken from any state that has none of its own for the event.
  std::vector<FsmTransitionData> globalTransitions;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(FsmTemplate, startState), CLIENT_FIELD(FsmTemplate, variables),
                      CLIENT_FIELD(FsmTemplate, states), CLIENT_FIELD(FsmTemplate, globalTransitions)};
  }

  // Why the graph cannot run, naming the element ("state Choose, action 1 (GetTarget), field
  // ReturnTarget: ..."); empty when it can. Checks the start state, duplicate names, transitions to
  // missing states, action types nothing registered, unknown fields, variables that do not exist
  // or are of another kind than the field wants, literals that do not read as the field's kind.
  std::string Check() const;

  const FsmStateData* FindState(const std::string& name) const;
  const FsmVariableData* FindVariable(const std::string& name) const;

  // The graph a template carries on its root, or null.
  static const FsmTemplate* Of(const ObjectTemplate& tpl);
};

}  // namespace engine

CLIENT_ENUM(engine::FsmVariableKind, Object, String, Int, Float, Bool, Enum);
