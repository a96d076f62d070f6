#pragma once
// A weak handle to an engine object: it reads as null once the object is destroyed.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/object/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) cell_ = static_cast<const Object*>(object)->LivenessCell();
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const {
    if (!cell_ || *cell_ == nullptr) return nullptr;
    return static_cast<T*>(*cell_);
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  void Reset() { cell_.reset(); }

  // Identity of the object that was referenced, also after it was destroyed.
  bool operator==(const Ref& other) const { return cell_ == other.cell_ || (!Get() && !other.Get()); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* object) const { return Get() == object; }

 private:
  std::shared_ptr<Object*> cell_;
};

}  // namespace engine
