#pragma once
// Operations that the engine calls on components by name: an animation clip's event names the
// operation to call, and the physics step calls "OnCollisionEnter" and "OnTriggerEnter". A
// component type lists the operations it answers with one registration line beside the class:
//
//   CLIENT_REGISTER_MESSAGE(MyComponent, SpawnParticle);
//
// The operation takes either nothing or the message's object parameter (an engine::Object*).
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace engine {

class Component;
class GameObject;
class Object;

class ComponentMessages {
 public:
  using Handler = void (*)(Component& receiver, Object* parameter);
  // False when the type already answers that name.
  static bool Register(std::type_index type, std::string name, Handler handler);
  // The handler the component's own type registered for the name; null when there is none.
  static Handler Find(const Component& component, std::string_view name);
  // Calls the named operation on every component of the object that answers it, in component
  // order, and returns how many did. A receiver may destroy the object (or others) while it runs:
  // components destroyed meanwhile are skipped. A null object receives nothing.
  static int Send(GameObject* target, std::string_view name, Object* parameter);
};

namespace detail {
template <class T, auto Method>
void CallMessage(Component& receiver, Object* parameter) {
  T& self = static_cast<T&>(receiver);
  if constexpr (std::is_invocable_v<decltype(Method), T&, Object*>) {
    (self.*Method)(parameter);
  } else {
    (void)parameter;
    (self.*Method)();
  }
}
}  // namespace detail

}  // namespace engine

#define CLIENT_MESSAGE_CAT2_(a, b) a##b
#define CLIENT_MESSAGE_CAT_(a, b) CLIENT_MESSAGE_CAT2_(a, b)
#define CLIENT_REGISTER_MESSAGE(Type, Method)                                                       \
  namespace {                                                                                       \
  [[maybe_unused]] const bool CLIENT_MESSAGE_CAT_(clientMessage_, __COUNTER__) =                    \
      ::engine::ComponentMessages::Register(typeid(Type), #Method,                                  \
                                            &::engine::detail::CallMessage<Type, &Type::Method>);   \
  }                                                                                                 \
  static_assert(true)
