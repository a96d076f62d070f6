/*
 * Keeps the one process-wide window-functions object that Current returns and that Install or the
 * registered reset replaces.
 */
#include "engine/native/WindowFunctions.h"

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {
std::shared_ptr<WindowFunctions>& WindowSlot() {
  static std::shared_ptr<WindowFunctions> functions = std::make_shared<WindowFunctions>();
  return functions;
}
const ResetRegistry::Registration kReset_WindowFunctions{"engine.WindowFunctions", [] { WindowSlot() = std::make_shared<WindowFunctions>(); }};
}  // namespace

WindowFunctions& WindowFunctions::Current() { return *WindowSlot(); }
void WindowFunctions::Install(std::shared_ptr<WindowFunctions> functions) {
  // Null puts the default object back, so Current can dereference the slot without a check.
  WindowSlot() = functions ? std::move(functions) : std::make_shared<WindowFunctions>();
}

}  // namespace engine
