#include "engine/ui/EventSystem.h"

namespace engine {
namespace {
Ref<EventSystem>& Current() {
  static Ref<EventSystem> current;
  return current;
}
}  // namespace

EventSystem* EventSystem::current() { return Current().Get(); }
void EventSystem::OnEnable() { Current() = this; }
void EventSystem::OnDisable() {
  if (Current().Get() == this) Current() = nullptr;
}

}  // namespace engine
