#pragma once
// A part of a game object. The game object owns its components.
#include <memory>
#include <string>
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
