/*
 * Supplies two graph actions that write an integer variable and finish within the same OnEnter
 * call. The names declared in FieldDecls are the ones OnEnter passes to GetInt and SetInt, so both
 * must change together.
 */
#include "engine/fsm/FsmVariableActions.h"

CLIENT_REGISTER_FSM_ACTION(engine::SetIntValue, "SetIntValue");
CLIENT_REGISTER_FSM_ACTION(engine::IntAdd, "IntAdd");

namespace engine {

std::vector<FsmFieldDecl> SetIntValue::FieldDecls() const {
  return {{"Variable", FsmFieldDecl::Use::Variable, FsmVariableKind::Int, nullptr},
          {"Value", FsmFieldDecl::Use::Variable, FsmVariableKind::Int, nullptr}};
}
void SetIntValue::OnEnter() {
  SetInt("Variable", GetInt("Value"));
  Finish();
}

std::vector<FsmFieldDecl> IntAdd::FieldDecls() const {
  return {{"Variable", FsmFieldDecl::Use::Variable, FsmVariableKind::Int, nullptr},
          {"Add", FsmFieldDecl::Use::Variable, FsmVariableKind::Int, nullptr}};
}
// The sum is taken unsigned because signed overflow is undefined: 2147483647 plus 1 stores
// -2147483648.
void IntAdd::OnEnter() {
  // Integers wrap as the graph's numbers do elsewhere.
  SetInt("Variable", static_cast<int32_t>(static_cast<uint32_t>(GetInt("Variable")) + static_cast<uint32_t>(GetInt("Add"))));
  Finish();
}

}  // namespace engine
