#pragma once
// Runs a callback of user code so that an exception never escapes a frame: it is logged through
// the engine's exception log (with the context, when given) and the call reports false.
#include <exception>
#include <string>
#include <string_view>

#include "engine/base/Debug.h"

namespace engine {

template <class F>
bool Guarded(F&& f, std::string_view context = {}) {
  const auto prefix = [&] { return context.empty() ? std::string() : std::string(context) + ": "; };
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    Debug::LogException(prefix() + e.what());
  } catch (...) {
    Debug::LogException(prefix() + "unknown exception");
  }
  return false;
}

}  // namespace engine
