#include "engine/object/PersistentEvent.h"

#include "engine/base/Debug.h"

namespace engine {

CallableMethods& CallableMethods::Instance() {
  static CallableMethods instance;
  // The object's own switch, which templates call as designers do: on or off by the call's value.
  [[maybe_unused]] static const bool builtIn = instance.Register("GameObject", "SetActive", [](GameObject& go, const PersistentCall& call) {
    go.SetActive(call.boolArgument);
    return true;
  });
  return instance;
}

bool CallableMethods::Register(std::string_view component, std::string_view method, Invoker invoker) {
  std::lock_guard lock(mutex_);
  auto [it, added] = methods_.try_emplace({std::string(component), std::string(method)}, std::move(invoker));
  if (!added) Debug::LogError("callable method " + std::string(component) + "." + std::string(method) +
                              " is registered twice; the first stays");
  return added;
}

const CallableMethods::Invoker* CallableMethods::Find(std::string_view component, std::string_view method) const {
  std::lock_guard lock(mutex_);
  auto it = methods_.find({std::string(component), std::string(method)});
  return it == methods_.end() ? nullptr : &it->second;
}

void PersistentEvent::Invoke() const {
  // By position up to the length at the start: a call may not add calls, but it may run code
  // that reads this event.
  const size_t count = calls.size();
  for (size_t i = 0; i < count && i < calls.size(); ++i) {
    const PersistentCall& call = calls[i];
    std::string fault;
    GameObject* target = call.target.Get();
    const CallableMethods::Invoker* invoker = CallableMethods::Instance().Find(call.component, call.method);
    if (!target) {
      fault = "its object is missing or destroyed";
    } else if (!invoker) {
      fault = "no component type offers that method";
    } else if (!(*invoker)(*target, call)) {
      fault = "object \"" + target->name() + "\" has no " + call.component;
    }
    if (fault.empty() || call.reported) continue;
    call.reported = true;
    Debug::LogWarning("event call " + call.component + "." + call.method + " skipped: " + fault);
  }
  runtime_.Invoke();
}

}  // namespace engine
