/*
 * Turns literal text into typed values and gives actions access to their fields by name. The
 * instance fills bound_ and events_ before an action is entered; getters and setters then go
 * through Bound to a graph variable or to a literal the action owns. SendEvent and Finish pass on
 * to the instance only while fsm_ is set, so calls after the state was left have no effect on the
 * graph.
 */
#include "engine/fsm/FsmStateAction.h"

#include <charconv>
#include <cmath>

#include "engine/fsm/FsmInstance.h"

namespace engine {

FsmActionRegistry& FsmActionFactory() {
  // Built on the first call, so it exists in time for registrations that run during static
  // initialization, whatever their order.
  static FsmActionRegistry registry("state action");
  return registry;
}

// Sets out.kind even on failure. Empty text is accepted for Int, Float and Enum and leaves the
// number in out as it was, which is 0 for a fresh FsmValue.
bool FsmParseLiteral(FsmVariableKind kind, std::string_view text, FsmEnumParser parseEnum, FsmValue& out,
                     std::string& error) {
  out.kind = kind;
  auto asInt = [&](int32_t& v) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "12x" stops at the x and is refused. So are "+5", because
    // from_chars takes no plus sign, and 3000000000, which overflows int32_t.
    return ec == std::errc() && p == text.data() + text.size();
  };
  switch (kind) {
    case FsmVariableKind::Object:
      error = "an Object has no literal";
      return false;
    case FsmVariableKind::String:
      out.text = std::string(text);
      return true;
    case FsmVariableKind::Int:
      if (text.empty()) return true;
      if (asInt(out.integer)) return true;
      error = "\"" + std::string(text) + "\" is not an Int";
      return false;
    case FsmVariableKind::Float: {
      if (text.empty()) return true;
      float v = 0.0f;
      auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      // from_chars also reads "inf" and "nan", so these need a refusal of their own.
      if (ec == std::errc() && p == text.data() + text.size() && std::isfinite(v)) {
        out.number = v;
        return true;
      }
      error = "\"" + std::string(text) + "\" is not a Float";
      return false;
    }
    case FsmVariableKind::Bool:
      if (text.empty() || text == "false" || text == "False") {
        out.flag = false;
        return true;
      }
      if (text == "true" || text == "True") {
        out.flag = true;
        return true;
      }
      error = "\"" + std::string(text) + "\" is not a Bool";
      return false;
    case FsmVariableKind::Enum:
      // Numbers come first and are not compared with the members. Names need a parser; graph
      // variables are read without one, so an Enum variable can start only from a number.
      if (text.empty() || asInt(out.integer)) return true;
      if (parseEnum && parseEnum(text, out.integer)) return true;
      error = "\"" + std::string(text) + "\" is not a member of the field's enumeration";
      return false;
  }
  // Reached only when kind holds a value outside the enumerators.
  error = "unknown kind";
  return false;
}

// Null means the graph left the field unset, or bound it to an event, which is kept in events_
// instead.
FsmValue* FsmStateAction::Bound(std::string_view field) const {
  for (const auto& [name, value] : bound_)
    if (name == field) return value;
  return nullptr;
}

Object* FsmStateAction::GetObject(std::string_view field) const {
  const FsmValue* v = Bound(field);
  return v ? v->object.Get() : nullptr;
}
std::string FsmStateAction::GetText(std::string_view field, std::string fallback) const {
  const FsmValue* v = Bound(field);
  return v ? v->text : std::move(fallback);
}
// The fallback stands in for an unset field only; a bound 0 is returned as 0. The kind is not
// looked at here: the graph check has matched it to the declaration, and reading a Float variable
// this way would give its unused integer.
int32_t FsmStateAction::GetInt(std::string_view field, int32_t fallback) const {
  const FsmValue* v = Bound(field);
  return v ? v->integer : fallback;
}
float FsmStateAction::GetFloat(std::string_view field, float fallback) const {
  const FsmValue* v = Bound(field);
  return v ? v->number : fallback;
}
bool FsmStateAction::GetBool(std::string_view field, bool fallback) const {
  const FsmValue* v = Bound(field);
  return v ? v->flag : fallback;
}
void FsmStateAction::SetObject(std::string_view field, Object* value) {
  if (FsmValue* v = Bound(field)) v->object = Ref<Object>(value);
}
void FsmStateAction::SetText(std::string_view field, std::string value) {
  if (FsmValue* v = Bound(field)) v->text = std::move(value);
}
void FsmStateAction::SetInt(std::string_view field, int32_t value) {
  if (FsmValue* v = Bound(field)) v->integer = value;
}
// Fields bound to the same variable share one value, so a write is at once visible through the
// others and to later actions.
void FsmStateAction::SetFloat(std::string_view field, float value) {
  if (FsmValue* v = Bound(field)) v->number = value;
}
void FsmStateAction::SetBool(std::string_view field, bool value) {
  if (FsmValue* v = Bound(field)) v->flag = value;
}

void FsmStateAction::SendEvent(std::string_view eventField) {
  if (!fsm_) return;
  for (const auto& [name, event] : events_)
    if (name == eventField) {
      // May leave the state before it returns, so fsm_ can be null afterwards.
      fsm_->SendEvent(event);
      return;
    }
}

void FsmStateAction::Finish() {
  if (finished_) return;
  // Set before the call below, because ActionFinished counts this action among those it looks at.
  finished_ = true;
  if (fsm_) fsm_->ActionFinished();
}

}  // namespace engine
