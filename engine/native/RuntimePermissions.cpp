/*
 * Holds one process-wide permission object in a function-local static, which Current dereferences
 * and Install or the registered reset replaces.
 */
#include "engine/native/RuntimePermissions.h"

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {
std::shared_ptr<RuntimePermissions>& PermissionsSlot() {
  static std::shared_ptr<RuntimePermissions> functions = std::make_shared<RuntimePermissions>();
  return functions;
}
const ResetRegistry::Registration kReset_RuntimePermissions{"engine.RuntimePermissions",
                                                            [] { PermissionsSlot() = std::make_shared<RuntimePermissions>(); }};
}  // namespace

RuntimePermissions& RuntimePermissions::Current() { return *PermissionsSlot(); }
void RuntimePermissions::Install(std::shared_ptr<RuntimePermissions> functions) {
  // Null puts a default object back, so the slot stays filled. Replacing the object may destroy
  // the old one, so don't keep a reference from Current across this call.
  PermissionsSlot() = functions ? std::move(functions) : std::make_shared<RuntimePermissions>();
}

}  // namespace engine
