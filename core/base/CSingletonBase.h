#pragma once
// The lazily created single instance of a plain class.
#include <memory>

template <class T>
class CSingletonBase {
 public:
  // The instance, made with T's parameterless constructor on first use.
  static const std::shared_ptr<T>& Instance() {
    if (!_instance) _instance = std::make_shared<T>();
    return _instance;
  }

  // Disposes the instance when T has a public Dispose(), then forgets it.
  static void Clear() {
    if (!_instance) return;
    if constexpr (requires(T& t) { t.Dispose(); }) _instance->Dispose();
    _instance.reset();
  }

 private:
  inline static std::shared_ptr<T> _instance;
};
