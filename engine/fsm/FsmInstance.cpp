/*
 * Runs one graph as an event-driven state machine. An event goes into pending_, and Dispatch takes
 * the queue in order, looks up a transition, leaves the old state and enters the new one. Actions
 * may send events or finish from inside those steps; dispatching_ makes such calls only queue, so
 * Dispatch does not recurse. An action points back through fsm_ and is cut off by clearing that
 * pointer when its state is left. Start has to succeed before events or updates have an effect.
 */
#include "engine/fsm/FsmInstance.h"

#include "engine/base/Debug.h"

namespace engine {

FsmInstance::FsmInstance(std::shared_ptr<const void> owner, const FsmTemplate& graph, std::string name)
    : owner_(std::move(owner)), graph_(graph), name_(std::move(name)) {
  // This runs before Start checks the graph, so a literal that does not parse must not fail here:
  // the variable falls back to a default value.
  for (const auto& v : graph_.variables) {
    auto var = std::make_unique<Var>();
    var->name = v.name;
    std::string error;
    if (v.kind == FsmVariableKind::Object || !FsmParseLiteral(v.kind, v.value, nullptr, var->value, error))
      var->value = FsmValue{};
    // Set again because the fallback FsmValue{} has kind String.
    var->value.kind = v.kind;
    vars_.push_back(std::move(var));
  }
}

FsmInstance::~FsmInstance() {
  // Code outside may still hold an action through a shared_ptr; with fsm_ null, its late SendEvent
  // or Finish does not reach a destroyed instance.
  for (auto& a : actions_) a->fsm_ = nullptr;
}

bool FsmInstance::Start() {
  if (started_) return true;
  if (std::string error = graph_.Check(); !error.empty()) {
    Debug::LogError("decision graph " + name_ + " cannot run: " + error);
    return false;
  }
  started_ = true;
  // Set by hand so that events sent while the start state is entered stay queued until Enter has
  // returned; the Dispatch below then handles them.
  dispatching_ = true;
  Enter(graph_.FindState(graph_.startState));
  dispatching_ = false;
  Dispatch();
  return true;
}

void FsmInstance::SendEvent(std::string_view event) {
  if (!started_ || event.empty()) return;
  pending_.emplace_back(event);
  if (!dispatching_) Dispatch();
}

void FsmInstance::Update() {
  if (!started_) return;
  auto running = actions_;  // an update may leave the state
  // An update that changes the state clears fsm_ on the actions left behind, so the remaining ones
  // in the copy are skipped. Actions of the new state wait for the next Update.
  for (auto& a : running)
    if (a->fsm_ == this && !a->finished_) a->OnUpdate();
}

FsmValue* FsmInstance::Variable(std::string_view name) {
  // Actions keep the returned address for their whole life. It stays valid because the values sit
  // on the heap and vars_ is filled only in the constructor.
  for (auto& v : vars_)
    if (v->name == name) return &v->value;
  return nullptr;
}

bool FsmInstance::SetObjectVariable(std::string_view name, Object* value) {
  FsmValue* v = Variable(name);
  if (!v || v->kind != FsmVariableKind::Object) return false;
  v->object = Ref<Object>(value);
  return true;
}

Object* FsmInstance::GetObjectVariable(std::string_view name) {
  FsmValue* v = Variable(name);
  return v && v->kind == FsmVariableKind::Object ? v->object.Get() : nullptr;
}

const std::string& FsmInstance::CurrentState() const {
  static const std::string none;
  return state_ ? state_->name : none;
}

const FsmTransitionData* FsmInstance::FindTransition(std::string_view event) const {
  // The state's own transitions are searched first, so they override a global one for the same
  // event; within a list the first match wins.
  if (state_)
    for (const auto& t : state_->transitions)
      if (t.event == event) return &t;
  for (const auto& t : graph_.globalTransitions)
    if (t.event == event) return &t;
  return nullptr;
}

void FsmInstance::Dispatch() {
  dispatching_ = true;
  int taken = 0;
  while (!pending_.empty()) {
    const std::string event = std::move(pending_.front());
    pending_.pop_front();
    const FsmTransitionData* t = FindTransition(event);
    if (!t) continue;
    // Only events that have a transition count. With the limit at 256, transitions 1 to 256 are
    // carried out and number 257 is refused before the state is left.
    if (++taken > kMaxTransitionsPerDispatch) {
      Debug::LogError("decision graph " + name_ + " took more than " + std::to_string(kMaxTransitionsPerDispatch) +
                      " transitions without a pause; it stays in state " + CurrentState());
      pending_.clear();
      break;
    }
    const FsmStateData* target = graph_.FindState(t->to);
    // What else the left state's actions sent belonged to that state: it is dropped, so a stale
    // FINISHED or a second outcome cannot move the state that comes next.
    pending_.clear();
    Leave();
    Enter(target);
  }
  dispatching_ = false;
}

void FsmInstance::Leave() {
  auto leaving = std::move(actions_);
  actions_.clear();
  for (auto& a : leaving) {
    // OnExit runs while fsm_ is still set, so an action can still reach the graph there.
    a->OnExit();
    a->fsm_ = nullptr;
  }
  state_ = nullptr;
}

void FsmInstance::Enter(const FsmStateData* state) {
  state_ = state;
  finishedSent_ = false;
  if (!state) return;
  // The whole list is built and bound before the first OnEnter. Otherwise a first action that
  // finishes at once would look like the last one, and FINISHED would go out too early.
  for (const auto& data : state->actions) {
    auto action = FsmActionFactory().Create(data.type);
    if (!action) continue;  // Start checked the graph; a type cannot vanish, but stay safe
    action->fsm_ = this;
    for (const auto& f : data.fields) {
      if (!f.event.empty()) {
        action->events_.emplace_back(f.name, f.event);
      } else if (!f.var.empty()) {
        action->bound_.emplace_back(f.name, Variable(f.var));
      } else {
        FsmFieldDecl decl;
        for (const auto& s : action->FieldDecls())
          if (s.name == f.name) decl = s;
        // Kept on the heap so that the address stored in bound_ survives growth of literals_.
        auto literal = std::make_unique<FsmValue>();
        std::string error;
        FsmParseLiteral(decl.kind, f.value, decl.parseEnum, *literal, error);
        action->bound_.emplace_back(f.name, literal.get());
        action->literals_.push_back(std::move(literal));
      }
    }
    actions_.push_back(action);
  }
  // Actions are entered in order; once one has sent an event that leaves the state, the rest
  // are not entered.
  auto entering = actions_;
  for (auto& a : entering) {
    if (state_ != state) return;
    bool leaving = false;
    // An event without a transition here or in the graph does not stop the remaining actions from
    // being entered.
    for (const auto& e : pending_)
      if (FindTransition(e)) leaving = true;
    if (leaving) return;
    a->OnEnter();
  }
  // Covers a state without actions, where no Finish call would ever send FINISHED; finishedSent_
  // prevents a second one otherwise.
  if (state_ == state) ActionFinished();
}

void FsmInstance::ActionFinished() {
  // Enter resets the flag, so FINISHED goes out at most once per entry, even when a state is
  // entered again from itself.
  if (finishedSent_) return;
  for (const auto& a : actions_)
    if (!a->finished_) return;
  // While the state is still being entered, the last action's enter ends it.
  finishedSent_ = true;
  SendEvent(kFinishedEvent);
}

}  // namespace engine
