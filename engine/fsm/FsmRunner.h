#pragma once
// The component that runs a decision graph on its scene object: given a graph template, it keeps
// one graph instance, starts it on its first event or frame and updates it every frame.
#include <memory>
#include <string>
#include <string_view>

#include "engine/fsm/FsmInstance.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class ObjectTemplate;

class FsmRunner : public MonoBehaviour {
 public:
  // The graph that the template's root carries. False (logged) when it carries none; the runner
  // then runs nothing.
  bool SetTemplate(std::shared_ptr<const ObjectTemplate> tpl);
  bool HasGraph() const { return instance_ != nullptr; }
  bool SetObjectVariable(std::string_view name, Object* value);
  FsmValue* Variable(std::string_view name);
  void SendEvent(std::string_view event);
  // Whether the runner's scene object is active in its scene.
  bool IsActive() const;
  FsmInstance* Instance() const { return instance_.get(); }

 protected:
  void Update() override;

 private:
  void EnsureStarted();
  std::unique_ptr<FsmInstance> instance_;
};

}  // namespace engine
