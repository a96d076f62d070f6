#pragma once
// Layer names and masks. A layer is a number from 0 to 31 on every game object; cameras draw the
// layers in their culling mask. The engine names its own layers; a game names the rest once, at
// start-up, before templates that use the names are read.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

class LayerMask {
 public:
  static constexpr int32_t kLayerCount = 32;
  static constexpr int32_t kEverything = -1;

  // The layer with this name, or -1 when no layer has it.
  static int32_t NameToLayer(const std::string& name);
  // The layer's name; empty for an unnamed layer or a number outside 0..31.
  static std::string LayerToName(int32_t layer);
  // The mask of the named layers; unknown names add nothing.
  static int32_t GetMask(std::initializer_list<const char*> names);
  // Names a layer; the engine's own layers (0 to 7) and numbers outside 8..31 are refused, as is a
  // name another layer already has (false).
  static bool Define(int32_t layer, const std::string& name);
  // Whether a mask includes a layer.
  static bool Contains(int32_t mask, int32_t layer) {
    return layer >= 0 && layer < kLayerCount && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
  }
};

}  // namespace engine
