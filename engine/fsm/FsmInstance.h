#pragma once
// One running decision graph: its own copy of the graph's variables, its current state and the
// actions of that state. Events sent while a state is being entered or left wait their turn, so a
// transition always runs whole; the first waiting event that has a transition wins and the others
// the left state's actions sent are dropped; a chain of transitions without a pause is cut after
// kMaxTransitionsPerDispatch with an error, so a graph that loops on itself cannot hang a frame.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fsm/FsmStateAction.h"
#include "engine/fsm/FsmTemplate.h"

namespace engine {

class FsmInstance {
 public:
  static constexpr int kMaxTransitionsPerDispatch = 256;
  static constexpr const char* kFinishedEvent = "FINISHED";

  // owner keeps the graph's data alive (the template it came from); name is for the log.
  FsmInstance(std::shared_ptr<const void> owner, const FsmTemplate& graph, std::string name);
  ~FsmInstance();
  FsmInstance(const FsmInstance&) = delete;
  FsmInstance& operator=(const FsmInstance&) = delete;

  // Enters the start state. False (logged) when the graph does not check out; it then stays
  // stopped and ignores events.
  bool Start();
  bool Started() const { return started_; }
  // Takes the current state's transition for the event, or the graph's global one; an event
  // neither knows is ignored.
  void SendEvent(std::string_view event);
  // Once a frame: the running actions' updates, then FINISHED once all of the state's actions
  // have finished.
  void Update();

  FsmValue* Variable(std::string_view name);
  bool SetObjectVariable(std::string_view name, Object* value);
  Object* GetObjectVariable(std::string_view name);

  // Empty before the start.
  const std::string& CurrentState() const;
  const std::string& Name() const { return name_; }

 private:
  friend class FsmStateAction;
  struct Var {
    std::string name;
    FsmValue value;
  };
  void Dispatch();
  void Enter(const FsmStateData* state);
  void Leave();
  const FsmTransitionData* FindTransition(std::string_view event) const;
  void ActionFinished();

  std::shared_ptr<const void> owner_;
  const FsmTemplate& graph_;
  std::string name_;
  std::vector<std::unique_ptr<Var>> vars_;
  const FsmStateData* state_ = nullptr;
  std::vector<std::shared_ptr<FsmStateAction>> actions_;
  std::deque<std::string> pending_;
  bool started_ = false;
  bool dispatching_ = false;
  bool finishedSent_ = false;
  bool finishPending_ = false;
};

}  // namespace engine
