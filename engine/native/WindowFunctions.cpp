#include "engine/native/WindowFunctions.h"

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {
std::shared_ptr<WindowFunctions>& Slot() {
  static std::shared_ptr<WindowFunctions> functions = std::make_shared<WindowFunctions>();
  return functions;
}
const ResetRegistry::Registration kReset_WindowFunctions{"engine.WindowFunctions", [] { Slot() = std::make_shared<WindowFunctions>(); }};
}  // namespace

WindowFunctions& WindowFunctions::Current() { return *Slot(); }
void WindowFunctions::Install(std::shared_ptr<WindowFunctions> functions) {
  Slot() = functions ? std::move(functions) : std::make_shared<WindowFunctions>();
}

}  // namespace engine
