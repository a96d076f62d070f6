/*
 * Looks up parts of a graph's data and checks the graph before it runs. Check walks variables,
 * states, transitions and action fields and returns the first fault as text, or an empty string
 * when the graph can start. FsmInstance relies on that result: its transitions lead to existing
 * states, and its fields match the declarations and kinds of their actions. Of finds the graph
 * among a parsed template's components.
 */
#include "engine/fsm/FsmTemplate.h"

#include <set>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/fsm/FsmStateAction.h"

CLIENT_REGISTER_COMPONENT_AS(engine::FsmTemplate, "FsmTemplate");

namespace engine {

namespace {

std::string KindName(FsmVariableKind kind) { return enumnames::Text(kind); }

}  // namespace

// The pointer leads into states, so it holds only while that vector is unchanged; a running
// instance keeps one as its current state.
const FsmStateData* FsmTemplate::FindState(const std::string& name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const FsmVariableData* FsmTemplate::FindVariable(const std::string& name) const {
  for (const auto& v : variables)
    if (v.name == name) return &v;
  return nullptr;
}

std::string FsmTemplate::Check() const {
  // The order matters for what follows: limits and the start state come first, then variables,
  // then states with their actions, which refer to both.
  if (states.size() > kMaxStates) return "more than " + std::to_string(kMaxStates) + " states";
  if (variables.size() > kMaxVariables) return "more than " + std::to_string(kMaxVariables) + " variables";
  if (states.empty()) return "the graph has no state";
  if (startState.empty()) return "startState is not given";
  if (!FindState(startState)) return "startState " + startState + " is not a state of the graph";
  std::set<std::string> names;
  for (const auto& v : variables) {
    if (v.name.empty()) return "a variable has no name";
    if (!names.insert(v.name).second) return "variable " + v.name + " is declared twice";
    if (v.kind == FsmVariableKind::Object) {
      if (!v.value.empty()) return "variable " + v.name + ": an Object variable takes no starting value";
    } else if (!v.value.empty()) {
      FsmValue value;
      std::string error;
      // Called without an enum parser, just as FsmInstance does when it fills its variables, so a
      // value accepted here is read the same way there.
      if (!FsmParseLiteral(v.kind, v.value, nullptr, value, error)) return "variable " + v.name + ": " + error;
    }
  }
  names.clear();
  for (const auto& s : states)
    if (!names.insert(s.name).second) return "state " + s.name + " is declared twice";
  // Shared by the global list and the states' own lists; where becomes the start of the message.
  auto checkTransitions = [&](const std::vector<FsmTransitionData>& list, const std::string& where) -> std::string {
    for (const auto& t : list) {
      if (t.event.empty()) return where + ": a transition has no event";
      if (!FindState(t.to)) return where + ": the transition on " + t.event + " goes to " + t.to + ", which is not a state";
    }
    return {};
  };
  if (auto e = checkTransitions(globalTransitions, "global transitions"); !e.empty()) return e;
  for (const auto& s : states) {
    const std::string where = "state " + s.name;
    if (auto e = checkTransitions(s.transitions, where); !e.empty()) return e;
    for (size_t i = 0; i < s.actions.size(); ++i) {
      const auto& a = s.actions[i];
      // Actions are counted from 1 in messages, so the first one reads "state A, action 1
      // (NoSuchAction)".
      const std::string at = where + ", action " + std::to_string(i + 1) + " (" + a.type + ")";
      if (!FsmActionFactory().Contains(a.type)) return at + ": no state action of this type";
      // FieldDecls is virtual, so an object is needed to ask for the fields; this one is dropped
      // after the check without being entered.
      auto action = FsmActionFactory().Create(a.type);
      if (!action) return at + ": the action cannot be made";
      const auto decls = action->FieldDecls();
      std::set<std::string> seen;
      // Only fields the graph gives are checked. A declared field that is left out is no fault;
      // the action's getters then return their fallbacks.
      for (const auto& f : a.fields) {
        const FsmFieldDecl* decl = nullptr;
        for (const auto& d : decls)
          if (d.name == f.name) decl = &d;
        const std::string fat = at + ", field " + f.name;
        if (!decl) return fat + ": the action has no such field";
        if (!seen.insert(f.name).second) return fat + ": given twice";
        // The three tests add up as 0 or 1 each. Empty text counts as not given, so a field with
        // only value: "" totals 0 and is refused, and var together with value totals 2.
        const int given = !f.var.empty() + !f.value.empty() + !f.event.empty();
        if (given != 1) return fat + ": give exactly one of var, value or event";
        if (decl->use == FsmFieldDecl::Use::Event) {
          // Exactly one entry is given at this point, so an empty event means that a var or a
          // value was given instead.
          if (f.event.empty()) return fat + ": an event field names an event";
          continue;
        }
        if (!f.event.empty()) return fat + ": a " + KindName(decl->kind) + " field takes a var or a value, not an event";
        if (!f.var.empty()) {
          const FsmVariableData* v = FindVariable(f.var);
          if (!v) return fat + ": variable " + f.var + " is not declared";
          // Kinds must be equal, with no conversion: an Int variable does not fit a Float field.
          if (v->kind != decl->kind)
            return fat + ": variable " + f.var + " is " + KindName(v->kind) + ", the field wants " + KindName(decl->kind);
          continue;
        }
        // The var case has continued above, so what arrives here is a literal, and an object
        // cannot be written as one.
        if (decl->kind == FsmVariableKind::Object) return fat + ": an Object field is bound to a variable";
        FsmValue value;
        std::string error;
        if (!FsmParseLiteral(decl->kind, f.value, decl->parseEnum, value, error)) return fat + ": " + error;
      }
    }
  }
  return {};
}

// Looks only at the first node and takes its first graph component. The pointer is borrowed from
// tpl, so whoever keeps it must keep the template alive too.
const FsmTemplate* FsmTemplate::Of(const ObjectTemplate& tpl) {
  if (tpl.nodes().empty()) return nullptr;
  for (const auto& c : tpl.nodes().front().components)
    if (const auto* graph = dynamic_cast<const FsmTemplate*>(c.prototype.get())) return graph;
  return nullptr;
}

}  // namespace engine
