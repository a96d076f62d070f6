#pragma once
// Process-wide state that has to start afresh (every test, every benchmark run) registers how to
// put itself back, with one line beside the state it owns:
//
//   const engine::ResetRegistry::Registration kReset{"Time", &Time::Reset};
//
// ResetAll() runs every registration of the program: first the Objects stage (the object world,
// so that no object's teardown meets state that was already put back), then every other one in
// name order, so the order does not depend on how the program was linked. Game code registers
// its own statics the same way; a test calls ResetAll() once instead of one reset per class.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ResetRegistry {
 public:
  using Reset = void (*)();
  enum class Stage : int32_t { Objects = 0, State = 1 };

  // The registration line: a namespace-scope constant beside the state.
  struct Registration {
    Registration(std::string_view name, Reset reset, Stage stage = Stage::State) { Add(name, reset, stage); }
  };

  // Registers a reset under a name; false (and nothing registered) when the name is taken, which
  // lets a header-only class register from every source file that includes it.
  static bool Add(std::string_view name, Reset reset, Stage stage = Stage::State);
  // Runs every registered reset.
  static void ResetAll();
  // The registered names in the order ResetAll runs them.
  static std::vector<std::string> Names();
};

}  // namespace engine
