/*
 * Ties a graph instance to a component. SetTemplate builds the instance but does not start it; the
 * first SendEvent or Update does, so object variables can be set before the start state's actions
 * read them. Without an instance the calls do nothing and return false or null.
 */
#include "engine/fsm/FsmRunner.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"

namespace engine {

bool FsmRunner::SetTemplate(std::shared_ptr<const ObjectTemplate> tpl) {
  // The old graph goes first, so a rejected template leaves the runner empty rather than running
  // the previous graph.
  instance_.reset();
  if (!tpl) {
    Debug::LogError("a decision graph runner was given no template");
    return false;
  }
  const FsmTemplate* graph = FsmTemplate::Of(*tpl);
  if (!graph) {
    Debug::LogError("template " + tpl->name() + " carries no decision graph");
    return false;
  }
  // Copied beforehand because tpl is moved in the next call, and the order in which arguments are
  // evaluated is not fixed.
  const std::string name = tpl->name();
  instance_ = std::make_unique<FsmInstance>(std::move(tpl), *graph, name);
  return true;
}

bool FsmRunner::SetObjectVariable(std::string_view name, Object* value) {
  return instance_ && instance_->SetObjectVariable(name, value);
}

FsmValue* FsmRunner::Variable(std::string_view name) { return instance_ ? instance_->Variable(name) : nullptr; }

void FsmRunner::EnsureStarted() {
  if (instance_ && !instance_->Started()) instance_->Start();
}

void FsmRunner::SendEvent(std::string_view event) {
  EnsureStarted();
  if (instance_) instance_->SendEvent(event);
}

bool FsmRunner::IsActive() const { return gameObject() && gameObject()->activeInHierarchy(); }

void FsmRunner::Update() {
  EnsureStarted();
  if (instance_) instance_->Update();
}

}  // namespace engine
