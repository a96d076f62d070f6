#pragma once
// A part of a game object. The game object owns its components.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/object/Object.h"

namespace engine {

namespace detail {
class ObjectRegistry;
}

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component();
  // A copy belongs to no game object until it is attached.
  Component(const Component& other);
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& tag() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;

  // The clone hook of Instantiate: a copy of this component, or null when it cannot be copied
  // (it is then left out of the clone). Derive from Cloneable<Self, Base> to get one.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }

 private:
  friend class GameObject;
  friend class detail::ObjectRegistry;
  GameObject* gameObject_ = nullptr;
};

namespace detail {

// The type test of GetComponent, which the engine runs over every component of a scene many times
// a frame. A failed dynamic_cast walks the class's bases comparing type names as text, so which
// concrete classes are not a T is remembered, keyed by the address of their type information:
// whether a class is a T never changes, so a remembered "no" is exact. A "yes" still casts, for the
// pointer's adjustment. Each slot is one word (the address with its low bit set for "no"), so
// threads that race on a slot only lose a remembered answer.
// A walk of a large hierarchy meets a few hundred classes: the slots are enough for them, and the
// address is mixed so that type records laid out side by side fall into different slots.
template <class T>
struct ComponentCastMemo {
  static constexpr size_t kSlots = 128;
  static inline std::atomic<uintptr_t> notA[kSlots] = {};
  static size_t SlotOf(uintptr_t key) { return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 57); }
};

template <class T>
T* ComponentAs(Component* c) {
  if (!c) return nullptr;
  const std::type_info& type = typeid(*c);
  // Asked for its own class (the most common question), a component needs no search of its
  // bases: the cast down is exact. A class whose component base cannot be cast down statically,
  // or type records that differ in address for one class, take the search below.
  if constexpr (requires(Component* p) { static_cast<T*>(p); })
    if (&type == &typeid(T)) return static_cast<T*>(c);
  const auto key = reinterpret_cast<uintptr_t>(&type) | 1u;
  auto& slot = ComponentCastMemo<T>::notA[ComponentCastMemo<T>::SlotOf(key)];
  if (slot.load(std::memory_order_relaxed) == key) return nullptr;
  T* t = dynamic_cast<T*>(c);
  if (!t) slot.store(key, std::memory_order_relaxed);
  return t;
}

}  // namespace detail

// Gives a component class the clone hook by copy construction.
template <class Derived, class Base>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
