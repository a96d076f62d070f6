/*
 * Keeps a process-wide list of opened share requests: Share appends a copy, Opened reads the list
 * and the registered reset empties it.
 */
#include "engine/native/NativeShare.h"

#include "engine/base/ResetRegistry.h"

namespace engine {

namespace {
constexpr size_t kKept = 256;
std::vector<NativeShare>& History() {
  static std::vector<NativeShare> history;
  return history;
}
}  // namespace

void NativeShare::Share() const {
  auto& h = History();
  // At 256 entries the oldest 128 go in one step, leaving 129 after the push.
  if (h.size() >= kKept) h.erase(h.begin(), h.begin() + kKept / 2);
  h.push_back(*this);
}

const std::vector<NativeShare>& NativeShare::Opened() { return History(); }
void NativeShare::ResetForTests() { History().clear(); }

}  // namespace engine

namespace engine {
namespace {
const ResetRegistry::Registration kReset_NativeShare{"engine.NativeShare", &NativeShare::ResetForTests};
}  // namespace
}  // namespace engine
