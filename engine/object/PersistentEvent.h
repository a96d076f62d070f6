#pragma once
// An event whose calls a template can name. Each call names an object of the template's tree (a
// path, bound like any object reference), a component type on it and a method of that type; the
// method is found among those the component types offer with CLIENT_REGISTER_METHOD, and the calls
// run in the order they are listed. Code may add handlers beside them, as to any engine::Event;
// those run after the named calls.
//
//   class DoorView : public engine::MonoBehaviour {
//    public:
//     void Open();
//   };
//   CLIENT_REGISTER_METHOD(DoorView, Open);
//
//   # in a template, on a component with a PersistentEvent field named onPressed:
//   fields: {onPressed: {calls: [{target: Door, component: DoorView, method: Open}]}}
//
// A method may take one true-or-false value, which the call gives as boolArgument; the engine
// offers the object's own SetActive under the type name "GameObject":
//
//   calls: [{target: Panel, component: GameObject, method: SetActive, boolArgument: true}]
//
// A call whose object is gone, whose object lacks the component, or whose method nobody offers
// is skipped and logged, once per call, so a stale template never stops the other calls.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/FactoryRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"

namespace engine {

// The methods a template may call, by component type name and method name.
struct PersistentCall;

class CallableMethods {
 public:
  // Runs the method on the object's component of the type, with the call's value; false when the
  // object has none.
  using Invoker = std::function<bool(GameObject&, const PersistentCall&)>;

  static CallableMethods& Instance();

  // A second registration of the same pair is refused (the first stays).
  bool Register(std::string_view component, std::string_view method, Invoker invoker);
  // The invoker or null.
  const Invoker* Find(std::string_view component, std::string_view method) const;

  // A method of T (or of a base of T) that takes nothing, or one true-or-false value.
  template <class T, class Owner>
  bool Register(std::string_view component, std::string_view method, void (Owner::*member)()) {
    return Register(component, method, [member](GameObject& go, const PersistentCall&) {
      T* c = go.GetComponent<T>();
      if (!c) return false;
      (c->*member)();
      return true;
    });
  }
  template <class T, class Owner>
  bool Register(std::string_view component, std::string_view method, void (Owner::*member)(bool));

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Invoker> methods_;
};

struct PersistentCall {
  Ref<GameObject> target;
  std::string component;
  std::string method;
  // The value of a method that takes one.
  bool boolArgument = false;
  // Set once the call was found broken and logged; never read from a template.
  mutable bool reported = false;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PersistentCall, target), CLIENT_FIELD(PersistentCall, component),
                             CLIENT_FIELD(PersistentCall, method), CLIENT_FIELD(PersistentCall, boolArgument)};
  }
};

template <class T, class Owner>
bool CallableMethods::Register(std::string_view component, std::string_view method, void (Owner::*member)(bool)) {
  return Register(component, method, [member](GameObject& go, const PersistentCall& call) {
    T* c = go.GetComponent<T>();
    if (!c) return false;
    (c->*member)(call.boolArgument);
    return true;
  });
}

class PersistentEvent {
 public:
  std::vector<PersistentCall> calls;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(PersistentEvent, calls)}; }

  // Handlers added by code, run after the named calls.
  int Add(Event<>::Handler handler) { return runtime_.Add(std::move(handler)); }
  bool Remove(int id) { return runtime_.Remove(id); }
  void Clear() { runtime_.Clear(); }
  size_t RuntimeCount() const { return runtime_.size(); }

  void Invoke() const;
  void operator()() const { Invoke(); }

 private:
  Event<> runtime_;
};

}  // namespace engine

// Offers Type::Method (no arguments) to the calls templates name, under the type's own name.
#define CLIENT_REGISTER_METHOD(Type, Method) CLIENT_REGISTER_METHOD_AS(Type, #Type, Method)
#define CLIENT_REGISTER_METHOD_AS(Type, typeName, Method)                                          \
  namespace {                                                                                      \
  [[maybe_unused]] const bool CLIENT_REGISTER_CAT_(clientMethod_, __COUNTER__) =                   \
      ::engine::CallableMethods::Instance().Register<Type>(typeName, #Method, &Type::Method);      \
  }                                                                                                \
  static_assert(true)
