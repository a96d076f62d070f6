#pragma once
// Sends one UI event to the handlers of an object, or of the nearest object at or above it that
// has a handler of that kind. Only enabled components on active objects answer.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class ExecuteEvents {
 public:
  template <class H>
  static bool CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (auto& c : go->components())
      if (dynamic_cast<H*>(c.get()) && Answers(c.get())) return true;
    return false;
  }

  // Calls fn on every handler of kind H on the object; true when there was one.
  template <class H, class Data, class Fn>
  static bool Execute(GameObject* go, Data& data, Fn fn) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<Ref<Component>> handlers;
    for (auto& c : go->components())
      if (dynamic_cast<H*>(c.get()) && Answers(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers) {
      Component* c = ref.Get();
      if (!c || !Answers(c)) continue;  // gone or switched off by an earlier handler
      (dynamic_cast<H*>(c)->*fn)(data);
    }
    return !handlers.empty();
  }

  template <class H>
  static GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
      if (CanHandle<H>(t->gameObject())) return t->gameObject();
    return nullptr;
  }

  // Sends to the nearest object at or above go that answers; that object, or null.
  template <class H, class Data, class Fn>
  static GameObject* ExecuteHierarchy(GameObject* go, Data& data, Fn fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, data, fn);
    return target;
  }

 private:
  static bool Answers(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
  }
};

}  // namespace engine
