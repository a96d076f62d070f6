// Binding-override text comes back from the device's key-value store and may be anything.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"

// Loads the raw bytes as override text into a small enabled asset, then saves it. No result is
// checked, so an input counts as bad when it crashes the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Debug::SetEchoToStderr(false), true);
  (void)quiet;
  // Built anew for each input, so overrides from one input cannot affect the next.
  engine::InputActionAsset asset("Fuzz");
  auto& map = asset.AddActionMap("Battle");
  map.AddAction("Fire").AddBinding("<Keyboard>/space", "Keyboard&Mouse");
  map.AddAction("Move", engine::InputActionType::Value)
      .AddCompositeBinding("2DVector")
      .With("up", "<Keyboard>/w")
      .With("down", "<Keyboard>/s");
  map.Enable();
  asset.LoadBindingOverridesFromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)asset.SaveBindingOverridesAsJson();
  return 0;
}
